#pragma once
// The data exchange of the look that the leave type and the shift type
// dialogs share: name 1041, short name 1042 (100 characters each), the
// colour buttons 1092 (text), 1095 (bar), 1093 (background) and the bold
// check box 1094. Fields as in ItemLook.h.

#include <MasterDataItemDlg.h>

namespace qmt_organisation {

// The controls of the look beside the name edits.
inline constexpr int kTextColourId = 1092;
inline constexpr int kBackgroundColourId = 1093;
inline constexpr int kBoldId = 1094;
inline constexpr int kBarColourId = 1095;

template <typename Fields> void ExchangeLook(CDataExchange& dx, Fields& fields)
{
    using qmt_masterdata::CMasterDataItemDlg;
    DDX_Text(dx, CMasterDataItemDlg::NameEditId, fields.name);
    DDV_MaxChars(dx, CMasterDataItemDlg::NameEditId, int(CMasterDataItemDlg::kMaxNameLength));
    DDX_Text(dx, CMasterDataItemDlg::ShortNameEditId, fields.shortName);
    DDV_MaxChars(dx, CMasterDataItemDlg::ShortNameEditId, int(CMasterDataItemDlg::kMaxNameLength));
    qmt_masterdata::DDX_ColourButton(dx, kTextColourId, fields.textColour);
    qmt_masterdata::DDX_ColourButton(dx, kBarColourId, fields.barColour);
    qmt_masterdata::DDX_ColourButton(dx, kBackgroundColourId, fields.backgroundColour);
    DDX_Check(dx, kBoldId, fields.boldText);
}

} // namespace qmt_organisation
