#pragma once
// What the organisation dialogs' tests share: the offscreen application
// with the program's own resource library (the real dialog templates and
// texts), the toolkit's control classes, and a schedule of master data with
// settings and a recording REST client.

#include "FakeSettings.h"
#include "MasterDataTestData.h"

#include <Dialog.h>
#include <MasterDataListDlg.h>
#include <initializer_list>
#include <vector>

namespace organisation_test {

// Creates the application once and makes VM6Res.rcc of the build the
// current resource library; false when it cannot be loaded.
bool UseProgramResources();

// The ids among `ids` that the dialog has no control for.
std::vector<int> MissingControls(const CDialog& dialog, std::initializer_list<int> ids);

// Saves the dialog's picture to <build>/screenshots/<name>.png, so that a
// person can look at it.
void SaveScreenshot(QWidget& dialog, const char* name);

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
};

} // namespace organisation_test
