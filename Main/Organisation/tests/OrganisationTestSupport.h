#pragma once
// What the organisation dialogs' tests share: the offscreen application
// with the program's own resource library (the real dialog templates and
// texts), the toolkit's control classes, and a schedule of master data with
// settings and a recording REST client.

#include "FakeSettings.h"
#include "MasterDataTestData.h"

#include <Dialog.h>
#include <EnterAnswer.h>
#include <MasterDataListDlg.h>
#include <MessageBox.h>
#include <initializer_list>
#include <vector>

namespace organisation_test {

// Creates the application once and makes VM6Res.rcc of the build the
// current resource library; false when it cannot be loaded.
bool UseProgramResources();

// The ids among `ids` that the dialog has no control for.
std::vector<int> MissingControls(const CDialog& dialog, std::initializer_list<int> ids);

// Whether the dialog has the control and it is enabled.
bool Enabled(const CDialog& dialog, int id);

// Records the message boxes shown while it lives and answers each with
// `answer` (kPressEnter: the box's default button).
struct CAnsweredBoxes
{
    std::vector<qmt_platform::MessageBoxRequest> boxes;
    int answer = qmt_platform::IDYES;
    std::vector<int> Ids() const;
    qmt_platform::CScopedMessageBoxHook hook{[this](const qmt_platform::MessageBoxRequest& request) {
        boxes.push_back(request);
        return qmt_platform::AnswerAs(answer, request);
    }};
};

// Saves the dialog's picture to <build>/screenshots/<name>.png, so that a
// person can look at it.
void SaveScreenshot(QWidget& dialog, const char* name);
// The same for a dialog as it is shown now, at its size.
void SaveShownDialog(QWidget& dialog, const char* name);

class COrganisationFixture : public masterdata_test::CMasterDataFixture
{
protected:
    void SetUp() override
    {
        CMasterDataFixture::SetUp();
        ASSERT_TRUE(UseProgramResources());
    }
    qmt_masterdata::MasterDataServices Services() { return {&rest, &settings, &data}; }

    CFakeSettings settings;
    CAnsweredBoxes messages;
};

} // namespace organisation_test
