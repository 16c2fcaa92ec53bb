#pragma once
// The e-mail addresses that logged in through the login dialog, most recent
// first, kept in the setting "LastLoginEmail" (joined with U+E000) and cut
// to "LastLoginEmailMaxCount" entries (default 50; negative: no limit).

#include <string>
#include <string_view>
#include <vector>

namespace qmt_settings {
class ISettings;
}

namespace qmt_account {

inline constexpr char16_t kLoginHistorySeparator = u'\xE000';

// The history in its order; empty entries are left out.
std::vector<std::u16string> LoadLoginEmailHistory(qmt_settings::ISettings& settings);
// Moves the address to the front (exact, case-sensitive match) and stores
// the history cut to its maximum.
void AddLoginEmailToHistory(qmt_settings::ISettings& settings, std::u16string_view email);

} // namespace qmt_account
