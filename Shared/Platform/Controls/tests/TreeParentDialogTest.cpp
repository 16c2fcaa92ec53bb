// The tree parent dialog with pages that write down the messages they get:
// the order of the tree, the initial page, the messages around a switch,
// and a page asking to be shown.
#include "TreeParentDialog.h"

#include "ControlsTestSupport.h"
#include "DialogSnapshot.h"
#include "FakeSettings.h"
#include "UserFormats.h"
#include "WindowMessage.h"

#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <utility>

using namespace qmt_controls;

namespace {

// What every page received, in order: "<page>:<message>/<wParam>".
std::vector<std::string> g_log;

class CRecordingPage : public QWidget
{
public:
    CRecordingPage(QWidget* parent, std::string name) : QWidget(parent), m_name(std::move(name))
    {
        auto* label = new QLabel(QString::fromStdString(m_name), this);
        label->move(10, 10);
        resize(200, 100);
    }
    bool event(QEvent* event) override
    {
        if (event->type() == CWindowMessageEvent::EventType())
        {
            auto* message = static_cast<CWindowMessageEvent*>(event);
            g_log.push_back(m_name + ":" + std::to_string(message->message) + "/" + std::to_string(message->wParam));
            return true;
        }
        return QWidget::event(event);
    }
    std::string m_name;
};

class CPagesDlg : public CTreeParentDialog
{
public:
    CPagesDlg() : CTreeParentDialog(9102) {}
    using CTreeParentDialog::OnInitDialog;
    using CTreeParentDialog::Tree;
    void OnPageChanged() override { ++pageChanges; }
    int pageChanges = 0;
};

class TreeParentDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ControlsApp();
        g_log.clear();
    }
    // Pages "a" (A, in groupA) and "b" (B, in groupB) added to an initialised
    // dialog whose tree is not filled yet.
    static std::pair<CRecordingPage*, CRecordingPage*> AddTwoPages(CPagesDlg& dialog, const std::u16string& groupA,
                                                                   const std::u16string& groupB)
    {
        dialog.OnInitDialog();
        auto* a = new CRecordingPage(&dialog, "a");
        auto* b = new CRecordingPage(&dialog, "b");
        dialog.AddPage(a, groupA, u"A");
        dialog.AddPage(b, groupB, u"B");
        return {a, b};
    }
    static QStringList Texts(QTreeWidget& tree)
    {
        QStringList texts;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            texts << (*it)->text(0);
        return texts;
    }
};

TEST_F(TreeParentDialog, PrefixesOrderTheTreeAndEveryPageLoadsInTreeOrder)
{
    CPagesDlg dialog;
    ASSERT_TRUE(dialog.HasTemplate());
    dialog.OnInitDialog();
    EXPECT_GT(dialog.PlaceholderWidth(), 0);
    EXPECT_GT(dialog.PlaceholderHeight(), 0);
    auto* appearance = new CRecordingPage(&dialog, "appearance");
    auto* print = new CRecordingPage(&dialog, "print");
    auto* report = new CRecordingPage(&dialog, "report");
    dialog.AddPage(appearance, u"[2]Output", u"Appearance");
    dialog.AddPage(print, u"[2]Output", u"[1]Print");
    dialog.AddPage(report, u"[10]Data", u"Report [A]");
    // Without a prefix the group's key is its name, after the keys "10Data"
    // and "2Output".
    auto* more = new CRecordingPage(&dialog, "more");
    dialog.AddPage(more, u"Extra", u"More");
    dialog.FillTree(nullptr);
    SaveDialogSnapshot(dialog, 9102);

    EXPECT_EQ(Texts(*dialog.Tree()),
              (QStringList{"Data", "Report [A]", "Output", "Print", "Appearance", "Extra", "More"}));
    EXPECT_EQ(g_log, (std::vector<std::string>{"report:6074/0", "print:6074/0", "appearance:6074/0",
                                               "more:6074/0", "report:6078/1"}));
    EXPECT_EQ(dialog.CurrentPage(), report);
    EXPECT_EQ(report->pos(), dialog.PlaceholderRect().topLeft());
    EXPECT_TRUE(dialog.GetDlgItem(CTreeParentDialog::EmptySelectionId)->isHidden());
}

// A page is a bare child window of a default size until placed: it takes the
// placeholder's size, and every page follows the placeholder when the dialog
// grows.
TEST_F(TreeParentDialog, PagesFillThePlaceholderAndFollowItsSize)
{
    CPagesDlg dialog;
    dialog.OnInitDialog();
    auto* shown = new CRecordingPage(&dialog, "shown");
    auto* other = new CRecordingPage(&dialog, "other");
    other->setEnabled(false); // a page made disabled is enabled when placed
    dialog.AddPage(shown, u"Group", u"A");
    dialog.AddPage(other, u"Group", u"B");
    dialog.FillTree(shown);
    dialog.show();
    QApplication::processEvents();
    const QRect before = dialog.PlaceholderRect();
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(shown->geometry(), before);
    EXPECT_EQ(other->geometry(), before);
    EXPECT_TRUE(other->isEnabled());

    dialog.resize(dialog.width() + 120, dialog.height() + 80);
    QApplication::processEvents();
    QWidget* placeholder = dialog.GetDlgItem(CTreeParentDialog::PlaceholderId);
    const QRect after(placeholder->mapTo(&dialog, QPoint(0, 0)), placeholder->size());
    EXPECT_EQ(dialog.PlaceholderRect(), after);
    EXPECT_EQ(shown->geometry(), after);
    EXPECT_EQ(other->geometry(), after);
}

// The names are ordered in the configured locale: in Swedish Ä follows Z.
TEST_F(TreeParentDialog, PagesAreOrderedInTheConfiguredLocale)
{
    CFakeSettings settings;
    settings.SetString("LocaleName", u"sv-SE");
    qmt_toolkit::SetDisplaySources({&settings, nullptr});
    CPagesDlg dialog;
    dialog.OnInitDialog();
    dialog.AddPage(new CRecordingPage(&dialog, "a"), u"G", u"\u00c4rger");
    dialog.AddPage(new CRecordingPage(&dialog, "z"), u"G", u"Zebra");
    dialog.FillTree(nullptr);
    qmt_toolkit::SetDisplaySources({});
    EXPECT_EQ(Texts(*dialog.Tree()), (QStringList{"G", "Zebra", QString::fromUtf8("\u00c4rger")}));
}

// A page name the narrow tree cuts is shown whole on hover (which names are
// cut: ControlHelpers.CutItemTextOnlyForTextsTheViewCuts).
TEST_F(TreeParentDialog, HoveringACutPageNameShowsItWhole)
{
    CPagesDlg dialog;
    dialog.OnInitDialog();
    const QString longName =
        QStringLiteral("Working times of every employee by month, with surcharges and overtime");
    auto* cut = new CRecordingPage(&dialog, "cut");
    dialog.AddPage(cut, u"G", longName.toStdU16String());
    dialog.FillTree(cut);
    dialog.show();
    QTreeWidget* tree = dialog.Tree();
    ASSERT_NE(tree, nullptr);
    tree->setFixedWidth(120);
    QApplication::processEvents();
    QTreeWidgetItem* item = tree->findItems(longName, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_NE(item, nullptr);
    const QPoint point = tree->visualItemRect(item).center();
    QHelpEvent help(QEvent::ToolTip, point, tree->viewport()->mapToGlobal(point));
    QApplication::sendEvent(tree->viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), longName);
    QToolTip::hideText();
}

TEST_F(TreeParentDialog, InitialPageIsTheGivenOneOrTheFirst)
{
    for (bool givenIsPage : {true, false})
    {
        CPagesDlg dialog;
        dialog.OnInitDialog();
        auto* first = new CRecordingPage(&dialog, "a");
        auto* second = new CRecordingPage(&dialog, "b");
        QWidget stranger;
        dialog.AddPage(first, u"G", u"A");
        dialog.AddPage(second, u"G", u"B");
        dialog.FillTree(givenIsPage ? second : &stranger);
        EXPECT_EQ(dialog.CurrentPage(), givenIsPage ? second : first);
        EXPECT_FALSE((givenIsPage ? second : first)->isHidden());
    }
}

TEST_F(TreeParentDialog, GroupItemHidesThePageAndPageAskingToBeShownIsSelected)
{
    CPagesDlg dialog;
    const auto [a, b] = AddTwoPages(dialog, u"G", u"G");
    dialog.FillTree(nullptr);
    dialog.show();
    g_log.clear();

    // A group item: the page hears it is about to hide, the note shows.
    dialog.Tree()->setCurrentItem(dialog.Tree()->topLevelItem(0));
    EXPECT_EQ(g_log, std::vector<std::string>{"a:6078/0"});
    EXPECT_TRUE(a->isHidden());
    EXPECT_EQ(dialog.CurrentPage(), nullptr);
    EXPECT_FALSE(dialog.GetDlgItem(CTreeParentDialog::EmptySelectionId)->isHidden());

    dialog.Tree()->setCurrentItem(dialog.Tree()->topLevelItem(0)->child(0));
    g_log.clear();
    const int changesBefore = dialog.pageChanges;
    EXPECT_EQ(SendWindowMessage(&dialog, WM_PAGE_TO_PARENT, 0, reinterpret_cast<std::intptr_t>(b)), 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:6078/0", "b:6078/1"}));
    EXPECT_EQ(dialog.CurrentPage(), b);
    EXPECT_TRUE(dialog.Tree()->hasFocus() || QApplication::focusWidget() == nullptr);
    EXPECT_EQ(dialog.pageChanges, changesBefore + 1);

    // A window that is not a page changes nothing.
    QWidget stranger;
    g_log.clear();
    SendWindowMessage(&dialog, WM_PAGE_TO_PARENT, 0, reinterpret_cast<std::intptr_t>(&stranger));
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(dialog.CurrentPage(), b);
}

TEST_F(TreeParentDialog, MovingBetweenGroupItemsTellsTheDialogThoughNoPageChanges)
{
    CPagesDlg dialog;
    AddTwoPages(dialog, u"G1", u"G2");
    dialog.FillTree(nullptr);
    dialog.Tree()->setCurrentItem(dialog.Tree()->topLevelItem(0));
    g_log.clear();
    const int changesBefore = dialog.pageChanges;
    // From one group item to the other: no page is shown or hidden, but the
    // dialog still hears of it, to update its buttons.
    dialog.Tree()->setCurrentItem(dialog.Tree()->topLevelItem(1));
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(dialog.CurrentPage(), nullptr);
    EXPECT_EQ(dialog.pageChanges, changesBefore + 1);
}

TEST_F(TreeParentDialog, DestroyedPageStaysListedButGetsNothing)
{
    CPagesDlg dialog;
    dialog.OnInitDialog();
    auto* a = new CRecordingPage(&dialog, "a");
    auto* b = new CRecordingPage(&dialog, "b");
    dialog.AddPage(a, u"G", u"A");
    dialog.AddPage(b, u"G", u"B");
    delete a;
    dialog.FillTree(nullptr);
    EXPECT_EQ(Texts(*dialog.Tree()), (QStringList{"G", "A", "B"}));
    EXPECT_EQ(g_log, std::vector<std::string>{"b:6074/0"});
    EXPECT_EQ(dialog.CurrentPage(), nullptr);
}

} // namespace
