/*
 * Provides three sort dialogs on the shared base, which calls their FillList while it initialises.
 * The group and employee dialogs put item pointers into the list and on OK pass them in their new
 * order to StoreOrder, whose result decides in EndAfterStore whether the dialog closes. The
 * staff-utilisation dialog stores nothing itself: it rearranges the creator's vector in memory and
 * ends with IDOK. The constructors set the size key and label text, because the base reads both
 * during initialisation.
 */
#include "StaffSortDlgs.h"

#include <EmployeeLists.h>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <SortOrder.h>
#include <SortedLists.h>
#include <WaitCursor.h>
#include <algorithm>
#include <qmt_settings.h>

namespace qmt_masterdata {

namespace {

// The default name format: last name Berg with first name Anna reads "Berg, Anna", and without a
// first name just "Berg".
constexpr const char16_t* kEmployeeFormat =
    u"${firstname!=\"\";\"%{lastname}, %{firstname}\";\"%{lastname}\"}";

template <typename Item>
int StoreOrder(const MasterDataServices& services, const std::vector<void*>& data, int descriptionId)
{
    std::vector<Item*> items;
    // The list holds plain void pointers made from IItem pointers, so the way back must go through
    // IItem as well. A direct cast from void to Item could give a wrong address where IItem is not
    // at the start of the object.
    for (void* entry : data)
        items.push_back(static_cast<Item*>(static_cast<qmt_data::IItem*>(entry)));
    // The wait cursor lives until the function returns and so covers the whole store call.
    qmt_platform::CWaitCursor wait;
    return StoreSortOrder<Item>(services.rest, items, qmt_platform::ResString(descriptionId));
}

} // namespace

CSortGroupsDlg::CSortGroupsDlg(const MasterDataServices& services, qmt_data::IGroup* group, QWidget* parent)
    : CSortBaseDlg(services.settings, parent), m_services(services), m_group(group)
{
    m_sizeKey = SizeKey;
    m_labelText = qmt_platform::ResString(LabelStringId);
}

bool CSortGroupsDlg::OnInitDialog()
{
    // The base call already runs FillList, so whatever that needs must be in place when the
    // constructor ends.
    CSortBaseDlg::OnInitDialog();
    setWindowTitle(qmt_platform::LoadResString(TitleId));
    return true;
}

void CSortGroupsDlg::FillList()
{
    const std::u16string locale = ListLocale(m_settings);
    for (const ListEntry& entry : SortedSiblingGroups(m_group, ListDisplayTemplate(m_settings),
                                                      locale.empty() ? nullptr : locale.c_str()))
        AddEntry(entry.text, entry.item);
    SelectIndex(0);
}

void CSortGroupsDlg::OnOK()
{
    EndAfterStore(StoreOrder<qmt_data::IGroup>(m_services, EntryData(), DescriptionId));
}

CSortEmployeesDlg::CSortEmployeesDlg(const MasterDataServices& services,
                                     std::vector<qmt_data::IEmployee*> employees, QWidget* parent)
    : CSortBaseDlg(services.settings, parent), m_services(services), m_employees(std::move(employees))
{
    m_sizeKey = SizeKey;
    m_labelText = qmt_platform::ResString(LabelStringId);
}

bool CSortEmployeesDlg::OnInitDialog()
{
    CSortBaseDlg::OnInitDialog();
    setWindowTitle(qmt_platform::LoadResString(TitleId));
    return true;
}

void CSortEmployeesDlg::FillList()
{
    std::u16string format = kEmployeeFormat;
    if (m_settings != nullptr) {
        const char16_t* value =
            m_settings->GetSetting("DialogEmployeeFormat", true)->GetString(kEmployeeFormat);
        // Both a missing settings object and a null value lead to the default format.
        format = value != nullptr ? value : kEmployeeFormat;
    }
    qmt_toolkit::EmployeeNameList names;
    qmt_toolkit::FormatEmployeeNames(names, m_employees, format, kEmployeeFormat);
    const std::u16string locale = ListLocale(m_settings);
    qmt_toolkit::SortEmployeeNames(names, qmt_toolkit::SortByPosition, true,
                                   locale.empty() ? nullptr : locale.c_str());
    // The cast to IItem is needed because AddEntry takes a void pointer, and StoreOrder reads it
    // back as an IItem.
    for (const auto& [employee, text] : names)
        AddEntry(text, static_cast<qmt_data::IItem*>(employee));
    SelectIndex(0);
}

void CSortEmployeesDlg::OnOK()
{
    EndAfterStore(StoreOrder<qmt_data::IEmployee>(m_services, EntryData(), DescriptionId));
}

CSortStaffUtilizationListItemsDlg::CSortStaffUtilizationListItemsDlg(
    qmt_settings::ISettings* settings, qmt_plan::CStaffUtilizationList::Items* rows, QWidget* parent)
    : CSortBaseDlg(settings, parent), m_rows(rows)
{
    m_sizeKey = SizeKey;
    m_labelText = qmt_platform::ResString(LabelStringId);
}

bool CSortStaffUtilizationListItemsDlg::OnInitDialog()
{
    CSortBaseDlg::OnInitDialog();
    setWindowTitle(qmt_platform::LoadResString(TitleId));
    return true;
}

void CSortStaffUtilizationListItemsDlg::FillList()
{
    if (m_rows == nullptr)
        return;
    for (const auto& row : *m_rows) {
        // The row's address serves as its identity in OnOK. The rows stay with the creator, whose
        // vector must not drop them while the dialog is open. A row without a name of its own is
        // listed under its display text.
        if (row != nullptr)
            AddEntry(row->name.empty() ? row->GetDisplayText() : row->name, row.get());
    }
    SelectIndex(0);
}

void CSortStaffUtilizationListItemsDlg::OnOK()
{
    if (m_rows != nullptr) {
        // The rows move into the list's order; a row the list does not show
        // (none, unless the creator's vector held a null) keeps its place at
        // the end rather than being lost.
        qmt_plan::CStaffUtilizationList::Items ordered;
        ordered.reserve(m_rows->size());
        // Takes the rows in list order: if the vector holds A, B, C and the list shows C, A, B,
        // then ordered becomes C, A, B. Each row is searched by address, and moving it out leaves
        // a null behind in the old vector.
        for (void* data : EntryData()) {
            auto* row = static_cast<qmt_plan::CStaffUtilizationListItem*>(data);
            auto found =
                std::find_if(m_rows->begin(), m_rows->end(), [row](const auto& p) { return p.get() == row; });
            if (found != m_rows->end())
                ordered.push_back(std::move(*found));
        }
        // The entries moved out above are null by now, so only rows that the list did not yield
        // are appended.
        for (auto& rest : *m_rows) {
            if (rest != nullptr)
                ordered.push_back(std::move(rest));
        }
        // Swapping the contents keeps the creator's vector object in place, so its pointer to the
        // vector stays valid.
        m_rows->swap(ordered);
    }
    EndDialog(qmt_platform::IDOK);
}

void MarkStaffSortSettingsToSave(qmt_settings::ISettings* settings)
{
    if (settings == nullptr)
        return;
    for (const char* key :
         {CSortGroupsDlg::SizeKey, CSortEmployeesDlg::SizeKey, CSortStaffUtilizationListItemsDlg::SizeKey})
        settings->MarkKeyToSave(key);
}

} // namespace qmt_masterdata
