#pragma once
// The import dialog's rules, without a widget: the import template file (one
// row of the page's column names), and what the dialog does with what an
// import's run answers.

#include <qmt_app_api_host.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vm_filters {

enum ImportDlgTextId : int
{
    TextTemplateExtension = 42020,
    TextTemplateFilter = 42021,
    TextTemplateTitle = 42022,
    TextTemplateNotWritten = 42030, // %1: the path
    TextConfirmImport = 42040,
    TextImportDuplicate = 42045,
    // The progress window of the check and of the run.
    TextImportProgressCaption = 42061,
    TextCheckingFile = 42062,
    TextImportingFile = 42063,
    TextCancelImport = 42064,
};

// The column names of a page's template header: the text up to its first
// zero, split at line feeds.
std::vector<std::u16string> TemplateColumns(std::u16string_view header);

// The bytes of the template file: one row of the columns joined with the
// delimiter (a tab for an empty setting, else its first character), quoted
// where needed, a line break after it, in the code page. False when the
// code page cannot hold the names.
bool TemplateFileBytes(const std::vector<std::u16string>& columns, std::u16string_view delimiterSetting,
                       std::uint32_t codePage, std::string& bytes);

// What the dialog does after an import ran.
struct ImportOutcome
{
    int endCode = 0;   // not 0: end the dialog with it
    int messageId = 0; // not 0: show this error and stay open
};

// Runs the import and reacts: nothing posted (any return other than 0 and
// 6) keeps the dialog open; a post that answered 0 ends it with 1; a lost
// login, a missing schedule or a schedule to reopen end it as
// `endCodeOnFailure` says; a refused duplicate (4) shows its message; any
// other failure keeps the dialog open, since nothing was imported.
ImportOutcome RunImport(const qmt_app_api::DataImportRegistration& record,
                        const std::function<int(int result)>& endCodeOnFailure);

} // namespace vm_filters
