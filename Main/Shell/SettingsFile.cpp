// The configuration file format of the settings store: UTF-8 (or UTF-16 with
// a byte-order mark) text of "Key = value" lines, written as UTF-8 without a
// mark with CR LF line ends.

#include "MessageLogger.h"
#include "SettingValues.h"
#include "Settings.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QtText.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qmt_settings;
namespace values = setting_values;

namespace {

// A configuration file larger than this is refused rather than read into
// memory: it cannot be a file that a person or this program wrote.
constexpr off_t MaxConfigFileSize = 16 * 1024 * 1024;

std::u16string ErrorText(int code)
{
    return qmt_platform::FromQString(QString::fromLocal8Bit(std::strerror(code)));
}

// Reads a whole file; false with errno's code on failure.
bool ReadWholeFile(const std::u16string& path, QByteArray& bytes, int& errorCode)
{
    const QByteArray name = QFile::encodeName(qmt_platform::ToQString(path));
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        errorCode = errno;
        return false;
    }
    struct stat info
    {
    };
    bool ok = ::fstat(fd, &info) == 0;
    if (!ok)
        errorCode = errno;
    else if (S_ISDIR(info.st_mode)) {
        ok = false;
        errorCode = EISDIR;
    } else if (info.st_size > MaxConfigFileSize) {
        ok = false;
        errorCode = EFBIG;
    }
    while (ok) {
        char buffer[65536];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            ok = false;
            errorCode = errno;
        } else if (count == 0) {
            break;
        } else if (bytes.size() + count > MaxConfigFileSize) {
            ok = false;
            errorCode = EFBIG;
        } else {
            bytes.append(buffer, count);
        }
    }
    ::close(fd);
    return ok;
}

std::u16string DecodeUtf16(const QByteArray& bytes, bool bigEndian)
{
    std::u16string text;
    text.reserve(static_cast<std::size_t>(bytes.size() / 2));
    // Skip the mark; an odd last byte is dropped.
    for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        text.push_back(static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first));
    }
    return text;
}

// The file's text: UTF-16 after FF FE or FE FF, else UTF-8 (a leading
// EF BB BF skipped; invalid bytes become replacement characters). A
// non-empty file whose UTF-8 text holds no character fails.
bool DecodeText(const QByteArray& bytes, std::u16string& text)
{
    text.clear();
    if (bytes.isEmpty())
        return true;
    if (bytes.startsWith("\xFF\xFE")) {
        text = DecodeUtf16(bytes, false);
        return true;
    }
    if (bytes.startsWith("\xFE\xFF")) {
        text = DecodeUtf16(bytes, true);
        return true;
    }
    const QByteArrayView utf8 = bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : bytes;
    text = qmt_platform::FromQString(QString::fromUtf8(utf8));
    return !text.empty();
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

void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to)
{
    for (std::size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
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
    QByteArray bytes;
    int errorCode = 0;
    std::u16string text;
    bool ok = ReadWholeFile(file, bytes, errorCode);
    if (ok && !DecodeText(bytes, text)) {
        ok = false;
        errorCode = EILSEQ;
    }
    if (!ok) {
        Log(u"Parsing of configuration file failed. File: \"" + file + u"\" - Error code: " +
            values::WriteInt(errorCode) + u" - Error: " + ErrorText(errorCode));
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
    std::u16string text(value);
    ReplaceAll(text, u"<nl>", u"\n");
    ReplaceAll(text, u"<|>", std::u16string_view(&ListSeparator, 1));
    return text;
}

std::u16string CSettings::EncodeConfigValue(std::u16string_view value)
{
    std::u16string text(value);
    std::erase(text, u'\r');
    ReplaceAll(text, u"\n", u"<nl>");
    ReplaceAll(text, std::u16string_view(&ListSeparator, 1), u"<|>");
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
        if (const CSetting* setting = Find(values::Narrow(keyPart.substr(1))))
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
        AppendToList(values::Narrow(keyPart.substr(1)).c_str(), decoded.c_str());
        return;
    }
    const std::string key = values::Narrow(keyPart);
    if (CSetting* setting = Find(key))
        setting->m_value = decoded;
    else
        SetString(key.c_str(), decoded.c_str());
}

bool CSettings::SaveFile(const char16_t* path)
{
    const std::u16string file = path ? path : u"";
    const QDateTime now = QDateTime::currentDateTime();
    std::u16string text = u"; ";
    text += GetSetting("AppName", true)->GetValue();
    text += u" configuration file\r\n; Created at ";
    text += qmt_platform::FromQString(now.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    text += u"\r\n\r\n";
    for (const std::string& key : m_keysToSave) {
        const CSetting* setting = Find(key);
        if (!setting)
            continue;
        text += values::Widen(key);
        text += u" = ";
        text += EncodeConfigValue(setting->m_value);
        text += u"\r\n";
    }

    if (HasUnpairedSurrogate(text)) {
        Log(u"Configuration file content could not be converted to UTF-8. - Error: WideCharToMultiByte "
            u"failed.");
        return false;
    }
    const QByteArray bytes = qmt_platform::ToQString(text).toUtf8();

    // Written to a temporary file in the same folder and renamed over the
    // old file, so that a failed write keeps the old file whole.
    QSaveFile output(qmt_platform::ToQString(file));
    if (!output.open(QIODevice::WriteOnly) || output.write(bytes) != bytes.size() || !output.commit()) {
        LogFileError(u"Save settings failed.", file, qmt_platform::FromQString(output.errorString()));
        output.cancelWriting();
        return false;
    }
    return true;
}
