#pragma once
// The host's side of the pages that plug-ins (and the host itself) put into
// its dialogs: the reports, report settings, view settings and import
// dialogs. A page is a child window made by the factory of a registration
// record; the host talks to it only through the private messages below,
// which CHostPage wraps as plain calls. The message numbers live here and
// nowhere else in the host.

#include <qmt_app_api_host.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CTreeParentDialog;
class QWidget;

namespace vm_filters {

// The private messages between a host dialog and its pages.
namespace page_message {
inline constexpr unsigned LoadSettings = 6074;      // host -> page, once while the tree is built
inline constexpr unsigned SaveSettings = 6075;      // host -> page; wParam: bool*, preset true
inline constexpr unsigned MayRun = 6076;            // host -> page; wParam: bool*; lParam: counts or 0
inline constexpr unsigned ShowMe = 6077;            // page -> host; lParam: the page
inline constexpr unsigned Activation = 6078;        // host -> page; wParam 1 shown, 0 left
inline constexpr unsigned OutputKindChanged = 6079; // reports dialog -> page
inline constexpr unsigned TakeOverControls = 6080;  // reports dialog -> page; wParam 1
inline constexpr unsigned SetImportFile = 6274;     // import dialog -> page; lParam: the path
inline constexpr unsigned PreviewImport = 6275;     // import dialog -> page
inline constexpr unsigned TemplateHeader = 6276;    // import dialog -> page; wParam 4096, lParam: buffer
inline constexpr unsigned GetOutputKind = 6325;     // page -> reports dialog: 0 print, 1 export, 2 HTML
inline constexpr unsigned SuggestFileName = 6326;   // reports dialog -> page; wParam 260, lParam: buffer
inline constexpr unsigned EditReportsFilter = 6327; // page -> reports dialog; wParam: bool*
inline constexpr unsigned PickSavedFilter = 6328;   // page -> reports dialog; wParam: int32*
} // namespace page_message

// The fixed texts that cross to a page, in UTF-16 units with the terminator.
inline constexpr std::size_t kPageNamesLength = 512;   // folder 0..255, page 256..511
inline constexpr std::size_t kFileNameLength = 260;    // a file name or path
inline constexpr std::size_t kTemplateHeaderLength = 4097;
using PageNamesBuffer = char16_t[kPageNamesLength];
using FileNameBuffer = char16_t[kFileNameLength];
using TemplateHeaderBuffer = char16_t[kTemplateHeaderLength];
static_assert(sizeof(PageNamesBuffer) == 1024);
static_assert(sizeof(FileNameBuffer) == 520);
static_assert(sizeof(TemplateHeaderBuffer) == 8194);
static_assert(sizeof(qmt_app_api::SettingSetRegistration::name) == 256 * sizeof(char16_t));

// The text of a fixed field up to its terminator, never past its end.
std::u16string FixedText(const char16_t* field, std::size_t length);

// The folder and the page name a factory wrote.
struct PageNames
{
    std::u16string folder;
    std::u16string name;
};
PageNames ReadPageNames(const PageNamesBuffer& names);

// One page window, as the host asks it things.
class CHostPage
{
public:
    explicit CHostPage(QWidget* window) : m_window(window) {}
    QWidget* Window() const { return m_window; }

    // Writes the page's settings (a page has no way to refuse).
    void Save();
    // Whether the page lets the action run; it tells the user why not. The
    // reports dialog passes the numbers of selected groups and employees.
    bool MayRun();
    bool MayRun(std::int32_t selectedGroups, std::int32_t selectedEmployees);
    void OutputKindChanged();
    void TakeOverControls();
    // The file name the page proposes, without folder; empty for none.
    std::u16string SuggestFileName();
    // False for a path too long for the page's buffer (nothing is sent).
    bool SetImportFile(std::u16string_view path);
    void PreviewImport();
    // The names of the page's target columns, one a line.
    std::u16string TemplateHeader();

private:
    QWidget* m_window;
};

// A page made for the dialog from a registration record.
template <class Record> struct CreatedPage
{
    QWidget* window;
    Record* record;
};

// Makes the pages of the records with a factory (a factory that answers
// null is skipped), hands each to the dialog's tree and answers them in the
// order made; `selected` gets the last page whose identifier equals
// `selectName`, or null.
std::vector<CreatedPage<qmt_app_api::SettingSetRegistration>>
CreateSettingPages(CTreeParentDialog& dialog, const std::vector<qmt_app_api::SettingSetRegistration*>& records,
                   std::u16string_view selectName, QWidget*& selected);
// The same for the imports; records without a page factory are left out.
std::vector<CreatedPage<qmt_app_api::DataImportRegistration>>
CreateImportPages(CTreeParentDialog& dialog, const std::vector<qmt_app_api::DataImportRegistration*>& records,
                  std::u16string_view selectName, QWidget*& selected);
// The same for the reports, by their identifiers.
std::vector<CreatedPage<qmt_app_api::ReportRegistration>>
CreateReportPages(CTreeParentDialog& dialog, const std::vector<qmt_app_api::ReportRegistration*>& records,
                  std::u16string_view selectName, QWidget*& selected);

} // namespace vm_filters
