#include "UserSettingRule.h"

#include <algorithm>
#include <cctype>

namespace user_setting_rule {

namespace {

// Words of keys that a user setting never replaces, compared without regard
// to case anywhere in the key. The one list of them: extend it here.
constexpr std::string_view ProtectedWords[] = {
    "File",  "Folder", "Directory", "Path",     "Url",   "Link",    "Host",   "Server",
    "Proxy", "Plugin", "Login",     "Password", "Token", "Timeout", "Config",
};

bool ContainsIgnoringCase(std::string_view text, std::string_view word)
{
    const auto equal = [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    };
    return std::search(text.begin(), text.end(), word.begin(), word.end(), equal) != text.end();
}

} // namespace

bool MayOverride(std::string_view key)
{
    return std::none_of(std::begin(ProtectedWords), std::end(ProtectedWords),
                        [key](std::string_view word) { return ContainsIgnoringCase(key, word); });
}

} // namespace user_setting_rule
