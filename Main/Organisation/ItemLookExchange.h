#pragma once
// The data exchange of the look that the leave type and the shift type
// dialogs share: name 1041, short name 1042 (100 characters each), the
// colour buttons 1092 (text), 1095 (bar), 1093 (background) and the bold
// check box 1094. Fields as in ItemLook.h.

#include <MasterDataItemDlg.h>

namespace qmt_organisation {

template <typename Fields> void ExchangeLook(CDataExchange& dx, Fields& fields)
{
    using qmt_masterdata::CMasterDataItemDlg;
    DDX_Text(dx, CMasterDataItemDlg::NameEditId, fields.name);
    DDV_MaxChars(dx, CMasterDataItemDlg::NameEditId, int(CMasterDataItemDlg::kMaxNameLength));
    DDX_Text(dx, CMasterDataItemDlg::ShortNameEditId, fields.shortName);
    DDV_MaxChars(dx, CMasterDataItemDlg::ShortNameEditId, int(CMasterDataItemDlg::kMaxNameLength));
    qmt_masterdata::DDX_ColourButton(dx, 1092, fields.textColour);
    qmt_masterdata::DDX_ColourButton(dx, 1095, fields.barColour);
    qmt_masterdata::DDX_ColourButton(dx, 1093, fields.backgroundColour);
    DDX_Check(dx, 1094, fields.boldText);
}

} // namespace qmt_organisation
