// The list page shell: the stored year filter, the refill on a change of
// range or year, the buttons, the double click and the deletion, over a
// page of plain periods on the test's own template.

#include "ChildListPage.h"

#include "FakeSettings.h"

#include <ControlHelpers.h>
#include <CustomListCtrl.h>
#include <DialogTestApplication.h>
#include <NumericEdits.h>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

using namespace qmt_staff;

namespace {

// Runs a small concrete list page through its commands and checks the rows, button states, stored
// settings and edit calls that come out. CTestPage fills in the hooks of the base page: it owns
// plain periods, lists those the filter shows and records edits instead of opening a dialog. The
// fixture creates the page below a shown host widget; a test stores its settings before MakePage
// and reads what closing the page wrote after resetting it. Rows and recorded edits hold raw
// pointers into items, so such a pointer dies with its item.
struct Item
{
    DayNumber start;
    DayNumber end;
};

// Takes the date as year, month, day and reorders it, because DateToDayNumber wants month, day,
// year.
DayNumber D(std::uint32_t y, std::uint32_t m, std::uint32_t d)
{
    return DateToDayNumber(m, d, y);
}

class CTestPage : public CChildListPage
{
public:
    using CChildListPage::CChildListPage;

    std::vector<std::unique_ptr<Item>> items;
    std::vector<std::tuple<Item*, bool>> edits;

protected:
    void SetUpColumns(CCustomListCtrl& list) override { list.InsertColumn(1, QStringLiteral("Start")); }
    void AppendRows(CCustomListCtrl& list, const ChildListFilter& filter) override
    {
        for (const auto& item : items) {
            if (!filter.Shows(item->start, item->end))
                continue;
            // Appending at the end keeps the rows in the order of items; the deletion test counts
            // on items[2] standing right below items[1].
            const int row = list.InsertItem(list.GetItemCount());
            list.SetItemText(row, 1, QString::number(item->start));
            list.SetItemData(row, item.get());
        }
    }
    void EditItem(void* item, bool isNew) override { edits.emplace_back(static_cast<Item*>(item), isNew); }
    bool RemoveItem(void* item) override
    {
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (it->get() == item) {
                // Erasing destroys the item, so the pointer passed in must not be used afterwards,
                // and the row still holding it is stale until the list is filled again.
                items.erase(it);
                return true;
            }
        }
        return false;
    }
};

class ChildListPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureDialogTestApplication();
        qmt_controls::RegisterControlClasses();
        host = std::make_unique<QWidget>();
    }
    std::unique_ptr<CTestPage> MakePage(bool readOnly)
    {
        auto page =
            std::make_unique<CTestPage>(CChildListPage::Setup{9702, readOnly, &settings, "ExamplePage"});
        for (int year : {2024, 2025, 2026})
            page->items.push_back(std::make_unique<Item>(Item{D(year, 6, 1), D(year, 12, 31)}));
        // The end 0 leaves the period open: it touches 2025 by its last day alone and reaches into
        // later years, which makes four items in total.
        page->items.push_back(std::make_unique<Item>(Item{D(2025, 12, 31), 0}));
        host->resize(400, 300);
        host->show();
        EXPECT_TRUE(page->CreateChild(host.get()));
        return page;
    }
    static int Rows(CTestPage& page) { return page.List()->GetItemCount(); }
    static bool Enabled(CTestPage& page, int id) { return page.GetDlgItem(id)->isEnabled(); }

    CFakeSettings settings;
    std::unique_ptr<QWidget> host;
};

TEST_F(ChildListPageTest, StoredYearFilterIsShownAndKeptWhenThePageCloses)
{
    settings.SetInt("ExamplePageRange", RangeOneYear);
    settings.SetInt("ExamplePageRangeYear", 2025);
    auto page = MakePage(false);
    EXPECT_TRUE(page->Control<QRadioButton>(CChildListPage::YearRangeId)->isChecked());
    EXPECT_TRUE(Enabled(*page, CChildListPage::YearId));
    EXPECT_EQ(Rows(*page), 2) << "2025 and the open end from its last day";

    page->Control<CIntEdit>(CChildListPage::YearId)->SetValue(2030);
    page->RouteCommand(CChildListPage::YearId, EN_CHANGE);
    EXPECT_EQ(Rows(*page), 1) << "only the open end reaches 2030";

    page->Control<QRadioButton>(CChildListPage::AllRangeId)->setChecked(true);
    page->RouteCommand(CChildListPage::AllRangeId, BN_CLICKED);
    EXPECT_EQ(Rows(*page), 4);
    EXPECT_FALSE(Enabled(*page, CChildListPage::YearId));

    page.reset();
    // The year 2030 is stored although the range is back to all and the year edit is disabled, so
    // switching to one year later finds it again.
    EXPECT_EQ(settings.GetSetting("ExamplePageRange", true)->GetInt(-1), RangeAll);
    EXPECT_EQ(settings.GetSetting("ExamplePageRangeYear", true)->GetInt(-1), 2030);

    // An emptied year edit lists the items touching 1601 but is kept as the
    // current year.
    settings.SetInt("ExamplePageRange", RangeOneYear);
    page = MakePage(false);
    page->Control<CIntEdit>(CChildListPage::YearId)->SetWindowText(u"");
    page->RouteCommand(CChildListPage::YearId, EN_CHANGE);
    EXPECT_EQ(page->CurrentFilter().year, 1601);
    page.reset();
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(GetToday(), month, day, year);
    EXPECT_EQ(settings.GetSetting("ExamplePageRangeYear", true)->GetInt(-1), int(year));
}

TEST_F(ChildListPageTest, DeletionSelectsTheRowTakingItsPlace)
{
    auto page = MakePage(false);
    Item* third = page->items[2].get();
    // Both pointers are taken before the first deletion, since the indexes into items shift with
    // it.
    Item* last = page->items[3].get();
    page->SelectItem(page->items[1].get());
    page->OnDelete();
    // Deleting row 1 of 0 to 3 moves the third item up into row 1. Deleting the last row then
    // leaves rows 0 and 1, and row 1 is again the third item.
    EXPECT_EQ(page->SelectedItem(), third);
    page->SelectItem(last);
    page->OnDelete();
    EXPECT_EQ(page->SelectedItem(), third) << "the new last row";
    EXPECT_EQ(Rows(*page), 2);
}

TEST_F(ChildListPageTest, DoubleClickEditsOrWithCtrlAddsFromTheClickedItem)
{
    auto page = MakePage(false);
    Item* first = page->items[0].get();
    page->SelectItem(first);
    page->OnDoubleClick(false);
    page->OnDoubleClick(true);
    EXPECT_EQ(page->edits, (std::vector<std::tuple<Item*, bool>>{{first, false}, {first, true}}));
    EXPECT_TRUE(Enabled(*page, CChildListPage::AddId));
    EXPECT_TRUE(Enabled(*page, CChildListPage::DeleteId));
}

TEST_F(ChildListPageTest, ReadOnlyPageLetsTheUserBrowseOnly)
{
    auto page = MakePage(true);
    page->SelectItem(page->items[0].get());
    page->UpdateButtons();
    page->OnDoubleClick(false);
    page->OnDoubleClick(true);
    // The handlers are called directly, so the page itself has to refuse them; disabled buttons
    // alone would not keep the four items and the empty edit record.
    page->OnDelete();
    EXPECT_TRUE(page->edits.empty());
    EXPECT_EQ(page->items.size(), 4u);
    for (int id : {CChildListPage::AddId, CChildListPage::EditId, CChildListPage::DeleteId})
        EXPECT_FALSE(Enabled(*page, id)) << id;
}

} // namespace
