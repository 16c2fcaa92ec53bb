#pragma once
// CImportBase: the import engine that every import kind derives from. It
// holds the settings of one import (file, delimiter, quotation character,
// header row, which messages to show), the kind's target columns and the
// mapping of each column to a column of the file, and runs the two passes:
// CheckImport reads the file, applies the mapping and validates every cell
// into an error list; RunImport checks again (quietly), turns every row into
// items of one change document, posts it and reports the outcome.
//
// A kind supplies its columns (BuildColumns, from its constructor), its cell
// checks (ValidateCell) and the conversion of a row (AddRow); the other
// operations have defaults. A kind's constructor calls, in order: this
// constructor, BuildColumns, its own keys (path, header row), LoadMapping.
// One object serves one operation: its constructor reads every setting.
//
// The file is read once per object: RunImport converts exactly the rows its
// own check accepted, so a file changed after the check cannot slip
// unchecked rows into the post. A kind that cannot convert a checked row
// (a look-up that fails) makes AddRow answer false; the run then ends with
// ImportCheckFailed and posts nothing.
//
// The engine reaches the host only through ImportServices, so that tests
// hand in their own.

#include "DelimitedTextFile.h"
#include "ImportResultCode.h"

#include <WaitCursor.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qmt_settings {
class ISettings;
}
namespace qmt_data {
class IData;
class IEmployee;
} // namespace qmt_data
namespace qmt_app_api {
class CPluginApp;
class IAppEvents;
} // namespace qmt_app_api
namespace qmt_rest {
class CScheduleDataChanges;
}
namespace qmt_rest_api {
class IRestAPI;
}

namespace qmt_import {

struct ImportError;

// A file's rows as the delimited-text reader read them, and the rows
// (0-based positions in the file) whose bytes were in part no text of its
// encoding and were replaced by U+FFFD; for a file the reader refused, why
// and in which row.
struct ImportFileRows
{
    std::vector<ImportRow> rows;
    std::vector<std::size_t> replacedRows;
    // The last row ends without a line feed (it may have been cut).
    bool lastRowUnended = false;
    ImportFileFault fault = ImportFileFault::None;
    std::size_t faultRow = 0;
};

// What the engine needs of the host.
struct ImportServices
{
    qmt_data::IData* data = nullptr; // the open schedule's data module
    qmt_settings::ISettings* settings = nullptr;
    qmt_app_api::IAppEvents* events = nullptr;
    // Posts a change document with its undo description; the REST client's
    // result code (0 accepted).
    std::function<int(const std::u16string& changes, const std::u16string& description)> post;
    // After a post that answered 0: whether the service had stored the same
    // change before (an automatic run sent again) and stored nothing now.
    // Unset: never.
    std::function<bool()> changeStoredBefore;
    // Reads every row of a delimited text file; false when it cannot.
    std::function<bool(const std::u16string& path, char16_t delimiter, char16_t quotation,
                       std::vector<ImportRow>& rows)>
        readRows;
    // The same, also naming the rows that held bytes which were no text of
    // the file's encoding (ImportFileRows); the engine reads with it when it
    // is set, else with readRows.
    std::function<bool(const std::u16string& path, char16_t delimiter, char16_t quotation,
                       ImportFileRows& file)>
        readFile;
    // Shows the error list of a failed check; unset shows nothing.
    std::function<void(const std::vector<ImportError>& errors)> showErrors;
};

// The setting that limits the size of an import file, in MiB; 0 or less is
// the default of 200 MiB.
inline constexpr const char* ImportFileMaxSizeKey = "ImportFileMaxSizeMiB";

// The size limit of import files in bytes (null settings: the default).
std::uint64_t ImportFileSizeLimit(qmt_settings::ISettings* settings);
// Reads a whole file with the delimited-text reader under the size limit of
// the settings (null: the default limit).
bool ReadImportFile(qmt_settings::ISettings* settings, const std::u16string& path, char16_t delimiter,
                    char16_t quotation, std::vector<ImportRow>& rows);
bool ReadImportFile(qmt_settings::ISettings* settings, const std::u16string& path, char16_t delimiter,
                    char16_t quotation, ImportFileRows& file);

// The services over a data module, settings, an event bus and a REST client
// (each may be null; without a client nothing can be posted), with the
// delimited-text reader under the settings' size limit.
ImportServices MakeImportServices(qmt_data::IData* data, qmt_settings::ISettings* settings,
                                  qmt_app_api::IAppEvents* events, qmt_rest_api::IRestAPI* rest);
// The host's services of the bound plug-in.
ImportServices HostImportServices(qmt_app_api::CPluginApp& app);

struct ImportColumn
{
    int id = 0;             // chosen by the kind; the key of the cell in AddRow
    std::u16string caption; // in error entries and as the mapping grid's target name
    bool required = false;
    // A value column whose empty cell deletes: its cell must be present, so
    // an unmapped column or a row too short to hold the mapped field is the
    // required-field error rather than a deletion.
    bool emptyDeletes = false;
};

struct ImportError
{
    ImportError() = default;
    ImportError(int rowIndex, std::u16string columnCaption, std::u16string cellText, int message,
                std::vector<std::u16string> messageArguments = {})
        : row(rowIndex), caption(std::move(columnCaption)), cell(std::move(cellText)), messageId(message),
          arguments(std::move(messageArguments))
    {
    }

    int row = 0; // 0-based row of the file, header and empty rows counted
    std::u16string caption; // empty for an error of the whole row
    std::u16string cell;
    int messageId = 0; // the string id of the message
    // The message's arguments (%1, %2, ...), where it takes any.
    std::vector<std::u16string> arguments;
};

// The message of an error as the user reads it: its string with the
// arguments put in.
std::u16string ImportErrorText(const ImportError& error);

// Why the reader refused a file, as the user reads it (empty for None and
// CannotOpen, which the message of an unreadable file says alone); the
// limit is the size limit of import files in bytes.
std::u16string ImportFileFaultText(const ImportFileRows& file, char16_t quotation, std::uint64_t limit);

// The message string ids of the engine.
inline constexpr int ImportPathEmptyStringId = 45000;
inline constexpr int ImportFileNotFoundStringId = 45001;
inline constexpr int ImportFileUnreadableStringId = 45002;
// The file cannot be read, and why (%1 the path, %2 the reason).
inline constexpr int ImportFileRefusedStringId = 45003;
// The reasons: the size limit (%1 MiB), a quoted cell never closed (%1 its
// row, %2 the quotation character), a zero byte (%1 its row), UTF-32, a
// byte-order mark inside (%1 its row), the file ending inside a character.
inline constexpr int ImportFileTooLargeStringId = 45010;
inline constexpr int ImportFileUnclosedQuoteStringId = 45011;
inline constexpr int ImportFileZeroByteStringId = 45012;
inline constexpr int ImportFileUtf32StringId = 45013;
inline constexpr int ImportFileMarkInsideStringId = 45014;
inline constexpr int ImportFileCutCharacterStringId = 45015;
inline constexpr int ImportNotAllowedStringId = 45005;
inline constexpr int ImportCellRequiredStringId = 45020;
inline constexpr int ImportTooLongStringId = 45021;
inline constexpr int ImportDateInvalidStringId = 45022;
inline constexpr int ImportNoWriteAccessStringId = 45025;
inline constexpr int ImportEmployeeUnknownStringId = 45026;
inline constexpr int ImportNumberInvalidStringId = 45028;
inline constexpr int ImportHoursInvalidStringId = 45029;
inline constexpr int ImportKeyRepeatedStringId = 45030;
// A cell holding a control character (%1 its code, as U+0001).
inline constexpr int ImportControlCharacterStringId = 45033;
// Errors of a whole row (no column): the header row repeated, more cells
// than the header row with text beyond it, fewer cells than the header row
// (%1 the row's cells, %2 the header's), and the file ending inside the row.
inline constexpr int ImportHeaderRepeatedStringId = 45034;
inline constexpr int ImportRowLongerThanHeaderStringId = 45035;
inline constexpr int ImportRowShorterThanHeaderStringId = 45036;
inline constexpr int ImportRowCutStringId = 45037;
inline constexpr int ImportShiftTypeUnknownStringId = 45050;
inline constexpr int ImportLeaveTypeUnknownStringId = 45051;
inline constexpr int ImportCategoryNotAllowedStringId = 45060;
inline constexpr int ImportSucceededStringId = 45200;    // %1 rows
inline constexpr int ImportSucceededOneStringId = 45201; // one row
// Rows whose bytes were replaced: one row, several rows, and the list cut
// short ("%1 and %2 more").
inline constexpr int ImportReplacedRowStringId = 45202;
inline constexpr int ImportReplacedRowsStringId = 45203;
inline constexpr int ImportMoreRowsStringId = 45204;
// The most row numbers a message about replaced bytes lists.
inline constexpr std::size_t ImportReplacedRowsListed = 20;

// The comma-separated integers of text appended to list: each piece as a
// base-10 integer (leading white space and a sign allowed, stopping at the
// first other character, 0 without digits); a trailing comma adds nothing,
// an empty text nothing. The new length of the list.
std::size_t ParseIntegerList(std::vector<int>& list, const std::u16string& text);

// The text without white space at both ends.
std::u16string TrimText(std::u16string_view text);

// A complete, finite decimal number: an optional sign, digits with at most
// one decimal separator ("." or ","), at least one digit, white space around
// it allowed. Nothing else passes: no exponent, "inf", "nan", hexadecimal,
// thousands separators or trailing text.
std::optional<double> ParseDecimal(std::u16string_view text);
// Hours: a decimal number as above, or "h:mm" (an optional sign, whole hours,
// a colon and two-digit minutes below 60).
std::optional<double> ParseHours(std::u16string_view text);

// A date of the import date format as people write it. The text is split
// at runs of white space, "/", "." and "-"; every piece must be digits. One
// piece of eight digits is YYYYMMDD; any other single piece is the day, two
// pieces are day and month, three day, month and year, each in the order of
// the letters d, m and y (or Y) in the format ("Y-m-d" when empty); what the
// text leaves out is taken from today (the program's clock). Day and month
// have one or two digits; a year of one or two digits is 2000 + year up to
// 50 and 1900 + year above, four digits are taken as written, any other
// length is refused, as is a fourth piece or anything that is not a digit.
// The day number of a real date from 1601 to 9999, or 0.
std::uint32_t ParseImportDate(std::u16string_view text, std::u16string_view format);
// The shape of the dates that ParseImportDate reads with the format, as a
// user writes a date: DD, MM and YYYY in the format's order with its
// separator ("DD.MM.YYYY" for "D, d.m.Y", "YYYY-MM-DD" for "Y-m-d");
// "YYYYMMDD" when the format has no usable order, since only that reads then.
// Messages name it, never the format's own letters, which no user writes.
std::u16string ImportDateFormatText(std::u16string_view format);
// 31 December of this year written in that shape, an example for messages.
std::u16string ImportDateExample(std::u16string_view format);

// The first item of the collection (leave types or shift types) whose name
// is the text, else the first whose short name is; exact, unit by unit.
template <typename Collection> auto FindItemByNameOrShortName(Collection* items, std::u16string_view text)
    -> decltype(items->GetAt(0))
{
    if (items == nullptr)
        return nullptr;
    for (const bool shortName : {false, true}) {
        for (decltype(items->GetCount()) i = 0; i < items->GetCount(); ++i) {
            auto* item = items->GetAt(i);
            const char16_t* held = item == nullptr ? nullptr : shortName ? item->GetShortName() : item->GetName();
            if (held != nullptr && text == held)
                return item;
        }
    }
    return nullptr;
}

// A year written as four digits (white space around it allowed) from 1601
// to 9999; 0 otherwise.
int ParseImportYear(std::u16string_view text);

// Characters as the checks count them: a surrogate pair counts once.
std::size_t CountCharacters(std::u16string_view text);

// The separator goes before every element except while the result is still
// empty, so leading empty elements add nothing.
std::u16string JoinStrings(const std::vector<std::u16string>& list, std::u16string_view separator);
std::u16string JoinIntegers(const std::vector<int>& list, std::u16string_view separator);

class CImportBase
{
public:
    CImportBase(bool automatic, ImportServices services);
    virtual ~CImportBase() = default;
    CImportBase(const CImportBase&) = delete;
    CImportBase& operator=(const CImportBase&) = delete;

    // May the current user run this import.
    virtual bool HasImportRights() { return true; }
    // Adds the kind's columns (AddColumn).
    virtual void BuildColumns() = 0;
    // Before the cells are checked; false ends the check with ImportPrepareFailed.
    virtual bool PrepareImport(bool /*quiet*/) { return true; }
    // Adds an entry to errors for a cell the kind rejects.
    virtual void ValidateCell(const ImportColumn& column, const std::u16string& cell, int row,
                              std::vector<ImportError>& errors) = 0;
    // After every cell; false ends the check with ImportCheckFailed.
    virtual bool FinishCheck(std::vector<ImportError>& /*errors*/, bool /*quiet*/) { return true; }
    virtual void BeforeAddRows() {}
    // Adds the items of one row, cells by column id, to the document; false
    // when the row cannot be converted, which ends the run with nothing posted.
    virtual bool AddRow(qmt_rest::CScheduleDataChanges& document, const std::map<int, std::u16string>& cells) = 0;

    // The check pass: an ImportResultCode. quiet: the run's own check, in
    // which a kind asks no question. Its rows are steps of the progress
    // window the host shows (WorkProgress.h): a cancel there ends it with
    // ImportCancelled and no error list.
    int CheckImport(bool quiet);
    // Checks, builds the change document and posts it with the description
    // (the undo entry's name); the REST result goes to requestResult
    // (RequestNotSent when nothing was posted: only 0 means a request
    // succeeded). The wait cursor shows from the start to the end, except
    // while a message or the error list is shown. The rows checked and then
    // turned into items are steps of the host's progress window: a cancel
    // there, up to the moment the document is sent, ends the run with
    // ImportCancelled and nothing posted; the post itself is not cancelled.
    int RunImport(const std::u16string& description, int* requestResult);

    // The errors a run would find in the rows of a file under the mapping
    // and header flag given (the page's, before they are saved), found
    // quietly: no message, no question, no error list. What the import
    // page's preview marks; empty for a user without the import's rights.
    std::vector<ImportError> PreviewErrors(std::vector<ImportRow> rows, const std::vector<int>& mapping,
                                           bool headerRow);

    const std::vector<ImportColumn>& GetColumns() const { return m_columns; }
    const std::vector<int>& GetMapping() const { return m_mapping; }
    const std::u16string& GetPath() const { return m_path; }
    bool GetHeaderRow() const { return m_headerRow; }
    // The errors of the last check pass, for the import page's error list.
    const std::vector<ImportError>& GetErrors() const { return m_errors; }

protected:
    // The index of the new column.
    int AddColumn(int id, std::u16string caption, bool required);
    int AddColumn(int id, int captionStringId, bool required);
    // An optional value column whose empty cell deletes (emptyDeletes).
    int AddDeletingColumn(int id, int captionStringId);
    // The check of a personnel-number cell of a kind that writes to the
    // employee: unknown number, or no write access to the employee.
    void ValidateWritableEmployee(const ImportColumn& column, const std::u16string& cell, int row,
                                  std::vector<ImportError>& errors) const;
    // The check of a leave-type or shift-type cell whose category the current
    // user must be allowed to plan when restricted; unknownStringId when no
    // item of the collection has that name or short name.
    template <typename Collection>
    void ValidatePlannableType(Collection* items, const ImportColumn& column, const std::u16string& cell, int row,
                               int unknownStringId, std::vector<ImportError>& errors) const
    {
        auto* item = FindItemByNameOrShortName(items, cell);
        if (item == nullptr)
            errors.push_back({row, column.caption, cell, unknownStringId});
        else if (!MayPlanCategory(item->GetCategory()))
            errors.push_back({row, column.caption, cell, ImportCategoryNotAllowedStringId});
    }
    // Whether the current user may plan items of the category (0: none).
    bool MayPlanCategory(std::int32_t category) const;
    // Rights of the kinds that write plan items: anything but read-only.
    bool CurrentUserMayWrite() const;
    // The mapping from the key's text, cut or padded with 0 to the columns.
    void LoadMapping(const char* key);
    // The keys of the kind named ("Holidays"): its path ("Import<kind>Path"),
    // its header flag ("Import<kind>ColumnHeader", default the general flag)
    // and, last, its mapping ("Import<kind>Mapping").
    void LoadKindSettings(const std::string& kind);
    // The same keys read again, each with the value held now as its default
    // (a mapping key that does not exist keeps the mapping).
    void ReloadKindSettings(const std::string& kind);
    // A cell of a date column: empty passes unless required (the engine has
    // already reported an empty required cell); otherwise a complete date
    // of the import date format.
    bool IsValidDate(const std::u16string& cell, bool required) const;
    // The date error of a cell: the message names the import date format
    // and gives an example of it.
    ImportError DateError(const ImportColumn& column, const std::u16string& cell, int row) const;
    // IsValidDate, else the date error appended to errors; true when the
    // cell passes.
    bool ValidateDateCell(const ImportColumn& column, const std::u16string& cell, int row, bool required,
                          std::vector<ImportError>& errors) const;
    const std::u16string& DateFormat() const { return m_dateFormat; }
    // The first employee of the schedule whose personnel number is the text,
    // compared unit by unit (case matters, nothing trimmed); null when none.
    qmt_data::IEmployee* FindEmployeeByPersonnelNumber(std::u16string_view number) const;

    qmt_settings::ISettings* Settings() const { return m_services.settings; }
    qmt_data::IData* Data() const { return m_services.data; }
    bool IsAutomatic() const { return m_automatic; }

    std::u16string m_path;
    bool m_headerRow = false;
    char16_t m_delimiter = u'\t';
    char16_t m_quotation = u'"';
    std::u16string m_dateFormat;
    bool m_showErrors = true;
    bool m_showWarnings = true;
    bool m_showSuccess = true;

private:
    void LoadImportSettings();
    bool CheckFile();
    using KeptRows = std::vector<std::pair<int, ImportRow>>;
    // The rows kept: without the header row (when set), rows without fields
    // and rows whose only field is empty. failed: the file could not be read.
    KeptRows ReadRows(bool& failed);
    // Also keeps the header row and which row is the file's last.
    KeptRows KeepRows(std::vector<ImportRow> rows);
    // The cells of the rows, then FinishCheck; false when it refuses.
    bool CheckCells(const KeptRows& rows, bool quiet);
    // The error of a whole row whose cells do not stand where the header
    // row (or, for a last row without a line end, the row before) says they
    // should: 0 for none. previousFields: the cells of the kept row before.
    int RowShapeError(int index, const ImportRow& row, std::size_t previousFields,
                      std::vector<std::u16string>& arguments) const;
    // Whether the mapping feeds a column from field `first` (0-based) or a
    // later one.
    bool MapsFieldFrom(std::size_t first) const;
    // The check pass; the rows it checked stay in rows.
    int Check(bool quiet, KeptRows& rows);
    // The cell of the column: the mapped field, or empty.
    std::u16string Cell(const ImportRow& row, std::size_t column) const;
    void ShowImportMessage(int stringId, const std::u16string& argument) const;
    void ShowImportMessageWith(int stringId, const std::vector<std::u16string>& arguments) const;
    // Tells which rows of the file held bytes that were replaced.
    void ShowReplacedRows() const;
    // Shows a message box or a dialog without the run's wait cursor.
    template <typename Show> void ShowWithoutWaitCursor(Show&& show) const
    {
        const bool waiting = m_waitCursor.has_value();
        m_waitCursor.reset();
        show();
        if (waiting)
            m_waitCursor.emplace();
    }
    int Run(const std::u16string& description, int* requestResult);
    // A row of the check (pass 0) or of the conversion (pass 1) done: a step
    // of the progress, each pass half of it. False once the planner
    // cancelled (and from then on); flags as the progress sink's.
    bool StepRows(int pass, std::size_t done, std::size_t total, int flags = 0);

    bool m_automatic;
    bool m_cancelled = false;
    ImportServices m_services;
    std::vector<ImportColumn> m_columns;
    std::vector<int> m_mapping;
    std::vector<ImportError> m_errors;
    // The kept rows (their positions in the file) whose bytes were replaced.
    std::vector<int> m_replacedRows;
    // The file's header row, when the flag is set and the file has one.
    std::optional<ImportRow> m_header;
    // The position of the file's last row, and whether it ends without a
    // line feed.
    int m_lastRow = -1;
    bool m_lastRowUnended = false;
    // Held while a run works.
    mutable std::optional<qmt_platform::CWaitCursor> m_waitCursor;
};

} // namespace qmt_import
