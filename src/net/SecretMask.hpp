#pragma once
// Secrets out of log lines: the value of every "password", "access_token", "device_token"
// (the push token, which the host keeps out of its transcript too) and "session_token" (the
// server's session, SessionToken.hpp) member of a JSON text is
// replaced by "***" before the text is logged. Works on any text, also on a
// truncated or broken body (a secret whose string never closes is masked to the end); an
// empty secret stays "" (it hides nothing).

#include <string>
#include <string_view>

namespace caucora {

std::string maskSecrets(std::string_view text);
// The same, appended to `out`: a long text is copied once.
void appendMaskedSecrets(std::string& out, std::string_view text);
// False when the text has no secret member for certain (a quick search for the quoted names),
// so that it may be logged as it is.
bool mayHoldSecret(std::string_view text);

}  // namespace caucora
