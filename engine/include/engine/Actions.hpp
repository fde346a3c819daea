#pragma once
// Every concrete action, for code that builds animations: property changes over time,
// instant steps and call-backs, composites, and eases. The base classes and the rules of
// stepping are in Action.hpp; the ActionManager runs them.

#include "engine/ActionsComposite.hpp"
#include "engine/ActionsEase.hpp"
#include "engine/ActionsInstant.hpp"
#include "engine/ActionsInterval.hpp"
