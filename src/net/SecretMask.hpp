#pragma once
// Secrets out of log lines: the value of every "password" and "access_token" member of a
// JSON text is replaced by "***" before the text is logged. Works on any text, also on a
// truncated or broken body (a secret whose string never closes is masked to the end); an
// empty secret stays "" (it hides nothing).

#include <string>
#include <string_view>

namespace caucora {

std::string maskSecrets(std::string_view text);

}  // namespace caucora
