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
// The engine reaches the host only through ImportServices, so that tests
// hand in their own. What is not built yet answers failure: without a file
// reader every pass ends with ImportFileMissing and message 45002.

#include "ImportResultCode.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qmt_settings {
class ISettings;
}
namespace qmt_app_api {
class CPluginApp;
class IAppEvents;
} // namespace qmt_app_api
namespace qmt_rest {
class CScheduleDataChanges;
}

namespace qmt_import {

using ImportRow = std::vector<std::u16string>;

// What the engine needs of the host.
struct ImportServices
{
    qmt_settings::ISettings* settings = nullptr;
    qmt_app_api::IAppEvents* events = nullptr;
    // Posts a change document with its undo description; the REST client's
    // result code (0 accepted).
    std::function<int(const std::u16string& changes, const std::u16string& description)> post;
    // Reads every row of a delimited text file; false when it cannot.
    std::function<bool(const std::u16string& path, char16_t delimiter, char16_t quotation,
                       std::vector<ImportRow>& rows)>
        readRows;
};

// The host's services of the bound plug-in: its settings, its event bus and
// its REST client's post. The delimited-text reader is not built yet: its
// seam answers failure.
ImportServices HostImportServices(qmt_app_api::CPluginApp& app);

struct ImportColumn
{
    int id = 0;             // chosen by the kind; the key of the cell in AddRow
    std::u16string caption; // in error entries and as the mapping grid's target name
    bool required = false;
};

struct ImportError
{
    int row = 0; // 0-based row of the file, header and empty rows counted
    std::u16string caption;
    std::u16string cell;
    int messageId = 0; // the string id of the message
};

// The message string ids of the engine.
inline constexpr int ImportPathEmptyStringId = 45000;
inline constexpr int ImportFileNotFoundStringId = 45001;
inline constexpr int ImportFileUnreadableStringId = 45002;
inline constexpr int ImportNotAllowedStringId = 45005;
inline constexpr int ImportCellRequiredStringId = 45020;
inline constexpr int ImportSucceededStringId = 45200;

// The comma-separated integers of text appended to list: each piece as a
// base-10 integer (leading white space and a sign allowed, stopping at the
// first other character, 0 without digits); a trailing comma adds nothing,
// an empty text nothing. The new length of the list.
std::size_t ParseIntegerList(std::vector<int>& list, const std::u16string& text);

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
    // Adds the items of one row, cells by column id, to the document.
    virtual void AddRow(qmt_rest::CScheduleDataChanges& document, const std::map<int, std::u16string>& cells) = 0;

    // The check pass: an ImportResultCode. quiet: the run's own check, in
    // which a kind asks no question.
    int CheckImport(bool quiet);
    // Checks, builds the change document and posts it with the description
    // (the undo entry's name); the REST result goes to requestResult
    // (RequestNotSent when nothing was posted).
    int RunImport(const std::u16string& description, int* requestResult);

    const std::vector<ImportColumn>& GetColumns() const { return m_columns; }
    const std::vector<int>& GetMapping() const { return m_mapping; }
    // The errors of the last check pass, for the import page's error list.
    const std::vector<ImportError>& GetErrors() const { return m_errors; }

protected:
    // The index of the new column.
    int AddColumn(int id, std::u16string caption, bool required);
    int AddColumn(int id, int captionStringId, bool required);
    // The mapping from the key's text, cut or padded with 0 to the columns.
    void LoadMapping(const char* key);

    qmt_settings::ISettings* Settings() const { return m_services.settings; }
    bool IsAutomatic() const { return m_automatic; }

    std::u16string m_path;
    bool m_headerRow = false;
    char16_t m_delimiter = u'\t';
    char16_t m_quotation = u'"';
    bool m_showErrors = true;
    bool m_showWarnings = true;
    bool m_showSuccess = true;

private:
    void LoadImportSettings();
    bool CheckFile();
    // The rows kept: without the header row (when set), rows without fields
    // and rows whose only field is empty. failed: the file could not be read.
    std::vector<std::pair<int, ImportRow>> ReadRows(bool& failed);
    // The cell of the column: the mapped field, or empty.
    std::u16string Cell(const ImportRow& row, std::size_t column) const;
    void ShowImportMessage(int stringId, const std::u16string& argument) const;

    bool m_automatic;
    ImportServices m_services;
    std::vector<ImportColumn> m_columns;
    std::vector<int> m_mapping;
    std::vector<ImportError> m_errors;
};

} // namespace qmt_import
