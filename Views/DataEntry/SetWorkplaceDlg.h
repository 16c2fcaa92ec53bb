#pragma once
// CSetWorkplaceDlg: one workplace (or none) for the ticked shifts of one
// employee on one date. Resizable; its size is kept in
// "SetWorkplaceDlgLastSize". CSetWorkplaceDlgModel decides and sends.

#include "SetWorkplaceDlgModel.h"

#include <ResizeDialog.h>

class CSetWorkplaceDlg : public CResizeDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplate = 1489;
    static constexpr int kDateTextId = 1205;
    static constexpr int kWorkplaceId = 1249;
    static constexpr int kShiftListId = CSetWorkplaceDlgModel::kShiftListId;

    CSetWorkplaceDlg(const DataEntryHost& host, CSetWorkplaceDlgModel& model, QWidget* parent = nullptr);
    ~CSetWorkplaceDlg() override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    DataEntryHost m_host;
    CSetWorkplaceDlgModel& m_model;
};
