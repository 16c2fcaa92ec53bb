// The host's side of plug-in pages, with pages of the tests' own made by
// factories as a plug-in makes them: the tree's order and names, the load
// and activation messages, the OK protocol (a refusal stops it and nothing is
// saved), the remembered page, the fixed texts a page writes, and the pages
// of the reports dialog.

#include "SettingSetsDlg.h"

#include "PageHost.h"
#include "ProgramResources.h"
#include "ReportsDlg.h"

#include <FakeSettings.h>
#include <PlanTestKit.h>
#include <QTreeWidget>
#include <WindowMessage.h>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace vm_filters;

namespace {

// Every message a test page got, as "<page>:<message>[:<wParam>]"; the
// reports dialog's 6076 with the counts it hands, "<page>:6076:<groups>,<employees>".
std::vector<std::string>& Journal()
{
    // One journal serves all pages of the process, so the fixture clears it before each test, and
    // a test that opens several dialogs clears it in between.
    static std::vector<std::string> journal;
    return journal;
}

// How the test pages behave, by page name.
struct PageScript
{
    // Folder and name may begin with a "[n]" prefix, which orders the tree and is not shown there.
    std::u16string folder;
    std::u16string name;
    // A refusing page answers the question whether the dialog may go on with false.
    bool refuse = false;
    std::u16string fileName;
    // When false, the factory returns null, as a plug-in that fails to make its page.
    bool make = true;
};
std::vector<PageScript>& Scripts()
{
    // The factories look their script up here by index, so the order must match the factory
    // numbers in the records.
    static std::vector<PageScript> scripts;
    return scripts;
}

// The page keeps its own copy of the script, so a change to Scripts() reaches only pages made
// afterwards. It answers the host's messages and writes each one down.
class CTestPage final : public QWidget
{
public:
    CTestPage(QWidget* parent, PageScript script) : QWidget(parent), m_script(std::move(script)) {}

protected:
    bool event(QEvent* event) override
    {
        // Ordinary Qt events must still reach QWidget, and only the host's messages are journaled.
        if (event->type() != qmt_controls::CWindowMessageEvent::EventType())
            return QWidget::event(event);
        auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
        std::string entry = std::string(m_script.name.begin(), m_script.name.end()) + ":" +
                            std::to_string(message->message);
        // Activation carries its state in wParam, so "Fonts:6078:1" can be told from the message
        // that deactivates the page.
        if (message->message == page_message::Activation)
            entry += ":" + std::to_string(message->wParam);
        // Only a host that hands a selection sets lParam, which then points to two 32-bit counts.
        // Without it the entry stays the bare "[1]Cells:6076".
        if (message->message == page_message::MayRun && message->lParam != 0) {
            const auto* counts = reinterpret_cast<const std::int32_t*>(message->lParam);
            entry += ":" + std::to_string(counts[0]) + "," + std::to_string(counts[1]);
        }
        Journal().push_back(entry);
        // wParam is the address of the host's bool. The page only ever clears it, so a page that
        // agrees leaves the host's value alone. The message is in the journal by now, so a
        // refusing page is listed too.
        if (message->message == page_message::MayRun && m_script.refuse)
            *reinterpret_cast<bool*>(message->wParam) = false;
        if (message->message == page_message::SuggestFileName) {
            auto* buffer = reinterpret_cast<char16_t*>(message->lParam);
            // wParam is the buffer's length in characters. A name at least that long fills the
            // buffer to its last character, which makes the host prove that it does not rely on a
            // terminator.
            const std::size_t n = std::min<std::size_t>(m_script.fileName.size(), message->wParam);
            std::copy_n(m_script.fileName.begin(), n, buffer); // may leave no terminator
        }
        message->result = 1;
        return true;
    }

private:
    PageScript m_script;
};

// A factory is a plain function pointer without any context, so the script's index is built into
// the function as a template argument. at() throws if a test sets up too few scripts.
template <int Index>
qmt_app_api::WindowHandle MakePage(qmt_app_api::WindowHandle parent, int, int, char16_t names[512])
{
    const PageScript& script = Scripts().at(Index);
    if (!script.make)
        return nullptr;
    // The buffer holds two texts of 256 characters, the folder from 0 and the name from 256. No
    // terminator is copied, so the end of each text depends on what the buffer held before.
    std::copy(script.folder.begin(), script.folder.end(), names);
    std::copy(script.name.begin(), script.name.end(), names + 256);
    return new CTestPage(static_cast<QWidget*>(parent), script);
}

// The braces start the record off empty, which ends the name, as the copy leaves the terminator
// out.
qmt_app_api::SettingSetRegistration Record(const char16_t* name, qmt_app_api::CreatePageFunction create)
{
    qmt_app_api::SettingSetRegistration record{};
    std::copy(name, name + std::char_traits<char16_t>::length(name), record.name);
    record.create = create;
    return record;
}

class SettingSetsDlgTest : public ::testing::Test
{
protected:
    SettingSetsDlgTest()
    {
        ProgramResources();
        Journal().clear();
        // The pages are made in the order Colours, Cells, Fonts, but the prefixes put them in the
        // tree as Fonts, Cells, Colours. The difference lets the tests tell the order of making
        // from the order of the tree.
        Scripts() = {{u"[1]Plan", u"[2]Colours", false, u"", true},
                     {u"[1]Plan", u"[1]Cells", false, u"", true},
                     {u"[0]General", u"Fonts", false, u"", true}};
        // Record i is paired with script i through the template argument of its factory.
        records = {Record(u"SetColours", &MakePage<0>), Record(u"SetCells", &MakePage<1>),
                   Record(u"SetFonts", &MakePage<2>)};
    }
    // The pointers go into the records vector itself, so it must not grow while a dialog uses
    // them. It also lets a test compare a dialog's current record with &records[1].
    std::vector<qmt_app_api::SettingSetRegistration*> Pointers()
    {
        std::vector<qmt_app_api::SettingSetRegistration*> pointers;
        for (auto& record : records)
            pointers.push_back(&record);
        return pointers;
    }
    // Picks the entries of one message from all pages and keeps the journal's order, so a
    // comparison with a list checks the order as well.
    std::vector<std::string> Messages(unsigned message)
    {
        std::vector<std::string> found;
        for (const std::string& entry : Journal())
            if (entry.find(":" + std::to_string(message)) != std::string::npos)
                found.push_back(entry);
        return found;
    }

    std::vector<qmt_app_api::SettingSetRegistration> records;
    CFakeSettings settings;
};

} // namespace

TEST_F(SettingSetsDlgTest, TheTreeOrdersByPrefixAndEveryPageLoadsOnceFirst)
{
    // The function runs while DoModal has the dialog open, and its result becomes the end code
    // that DoModal returns.
    qmt_platform::CModalScript script({[&](CDialog& dialog) {
        auto* tree = dialog.Control<QTreeWidget>(CTreeParentDialog::TreeId);
        // Three pages give two folders, because both "[1]Plan" pages share one.
        EXPECT_EQ(tree->topLevelItemCount(), 2);
        EXPECT_EQ(tree->topLevelItem(0)->text(0), "General");
        EXPECT_EQ(tree->topLevelItem(1)->text(0), "Plan");
        EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), "Cells");
        EXPECT_EQ(tree->topLevelItem(1)->child(1)->text(0), "Colours");
        return int(qmt_platform::IDCANCEL);
    }});
    CViewSettingsDlg dialog(Pointers(), &settings);
    ASSERT_TRUE(dialog.HasTemplate());
    EXPECT_EQ(dialog.DoModal(), qmt_platform::IDCANCEL);
    EXPECT_EQ(Messages(page_message::LoadSettings).size(), 3u);
    // Everything from the first activation to the journal's end is then searched for a load, of
    // which there must be none.
    const auto firstActivation = std::find_if(Journal().begin(), Journal().end(), [](const std::string& e) {
        return e.find(":6078") != std::string::npos;
    });
    // Checked with ASSERT because the iterator is dereferenced below.
    ASSERT_NE(firstActivation, Journal().end());
    EXPECT_EQ(std::count_if(firstActivation, Journal().end(),
                            [](const std::string& e) { return e.find(":6074") != std::string::npos; }),
              0)
        << "every load comes before any activation";
    EXPECT_EQ(*firstActivation, "Fonts:6078:1") << "no page remembered: the first page in tree order";
    EXPECT_TRUE(Messages(page_message::SaveSettings).empty()) << "Cancel saves nothing";
}

TEST_F(SettingSetsDlgTest, ARefusalStopsOkAndNothingIsSaved)
{
    // Script 1 is Cells, the second page asked, so Fonts, the third, must not be asked at all.
    Scripts()[1].refuse = true;
    qmt_platform::CModalScript script({[&](CDialog& dialog) {
        // An end code of 0 after the click means OK was turned down. The script then cancels, so
        // that DoModal can return.
        dialog.ClickControl(qmt_platform::IDOK);
        EXPECT_EQ(dialog.GetEndCode(), 0) << "the dialog stays open";
        return int(qmt_platform::IDCANCEL);
    }});
    CViewSettingsDlg dialog(Pointers(), &settings);
    EXPECT_EQ(dialog.DoModal(), qmt_platform::IDCANCEL);
    EXPECT_EQ(Messages(page_message::MayRun), (std::vector<std::string>{"[2]Colours:6076", "[1]Cells:6076"}))
        << "asked in the order made, up to the refusal";
    EXPECT_TRUE(Messages(page_message::SaveSettings).empty());
}

TEST_F(SettingSetsDlgTest, OkSavesEveryPageInOrderAndRemembersThePage)
{
    // Both dialogs over the same records, each with its own key.
    struct Case
    {
        const char* key;
        // A function rather than a dialog, so that each dialog is made only after the loop has
        // stored its remembered page.
        std::function<std::unique_ptr<CSettingSetsDlg>()> make;
    };
    const Case cases[] = {
        {"ViewSettingsDlgLastChildWindow", [&] { return std::make_unique<CViewSettingsDlg>(Pointers(), &settings); }},
        {"ReportsSettingsDlgLastChildWindow",
         [&] { return std::make_unique<CReportsSettingsDlg>(Pointers(), &settings); }},
    };
    for (const Case& c : cases) {
        Journal().clear();
        // SetCells is neither the first record nor the first page in the tree, so opening it can
        // only come from the setting.
        settings.SetString(c.key, u"SetCells");
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            auto& sets = static_cast<CSettingSetsDlg&>(dialog);
            EXPECT_EQ(sets.CurrentRecord(), &records[1]) << "the remembered page opens";
            auto* tree = dialog.Control<QTreeWidget>(CTreeParentDialog::TreeId);
            // General stands first in the tree with Fonts as its only page. Moving there before OK
            // makes the remembered name change from SetCells to SetFonts.
            tree->setCurrentItem(tree->topLevelItem(0)->child(0)); // Fonts
            dialog.ClickControl(qmt_platform::IDOK);
            return dialog.GetEndCode();
        }});
        std::unique_ptr<CSettingSetsDlg> dialog = c.make();
        ASSERT_TRUE(dialog->HasTemplate()) << c.key;
        EXPECT_EQ(dialog->DoModal(), 1);
        // Pages save in the order of the records, not of the tree, and pages that were never
        // opened by hand save too.
        EXPECT_EQ(Messages(page_message::SaveSettings),
                  (std::vector<std::string>{"[2]Colours:6075", "[1]Cells:6075", "Fonts:6075"}));
        EXPECT_EQ(std::u16string(settings.GetSetting(c.key, false)->GetString(u"")), u"SetFonts") << c.key;
    }
}

TEST_F(SettingSetsDlgTest, TheRememberedPageFollowsTheSwitchAndAMissingFactoryPage)
{
    struct Case
    {
        bool remember;
        const char16_t* stored;
        const char16_t* afterwards;
    };
    // With the switch on, an unknown name opens the first page of the tree, and SetFonts is stored
    // even though the dialog is cancelled. With it off, the stored text stays as it was.
    for (const Case& c : {Case{true, u"NoSuchSet", u"SetFonts"}, Case{false, u"NoSuchSet", u"NoSuchSet"}}) {
        settings.SetBool("ViewSettingsDlgRememberLastChildWindow", c.remember);
        settings.SetString("ViewSettingsDlgLastChildWindow", c.stored);
        Scripts()[0].make = false; // a factory that fails is skipped
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            auto* tree = dialog.Control<QTreeWidget>(CTreeParentDialog::TreeId);
            // Colours could not be made, which leaves Cells as the only page under Plan.
            EXPECT_EQ(tree->topLevelItem(1)->childCount(), 1);
            dialog.ClickControl(qmt_platform::IDCANCEL);
            return dialog.GetEndCode();
        }});
        CViewSettingsDlg dialog(Pointers(), &settings);
        dialog.DoModal();
        EXPECT_EQ(std::u16string(settings.GetSetting("ViewSettingsDlgLastChildWindow", false)->GetString(u"")),
                  c.afterwards);
    }
}

TEST_F(SettingSetsDlgTest, FixedTextsAreReadWithinTheirBuffers)
{
    PageNamesBuffer names = {};
    std::fill(names, names + kPageNamesLength, u'x'); // no terminator anywhere
    const PageNames read = ReadPageNames(names);
    // Each half is read for at most its own 256 characters, so the folder does not run on into the
    // name.
    EXPECT_EQ(read.folder.size(), 256u);
    EXPECT_EQ(read.name.size(), 256u);

    // Of 400 characters only the first kFileNameLength can come back, while the short name must
    // come back whole.
    Scripts()[0].fileName = std::u16string(400, u'f');
    Scripts()[1].fileName = u"staff.pdf";
    // Made without a parent, so no widget owns the pages and the test deletes them itself. The
    // CHostPage objects below are temporaries around them.
    auto* long_ = static_cast<QWidget*>(MakePage<0>(nullptr, 0, 0, names));
    auto* short_ = static_cast<QWidget*>(MakePage<1>(nullptr, 0, 0, names));
    EXPECT_EQ(CHostPage(long_).SuggestFileName().size(), kFileNameLength) << "cut at the buffer's end";
    EXPECT_EQ(CHostPage(short_).SuggestFileName(), u"staff.pdf");
    // A path that does not fit is refused rather than cut, since a cut path would name another
    // file.
    EXPECT_FALSE(CHostPage(short_).SetImportFile(std::u16string(300, u'p'))) << "too long to send";
    EXPECT_TRUE(CHostPage(short_).SetImportFile(u"/tmp/names.csv"));
    delete long_;
    delete short_;
}

// The reports dialog's pages: of two pages whose reports share the
// identifier of "ReportName", the later opens; asked whether the report may
// run, that page alone hears of the selection, its groups' count first and
// its employees' second (two wards, three employees).
TEST_F(SettingSetsDlgTest, TheReportsDialogOpensTheLastPageOfTheNameAndHandsGroupsThenEmployees)
{
    // Employees 12 and 13 belong to group 2 and employee 14 to group 3. The counts two and three
    // differ, so handing them over in the wrong order would show.
    plan_test::CFixtureSchedule schedule;
    schedule.Group(1, "All")
        .Group(2, "Ward A", 1, 1)
        .Group(3, "Ward B", 1, 2)
        .Employee(12, "Adams", "Ann")
        .Employee(13, "Baker", "Bob")
        .Employee(14, "Clark", "Cid")
        .Membership(1, 12, 2)
        .Membership(2, 13, 2)
        .Membership(3, 14, 3);
    plan_test::CPlanTestEnvironment environment(schedule);
    environment.LogIn(1);
    // Both pages refuse, so CreateReport fails whichever page is asked, and the journal tells
    // which one it was.
    Scripts() = {{u"Lists", u"First", true, u"", true}, {u"Lists", u"Second", true, u"", true}};
    std::vector<qmt_app_api::ReportRegistration> reports(2);
    for (qmt_app_api::ReportRegistration& report : reports) {
        // Both reports get the same identifier, so the stored name alone cannot tell them apart.
        const std::u16string identifier = u"VM6ReportTwice";
        std::copy(identifier.begin(), identifier.end(), report.Identifier);
        report.EmployeeSelection = true;
    }
    reports[0].CreatePage = &MakePage<0>;
    reports[1].CreatePage = &MakePage<1>;
    settings.SetString("ReportName", u"VM6ReportTwice");
    // The remembered groups are stored as their IDs, separated by commas.
    settings.SetString("ReportsSelectedGroupsByID", u"2,3");
    qmt_platform::CModalScript script({[&](CDialog& shown) {
        auto& dialog = static_cast<CReportsDlg&>(shown);
        EXPECT_EQ(dialog.CurrentReport(), &reports[1]) << "the later page of the name";
        EXPECT_EQ(dialog.Selection().m_selectedGroups.size(), 2u);
        EXPECT_EQ(dialog.Selection().m_employees.size(), 3u);
        EXPECT_FALSE(dialog.CreateReport()) << "the page refuses";
        return int(qmt_platform::IDCANCEL);
    }});
    CReportsDlg dialog({&reports[0], &reports[1]}, &settings, &environment.data, nullptr, nullptr);
    ASSERT_TRUE(dialog.HasTemplate());
    EXPECT_EQ(dialog.DoModal(), qmt_platform::IDCANCEL);
    // The comparison covers the whole list, so it also shows that the first page was not asked.
    EXPECT_EQ(Messages(page_message::MayRun), std::vector<std::string>{"Second:6076:2,3"});
    EXPECT_TRUE(Messages(page_message::SaveSettings).empty());
}
