/*
 * Keeps the login addresses in one setting: loading splits the text at the separator, and adding
 * loads the list, reorders and cuts it, and writes it back whole.
 */
#include "LoginHistory.h"

#include <algorithm>
#include <qmt_settings.h>

namespace qmt_account {

std::vector<std::u16string> LoadLoginEmailHistory(qmt_settings::ISettings& settings)
{
    std::vector<std::u16string> list;
    const std::u16string_view text = settings.GetSetting("LastLoginEmail", false)->GetString(u"");
    std::size_t start = 0;
    // The last entry sets end to the size and start to size + 1, which ends the loop. An empty
    // text makes one pass and adds nothing.
    while (start <= text.size()) {
        std::size_t end = text.find(kLoginHistorySeparator, start);
        if (end == std::u16string_view::npos)
            end = text.size();
        if (end > start)
            list.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return list;
}

void AddLoginEmailToHistory(qmt_settings::ISettings& settings, std::u16string_view email)
{
    std::vector<std::u16string> list = LoadLoginEmailHistory(settings);
    std::erase(list, std::u16string(email));
    list.insert(list.begin(), std::u16string(email));
    // Cutting from the back drops the oldest addresses. A maximum of 0 drops the one just inserted
    // as well.
    const int maximum = settings.GetSetting("LastLoginEmailMaxCount", false)->GetInt(50);
    if (maximum >= 0 && list.size() > static_cast<std::size_t>(maximum))
        list.resize(static_cast<std::size_t>(maximum));
    std::u16string joined;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            joined += kLoginHistorySeparator;
        joined += list[i];
    }
    settings.SetString("LastLoginEmail", joined.c_str());
}

} // namespace qmt_account
