#include "app/Edition.hpp"
