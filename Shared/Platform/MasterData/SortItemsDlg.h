#pragma once
// TSortItemsDlg: the sort dialog of one master-data kind. It lists the
// kind's items as its list dialog shows them (hidden ones only when that
// list shows them) and on OK stores the new order: only the items whose
// position changed are posted, with their id and position only; nothing
// changed ends it without a post. Only success ends it as saved; a lost
// login, a missing schedule or a schedule to reopen end it with 1001 to
// 1003; any other failure keeps it open so that the user can retry.

#include "MasterDataListDlg.h"
#include "SortBaseDlg.h"

#include <QtText.h>
#include <ResourceLibrary.h>
#include <SortOrder.h>
#include <WaitCursor.h>
#include <qmt_settings.h>

namespace qmt_masterdata {

struct SortDialogSetup
{
    int titleId = 0;
    int labelId = 0;
    int descriptionId = 0; // the undo description of the post
    const char* sizeKey = "";
    const char* showHiddenKey = ""; // the list dialog's
};

template <typename Item> class TSortItemsDlg : public CSortBaseDlg
{
public:
    using Setup = SortDialogSetup;

    TSortItemsDlg(const SortDialogSetup& setup, const MasterDataServices& services, QWidget* parent = nullptr)
        : CSortBaseDlg(services.settings, parent), m_setup(setup), m_services(services)
    {
        m_sizeKey = setup.sizeKey;
        m_labelText = qmt_platform::ResString(setup.labelId);
    }

protected:
    bool OnInitDialog() override
    {
        CSortBaseDlg::OnInitDialog();
        setWindowTitle(qmt_platform::LoadResString(m_setup.titleId));
        return true;
    }

    void FillList() override
    {
        const bool showHidden = m_settings != nullptr && m_settings->GetSetting(m_setup.showHiddenKey, true)->GetBool(false);
        const std::u16string locale = ListLocale(m_settings);
        m_entries = SortedList<Item>(Kind<Item>::Of(m_services.data), ListDisplayTemplate(m_settings), !showHidden,
                                     locale.empty() ? nullptr : locale.c_str());
        for (const ListEntry& entry : m_entries)
            AddEntry(entry.text, entry.item);
        SelectIndex(0);
    }

    void OnOK() override
    {
        std::vector<Item*> items;
        for (void* data : EntryData())
            items.push_back(static_cast<Item*>(static_cast<qmt_data::IItem*>(data)));
        int result;
        {
            qmt_platform::CWaitCursor wait;
            result = StoreSortOrder<Item>(m_services.rest, items, qmt_platform::ResString(m_setup.descriptionId));
        }
        EndAfterStore(result);
    }

private:
    SortDialogSetup m_setup;
    MasterDataServices m_services;
    std::vector<ListEntry> m_entries;
};

} // namespace qmt_masterdata
