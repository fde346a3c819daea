#pragma once
// Build-time edition switch: this build is the Democratic-primary edition.

namespace caucora {
constexpr bool kRepublicanEdition = false;
}
