#include "CommandLineInfoEx.h"

#include <algorithm>

namespace {

std::u16string ToLowerAscii(std::u16string_view text)
{
    std::u16string result(text);
    for (char16_t& c : result) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return result;
}

// Decimal integer prefix with optional blanks and sign, as the C runtime
// reads it: text that does not start with a number gives 0.
bool IsPositiveNumber(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    bool nonZeroDigit = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        nonZeroDigit = nonZeroDigit || text[i] != u'0';
    return nonZeroDigit && !negative;
}

} // namespace

void CCommandLineInfoEx::ParseCommandLine(const std::vector<std::u16string>& arguments)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::u16string_view argument = arguments[i];
        const bool isSwitch = !argument.empty() && argument.front() == u'-';
        ParseParam(isSwitch ? argument.substr(1) : argument, isSwitch, i + 1 == arguments.size());
    }
}

void CCommandLineInfoEx::ParseParam(std::u16string_view param, bool isSwitch, bool /*isLast*/)
{
    if (isSwitch)
        ParseSwitch(param);
    else
        ParseValue(param);
}

void CCommandLineInfoEx::ParseSwitch(std::u16string_view param)
{
    const std::u16string name = ToLowerAscii(param);
    const std::pair<std::u16string_view, bool CCommandLineInfoEx::*> flags[] = {
        {u"ci", &CCommandLineInfoEx::m_noConfiguration},
        {u"cdi", &CCommandLineInfoEx::m_noDefaultConfigFolders},
        {u"cdui", &CCommandLineInfoEx::m_noUserConfigFolder},
        {u"cdai", &CCommandLineInfoEx::m_noProgramConfigFolder},
        {u"pi", &CCommandLineInfoEx::m_noOptionalPlugins},
        {u"pdi", &CCommandLineInfoEx::m_noDefaultPluginFolder},
        {u"nologin", &CCommandLineInfoEx::m_noLogin},
        {u"nos", &CCommandLineInfoEx::m_noSchedule},
        {u"h", &CCommandLineInfoEx::m_hidden},
        {u"max", &CCommandLineInfoEx::m_maximized},
        {u"mu", &CCommandLineInfoEx::m_multipleInstances},
    };
    for (const auto& [flagName, field] : flags) {
        if (name == flagName) {
            this->*field = true;
            return;
        }
    }
    static constexpr std::u16string_view valueSwitches[] = {
        u"cf", u"co", u"cd", u"pd", u"pf", u"ts", u"u", u"p", u"reme", u"sid", u"i", u"r", u"s", u"res"};
    if (std::find(std::begin(valueSwitches), std::end(valueSwitches), name) != std::end(valueSwitches))
        m_pendingSwitch = name;
    // Any other switch has no effect.
}

void CCommandLineInfoEx::ParseValue(std::u16string_view value)
{
    if (m_pendingSwitch.empty())
        return; // a plain parameter without a switch has no effect

    const std::pair<std::u16string_view, std::vector<std::u16string> CCommandLineInfoEx::*> lists[] = {
        {u"cf", &CCommandLineInfoEx::m_configFiles},   {u"cd", &CCommandLineInfoEx::m_configFolders},
        {u"pd", &CCommandLineInfoEx::m_pluginFolders}, {u"pf", &CCommandLineInfoEx::m_pluginFiles},
        {u"s", &CCommandLineInfoEx::m_settingLines},
    };
    const std::pair<std::u16string_view, std::u16string CCommandLineInfoEx::*> texts[] = {
        {u"co", &CCommandLineInfoEx::m_configOutput}, {u"sid", &CCommandLineInfoEx::m_scheduleId},
        {u"ts", &CCommandLineInfoEx::m_token},        {u"u", &CCommandLineInfoEx::m_user},
        {u"p", &CCommandLineInfoEx::m_password},      {u"i", &CCommandLineInfoEx::m_importConfig},
        {u"r", &CCommandLineInfoEx::m_reportConfig},  {u"res", &CCommandLineInfoEx::m_resourceLibrary},
    };
    for (const auto& [name, field] : lists) {
        if (m_pendingSwitch == name)
            (this->*field).emplace_back(value);
    }
    for (const auto& [name, field] : texts) {
        if (m_pendingSwitch == name)
            this->*field = value;
    }
    if (m_pendingSwitch == u"reme")
        m_rememberMe = IsPositiveNumber(value) ? 1 : 0;
    m_pendingSwitch.clear();
}
