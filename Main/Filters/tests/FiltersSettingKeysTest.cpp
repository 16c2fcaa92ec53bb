// Every key the filter dialogs, the import dialog and the print preview read
// is listed in the program's table of keys with its kind and its default:
// each is opened and shown, once with no key set and once with every listed
// key holding a value of another kind than it holds. The store of the tests
// checks each typed read against the table as it happens; the dialogs must
// survive the values of another kind, and every key they read must be in the
// table.

#include "FilterDlg.h"
#include "FilterTestSupport.h"
#include "Filters.h"
#include "ImportDlg.h"
#include "PrintPreview.h"
#include "ProgramResources.h"
#include "ReportPrinting.h"
#include "SavedFiltersDlg.h"

#include <FakeSettings.h>
#include <MessageBox.h>
#include <PlanTestKit.h>
#include <QPageLayout>
#include <SettingKeyTable.h>
#include <functional>
#include <gtest/gtest.h>
#include <qmt_data.h>
#include <qmt_print_lib.h>
#include <vector>

using namespace vm_filters;

namespace {

plan_test::CFixtureSchedule SweepSchedule()
{
    plan_test::CFixtureSchedule s;
    s.ShiftType(1, "Early", "E", 360, 840, 8).Workplace(7, "Ward A", "A").LeaveType(3, "Holiday", "H");
    filter_test::AddSetting(s, 11, 1, "Filter_A", R"({"meta": {"name": "Nights"},"s": {"id": [1],"rule": 4}})");
    return s;
}

// A document of two pages of one line each.
int TwoLines(qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc)
{
    document->BeginDC(dc, attributeDc);
    const int font = document->AddFont(u"DejaVu Sans", -50, 400, false, false, false);
    for (const char16_t* text : {u"Line 1", u"Line 2"})
        document->AddPage()->Add(document->CreateTextLine(text, 100, 100, font, 0));
    return 0;
}

class FiltersSettingKeys : public ::testing::Test
{
protected:
    FiltersSettingKeys() : env(SweepSchedule())
    {
        ProgramResources();
        env.LogIn(1);
        store = std::make_unique<CFilters>(filter_test::ServicesFor(env.data));
    }

    // Every dialog shown and cancelled.
    void OpenEvery()
    {
        const auto shown = [](CDialog& dialog) {
            dialog.show();
            dialog.grab();
            return int(qmt_platform::IDCANCEL);
        };
        qmt_platform::CScopedMessageBoxHook answer(
            [](const qmt_platform::MessageBoxRequest&) { return qmt_platform::IDCANCEL; });
        const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                             QPageLayout::Millimeter);
        const std::vector<std::function<void()>> openers = {
            [&] {
                CFilter& active = store->GetActive();
                active.CopyFrom(*store->FindByID(11));
                CFilterDlg(*store, &env.settings, nullptr, &active, false, false, true).DoModal();
            },
            [&] { CFilterDlg(*store, &env.settings, nullptr, nullptr, true, true, true).DoModal(); },
            [&] { CSavedFiltersDlg(*store, &env.settings, nullptr).DoModal(); },
            [&] { CImportDlg({}, &env.settings).DoModal(); },
            [&] {
                int result = -1;
                std::unique_ptr<CPreviewDocument> document = ComposeForPreview(a4, &TwoLines, nullptr, result);
                ASSERT_NE(document, nullptr) << result;
                CPrintPreviewDlg(*document, a4, &env.settings, nullptr).DoModal();
            },
        };
        for (const auto& open : openers) {
            qmt_platform::CModalScript script({shown});
            open();
        }
    }

    plan_test::CPlanTestEnvironment env;
    std::unique_ptr<CFilters> store;
};

} // namespace

TEST_F(FiltersSettingKeys, EveryKeyTheDialogsReadIsListedAndReadAsItsKind)
{
    setting_kinds::ForgetReads();
    OpenEvery();
    EXPECT_EQ(setting_kinds::UnlistedReads(), "") << "keys read that the table lacks";
    EXPECT_NE(setting_kinds::NoticedReads().count("REPORTSPRINTPREVIEWPAGENUMBERFORMAT"), 0u)
        << "the preview reads its page numbers' form";
    setting_kinds::StoreValuesOfAnotherKind(env.settings);
    setting_kinds::ForgetReads();
    OpenEvery();
    EXPECT_EQ(setting_kinds::UnlistedReads(), "") << "keys read that the table lacks";
}
