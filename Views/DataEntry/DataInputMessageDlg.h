#pragma once
// CDataInputMessageDlg: a list that a data-input check shows, as a question
// (template 377: the planner may go on with OK) or as an error (template
// 1485: the input stops). The two forms remember their sizes apart.
//
// CDataInputExistingItemHandlingDlg: asks what happens to the items that
// already stand on the selected days (template 373): 3 keep, 4 replace,
// 5 cancel.

#include "DataEntryHost.h"

#include <ResizeDialog.h>

class CDataInputMessageDlg : public CResizeDialog
{
    Q_OBJECT
public:
    static constexpr int kQuestionTemplate = 377;
    static constexpr int kErrorTemplate = 1485;

    // The message and its rows are borrowed and outlive the dialog.
    CDataInputMessageDlg(const DataInputMessage& message, qmt_settings::ISettings* settings,
                         QWidget* parent = nullptr);

    // Runs the dialog modally and keeps the size of its form; the end code.
    int Run();

protected:
    bool OnInitDialog() override;

private:
    const char* SizeKey() const;

    const DataInputMessage& m_message;
    qmt_settings::ISettings* m_settings;
};

class CDataInputExistingItemHandlingDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplate = 373;

    explicit CDataInputExistingItemHandlingDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnCancel() override;
};
