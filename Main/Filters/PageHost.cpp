/*
 * Talks to the pages through window messages and creates them from the factories in their records.
 * The messages carry pointers to local variables and buffers, which are read as soon as the send
 * returns, so a page must answer during the call and keep no pointer. Each answer has a preset
 * value that stands when a page ignores the message: allowed for MayRun, empty for the texts. The
 * three public creation functions share one template and differ in the record fields they read.
 */
#include "PageHost.h"

#include <TreeParentDialog.h>
#include <WindowMessage.h>

#include <QWidget>
#include <algorithm>
#include <cstring>

namespace vm_filters {
namespace {

// Message parameters are integers; this type holds an object pointer without loss.
std::uintptr_t Pointer(void* value)
{
    return reinterpret_cast<std::uintptr_t>(value);
}

// The dialog's page area in dialog units, as the factories expect it.
std::pair<int, int> PageAreaUnits(const CTreeParentDialog& dialog)
{
    return {dialog.PlaceholderWidth(), dialog.PlaceholderHeight()};
}

} // namespace

// Reads at most `length` characters. A field filled to its end has no zero, and the search then
// returns the end of the field, so the whole field is the text.
std::u16string FixedText(const char16_t* field, std::size_t length)
{
    const char16_t* end = std::find(field, field + length, u'\0');
    return std::u16string(field, end);
}

PageNames ReadPageNames(const PageNamesBuffer& names)
{
    // The folder is in the first half of the buffer and the page's name in the second. Each is cut
    // at its own half, so a folder without a terminator does not run into the name.
    constexpr std::size_t half = kPageNamesLength / 2;
    return {FixedText(names, half), FixedText(names + half, half)};
}

void CHostPage::Save()
{
    // Gives the page a valid address to answer to, although Save itself returns nothing.
    bool saved = true;
    qmt_controls::SendWindowMessage(m_window, page_message::SaveSettings, Pointer(&saved), 0);
}

bool CHostPage::MayRun()
{
    // Preset to true so that a page without a check of its own does not block the run.
    bool allowed = true;
    qmt_controls::SendWindowMessage(m_window, page_message::MayRun, Pointer(&allowed), 0);
    return allowed;
}

bool CHostPage::MayRun(std::int32_t selectedGroups, std::int32_t selectedEmployees)
{
    bool allowed = true;
    // The page reads the counts by position: groups first, then employees.
    std::int32_t counts[2] = {selectedGroups, selectedEmployees};
    qmt_controls::SendWindowMessage(m_window, page_message::MayRun, Pointer(&allowed),
                                    static_cast<std::intptr_t>(Pointer(counts)));
    return allowed;
}

void CHostPage::OutputKindChanged()
{
    qmt_controls::SendWindowMessage(m_window, page_message::OutputKindChanged, 0, 0);
}

void CHostPage::TakeOverControls()
{
    qmt_controls::SendWindowMessage(m_window, page_message::TakeOverControls, 1, 0);
}

std::u16string CHostPage::SuggestFileName()
{
    FileNameBuffer buffer = {};
    qmt_controls::SendWindowMessage(m_window, page_message::SuggestFileName, kFileNameLength,
                                    static_cast<std::intptr_t>(Pointer(buffer)));
    // A page that filled the whole buffer left no terminator: the text ends
    // at the buffer's end all the same.
    return FixedText(buffer, kFileNameLength);
}

bool CHostPage::SetImportFile(std::u16string_view path)
{
    // The longest path accepted has kFileNameLength - 1 characters, which leaves room for the
    // zero. A longer one is refused, not cut, because a cut path could name another file. True
    // means that the path was sent, not that the page could use it.
    if (path.size() >= kFileNameLength)
        return false;
    FileNameBuffer buffer = {};
    std::copy(path.begin(), path.end(), buffer);
    qmt_controls::SendWindowMessage(m_window, page_message::SetImportFile, 0,
                                    static_cast<std::intptr_t>(Pointer(buffer)));
    return true;
}

void CHostPage::PreviewImport()
{
    qmt_controls::SendWindowMessage(m_window, page_message::PreviewImport, 0, 0);
}

std::u16string CHostPage::TemplateHeader()
{
    std::vector<char16_t> buffer(kTemplateHeaderLength, u'\0');
    // The page is told one character less than the buffer holds, so a page that fills all it was
    // offered still leaves the final zero in place.
    qmt_controls::SendWindowMessage(m_window, page_message::TemplateHeader, kTemplateHeaderLength - 1,
                                    static_cast<std::intptr_t>(Pointer(buffer.data())));
    return FixedText(buffer.data(), kTemplateHeaderLength);
}

namespace {

// Calls each record's factory (when it has one), hands the page to the tree
// and remembers the last page whose record carries `selectName`.
template <class Record, class Factory, class NameOf>
std::vector<CreatedPage<Record>> CreatePages(CTreeParentDialog& dialog, const std::vector<Record*>& records,
                                             Factory factoryOf, NameOf nameOf, std::u16string_view selectName,
                                             QWidget*& selected)
{
    std::vector<CreatedPage<Record>> pages;
    selected = nullptr;
    const auto [width, height] = PageAreaUnits(dialog);
    for (Record* record : records) {
        // A null record and a record without a factory are both skipped, so the result can be
        // shorter than `records`.
        qmt_app_api::CreatePageFunction create = record != nullptr ? factoryOf(*record) : nullptr;
        if (create == nullptr)
            continue;
        // Cleared for each record, so a page that writes no names gets empty ones and not those of
        // the page before.
        PageNamesBuffer names = {};
        // The factory gets the dialog as a QWidget pointer and its result is read back as one, so
        // a factory has to return exactly that type.
        auto* window = static_cast<QWidget*>(create(static_cast<QWidget*>(&dialog), width, height, names));
        // A factory may decline with null; its record then gets neither a tree entry nor a place
        // in the result.
        if (window == nullptr)
            continue;
        const PageNames read = ReadPageNames(names);
        dialog.AddPage(window, read.folder, read.name);
        pages.push_back({window, record});
        // Compared only once the page exists, so a record whose factory declined cannot be
        // selected. If nothing matches, `selected` stays null.
        if (nameOf(*record) == selectName)
            selected = window;
    }
    return pages;
}

} // namespace

std::vector<CreatedPage<qmt_app_api::SettingSetRegistration>>
CreateSettingPages(CTreeParentDialog& dialog, const std::vector<qmt_app_api::SettingSetRegistration*>& records,
                   std::u16string_view selectName, QWidget*& selected)
{
    // The stored name has to match exactly, including case, up to the first zero of the record's
    // field.
    return CreatePages(
        dialog, records, [](qmt_app_api::SettingSetRegistration& record) { return record.create; },
        [](const qmt_app_api::SettingSetRegistration& record) { return FixedText(record.name, std::size(record.name)); },
        selectName, selected);
}

std::vector<CreatedPage<qmt_app_api::DataImportRegistration>>
CreateImportPages(CTreeParentDialog& dialog, const std::vector<qmt_app_api::DataImportRegistration*>& records,
                  std::u16string_view selectName, QWidget*& selected)
{
    return CreatePages(
        dialog, records, [](qmt_app_api::DataImportRegistration& record) { return record.createPage; },
        [](const qmt_app_api::DataImportRegistration& record) { return FixedText(record.name, std::size(record.name)); },
        selectName, selected);
}

std::vector<CreatedPage<qmt_app_api::ReportRegistration>>
CreateReportPages(CTreeParentDialog& dialog, const std::vector<qmt_app_api::ReportRegistration*>& records,
                  std::u16string_view selectName, QWidget*& selected)
{
    return CreatePages(
        dialog, records, [](qmt_app_api::ReportRegistration& record) { return record.CreatePage; },
        [](const qmt_app_api::ReportRegistration& record) {
            // Reports are matched by Identifier, so `selectName` has to hold that and not the name
            // shown in the tree.
            return FixedText(record.Identifier, std::size(record.Identifier));
        },
        selectName, selected);
}

} // namespace vm_filters
