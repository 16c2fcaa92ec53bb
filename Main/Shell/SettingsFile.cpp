// The configuration file format of the settings store: UTF-8 (or UTF-16 with
// a byte-order mark) text of "Key = value" lines, written as UTF-8 without a
// mark with CR LF line ends.

#include "MessageLogger.h"
#include "SettingValues.h"
#include "Settings.h"

#include <FileToolkit.h>
#include <qmt_settings_keys.h>
#include <Time.h>
#include <Unicode.h>
#include <algorithm>
#include <map>
#include <string_view>
#include <vector>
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

// A configuration file's text, decoded by its mark (UTF-16 of either byte
// order, else UTF-8), and the positions of the characters that stand for
// bytes which were no text of its encoding, ascending. A file is refused
// (`refusal` says why) for what no text holds: a UTF-32 mark, an end inside
// a character (cut short), a zero byte (a UTF-16 or UTF-32 text saved
// without its mark, or no text at all) or a byte-order mark after the
// start (another file appended). The text would otherwise end at a zero
// byte and lose all after it, or read a UTF-16 file without its mark as
// one character, in silence.
struct DecodedConfig
{
    std::u16string text;
    std::vector<std::size_t> replaced;
    std::u16string refusal;
};

DecodedConfig DecodeConfigText(std::string_view bytes)
{
    DecodedConfig decoded;
    if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)) || bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
        decoded.refusal = u"The file is UTF-32 text, which is not read: save it as UTF-8.";
        return decoded;
    }
    const std::u16string cut = u"The file ends in the middle of a character: it seems to be cut short.";
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        // An odd last byte is half a character, unless it can only be the
        // first byte of a line end (of either byte order): then nothing of
        // the text is lost.
        if (bytes.size() % 2 != 0 && bytes.back() != '\n' && bytes.back() != '\r' && bytes.back() != '\0') {
            decoded.refusal = cut;
            return decoded;
        }
        decoded.text = ftk::DecodeText(bytes);
        for (std::size_t at = 0; at < decoded.text.size(); ++at) {
            const char16_t c = decoded.text[at];
            const bool high = c >= 0xD800 && c <= 0xDBFF;
            if (high && at + 1 == decoded.text.size()) {
                decoded.refusal = cut;
                return decoded;
            }
            if (high && decoded.text[at + 1] >= 0xDC00 && decoded.text[at + 1] <= 0xDFFF)
                ++at;
            else if (high || (c >= 0xDC00 && c <= 0xDFFF))
                decoded.replaced.push_back(at);
        }
    } else {
        const bool mark = bytes.starts_with("\xEF\xBB\xBF");
        // A UTF-8 file that holds nothing but its byte-order mark is not a
        // configuration file.
        if (mark && bytes.size() == 3)
            throw ftk::CFileTkException(ftk::CFileTkException::DecodeFailed, EILSEQ);
        if (qmt_unicode_lib::EndsInsideUtf8Sequence(bytes)) {
            decoded.refusal = cut;
            return decoded;
        }
        qmt_unicode_lib::Utf8Census census;
        qmt_unicode_lib::Utf8Replacements replacements;
        decoded.text = qmt_unicode_lib::Utf8ToWideMarked(mark ? bytes.substr(3) : bytes, census, replacements);
        decoded.replaced = std::move(replacements.positions);
    }
    const std::u16string& text = decoded.text;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char16_t c = text[at];
        if (c != u'\0' && c != u'\uFEFF' && c != u'\uFFFE')
            continue;
        const std::u16string line = values::WriteInt(
            static_cast<std::int32_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), u'\n') + 1));
        decoded.refusal = c == u'\0' ? u"Line " + line +
                                            u" holds a zero byte, which no text holds: the file may be UTF-16 or "
                                            u"UTF-32 text saved without its byte-order mark, or be no text at all."
                                      : u"Line " + line +
                                            u" holds a byte-order mark, which belongs only at the start of a file: "
                                            u"another file seems to be appended there.";
        decoded.text.clear();
        return decoded;
    }
    return decoded;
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

struct CSettings::ConfigLine
{
    enum class Form
    {
        Nothing,  // empty, a comment
        Unformed, // a key part without "="
        Remove,   // "-Key"
        Set,      // "Key = value"
        Append,   // "+Key = value"
    };
    Form form = Form::Nothing;
    std::string key;
    std::u16string value; // decoded
};

bool CSettings::LoadFile(const char16_t* path)
{
    std::vector<std::u16string> problems;
    return LoadFile(path, problems);
}

bool CSettings::LoadFile(const char16_t* path, std::vector<std::u16string>& problems)
{
    problems.clear();
    const std::u16string file = path ? path : u"";
    const auto refuse = [&](std::int32_t code, const std::u16string& reason) {
        Log(u"Parsing of configuration file failed. File: \"" + file + u"\" - Error code: " +
            values::WriteInt(code) + u" - Error: " + reason);
        problems.push_back(reason);
        return false;
    };
    DecodedConfig decoded;
    try {
        const std::string bytes = ftk::ReadFileBytes(file, MaxConfigFileSize);
        decoded = DecodeConfigText(bytes);
    } catch (const ftk::CFileTkException& e) {
        return refuse(static_cast<std::int32_t>(e.lastError), e.GetErrorDescription());
    }
    if (!decoded.refusal.empty())
        return refuse(EILSEQ, decoded.refusal);
    const std::u16string& text = decoded.text;

    // The lines, each with its number from 1; a line that holds replaced
    // bytes is left out, so that no value is stored changed.
    std::map<std::string, std::pair<std::size_t, std::u16string>, qmt_settings::KeyLess> set;
    const auto tell = [&](std::size_t number, const std::u16string& what) {
        const std::u16string line = u"Configuration file \"" + file + u"\", line " +
                                    values::WriteInt(static_cast<std::int32_t>(number)) + u": " + what;
        Log(line);
        problems.push_back(line);
    };
    std::size_t replaced = 0;
    std::size_t start = 0;
    for (std::size_t number = 1;; ++number) {
        const std::size_t lineEnd = std::min(text.find(u'\n', start), text.size());
        const std::u16string_view line = std::u16string_view(text).substr(start, lineEnd - start);
        bool holdsReplaced = false;
        while (replaced < decoded.replaced.size() && decoded.replaced[replaced] < lineEnd) {
            holdsReplaced = true;
            ++replaced;
        }
        const ConfigLine parts = ReadConfigLine(line);
        const bool setsKey = parts.form == ConfigLine::Form::Set || parts.form == ConfigLine::Form::Append;
        if (holdsReplaced) {
            tell(number, u"it holds bytes that are no text in its encoding (UTF-8, or UTF-16 by its mark); the "
                         u"line is left out.");
        } else if (parts.form == ConfigLine::Form::Unformed) {
            tell(number, u"it fits no form of a line (Key = value, +Key = value, -Key, or a comment after \";\", "
                         u"\"#\" or \"/\"); the line is left out.");
        } else if (setsKey && !IsValidKey(parts.key) && Find(parts.key) == nullptr) {
            tell(number, u"\"" + qmt_unicode_lib::Utf8ToWide(parts.key) +
                             u"\" is no key (ASCII letters, digits, \"-\" and \"_\"); the line is left out.");
        } else {
            if (parts.form == ConfigLine::Form::Set) {
                // The Part's rule (a later line wins) stands; the value it
                // replaces is named.
                const auto earlier = set.find(parts.key);
                if (earlier != set.end() && earlier->second.second != parts.value)
                    tell(number, u"\"" + qmt_unicode_lib::Utf8ToWide(parts.key) + u"\" is set again; the value of line " +
                                     values::WriteInt(static_cast<std::int32_t>(earlier->second.first)) +
                                     u" is replaced.");
                set[parts.key] = {number, parts.value};
            } else if (parts.form == ConfigLine::Form::Remove) {
                set.erase(parts.key);
            }
            ApplyConfigLine(parts);
        }
        if (lineEnd == text.size())
            break;
        start = lineEnd + 1;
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

CSettings::ConfigLine CSettings::ReadConfigLine(std::u16string_view line)
{
    ConfigLine parts;
    const std::size_t equals = line.find(u'=');
    const std::u16string_view keyPart = values::Trim(line.substr(0, equals));
    if (keyPart.empty())
        return parts;
    const char16_t first = keyPart.front();
    if (first == u';' || first == u'#' || first == u'/')
        return parts; // a comment
    if (first == u'-') {
        // The rest is not trimmed again: "- Key" names a key with a blank.
        parts.form = ConfigLine::Form::Remove;
        parts.key = qmt_unicode_lib::WideToUtf8(keyPart.substr(1), false);
        return parts;
    }
    if (equals == std::u16string_view::npos) {
        // Control characters alone (the end-of-file byte of an old editor)
        // hold nothing.
        if (std::any_of(keyPart.begin(), keyPart.end(), [](char16_t c) { return c >= 0x20; }))
            parts.form = ConfigLine::Form::Unformed;
        return parts;
    }

    std::u16string_view value = values::Trim(line.substr(equals + 1));
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
        value = value.substr(1, value.size() - 2);
    parts.value = DecodeConfigValue(value);
    parts.form = first == u'+' ? ConfigLine::Form::Append : ConfigLine::Form::Set;
    parts.key = qmt_unicode_lib::WideToUtf8(first == u'+' ? keyPart.substr(1) : keyPart, false);
    return parts;
}

void CSettings::ApplyConfigLine(const ConfigLine& line)
{
    switch (line.form) {
    case ConfigLine::Form::Nothing:
    case ConfigLine::Form::Unformed:
        break;
    case ConfigLine::Form::Remove:
        if (const CSetting* setting = Find(line.key))
            Erase(setting);
        break;
    case ConfigLine::Form::Append:
        AppendToList(line.key.c_str(), line.value.c_str());
        break;
    case ConfigLine::Form::Set:
        if (CSetting* setting = Find(line.key))
            setting->m_value = line.value;
        else
            SetString(line.key.c_str(), line.value.c_str());
        break;
    }
}

void CSettings::ParseConfigLine(std::u16string_view line)
{
    ApplyConfigLine(ReadConfigLine(line));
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
