/*
 * Turns the rows of a delimited text file into a single document of schedule changes and posts it,
 * so a run is sent whole or not at all. RunImport calls Run, which first lets Check test rights,
 * file and cells, then passes the same rows to the derived importer's AddRow and posts the JSON.
 * PreviewErrors runs the cell checks alone on rows the caller already holds. Columns and mapping
 * are parallel lists: entry k of the mapping is the one-based field that feeds column k, 0 for
 * none, so columns must exist before a mapping is loaded. Rows keep their zero-based position in
 * the file throughout, and messages add one. The free functions parse dates, hours, numbers and
 * lists and do not depend on a running import.
 */
#include "ImportBase.h"

#include <MessageBox.h>
#include <UnattendedMessageBox.h>
#include <PluginApp.h>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <DayNumber.h>
#include <ScheduleDataChanges.h>
#include <Unicode.h>
#include <UserFormats.h>
#include <WorkProgress.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <qmt_app_api.h>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_users.h>
#include <qmt_rest_api.h>
#include <qmt_settings.h>
#include <system_error>
#include <utility>

namespace qmt_import {

// The function objects capture the raw rest and settings pointers, so both must outlive the
// returned services. Without a REST client post stays empty, and Run then ends with
// ImportPostFailed before it fires an event or converts a row.
ImportServices MakeImportServices(qmt_data::IData* data, qmt_settings::ISettings* settings,
                                  qmt_app_api::IAppEvents* events, qmt_rest_api::IRestAPI* rest)
{
    ImportServices services;
    services.data = data;
    services.settings = settings;
    services.events = events;
    if (rest != nullptr) {
        services.post = [rest](const std::u16string& changes, const std::u16string& description) {
            return rest->PostScheduleData(changes.c_str(), description.c_str(), nullptr);
        };
        services.changeStoredBefore = [rest] { return rest->LastChangeStoredBefore(); };
    }
    services.readRows = [settings](const std::u16string& path, char16_t delimiter, char16_t quotation,
                                   std::vector<ImportRow>& rows) {
        return ReadImportFile(settings, path, delimiter, quotation, rows);
    };
    services.readFile = [settings](const std::u16string& path, char16_t delimiter, char16_t quotation,
                                   ImportFileRows& file) {
        return ReadImportFile(settings, path, delimiter, quotation, file);
    };
    return services;
}

// The API pointer and the getter pointers are tested before use because a host may leave them
// null; the service concerned is then passed on as null, which MakeImportServices accepts.
ImportServices HostImportServices(qmt_app_api::CPluginApp& app)
{
    qmt_app_api::CVM6AppAPI* api = app.GetApi();
    return MakeImportServices(api && api->GetData ? api->GetData() : nullptr, app.GetSettings(),
                              api && api->GetAppEvents ? api->GetAppEvents() : nullptr,
                              api && api->GetRestAPI ? api->GetRestAPI() : nullptr);
}

// The setting counts mebibytes: 50 gives 50 << 20 = 52428800 bytes. Zero or a negative number
// leaves the reader's default of 200 MiB. The cast to 64 bits has to come before the shift, since
// 2048 << 20 would already overflow a 32-bit int.
std::uint64_t ImportFileSizeLimit(qmt_settings::ISettings* settings)
{
    std::uint64_t limit = CDelimitedTextFile::DefaultMaxFileSize;
    if (settings != nullptr) {
        const int mebibytes = settings->GetSetting(ImportFileMaxSizeKey, true)->GetInt(0);
        if (mebibytes > 0)
            limit = static_cast<std::uint64_t>(mebibytes) << 20;
    }
    return limit;
}

// The caller's rows are replaced only after a successful read; on failure they stay as they were
// and the reason for the refusal is dropped. Use the overload with ImportFileRows where the reason
// is to be shown.
bool ReadImportFile(qmt_settings::ISettings* settings, const std::u16string& path, char16_t delimiter,
                    char16_t quotation, std::vector<ImportRow>& rows)
{
    ImportFileRows file;
    if (!ReadImportFile(settings, path, delimiter, quotation, file))
        return false;
    rows = std::move(file.rows);
    return true;
}

// The result is filled in on failure too, since the fault and its row are what ImportFileFaultText
// needs; the rows are empty then. TakeRows moves the rows out of the local reader, which spares a
// copy of the whole file's text.
bool ReadImportFile(qmt_settings::ISettings* settings, const std::u16string& path, char16_t delimiter,
                    char16_t quotation, ImportFileRows& file)
{
    CDelimitedTextFile reader(delimiter, quotation, ImportFileSizeLimit(settings));
    const bool read = reader.Load(path, 0);
    file.fault = reader.Fault();
    file.faultRow = reader.FaultRow();
    file.lastRowUnended = reader.LastRowUnended();
    file.replacedRows = reader.ReplacedRows();
    file.rows = reader.TakeRows();
    return read;
}

// An empty result means there is no specific reason to give, and ReadRows then shows its general
// message that the file is unreadable. The fault row is zero-based and shown plus one; the limit
// comes in bytes and is shown in mebibytes, so 209715200 reads as 200.
std::u16string ImportFileFaultText(const ImportFileRows& file, char16_t quotation, std::uint64_t limit)
{
    const QString row = QString::number(static_cast<qulonglong>(file.faultRow) + 1);
    QString text;
    switch (file.fault) {
    case ImportFileFault::None:
    case ImportFileFault::CannotOpen:
        break;
    case ImportFileFault::TooLarge:
        text = qmt_platform::FormatResString(ImportFileTooLargeStringId,
                                             {QString::number(static_cast<qulonglong>(limit >> 20))});
        break;
    case ImportFileFault::UnclosedQuote:
        text = qmt_platform::FormatResString(ImportFileUnclosedQuoteStringId,
                                             {row, qmt_platform::ToQString(std::u16string(1, quotation))});
        break;
    case ImportFileFault::ZeroByte:
        text = qmt_platform::FormatResString(ImportFileZeroByteStringId, {row});
        break;
    case ImportFileFault::Utf32:
        text = qmt_platform::LoadResString(ImportFileUtf32StringId);
        break;
    case ImportFileFault::MarkInside:
        text = qmt_platform::FormatResString(ImportFileMarkInsideStringId, {row});
        break;
    case ImportFileFault::CutCharacter:
        text = qmt_platform::LoadResString(ImportFileCutCharacterStringId);
        break;
    }
    return qmt_platform::FromQString(text);
}

namespace {

// What counts as white space follows the C locale of the process. Surrogate halves are tested one
// by one, not as a pair.
bool IsSpace(char16_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

// ASCII digits only. The parsers below rely on this when they subtract '0' or cast the unit to a
// char; digits of other scripts are refused.
bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool AllDigits(std::u16string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

// Digits only, at most nine of them: the value; otherwise -1.
long ReadDigits(std::u16string_view text)
{
    // Nine digits are at most 999999999, which fits a 32-bit long, so the loop below cannot
    // overflow. An empty text is refused here as well, which is how a missing hour or an empty
    // date piece becomes -1.
    if (!AllDigits(text) || text.size() > 9)
        return -1;
    long value = 0;
    for (char16_t c : text)
        value = value * 10 + (c - u'0');
    return value;
}

} // namespace

std::u16string ImportErrorText(const ImportError& error)
{
    QStringList arguments;
    for (const std::u16string& argument : error.arguments)
        arguments << qmt_platform::ToQString(argument);
    return qmt_platform::FromQString(qmt_platform::FormatResString(error.messageId, arguments));
}

// A text of white space alone moves first up to last, so the second loop does not run and the
// result is empty. The many tests for an empty cell in this code depend on that.
std::u16string TrimText(std::u16string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsSpace(text[first]))
        ++first;
    while (last > first && IsSpace(text[last - 1]))
        --last;
    return std::u16string(text.substr(first, last - first));
}

// Point and comma both count as the decimal separator and only one may occur, so there are no
// thousands separators: "1,234" is 1.234 and "1.234,5" is refused. The text is rewritten in ASCII
// with a point, since std::from_chars reads that form whatever the locale: " +7,5 " becomes "7.5".
std::optional<double> ParseDecimal(std::u16string_view text)
{
    const std::u16string trimmed = TrimText(text);
    std::string ascii;
    ascii.reserve(trimmed.size());
    std::size_t i = 0;
    // A plus sign is dropped instead of copied because std::from_chars does not accept one. A
    // second sign falls through to the loop below and is refused there.
    if (i < trimmed.size() && (trimmed[i] == u'-' || trimmed[i] == u'+')) {
        if (trimmed[i] == u'-')
            ascii.push_back('-');
        ++i;
    }
    bool separator = false;
    bool digits = false;
    for (; i < trimmed.size(); ++i) {
        const char16_t c = trimmed[i];
        if (IsDigit(c)) {
            digits = true;
            ascii.push_back(static_cast<char>(c));
        } else if ((c == u'.' || c == u',') && !separator) {
            separator = true;
            ascii.push_back('.');
        } else {
            return std::nullopt;
        }
    }
    // Refuses a sign or a separator that stands alone, such as "-" or ",".
    if (!digits)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // The number must use up the whole text. A value beyond the range of a double comes back as an
    // error and is refused too.
    if (error != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// 0 means "no year". Exactly four digits are needed, so "24" gives 0 here, while ReadYear would
// complete it to 2024. The lower bound is the one ParseImportDate uses.
int ParseImportYear(std::u16string_view text)
{
    const std::u16string trimmed = TrimText(text);
    if (trimmed.size() != 4)
        return 0;
    int year = 0;
    for (char16_t c : trimmed) {
        if (c < u'0' || c > u'9')
            return 0;
        year = year * 10 + (c - u'0');
    }
    return year >= 1601 ? year : 0;
}

// A text with a colon is hours and minutes, others go to ParseDecimal: "7:30" and "7,5" both give
// 7.5. The minutes need exactly two digits below 60, so "7:5" is refused rather than read as 7:05
// or 7:50. ":30" is refused as well, because an empty hour part reads as -1.
std::optional<double> ParseHours(std::u16string_view text)
{
    const std::u16string trimmed = TrimText(text);
    const std::size_t colon = trimmed.find(u':');
    if (colon == std::u16string::npos)
        return ParseDecimal(trimmed);
    std::u16string_view hours(trimmed.data(), colon);
    const std::u16string_view minutes = std::u16string_view(trimmed).substr(colon + 1);
    bool negative = false;
    // The sign comes off before the digits are read and is applied to the sum at the end, so it
    // covers the minutes too: "-1:45" is -1.75, and "-0:30" is -0.5 although its hour part is
    // zero.
    if (!hours.empty() && (hours[0] == u'-' || hours[0] == u'+')) {
        negative = hours[0] == u'-';
        hours.remove_prefix(1);
    }
    const long wholeHours = ReadDigits(hours);
    const long wholeMinutes = minutes.size() == 2 ? ReadDigits(minutes) : -1;
    if (wholeHours < 0 || wholeMinutes < 0 || wholeMinutes >= 60)
        return std::nullopt;
    const double value = static_cast<double>(wholeHours) + wholeMinutes / 60.0;
    return negative ? -value : value;
}

namespace {

// The order of day, month and year in a letter format: the letters d, m and
// y (or Y, the four-digit year) as they stand; every other letter (D, M, j,
// n, ...) names something else and is passed over. Empty unless each of the
// three stands exactly once.
std::u16string DateFieldOrder(std::u16string_view format)
{
    // "d.m.Y" gives "dmy" and "m/d/y" gives "mdy"; y and Y are treated alike. An empty format
    // stands for Y-m-d.
    std::u16string order;
    for (char16_t c : format.empty() ? std::u16string_view(u"Y-m-d") : format) {
        if (c == u'd' || c == u'm')
            order.push_back(c);
        else if (c == u'y' || c == u'Y')
            order.push_back(u'y');
    }
    std::u16string sorted = order;
    std::sort(sorted.begin(), sorted.end());
    // Sorting puts the letters in the fixed order d, m, y, so one comparison finds both a missing
    // and a repeated letter: "d.m.d" sorts to "ddm" and gives an empty order.
    return sorted == u"dmy" ? order : std::u16string();
}

bool IsDateSeparator(char16_t c)
{
    return c == u'/' || c == u'.' || c == u'-' || IsSpace(c);
}

// A year as written: one or two digits are 2000 + year up to 50 and 1900 +
// year above, four digits are the year itself; any other length is no year.
long ReadYear(std::u16string_view text)
{
    if (text.size() == 4)
        return ReadDigits(text);
    const long year = text.size() <= 2 ? ReadDigits(text) : -1;
    if (year < 0)
        return -1;
    return year <= 50 ? 2000 + year : 1900 + year;
}

// A day or a month: one or two digits.
long ReadDayOrMonth(std::u16string_view text)
{
    return text.size() <= 2 ? ReadDigits(text) : -1;
}

} // namespace

// Returns 0 both for an empty text and for one that is no date; IsValidDate tells them apart by
// looking at the text first. With the format d.m.Y, "6.5.24" splits into 6, 5 and 24 and is read
// as 6 May 2024. Which separator the text uses does not matter, only the order of the fields.
std::uint32_t ParseImportDate(std::u16string_view text, std::u16string_view format)
{
    const std::u16string trimmed = TrimText(text);
    if (trimmed.empty())
        return 0;
    // Pieces between runs of separators. A separator at the start leaves an
    // empty first piece, which is no number; separators at the end add
    // nothing, so "6.5." is the sixth of May.
    std::vector<std::u16string_view> pieces;
    for (std::size_t i = 0; i < trimmed.size();) {
        std::size_t end = i;
        while (end < trimmed.size() && !IsDateSeparator(trimmed[end]))
            ++end;
        pieces.emplace_back(trimmed.data() + i, end - i);
        i = end;
        while (i < trimmed.size() && IsDateSeparator(trimmed[i]))
            ++i;
    }
    long year = -1;
    long month = -1;
    long day = -1;
    // Eight characters without a separator are read as year, month, day whatever the format says:
    // "20240506" is 6 May 2024. Anything but digits leaves -1 in a part, which the range test
    // below refuses.
    if (pieces.size() == 1 && pieces[0].size() == 8) {
        year = ReadDigits(pieces[0].substr(0, 4));
        month = ReadDigits(pieces[0].substr(4, 2));
        day = ReadDigits(pieces[0].substr(6, 2));
    } else {
        // From here on the order is needed, so a format that does not name day, month and year
        // once each refuses even a lone day number. The eight-digit form above still works with
        // such a format.
        const std::u16string order = DateFieldOrder(format);
        if (order.empty() || pieces.size() > 3)
            return 0;
        // What the text leaves out comes from today.
        if (pieces.size() < 3) {
            std::uint32_t thisMonth = 0;
            std::uint32_t today = 0;
            std::uint32_t thisYear = 0;
            DayNumberToDate(GetToday(), thisMonth, today, thisYear);
            // A lone "6" is the sixth of the current month. With two pieces only this year
            // survives, as the month is overwritten below.
            year = thisYear;
            month = thisMonth;
        }
        if (pieces.size() == 1) {
            day = ReadDayOrMonth(pieces[0]);
        } else {
            // Two pieces are day and month, three day, month and year, each
            // in the order of the format.
            std::u16string fields = order;
            // Removing the year keeps the relative order of the other two: "ymd" becomes "md", so
            // "05-06" is 6 May under Y-m-d, while under d.m.Y it is 5 June.
            if (pieces.size() == 2)
                std::erase(fields, u'y');
            for (std::size_t k = 0; k < pieces.size(); ++k) {
                if (fields[k] == u'y')
                    year = ReadYear(pieces[k]);
                else
                    (fields[k] == u'm' ? month : day) = ReadDayOrMonth(pieces[k]);
            }
        }
    }
    // Parts that could not be read are still -1 and must be caught here, before the casts to
    // unsigned turn them into huge numbers. The upper end of the day depends on the month and is
    // left to DateToDayNumber.
    if (year < 1601 || year > 9999 || month < 1 || month > 12 || day < 1)
        return 0;
    return DateToDayNumber(static_cast<std::uint32_t>(month), static_cast<std::uint32_t>(day),
                           static_cast<std::uint32_t>(year));
}

namespace {

// The shape of ImportDateFormatText as a pattern of the date formatter: d,
// m and Y with the format's separator, or "Ymd".
std::u16string ImportDatePattern(std::u16string_view format)
{
    const std::u16string order = DateFieldOrder(format);
    // A format without a usable order falls back to the eight-digit form, the one ParseImportDate
    // still reads with such a format.
    if (order.empty())
        return u"Ymd";
    // The first separator between the letters, as the format writes it.
    char16_t separator = u'-';
    const std::u16string_view letters = format.empty() ? std::u16string_view(u"Y-m-d") : format;
    // Separators count only after the first field letter, so what stands before the date itself is
    // passed over: in "D, d.m.Y" the space after the comma is ignored and the point is found,
    // which gives "d.m.Y". Without a separator between the letters the hyphen stays.
    bool seen = false;
    for (char16_t c : letters) {
        const bool field = c == u'd' || c == u'm' || c == u'y' || c == u'Y';
        if (field) {
            seen = true;
        } else if (seen && (c == u'/' || c == u'.' || c == u'-' || c == u' ')) {
            separator = c;
            break;
        }
    }
    std::u16string text;
    for (char16_t field : order) {
        if (!text.empty())
            text.push_back(separator);
        text.push_back(field == u'y' ? u'Y' : field);
    }
    return text;
}

} // namespace

// The text shown to the user in a date error: "d.m.Y" becomes "DD.MM.YYYY". The year always shows
// four letters, even where the format has the two-digit y.
std::u16string ImportDateFormatText(std::u16string_view format)
{
    std::u16string text;
    for (char16_t c : ImportDatePattern(format))
        text += c == u'Y' ? u"YYYY" : c == u'm' ? u"MM" : c == u'd' ? u"DD" : std::u16string(1, c);
    return text;
}

// 31 December of the current year, written in the same pattern as ImportDateFormatText. As 31 can
// be no month, the example also shows which field is the day.
std::u16string ImportDateExample(std::u16string_view format)
{
    std::uint32_t month = 0;
    std::uint32_t day = 0;
    std::uint32_t year = 0;
    DayNumberToDate(GetToday(), month, day, year);
    return FormatDate(DateToDayNumber(12, 31, year), ImportDatePattern(format).c_str());
}

// Low surrogates are left out, so a pair counts as one character: a letter followed by a character
// outside the basic plane is three units but counts as 2.
std::size_t CountCharacters(std::u16string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char16_t c) { return c < 0xDC00 || c > 0xDFFF; }));
}

// The separator depends on whether something has been written yet, not on the position in the
// list. Leading empty elements therefore vanish, {"", "a"} gives "a", while one in the middle
// stays visible, {"a", "", "b"} gives "a,,b" with a comma.
std::u16string JoinStrings(const std::vector<std::u16string>& list, std::u16string_view separator)
{
    std::u16string joined;
    for (const std::u16string& element : list) {
        if (!joined.empty())
            joined += separator;
        joined += element;
    }
    return joined;
}

std::u16string JoinIntegers(const std::vector<int>& list, std::u16string_view separator)
{
    std::vector<std::u16string> texts;
    texts.reserve(list.size());
    for (int value : list)
        texts.push_back(qmt_unicode_lib::Utf8ToWide(std::to_string(value)));
    return JoinStrings(texts, separator);
}

// Appends to the list without clearing it and returns the total size. A piece without digits
// counts as 0, so later numbers keep their position: "2,,5" gives 2, 0, 5. Reading of a piece
// stops at its first other character, so "4x" gives 4. A comma at the very end adds nothing.
std::size_t ParseIntegerList(std::vector<int>& list, const std::u16string& text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(u',', start);
        if (end == std::u16string::npos)
            end = text.size();
        std::size_t i = start;
        while (i < end && std::iswspace(static_cast<wint_t>(text[i])))
            ++i;
        bool negative = false;
        if (i < end && (text[i] == u'+' || text[i] == u'-'))
            negative = text[i++] == u'-';
        long long value = 0;
        // The value is capped at 2^31 after each digit, so the next multiplication by ten cannot
        // overflow however long the number is. The clamp below then gives INT32_MAX for a huge
        // positive number and INT32_MIN for a negative one.
        for (; i < end && text[i] >= u'0' && text[i] <= u'9'; ++i)
            value = std::min<long long>(value * 10 + (text[i] - u'0'), 1LL << 31);
        list.push_back(static_cast<int>(std::clamp<long long>(negative ? -value : value, INT32_MIN, INT32_MAX)));
        start = end + 1;
    }
    return list.size();
}

CImportBase::CImportBase(bool automatic, ImportServices services)
    : m_automatic(automatic), m_services(std::move(services))
{
    LoadImportSettings();
}

// The order of the reads matters, since later ones use earlier results as their defaults. Without
// settings the members keep their initial values.
void CImportBase::LoadImportSettings()
{
    qmt_settings::ISettings* settings = Settings();
    if (settings == nullptr)
        return;
    auto readBool = [settings](const char* key, bool defaultValue) {
        return settings->GetSetting(key, true)->GetBool(defaultValue);
    };
    // Only the first character of the setting is used. An empty setting keeps the current
    // character, so it cannot be used to switch quoting off.
    auto readCharacter = [settings](const char* key, char16_t current) {
        const char16_t* value = settings->GetSetting(key, true)->GetString(u"");
        return value != nullptr && value[0] != 0 ? value[0] : current;
    };
    m_headerRow = readBool("ImportFileColumnHeader", false);
    m_delimiter = readCharacter("ImportFileDelimiter", m_delimiter);
    m_quotation = readCharacter("ImportFileQuotationCharacter", m_quotation);
    // The null default lets an unset format be told from an empty one: null takes the user's own
    // date format, while an empty text is kept and read as Y-m-d by DateFieldOrder.
    const char16_t* dateFormat = settings->GetSetting("ImportDateFormat", true)->GetString(nullptr);
    m_dateFormat = dateFormat != nullptr ? std::u16string(dateFormat) : qmt_toolkit::GetUserDateFormat();
    m_showErrors = readBool("ImportShowErrorMessages", true);
    m_showWarnings = readBool("ImportShowErrorMessages", m_showErrors);
    m_showSuccess = readBool("ImportShowSuccess", true);
    // The values read so far serve as defaults here, so an automatic run behaves like an
    // interactive one until a key of its own says otherwise. This block must therefore stay after
    // the general reads.
    if (m_automatic) {
        m_showErrors = readBool("ImportAutoShowErrorMessages", m_showErrors);
        m_showWarnings = readBool("ImportAutoShowWarnings", m_showWarnings);
        m_showSuccess = readBool("ImportAutoShowSuccess", m_showSuccess);
    }
}

// The returned index is also the column's place in the mapping, so the order of the calls decides
// which number of a stored mapping belongs to which column. The id is something else: it is the
// key under which AddRow finds the cell.
int CImportBase::AddColumn(int id, std::u16string caption, bool required)
{
    m_columns.push_back({id, std::move(caption), required});
    return static_cast<int>(m_columns.size()) - 1;
}

int CImportBase::AddColumn(int id, int captionStringId, bool required)
{
    return AddColumn(id, qmt_platform::FromQString(qmt_platform::LoadResString(captionStringId)), required);
}

// For columns where an empty cell is an instruction to delete. The flag makes CheckCells refuse a
// column that is not mapped, or a row too short to reach it; Cell returns an empty text in both
// cases, which would otherwise pass for a wish to delete.
int CImportBase::AddDeletingColumn(int id, int captionStringId)
{
    const int index = AddColumn(id, captionStringId, false);
    m_columns.back().emptyDeletes = true;
    return index;
}

// Adds at most one error: either the number is unknown, or the employee exists but its access
// level is not 2. The cell is compared as it stands, without trimming.
void CImportBase::ValidateWritableEmployee(const ImportColumn& column, const std::u16string& cell, int row,
                                           std::vector<ImportError>& errors) const
{
    qmt_data::IEmployee* employee = FindEmployeeByPersonnelNumber(cell);
    if (employee == nullptr)
        errors.push_back({row, column.caption, cell, ImportEmployeeUnknownStringId});
    else if (employee->GetAccessLevel() != 2)
        errors.push_back({row, column.caption, cell, ImportNoWriteAccessStringId});
}

// A missing data interface or user means no. An unrestricted user may plan any category; a
// restricted one needs to hold it, except for category 0, which is open to both.
bool CImportBase::MayPlanCategory(std::int32_t category) const
{
    qmt_data::IUserPermit* user = Data() != nullptr ? Data()->GetCurrentUser() : nullptr;
    if (user == nullptr)
        return false;
    return !user->IsRestricted() || category == 0 || user->HasCategory(category);
}

bool CImportBase::CurrentUserMayWrite() const
{
    return Data() != nullptr && !Data()->IsCurrentUserReadOnly();
}

void CImportBase::LoadMapping(const char* key)
{
    m_mapping.clear();
    if (Settings() != nullptr) {
        const char16_t* text = Settings()->GetSetting(key, true)->GetString(u"");
        ParseIntegerList(m_mapping, text ? text : u"");
    }
    // CheckCells indexes the mapping by column without a bounds test, so it must have exactly one
    // entry per column. A stored "2,1" with five columns becomes 2, 1, 0, 0, 0; surplus numbers
    // are cut off.
    m_mapping.resize(m_columns.size(), 0);
}

// The kind is part of the key: "Employees" reads ImportEmployeesPath, ImportEmployeesColumnHeader
// and ImportEmployeesMapping. The header flag falls back on the general one read earlier. The
// columns must have been added before, since LoadMapping sizes the mapping by them.
void CImportBase::LoadKindSettings(const std::string& kind)
{
    if (Settings() != nullptr) {
        const char16_t* path = Settings()->GetSetting(("Import" + kind + "Path").c_str(), true)->GetString(u"");
        m_path = path != nullptr ? path : u"";
        m_headerRow = Settings()->GetSetting(("Import" + kind + "ColumnHeader").c_str(), true)->GetBool(m_headerRow);
    }
    LoadMapping(("Import" + kind + "Mapping").c_str());
}

// Unlike LoadKindSettings, this keeps what the importer already holds wherever a setting is
// missing: the current path and header flag are passed as defaults.
void CImportBase::ReloadKindSettings(const std::string& kind)
{
    if (Settings() == nullptr)
        return;
    const std::string mappingKey = "Import" + kind + "Mapping";
    const char16_t* path = Settings()->GetSetting(("Import" + kind + "Path").c_str(), true)->GetString(m_path.c_str());
    m_path = path != nullptr ? path : u"";
    m_headerRow = Settings()->GetSetting(("Import" + kind + "ColumnHeader").c_str(), true)->GetBool(m_headerRow);
    // LoadMapping clears the mapping first, so calling it for a key that does not exist would
    // replace the present mapping by zeros.
    if (Settings()->Exists(mappingKey.c_str(), true))
        LoadMapping(mappingKey.c_str());
}

// Searches from the start and returns the first employee whose number is exactly equal, so "007"
// and "7" are different. Employees whose number is null are passed over. The loop ends at the
// first null that GetAt returns.
qmt_data::IEmployee* CImportBase::FindEmployeeByPersonnelNumber(std::u16string_view number) const
{
    qmt_data::IEmployees* employees = Data() != nullptr ? Data()->GetEmployees() : nullptr;
    if (employees == nullptr)
        return nullptr;
    for (std::int32_t i = 0; qmt_data::IEmployee* employee = employees->GetAt(i); ++i) {
        const char16_t* held = employee->GetPersonnelNumber();
        if (held != nullptr && number == held)
            return employee;
    }
    return nullptr;
}

// Emptiness is tested first because ParseImportDate answers 0 for an empty cell as well as for a
// bad one, and an empty cell is fine unless the column requires it.
bool CImportBase::IsValidDate(const std::u16string& cell, bool required) const
{
    if (TrimText(cell).empty())
        return !required;
    return ParseImportDate(cell, m_dateFormat) != 0;
}

// The message takes two arguments in this order, the expected form and an example of it, for
// instance DD.MM.YYYY and the last day of this year written that way.
ImportError CImportBase::DateError(const ImportColumn& column, const std::u16string& cell, int row) const
{
    return {row, column.caption, cell, ImportDateInvalidStringId,
            {ImportDateFormatText(m_dateFormat), ImportDateExample(m_dateFormat)}};
}

bool CImportBase::ValidateDateCell(const ImportColumn& column, const std::u16string& cell, int row, bool required,
                                   std::vector<ImportError>& errors) const
{
    if (IsValidDate(cell, required))
        return true;
    errors.push_back(DateError(column, cell, row));
    return false;
}

// An empty argument means the message has none, so this overload cannot pass an empty text on to a
// placeholder; ShowImportMessageWith can.
void CImportBase::ShowImportMessage(int stringId, const std::u16string& argument) const
{
    ShowImportMessageWith(stringId, argument.empty() ? std::vector<std::u16string>{} : std::vector{argument});
}

void CImportBase::ShowImportMessageWith(int stringId, const std::vector<std::u16string>& texts) const
{
    QStringList arguments;
    for (const std::u16string& text : texts)
        arguments << qmt_platform::ToQString(text);
    ShowWithoutWaitCursor([&] {
        qmt_platform::MessageBoxById(stringId, qmt_platform::MessageIcon::Error, qmt_platform::MessageButtons::Ok,
                                     nullptr, arguments);
    });
}

bool CImportBase::CheckFile()
{
    if (m_path.empty()) {
        if (m_showErrors)
            ShowImportMessage(ImportPathEmptyStringId, {});
        return false;
    }
    std::error_code error;
    const std::filesystem::path path(qmt_unicode_lib::WideToUtf8(m_path, false));
    // The overload with an error code makes a failure of the file system come back as false
    // instead of an exception, so it ends in the same message as a missing file. Directories are
    // refused here too.
    if (std::filesystem::is_regular_file(path, error))
        return true;
    if (m_showErrors)
        ShowImportMessage(ImportFileNotFoundStringId, m_path);
    return false;
}

// Must run before CheckCells, because it sets the header, the last row and the unended flag that
// RowShapeError reads. The failed flag is needed since an unreadable file and a file without data
// rows both return an empty list. readFile is preferred over readRows, as only it can report a
// reason and the replaced rows.
CImportBase::KeptRows CImportBase::ReadRows(bool& failed)
{
    failed = false;
    m_replacedRows.clear();
    ImportFileRows file;
    const bool read = m_services.readFile ? m_services.readFile(m_path, m_delimiter, m_quotation, file)
                      : m_services.readRows ? m_services.readRows(m_path, m_delimiter, m_quotation, file.rows)
                                            : false;
    if (!read) {
        if (m_showErrors) {
            // The reader's reason, where it has one, tells what to do.
            const std::u16string reason = ImportFileFaultText(file, m_quotation, ImportFileSizeLimit(Settings()));
            if (reason.empty())
                ShowImportMessage(ImportFileUnreadableStringId, m_path);
            else
                ShowImportMessageWith(ImportFileRefusedStringId, {m_path, reason});
        }
        failed = true;
        return {};
    }
    m_lastRowUnended = file.lastRowUnended;
    KeptRows kept = KeepRows(std::move(file.rows));
    // Only the rows the run imports: a replaced byte of the header row or of
    // a row left out changes nothing that is stored.
    std::size_t next = 0;
    // Both lists ascend, so one pass with a single cursor is enough. With kept rows 1, 2, 4 and
    // replaced rows 0, 2, 3, only row 2 is recorded: 0 and 3 are skipped because they were not
    // kept.
    for (const auto& [index, row] : kept) {
        while (next < file.replacedRows.size() && file.replacedRows[next] < static_cast<std::size_t>(index))
            ++next;
        if (next < file.replacedRows.size() && file.replacedRows[next] == static_cast<std::size_t>(index))
            m_replacedRows.push_back(index);
    }
    return kept;
}

void CImportBase::ShowReplacedRows() const
{
    if (m_replacedRows.empty() || !m_showWarnings)
        return;
    QStringList numbers;
    // Only the first ImportReplacedRowsListed rows are named, as one-based numbers; when there are
    // more, the list is wrapped in a text that gives the count of the rest.
    for (std::size_t i = 0; i < m_replacedRows.size() && i < ImportReplacedRowsListed; ++i)
        numbers << QString::number(static_cast<long long>(m_replacedRows[i]) + 1);
    QString list = numbers.join(QStringLiteral(", "));
    if (m_replacedRows.size() > ImportReplacedRowsListed)
        list = qmt_platform::FormatResString(ImportMoreRowsStringId,
                                             {list, QString::number(m_replacedRows.size() - ImportReplacedRowsListed)});
    ShowWithoutWaitCursor([&] {
        qmt_platform::MessageBoxById(m_replacedRows.size() == 1 ? ImportReplacedRowStringId
                                                                : ImportReplacedRowsStringId,
                                     qmt_platform::MessageIcon::Warning, qmt_platform::MessageButtons::Ok, nullptr,
                                     {list});
    });
}

// Drops the header row and blank lines, but pairs each row kept with its position in the file. For
// a header, a blank line and a data line the result is one entry with index 2, so errors point at
// the right line.
CImportBase::KeptRows CImportBase::KeepRows(std::vector<ImportRow> rows)
{
    m_header.reset();
    // Counted before blank lines are dropped, so it is the last line of the file and not the last
    // row kept. With no rows it is -1, which matches no index.
    m_lastRow = static_cast<int>(rows.size()) - 1;
    // A header row without a name (an empty first line) says nothing of
    // the cells a row should hold.
    if (m_headerRow && !rows.empty() &&
        std::any_of(rows.front().begin(), rows.front().end(),
                    [](const std::u16string& field) { return !TrimText(field).empty(); }))
        m_header = rows.front();
    KeptRows kept;
    kept.reserve(rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        ImportRow& row = rows[index];
        // A line of blanks holds nothing, as an empty one (often the last
        // line of a file written by hand).
        if ((index == 0 && m_headerRow) || row.empty() || (row.size() == 1 && TrimText(row[0]).empty()))
            continue;
        // A row of several empty fields, such as ";;" with a semicolon as delimiter, is kept and
        // goes through the required-cell checks. Rows kept have at least one field, which
        // RowShapeError relies on when it subtracts one from the size.
        kept.emplace_back(static_cast<int>(index), std::move(row));
    }
    return kept;
}

// The parameter is a zero-based field and the mapping is one-based, so "greater than first"
// includes the field itself: first = 2 is met by field 3 and up. The test for a positive field
// also keeps a negative number from turning huge in the cast.
bool CImportBase::MapsFieldFrom(std::size_t first) const
{
    return std::any_of(m_mapping.begin(), m_mapping.end(),
                       [first](int field) { return field > 0 && static_cast<std::size_t>(field) > first; });
}

// Returns the string id of the error, or 0 for a row in order. With a header row the row is
// measured against it; without one, only a last line that lacks its line feed is suspect, and it
// is compared with the row before.
int CImportBase::RowShapeError(int index, const ImportRow& row, std::size_t previousFields,
                               std::vector<std::u16string>& arguments) const
{
    const auto count = [](std::size_t n) { return qmt_unicode_lib::Utf8ToWide(std::to_string(n)); };
    if (m_header.has_value()) {
        const ImportRow& header = *m_header;
        // A second file appended to the first begins with its own header.
        if (row == header)
            return ImportHeaderRepeatedStringId;
        // Text beyond the header's cells: a delimiter inside a cell that is
        // not quoted moved the cells after it out of their columns.
        if (row.size() > header.size() &&
            std::any_of(row.begin() + static_cast<std::ptrdiff_t>(header.size()), row.end(),
                        [](const std::u16string& field) { return !TrimText(field).empty(); })) {
            arguments = {count(row.size()), count(header.size())};
            return ImportRowLongerThanHeaderStringId;
        }
        // Fewer cells, and its last one or one after it feeds a column:
        // the row was cut, its last cell may be part of what it was.
        if (row.size() < header.size() && MapsFieldFrom(row.size() - 1)) {
            arguments = {count(row.size()), count(header.size())};
            return ImportRowShorterThanHeaderStringId;
        }
    } else if (index == m_lastRow && m_lastRowUnended && row.size() < previousFields && MapsFieldFrom(row.size() - 1)) {
        // The file ends inside a row that is shorter than the one before.
        return ImportRowCutStringId;
    }
    return 0;
}

// An unmapped column, a row too short for it and a cell that is really empty all give an empty
// text. A caller that must tell them apart has to look at the mapping and the row size itself, as
// CheckCells does for deleting columns.
std::u16string CImportBase::Cell(const ImportRow& row, std::size_t column) const
{
    const int field = column < m_mapping.size() ? m_mapping[column] : 0;
    return field > 0 && static_cast<std::size_t>(field) <= row.size() ? row[field - 1] : std::u16string();
}

namespace {

// The first control character of a cell that no text of a planner holds
// (tabs and line feeds stand in quoted cells), as "U+001A"; empty when none.
std::u16string ControlCharacterOf(std::u16string_view cell)
{
    for (const char16_t c : cell) {
        if (c < 0x20 && c != u'\t' && c != u'\n') {
            // Six characters and the terminator fit, as the values that get here are below 0x20.
            char code[8];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            return qmt_unicode_lib::Utf8ToWide(code);
        }
    }
    return {};
}

} // namespace

// Checking is pass 0 and converting is pass 1, each half of the whole: with 10 rows, row 3 of pass
// 1 is step 13 of 20. Once cancelled the answer stays false and no progress is reported, until
// Check resets the flag.
bool CImportBase::StepRows(int pass, std::size_t done, std::size_t total, int flags)
{
    if (!m_cancelled) {
        const auto all = static_cast<std::int64_t>(total);
        m_cancelled = !qmt_toolkit::ReportWorkProgress(pass * all + static_cast<std::int64_t>(done), 2 * all, flags);
    }
    return !m_cancelled;
}

// False means either that the planner cancelled or that FinishCheck refused; the caller tells them
// apart by m_cancelled. Errors found in cells do not make it false, they are only collected in
// m_errors. After a cancel FinishCheck is not called.
bool CImportBase::CheckCells(const KeptRows& rows, bool quiet)
{
    std::size_t previousFields = 0;
    std::size_t done = 0;
    for (const auto& [index, row] : rows) {
        if (!StepRows(0, done++, rows.size()))
            return false;
        std::vector<std::u16string> arguments;
        const int shape = RowShapeError(index, row, previousFields, arguments);
        previousFields = row.size();
        if (shape == ImportHeaderRepeatedStringId) {
            // What its cells would say of a header is no help.
            m_errors.push_back({index, u"", u"", shape});
            continue;
        }
        const std::size_t errorsBefore = m_errors.size();
        for (std::size_t column = 0; column < m_columns.size(); ++column) {
            // The tests below form one chain, so a cell with a control character or a missing
            // required value gets one error and is not passed to ValidateCell. An empty cell of an
            // optional column does reach it, so overrides have to cope with empty text.
            const std::u16string cell = Cell(row, column);
            const int field = m_mapping[column];
            const std::u16string control = ControlCharacterOf(cell);
            if (!control.empty())
                m_errors.push_back({index, m_columns[column].caption, cell, ImportControlCharacterStringId, {control}});
            else if (m_columns[column].emptyDeletes && (field <= 0 || static_cast<std::size_t>(field) > row.size()))
                m_errors.push_back({index, m_columns[column].caption, cell, ImportCellRequiredStringId});
            else if (m_columns[column].required && TrimText(cell).empty())
                m_errors.push_back({index, m_columns[column].caption, cell, ImportCellRequiredStringId});
            else
                ValidateCell(m_columns[column], cell, index, m_errors);
        }
        // A row whose cells do not stand where the header row (or the row
        // before) says is refused by the errors of its cells where they
        // find any; where its cells pass, by its shape.
        if (shape != 0 && m_errors.size() == errorsBefore)
            m_errors.push_back({index, u"", u"", shape, std::move(arguments)});
    }
    return FinishCheck(m_errors, quiet);
}

// Touches no file and shows no error list. An empty result also stands for missing rights or a
// failed preparation. The mapping and header flag given by the caller replace those of this object
// and stay in place afterwards; they are set after PrepareImport because the number of columns
// must be known.
std::vector<ImportError> CImportBase::PreviewErrors(std::vector<ImportRow> rows, const std::vector<int>& mapping,
                                                    bool headerRow)
{
    m_errors.clear();
    if (!HasImportRights() || !PrepareImport(true))
        return {};
    m_mapping = mapping;
    m_mapping.resize(m_columns.size(), 0);
    m_headerRow = headerRow;
    m_lastRowUnended = false; // the page's rows do not say
    const KeptRows kept = KeepRows(std::move(rows));
    CheckCells(kept, true);
    return m_errors;
}

int CImportBase::CheckImport(bool quiet)
{
    KeptRows rows;
    return Check(quiet, rows);
}

// The steps run from cheap to expensive, and each needs the one before. The rows go back to the
// caller so that Run converts exactly what was checked, without reading a file that may have
// changed in between.
int CImportBase::Check(bool quiet, KeptRows& rows)
{
    m_errors.clear();
    rows.clear();
    if (!HasImportRights()) {
        if (m_showErrors)
            ShowImportMessage(ImportNotAllowedStringId, {});
        return ImportNotAllowed;
    }
    if (!CheckFile())
        return ImportFileMissing;
    if (!PrepareImport(quiet))
        return ImportPrepareFailed;
    bool failed = false;
    rows = ReadRows(failed);
    if (failed)
        return ImportFileMissing;
    m_cancelled = false;
    const bool checked = CheckCells(rows, quiet);
    // Must come before the test of checked, since CheckCells returns false for a cancel too and it
    // would otherwise be reported as a failed check.
    if (m_cancelled)
        return ImportCancelled; // the planner knows; no error list
    // FinishCheck said no; the run ends without showing the error list, whatever it holds.
    if (!checked)
        return ImportCheckFailed;
    if (m_errors.empty())
        return ImportSucceeded;
    if (m_showErrors && m_services.showErrors)
        ShowWithoutWaitCursor([this] { m_services.showErrors(m_errors); });
    return ImportCheckFailed;
}

int CImportBase::RunImport(const std::u16string& description, int* requestResult)
{
    // An automatic run has nobody to answer: its messages and its error list
    // go to standard error and into windows that do not wait.
    std::optional<qmt_platform::CUnattendedRun> unattended;
    if (m_automatic)
        unattended.emplace();
    // The wait cursor is a member and not a local so that Run can end it early, before its success
    // message. The reset after Run does nothing if that has already happened.
    m_waitCursor.emplace();
    const int result = Run(description, requestResult);
    m_waitCursor.reset();
    return result;
}

// Once the begin event has fired, each way out fires the end event, so a new return added below
// must do so too. The returns before it fire neither and leave ImportLastResult as it was.
int CImportBase::Run(const std::u16string& description, int* requestResult)
{
    // Set first, so the caller can tell from it that nothing was sent on any return that comes
    // before the post.
    if (requestResult != nullptr)
        *requestResult = RequestNotSent;
    KeptRows rows;
    const int checked = Check(true, rows);
    if (checked != ImportSucceeded)
        return checked;
    if (!m_services.post)
        return ImportPostFailed; // no REST client to post through: nothing was sent
    const auto fire = [this](int event) {
        if (m_services.events)
            m_services.events->Fire(event, false);
    };
    fire(qmt_app_api::AppEventImportBegins);
    BeforeAddRows();
    std::u16string json;
    {
        // The block ends the life of the document and the cell map before the request, so only the
        // JSON text is still held while the post runs.
        qmt_rest::CScheduleDataChanges document(true);
        std::map<int, std::u16string> cells;
        std::size_t done = 0;
        for (const auto& [index, row] : rows) {
            if (!StepRows(1, done++, rows.size()))
                break;
            // The map is reused from row to row. That works because every column's id is written
            // again each time, with an empty text where the row has no such cell, so nothing of
            // the previous row remains.
            for (std::size_t column = 0; column < m_columns.size(); ++column)
                cells[m_columns[column].id] = Cell(row, column);
            if (!AddRow(document, cells)) {
                // A row the check passed cannot be converted (an item it
                // refers to is gone): nothing of the run is sent.
                if (Settings() != nullptr)
                    Settings()->SetBool("ImportLastResult", false);
                fire(qmt_app_api::AppEventImportEnded);
                return ImportCheckFailed;
            }
        }
        // The last moment the planner can cancel: the document is sent
        // whole or not at all.
        if (!m_cancelled)
            StepRows(1, rows.size(), rows.size(), qmt_toolkit::WorkStepCannotCancel);
        // Catches both a cancel inside the loop, which leaves the document half filled, and one at
        // the last step. In either case the document is dropped before it becomes JSON.
        if (m_cancelled) {
            if (Settings() != nullptr)
                Settings()->SetBool("ImportLastResult", false);
            fire(qmt_app_api::AppEventImportEnded);
            return ImportCancelled;
        }
        document.ToJSON(json);
    }
    // 0 is success. Other values are handed to the caller through requestResult, while the return
    // value of the run only says ImportPostFailed.
    const int posted = m_services.post(json, description);
    if (requestResult != nullptr)
        *requestResult = posted;
    if (Settings() != nullptr)
        Settings()->SetBool("ImportLastResult", posted == 0);
    fire(qmt_app_api::AppEventImportEnded);
    // A change the service had stored before (a job run again) imported no
    // row now: the host says what happened, and the rows are not counted
    // as imported a second time.
    const bool storedBefore = posted == 0 && m_services.changeStoredBefore && m_services.changeStoredBefore();
    if (posted == 0 && m_showSuccess && !storedBefore) {
        // The message box below waits for the user, so the cursor has to go first.
        m_waitCursor.reset(); // the work is done
        // One row has a text of its own, as every count of the program.
        if (rows.size() == 1)
            qmt_platform::MessageBoxById(ImportSucceededOneStringId, qmt_platform::MessageIcon::Information);
        else
            qmt_platform::MessageBoxById(ImportSucceededStringId, qmt_platform::MessageIcon::Information,
                                         qmt_platform::MessageButtons::Ok, nullptr, {QString::number(rows.size())});
    }
    // What was stored differs from the file's bytes in these rows: the
    // planner (an automatic run's standard error) learns which.
    if (posted == 0)
        ShowReplacedRows();
    return posted == 0 ? ImportSucceeded : ImportPostFailed;
}

} // namespace qmt_import
