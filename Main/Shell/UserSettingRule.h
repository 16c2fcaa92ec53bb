#pragma once
// Which local settings a value of the open schedule's user may replace.
//
// User settings come from the schedule service and may be written by any
// collaborator with access to the schedule, so they may change only how
// things look and behave for the user (display and preference keys). A key
// that names a file, folder, path, URL or link, a host or server, a plug-in,
// the login or its secrets, a time-out, or the configuration itself always
// takes the local value: a user setting must not redirect where the program
// reads, writes or connects, nor what it loads.

#include <string_view>

namespace user_setting_rule {

// True when a value of the schedule's user may replace the local value of
// the key. Keys are compared without regard to the case of ASCII letters.
bool MayOverride(std::string_view key);

} // namespace user_setting_rule
