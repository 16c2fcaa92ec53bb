// The configuration file format of the settings store: UTF-8 (or UTF-16 with
// a byte-order mark) text of "Key = value" lines, written as UTF-8 without a
// mark with CR LF line ends.

#include "MessageLogger.h"
#include "SettingValues.h"
#include "Settings.h"

#include <FileToolkit.h>
#include <Time.h>
#include <Unicode.h>
#include <algorithm>
#include <cerrno>

using namespace qmt_settings;
namespace values = setting_values;

namespace {

// A configuration file larger than this is refused rather than read into
// memory: it cannot be a file that a person or this program wrote.
constexpr std::size_t MaxConfigFileSize = 16 * 1024 * 1024;

// The escapes of a value, each read in one pass from left to right. "<cr>"
// and "<lt>" ("<") make every value survive a save and load: without them a
// carriage return would be lost and a value holding the text "<nl>" would
// come back with a line feed.
struct Escape
{
    std::u16string_view text;
    char16_t character;
};
constexpr Escape Escapes[] = {
    {u"<nl>", u'\n'},
    {u"<|>", ListSeparator},
    {u"<cr>", u'\r'},
    {u"<lt>", u'<'},
};

const Escape* EscapeAt(std::u16string_view text)
{
    for (const Escape& escape : Escapes) {
        if (text.starts_with(escape.text))
            return &escape;
    }
    return nullptr;
}

bool HasUnpairedSurrogate(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return true;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return true;
        }
    }
    return false;
}

} // namespace

void CSettings::LogFileError(std::u16string_view message, std::u16string_view path,
                             std::u16string_view errorText)
{
    std::u16string line(message);
    line += u" File: \"";
    line += path;
    line += u"\" - Error: ";
    line += errorText;
    Log(line);
}

bool CSettings::LoadFile(const char16_t* path)
{
    const std::u16string file = path ? path : u"";
    std::u16string text;
    try {
        const std::string bytes = ftk::ReadFileBytes(file, MaxConfigFileSize);
        text = ftk::DecodeText(bytes);
        // A UTF-8 file that holds nothing but its byte-order mark is not a
        // configuration file (a UTF-16 mark alone is an empty text).
        const bool utf16 = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
        if (text.empty() && !bytes.empty() && !utf16)
            throw ftk::CFileTkException(ftk::CFileTkException::DecodeFailed, EILSEQ);
    } catch (const ftk::CFileTkException& e) {
        Log(u"Parsing of configuration file failed. File: \"" + file + u"\" - Error code: " +
            values::WriteInt(static_cast<std::int32_t>(e.lastError)) + u" - Error: " +
            e.GetErrorDescription());
        return false;
    }

    if (const std::size_t nul = text.find(u'\0'); nul != std::u16string::npos)
        text.resize(nul);
    std::u16string_view rest = text;
    for (;;) {
        const std::size_t lineEnd = rest.find(u'\n');
        ParseConfigLine(rest.substr(0, lineEnd));
        if (lineEnd == std::u16string_view::npos)
            break;
        rest.remove_prefix(lineEnd + 1);
    }
    AppendToList("ConfigFiles", file.c_str());
    return true;
}

std::u16string CSettings::DecodeConfigValue(std::u16string_view value)
{
    std::u16string text;
    text.reserve(value.size());
    while (!value.empty()) {
        if (const Escape* escape = value.front() == u'<' ? EscapeAt(value) : nullptr) {
            text += escape->character;
            value.remove_prefix(escape->text.size());
        } else {
            text += value.front();
            value.remove_prefix(1);
        }
    }
    return text;
}

std::u16string CSettings::EncodeConfigValue(std::u16string_view value)
{
    std::u16string text;
    text.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char16_t c = value[i];
        // "<" is escaped only where the reader would take it for an escape,
        // so that ordinary values are written as they stand.
        if (c == u'<' && EscapeAt(value.substr(i)) == nullptr)
            text += c;
        else if (const auto escape = std::find_if(std::begin(Escapes), std::end(Escapes),
                                                  [c](const Escape& e) { return e.character == c; });
                 escape != std::end(Escapes))
            text += escape->text;
        else
            text += c;
    }
    const bool quoted = text.size() >= 2 && text.front() == u'"' && text.back() == u'"';
    if (!text.empty() && (quoted || values::IsSpace(text.front()) || values::IsSpace(text.back())))
        text = u"\"" + text + u"\"";
    return text;
}

void CSettings::ParseConfigLine(std::u16string_view line)
{
    const std::size_t equals = line.find(u'=');
    const std::u16string_view keyPart = values::Trim(line.substr(0, equals));
    if (keyPart.empty())
        return;
    const char16_t first = keyPart.front();
    if (first == u';' || first == u'#' || first == u'/')
        return; // a comment
    if (first == u'-') {
        // The rest is not trimmed again: "- Key" names a key with a blank.
        if (const CSetting* setting = Find(qmt_unicode_lib::WideToUtf8(keyPart.substr(1), false)))
            Erase(setting);
        return;
    }
    if (equals == std::u16string_view::npos)
        return;

    std::u16string_view value = values::Trim(line.substr(equals + 1));
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
        value = value.substr(1, value.size() - 2);
    const std::u16string decoded = DecodeConfigValue(value);

    if (first == u'+') {
        AppendToList(qmt_unicode_lib::WideToUtf8(keyPart.substr(1), false).c_str(), decoded.c_str());
        return;
    }
    const std::string key = qmt_unicode_lib::WideToUtf8(keyPart, false);
    if (CSetting* setting = Find(key))
        setting->m_value = decoded;
    else
        SetString(key.c_str(), decoded.c_str());
}

bool CSettings::SaveFile(const char16_t* path)
{
    const std::u16string file = path ? path : u"";
    std::u16string text = u"; ";
    text += GetSetting("AppName", true)->GetValue();
    text += u" configuration file\r\n; Created at ";
    text += FormatDate(GetToday());
    text += u" ";
    text += qmt_date_time::TTime().Format();
    text += u"\r\n\r\n";
    for (const std::string& key : m_keysToSave) {
        const CSetting* setting = Find(key);
        if (!setting)
            continue;
        text += qmt_unicode_lib::Utf8ToWide(key);
        text += u" = ";
        text += EncodeConfigValue(setting->m_value);
        text += u"\r\n";
    }

    if (HasUnpairedSurrogate(text)) {
        Log(u"Configuration file content could not be converted to UTF-8. - Error: WideCharToMultiByte "
            u"failed.");
        return false;
    }
    const std::string bytes = qmt_unicode_lib::WideToUtf8(text, false);

    // Written to a temporary file in the same folder and renamed over the
    // old file, so that a failed write keeps the old file whole.
    try {
        ftk::WriteFileBytes(file, bytes);
    } catch (const ftk::CFileTkException& e) {
        LogFileError(u"Save settings failed.", file, e.GetErrorDescription());
        return false;
    }
    return true;
}
