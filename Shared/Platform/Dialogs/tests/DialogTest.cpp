#include "Dialog.h"

#include "Questions.h"

#include "ResourceLibrary.h"
#include "ScreenFit.h"
#include "StandardErrorCapture.h"
#include "TestResourceModule.h"
#include "UnattendedMessageBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qmt_platform;

namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "vm_dialogs_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the input devices that a shown window registers are
    // released at exit after a static application would be gone.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The members of the test template's dialog.
struct Values
{
    QString name;
    int check = 0;
    int radio = -1;
    int combo = -1;
};

class CTestDialog : public CDialog
{
public:
    explicit CTestDialog(Values& values, QWidget* parent = nullptr) : CDialog(900, parent), m_values(values)
    {
        OnCommand(1007, BN_CLICKED, [this] { OnMore(); });
    }

    int nestedResult = 0;

protected:
    void DoDataExchange(CDataExchange& dx) override
    {
        DDX_Text(dx, 1001, m_values.name);
        DDV_MaxChars(dx, 1001, 10);
        DDX_Check(dx, 1002, m_values.check);
        DDX_Radio(dx, 1003, m_values.radio);
        DDX_CBIndex(dx, 1006, m_values.combo);
    }

private:
    void OnMore()
    {
        Values inner;
        CTestDialog nested(inner, this);
        nestedResult = nested.DoModal();
    }

    Values& m_values;
};

// Records the message boxes shown while it lives, answering each with the
// given button.
// A style whose dialog buttons stand in the order of a desktop.
class CButtonLayoutStyle : public QProxyStyle
{
public:
    explicit CButtonLayoutStyle(QDialogButtonBox::ButtonLayout layout) : QProxyStyle(QStringLiteral("fusion")), m_layout(layout) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_DialogButtonLayout)
            return m_layout;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QDialogButtonBox::ButtonLayout m_layout;
};

struct BoxRecorder
{
    explicit BoxRecorder(int answer)
        : hook([this, answer](const MessageBoxRequest& request) {
              asked.push_back(request);
              return answer;
          })
    {
    }
    std::vector<MessageBoxRequest> asked;
    CScopedMessageBoxHook hook;
};

class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App();
        SetCurrentResources(&m_resources);
    }
    void TearDown() override { SetCurrentResources(nullptr); }

    CTestResourceModule m_resources;
};

} // namespace

TEST_F(DialogTest, BuildsFromTemplateAndFindsControlsById)
{
    Values values;
    CTestDialog dialog(values);
    ASSERT_TRUE(dialog.HasTemplate());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Test dialog"));
    EXPECT_NE(dialog.Control<QLineEdit>(1001), nullptr);
    EXPECT_NE(dialog.Control<QCheckBox>(1002), nullptr);
    EXPECT_EQ(dialog.Control<QCheckBox>(1001), nullptr) << "a control of another kind is not found";
    EXPECT_EQ(dialog.GetDlgItem(4242), nullptr);
}

TEST_F(DialogTest, MissingTemplateGivesEmptyDialogAndLogLine)
{
    QStringList log;
    CDialog::SetLogSink([&](const QString& line) { log << line; });
    CDialog dialog(4711);
    CDialog::SetLogSink({});
    EXPECT_FALSE(dialog.HasTemplate());
    EXPECT_EQ(dialog.GetDlgItem(1), nullptr);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("4711")));
}

TEST_F(DialogTest, DataExchangeRoundTrip)
{
    struct Case
    {
        Values in;
    };
    const Case cases[] = {
        {{QStringLiteral("Alice"), 1, 0, 2}},
        {{QStringLiteral(""), 0, 2, 0}},
        {{QStringLiteral("Bob"), 2, -1, -1}},
    };
    for (const Case& c : cases) {
        Values values = c.in;
        CTestDialog dialog(values);
        ASSERT_TRUE(dialog.UpdateData(false));
        values = Values{QStringLiteral("changed"), 7, 7, 7};
        ASSERT_TRUE(dialog.UpdateData(true));
        EXPECT_EQ(values.name, c.in.name);
        EXPECT_EQ(values.check, c.in.check);
        EXPECT_EQ(values.radio, c.in.radio);
        EXPECT_EQ(values.combo, c.in.combo);
    }
}

TEST_F(DialogTest, RadioGroupEndsWhereTheNextGroupBegins)
{
    // Two groups in boxes of their own whose ids follow each other: each
    // exchange sees its own group only.
    class CTwoGroups : public CDialog
    {
    public:
        CTwoGroups() : CDialog(901) {}
        int shift = -1, unit = -1;

    protected:
        void DoDataExchange(CDataExchange& dx) override
        {
            DDX_Radio(dx, 1011, shift);
            DDX_Radio(dx, 1013, unit);
        }
    };
    const struct
    {
        int shift, unit;
    } cases[] = {{0, 1}, {1, 0}, {-1, 1}, {1, -1}};
    for (const auto& c : cases) {
        CTwoGroups dialog;
        ASSERT_TRUE(dialog.HasTemplate());
        dialog.shift = c.shift;
        dialog.unit = c.unit;
        ASSERT_TRUE(dialog.UpdateData(false));
        EXPECT_EQ(dialog.Control<QRadioButton>(1011)->isChecked(), c.shift == 0);
        EXPECT_EQ(dialog.Control<QRadioButton>(1014)->isChecked(), c.unit == 1);
        dialog.shift = dialog.unit = 7;
        ASSERT_TRUE(dialog.UpdateData(true));
        EXPECT_EQ(dialog.shift, c.shift) << c.shift << "/" << c.unit;
        EXPECT_EQ(dialog.unit, c.unit) << c.shift << "/" << c.unit;
    }
}

TEST_F(DialogTest, ControlsChangedByTheUserReachTheMembers)
{
    Values values;
    CTestDialog dialog(values);
    dialog.UpdateData(false);
    dialog.Control<QLineEdit>(1001)->setText(QStringLiteral("typed"));
    dialog.ClickControl(1002);
    dialog.ClickControl(1004);
    dialog.ClickControl(1005);
    dialog.Control<QComboBox>(1006)->setCurrentIndex(1);
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(values.name, QStringLiteral("typed"));
    EXPECT_EQ(values.check, 1);
    EXPECT_EQ(values.radio, 2) << "the radio group keeps one button checked";
    EXPECT_EQ(values.combo, 1);
}

TEST_F(DialogTest, LengthLimitSetOnLoadAndCheckedOnSave)
{
    Values values{QStringLiteral("short"), 0, -1, -1};
    CTestDialog dialog(values);
    dialog.UpdateData(false);
    auto* edit = dialog.Control<QLineEdit>(1001);
    EXPECT_EQ(edit->maxLength(), 10);
    // A program that sets the text past the limit (QLineEdit cuts typed text).
    edit->setMaxLength(100);
    edit->setText(QStringLiteral("far too long for ten"));
    EXPECT_FALSE(dialog.UpdateData(true));
    EXPECT_EQ(values.name, QStringLiteral("far too long for ten"))
        << "members before the failed check are saved";
}

// A stored text longer than the limit (written by an import or another
// client) is shown and saved whole; only typing stops at the limit.
TEST_F(DialogTest, ALoadedTextLongerThanTheLimitIsKeptWhole)
{
    const QString stored = QStringLiteral("fourteen chars");
    Values values{stored, 0, -1, -1};
    CTestDialog dialog(values);
    dialog.UpdateData(false);
    auto* edit = dialog.Control<QLineEdit>(1001);
    EXPECT_EQ(edit->text(), stored);
    EXPECT_EQ(edit->maxLength(), stored.size()) << "no room to grow";
    EXPECT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(values.name, stored);
    edit->setText(QStringLiteral("twelve chars"));
    EXPECT_TRUE(dialog.UpdateData(true)) << "shortened by the user";
    EXPECT_EQ(values.name, QStringLiteral("twelve chars"));
    values.name = QStringLiteral("short");
    dialog.UpdateData(false);
    EXPECT_EQ(edit->maxLength(), 10) << "a text within the limit gets the limit";
}

TEST_F(DialogTest, ScriptedModalRunsAndOkEndsWithSavedData)
{
    Values values{QStringLiteral("before"), 0, -1, -1};
    CTestDialog dialog(values);
    CModalScript script({[](CDialog& d) {
        EXPECT_EQ(d.Control<QLineEdit>(1001)->text(), QStringLiteral("before"))
            << "OnInitDialog loaded the members";
        d.Control<QLineEdit>(1001)->setText(QStringLiteral("after"));
        d.ClickControl(IDOK);
        return d.GetEndCode();
    }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(values.name, QStringLiteral("after"));
    EXPECT_EQ(script.Remaining(), 0u);
}

TEST_F(DialogTest, OkWithFailedCheckKeepsTheDialogOpen)
{
    Values values;
    CTestDialog dialog(values);
    CModalScript script({[](CDialog& d) {
        d.Control<QLineEdit>(1001)->setMaxLength(100);
        d.Control<QLineEdit>(1001)->setText(QStringLiteral("more than ten characters"));
        d.ClickControl(IDOK);
        EXPECT_EQ(d.GetEndCode(), 0) << "OK did not end the dialog";
        d.ClickControl(IDCANCEL);
        return d.GetEndCode();
    }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, NestedModalDialogsTakeTheNextScriptedAnswer)
{
    Values values;
    CTestDialog dialog(values);
    CModalScript script({
        [](CDialog& outer) {
            outer.ClickControl(1007); // opens the nested dialog
            return IDOK;
        },
        [](CDialog& inner) {
            EXPECT_EQ(inner.GetTemplateId(), 900);
            return 1234; // any end code
        },
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.nestedResult, 1234);
    EXPECT_EQ(script.Overruns(), 0);
}

TEST_F(DialogTest, MenuCommandsAreRoutedById)
{
    Values values;
    CTestDialog dialog(values);
    int chosen = 0;
    dialog.OnCommand(1100, BN_CLICKED, [&] { ++chosen; });
    QAction* command = dialog.findChild<QAction*>(QStringLiteral("id1100"));
    ASSERT_NE(command, nullptr);
    command->trigger();
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(dialog.RouteCommand(1100, BN_CLICKED)) << "a popup menu's choice is routed the same way";
    EXPECT_EQ(chosen, 2);
}

TEST_F(DialogTest, DialogEndedWhileInitialisingIsNeverShown)
{
    // A dialog may end itself in OnInitDialog (nothing to edit, a failed
    // check): DoModal returns that end code at once, with or without a script.
    class CEndsAtOnce : public CDialog
    {
    public:
        CEndsAtOnce() : CDialog(900) {}
        bool shown = false;

    protected:
        bool OnInitDialog() override
        {
            EndDialog(IDABORT);
            return true;
        }
        void showEvent(QShowEvent* event) override
        {
            shown = true;
            CDialog::showEvent(event);
        }
    };
    {
        CEndsAtOnce dialog;
        // Should the dialog be shown after all, a timer closes it so that the
        // test fails instead of blocking.
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.done(IDCANCEL); });
        EXPECT_EQ(dialog.DoModal(), IDABORT);
        EXPECT_FALSE(dialog.shown);
    }
    {
        CEndsAtOnce dialog;
        CModalScript script({[](CDialog&) { return IDOK; }});
        EXPECT_EQ(dialog.DoModal(), IDABORT);
        EXPECT_EQ(script.Remaining(), 1u) << "no scripted answer is used for a dialog that was never shown";
    }
}

TEST_F(DialogTest, DialogWithoutScriptedAnswerDoesNotBlock)
{
    Values values;
    CTestDialog dialog(values);
    CModalScript script({});
    CDialog::SetLogSink([](const QString&) {});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    CDialog::SetLogSink({});
    EXPECT_EQ(script.Overruns(), 1);
}

TEST_F(DialogTest, HandlerExceptionIsCaughtAndLogged)
{
    Values values;
    CTestDialog dialog(values);
    dialog.OnCommand(1007, BN_CLICKED, [] { throw std::runtime_error("broken handler"); });
    QStringList log;
    CDialog::SetLogSink([&](const QString& line) { log << line; });
    EXPECT_TRUE(dialog.ClickControl(1007));
    CDialog::SetLogSink({});
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("broken handler")));
}

TEST_F(DialogTest, MessageBoxesGoThroughTheHookWithFormattedText)
{
    BoxRecorder boxes(IDNO);
    const std::vector<MessageBoxRequest>& asked = boxes.asked;
    Values values;
    CTestDialog dialog(values);
    EXPECT_EQ(dialog.MessageBox(102, MessageIcon::Question, MessageButtons::YesNo,
                                {QStringLiteral("a.txt"), QStringLiteral("/tmp")}),
              IDNO);
    EXPECT_EQ(MessageBoxById(555, MessageIcon::Error), IDNO);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].stringId, 102);
    EXPECT_EQ(asked[0].text, QStringLiteral("File a.txt not found in /tmp"));
    EXPECT_EQ(asked[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(asked[1].text, QStringLiteral("#555")) << "a missing string shows its id";
    EXPECT_EQ(asked[1].icon, MessageIcon::Error);
}

// An unattended run never waits: every box says its text on standard error,
// is shown with OK only (the hook sees it but answers nothing), and a
// question takes its default at once, No or Cancel where it has none.
TEST_F(DialogTest, UnattendedBoxesSayTheirTextAndNeverWait)
{
    BoxRecorder boxes(IDYES);
    const std::vector<MessageBoxRequest>& asked = boxes.asked;
    QString written;
    {
        CStandardErrorCapture errors;
        CUnattendedRun unattended;
        EXPECT_TRUE(IsUnattendedRun());
        EXPECT_EQ(MessageBoxById(102, MessageIcon::Question, MessageButtons::YesNo, nullptr,
                                 {QStringLiteral("a.txt"), QStringLiteral("/tmp")}),
                  IDNO);
        // A question whose Enter answers Yes is still not answered Yes by
        // nobody: an unattended start-up would retry its login for ever.
        EXPECT_FALSE(AskQuestion(750));
        EXPECT_EQ(MessageBoxText(QStringLiteral("Go on?"), MessageIcon::Question, MessageButtons::OkCancel),
                  IDCANCEL);
        EXPECT_EQ(MessageBoxText(QStringLiteral("Two\nlines"), MessageIcon::Error), IDOK);
        written = errors.Text();
    }
    EXPECT_FALSE(IsUnattendedRun());
    ASSERT_EQ(asked.size(), 4u);
    for (const MessageBoxRequest& request : asked)
        EXPECT_EQ(request.buttons, MessageButtons::Ok) << request.text.toStdString();
    EXPECT_EQ(asked[0].text, QStringLiteral("File a.txt not found in /tmp"));
    EXPECT_EQ(asked[3].icon, MessageIcon::Error);
    const QStringList lines = written.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << written.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("vm_dialogs_tests: File a.txt not found in /tmp"));
    EXPECT_EQ(lines[3], QStringLiteral("vm_dialogs_tests: Two")) << "each line named by the program";
    EXPECT_EQ(lines[4], QStringLiteral("vm_dialogs_tests: lines"));
    // Attended again, the hook answers.
    EXPECT_EQ(MessageBoxById(102, MessageIcon::Question, MessageButtons::YesNo), IDYES);
}

// What goes to standard error stays text whatever it carries: a cell of a
// UTF-16 file read as another encoding brings NULs, which would make grep
// take the job's log for a binary file. Control characters are escaped;
// CR LF ends a line as LF does.
TEST_F(DialogTest, StandardErrorLinesEscapeControlCharacters)
{
    QString text = QStringLiteral("Row 1, Date \"2");
    text += QChar(0);
    text += QStringLiteral("0");
    text += QChar(0);
    text += QStringLiteral("\": This is not a date\r\nTab\there, bell\a, escape\x1b, delete\x7f, next line");
    text += QChar(0x85);
    text += QStringLiteral(", \u00e9t\u00e9\rend");
    QString written;
    {
        CStandardErrorCapture errors;
        WriteToStandardError(text);
        written = errors.Text();
    }
    EXPECT_FALSE(written.contains(QChar(0)));
    EXPECT_EQ(written, QStringLiteral("vm_dialogs_tests: Row 1, Date \"2\\x000\\x00\": This is not a date\n"
                                      "vm_dialogs_tests: Tab\\x09here, bell\\x07, escape\\x1b, delete\\x7f, "
                                      "next line\\u0085, \u00e9t\u00e9\\x0dend\n"));
}

// A window shown without waiting is not modal, never keeps the program
// running, and goes when it is closed.
TEST_F(DialogTest, AWindowShownWithoutWaitingGoesWhenClosed)
{
    QPointer<QWidget> window = new QWidget;
    ShowWindowWithoutWaiting(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_FALSE(window->testAttribute(Qt::WA_QuitOnClose));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// The box a user sees: Enter presses the button the question asked for, so
// that a question whose Yes deletes is answered No by Enter; a question that
// names no default answers with its first button. (The hooks answer in place
// of the box; this is the box itself.)
TEST_F(DialogTest, EnterOnAShownBoxPressesTheAskedForButton)
{
    std::vector<MessageBoxRequest> asked;
    {
        CScopedMessageBoxHook hook([&](const MessageBoxRequest& request) {
            asked.push_back(request);
            return IDCANCEL;
        });
        AskQuestion(780);
        MessageBoxById(102, MessageIcon::Question, MessageButtons::YesNo);
        MessageBoxById(102, MessageIcon::Question, MessageButtons::YesNoCancel);
        MessageBoxById(102, MessageIcon::Error, MessageButtons::RetryCancel);
        MessageBoxById(102, MessageIcon::Information);
    }
    const QMessageBox::StandardButton pressed[] = {QMessageBox::No, QMessageBox::Yes, QMessageBox::Yes,
                                                   QMessageBox::Retry, QMessageBox::Ok};
    ASSERT_EQ(asked.size(), std::size(pressed));
    // Whatever order the desktop gives the buttons: a desktop that puts No
    // before Yes (GNOME's) would otherwise make No the first button, the
    // one a box takes when told none.
    CButtonLayoutStyle noFirst(QDialogButtonBox::GnomeLayout);
    for (QStyle* style : {static_cast<QStyle*>(nullptr), static_cast<QStyle*>(&noFirst)})
        for (std::size_t i = 0; i < asked.size(); ++i) {
            const std::unique_ptr<QMessageBox> box = MakeMessageBox(asked[i], nullptr);
            if (style != nullptr)
                if (auto* buttons = box->findChild<QDialogButtonBox*>()) {
                    buttons->setStyle(style);
                    // The box lays its buttons out again in the style's order.
                    QEvent change(QEvent::StyleChange);
                    QApplication::sendEvent(buttons, &change);
                }
            box->show();
            QApplication::processEvents();
            QTest::keyClick(box.get(), Qt::Key_Return);
            EXPECT_EQ(box->standardButton(box->clickedButton()), pressed[i])
                << "question " << i << (style != nullptr ? " with No first" : "");
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
        }
}

TEST_F(DialogTest, MessageBoxCaptionIsTheApplicationName)
{
    // A plug-in never sets a caption of its own: its boxes carry the name
    // that the host gave the application.
    std::vector<QString> captions;
    CScopedMessageBoxHook hook([&](const MessageBoxRequest& request) {
        captions.push_back(request.caption);
        return IDOK;
    });
    const QString previous = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Roster Planner"));
    MessageBoxById(100, MessageIcon::Information);
    SetMessageBoxCaption(QStringLiteral("Own caption"));
    MessageBoxText(QStringLiteral("built in"), MessageIcon::Error);
    SetMessageBoxCaption({});
    QGuiApplication::setApplicationDisplayName(previous);
    EXPECT_EQ(captions,
              (std::vector<QString>{QStringLiteral("Roster Planner"), QStringLiteral("Own caption")}));
}

TEST_F(DialogTest, ChildPageIsInitialisedInsideItsParent)
{
    QWidget host;
    Values values{QStringLiteral("page"), 1, 1, 2};
    auto* page = new CTestDialog(values);
    ASSERT_TRUE(page->CreateChild(&host));
    EXPECT_EQ(page->parentWidget(), &host);
    EXPECT_FALSE(page->isWindow());
    EXPECT_EQ(page->Control<QLineEdit>(1001)->text(), QStringLiteral("page"));
    EXPECT_TRUE(page->Control<QRadioButton>(1004)->isChecked());

    CDialog::SetLogSink([](const QString&) {});
    CDialog missing(4712);
    CDialog::SetLogSink({});
    EXPECT_FALSE(missing.CreateChild(&host));
}

// The frame counts: a window's outer rectangle lies within the available
// area (an 800-pixel screen whose windows get a 20-pixel title bar and
// 2-pixel borders).
TEST(ScreenFit, TheFrameFitsTheAvailableArea)
{
    const QRect area(0, 0, 1280, 800);
    const QMargins frame(2, 20, 2, 2);
    struct Case
    {
        const char* what;
        QPoint framePos;
        QSize inner;
        QSize minimum;
        QSize size;
        QPoint placed;
    };
    const Case cases[] = {
        {"taller than the screen", {100, 0}, {600, 900}, {0, 0}, {600, 778}, {100, 0}},
        {"as tall as the screen inside", {100, 0}, {600, 800}, {0, 0}, {600, 778}, {100, 0}},
        {"fits, but its frame reaches below", {100, 50}, {600, 770}, {0, 0}, {600, 770}, {100, 8}},
        {"wider and taller", {-50, -50}, {2000, 2000}, {0, 0}, {1276, 778}, {0, 0}},
        {"beyond the right edge", {1000, 100}, {400, 300}, {0, 0}, {400, 300}, {876, 100}},
        {"inside stays put", {10, 10}, {400, 300}, {0, 0}, {400, 300}, {10, 10}},
        {"the minimum size wins", {0, 0}, {600, 900}, {600, 850}, {600, 850}, {0, 0}},
    };
    for (const Case& c : cases) {
        const FittedWindow fitted = FitFrameInto(area, c.framePos, c.inner, c.minimum, frame);
        EXPECT_EQ(fitted.size, c.size) << c.what;
        EXPECT_EQ(fitted.framePos, c.placed) << c.what;
    }
}

// Before the window system has put a dialog on the screen, its frame is not
// known: the frame of its shown parent window stands in; a pop-up has none.
TEST(ScreenFit, ADialogNotYetShownTakesItsParentsFrame)
{
    App();
    QWidget main;
    main.resize(300, 200);
    main.show();
    QApplication::processEvents();
    const QMargins parentFrame(main.geometry().left() - main.frameGeometry().left(),
                               main.geometry().top() - main.frameGeometry().top(),
                               main.frameGeometry().right() - main.geometry().right(),
                               main.frameGeometry().bottom() - main.geometry().bottom());
    if (parentFrame.isNull())
        GTEST_SKIP() << "this platform draws no window frames";
    QDialog dialog(&main);
    EXPECT_EQ(WindowDecoration(dialog), parentFrame);
    QDialog popup(&main, Qt::Popup);
    EXPECT_EQ(WindowDecoration(popup), QMargins()) << "a pop-up has no frame";
    main.hide();
}

// A dialog never opens larger than the screen's available area, nor beyond
// its edges (a print preview taller than the display).
TEST_F(DialogTest, ShownDialogsFitTheAvailableScreen)
{
    Values values;
    CTestDialog dialog(values);
    dialog.resize(20000, 20000);
    dialog.move(5000, 5000);
    // The event a dialog gets when it is shown (this test program's
    // application outlives no shown window).
    QShowEvent shown;
    QApplication::sendEvent(&dialog, &shown);
    QScreen* screen = dialog.screen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    EXPECT_LE(dialog.frameGeometry().width(), available.width());
    EXPECT_LE(dialog.frameGeometry().height(), available.height());
    EXPECT_TRUE(available.contains(dialog.frameGeometry())) << "moved onto the screen";
}

// A dialog whose controls need more room than the screen has scrolls them:
// it fits the available area, and its controls keep what they need.
TEST_F(DialogTest, ControlsThatNeedMoreThanTheScreenScroll)
{
    Values values{QStringLiteral("kept")};
    CTestDialog dialog(values);
    QWidget* edit = dialog.GetDlgItem(1001);
    ASSERT_NE(edit, nullptr);
    QScreen* screen = dialog.screen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    edit->setMinimumSize(available.width() + 200, available.height() + 200);
    QWidget* check = dialog.GetDlgItem(1002);
    ASSERT_NE(check, nullptr);
    check->setFocus();
    QShowEvent shown;
    QApplication::sendEvent(&dialog, &shown);
    EXPECT_TRUE(dialog.ScrollsContent());
    EXPECT_LE(dialog.frameGeometry().width(), available.width());
    EXPECT_LE(dialog.frameGeometry().height(), available.height());
    EXPECT_EQ(dialog.GetDlgItem(1001), edit) << "the controls are found as before";
    EXPECT_EQ(dialog.focusWidget(), check) << "the focus stays where the dialog put it";
    // A dialog that fits does not scroll.
    Values small;
    CTestDialog fitting(small);
    QApplication::sendEvent(&fitting, &shown);
    EXPECT_FALSE(fitting.ScrollsContent());
}
