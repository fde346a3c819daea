#pragma once
// Build-time configuration: settings that are not user data, with their defaults. The desktop
// runner may override them by flags; nothing here is a secret.

namespace caucora::config {

// Where "Report Question" mails go (the host's mail composer opens it).
inline constexpr const char* kSupportMail = "support@caucora.example";

}  // namespace caucora::config
