// The page of every registered import kind shows the stored mapping of its
// kind as its own key "Import<kind>DlgInitMapping" says and, while that is
// unset, as the general key "ImportChildBaseDlgInitMapping" says.

#include "Page/ImportKindPages.h"

#include <Dialog.h>
#include <RestTestSupport.h>
#include <Settings.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace qmt_import;

TEST(ImportPageKeys, EveryKindsPageShowsTheStoredMappingAsItsOwnKeyOrElseTheGeneralKeySays)
{
    qmt_rest::test::EnsureApplication();
    struct Case
    {
        std::optional<bool> own;     // "Import<kind>DlgInitMapping"; unset: none
        std::optional<bool> general; // "ImportChildBaseDlgInitMapping"
        bool shown;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, false},
        {std::nullopt, true, true},
        {std::nullopt, false, false},
        {false, true, false},
        {true, false, true},
    };
    ASSERT_EQ(GetImportKinds().size(), 9u);
    for (const ImportKind& kind : GetImportKinds()) {
        for (const Case& c : cases) {
            const std::string what = ImportSettingKey(kind.name, "DlgInitMapping") + " " +
                                     (c.own ? (*c.own ? "on" : "off") : "unset") + ", the general key " +
                                     (c.general ? (*c.general ? "on" : "off") : "unset");
            CSettings settings;
            settings.SetString(ImportSettingKey(kind.name, "Path").c_str(), u"data/names.txt");
            settings.SetString(ImportSettingKey(kind.name, "Mapping").c_str(), u"2,1");
            if (c.own)
                settings.SetBool(ImportSettingKey(kind.name, "DlgInitMapping").c_str(), *c.own);
            if (c.general)
                settings.SetBool("ImportChildBaseDlgInitMapping", *c.general);
            CDialog host(1497); // the host's import dialog
            auto* page = new CImportKindDlg(kind, [&settings] {
                ImportServices services;
                services.settings = &settings;
                return services;
            });
            ASSERT_TRUE(page->CreateChild(&host)) << what;
            qmt_controls::SendWindowMessage(page, CImportChildBaseDlg::LoadMessage, 0, 0);
            const std::vector<int> mapping = page->Grid()->Model().Mapping();
            ASSERT_GE(mapping.size(), 2u) << what;
            const std::vector<int> expected = c.shown ? std::vector<int>{2, 1} : std::vector<int>{0, 0};
            EXPECT_EQ(std::vector<int>(mapping.begin(), mapping.begin() + 2), expected) << what;
        }
    }
}
