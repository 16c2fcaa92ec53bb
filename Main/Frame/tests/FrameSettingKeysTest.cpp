// Every key the main frame's own dialogs read is listed in the program's
// table of keys with its kind and its default: the diagnostics dialog and the
// setting dialog are opened and shown over the real store, once with no key
// set and once with every listed key holding a value of another kind than it
// holds. The store of the tests checks each typed read against the table as
// it happens; the dialogs must survive the values of another kind, and every
// key they read must be in the table.

#include <CheckedSettings.h>
#include <ControlHelpers.h>
#include <Dialog.h>
#include <ExtendedInfoDlg.h>
#include <ResourceLibrary.h>
#include <RestTestSupport.h>
#include <SettingDlg.h>
#include <Settings.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using namespace qmt_platform;
using namespace qmt_frame;

namespace {

class FrameSettingKeys : public ::testing::Test
{
protected:
    FrameSettingKeys()
    {
        qmt_rest::test::EnsureApplication();
        qmt_controls::RegisterControlClasses();
        // The whole-program tests before leave no resource library current.
        static CResourceLibrary resources;
        if (CurrentResources() == nullptr) {
            const char* folder = std::getenv("VM_BINARY_DIR");
            if (resources.Load(qmt_rest::test::Wide(std::string(folder ? folder : VM_BINARY_FOLDER) + "/VM6Res.rcc")))
                SetCurrentResources(&resources);
        }
        sources.programFolder = u"/opt/velmora/";
        sources.arguments = {u"-u", u"ann@x.test"};
        sources.modulePaths = {u"/opt/velmora/Velmora6", u"/opt/velmora/VM6V.so"};
        sources.log = {{1700000000, u"newest"}, {1699990000, u"oldest"}};
    }

    // Each dialog shown and cancelled.
    void OpenEvery()
    {
        const auto shown = [](CDialog& dialog) {
            dialog.show();
            dialog.grab();
            return int(IDCANCEL);
        };
        {
            CModalScript script({shown});
            CExtendedInfoDlg(&settings, nullptr, sources).DoModal();
        }
        {
            CModalScript script({shown});
            CSettingDlg(&settings).DoModal();
        }
    }

    // Every listed key of another kind, but the setting dialog's last key
    // left unset: the dialog reads whichever key the user names, as text.
    void StoreValuesOfAnotherKind()
    {
        setting_kinds::StoreValuesOfAnotherKind(settings);
        settings.Remove("SettingDlgLastKey");
    }

    setting_kinds::CCheckedSettings<CSettings> settings;
    InfoSources sources;
};

} // namespace

TEST_F(FrameSettingKeys, EveryKeyTheDialogsReadIsListedAndReadAsItsKind)
{
    setting_kinds::ForgetReads();
    OpenEvery();
    EXPECT_EQ(setting_kinds::UnlistedReads(), "") << "keys read that the table lacks";
    EXPECT_NE(setting_kinds::NoticedReads().count("PLUGINDIRECTORIES"), 0u) << "the folders are listed";
    settings.DeleteAll();
    StoreValuesOfAnotherKind();
    setting_kinds::ForgetReads();
    OpenEvery();
    EXPECT_EQ(setting_kinds::UnlistedReads(), "") << "keys read that the table lacks";
}
