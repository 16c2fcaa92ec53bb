/*
 * Tests the platform services that programs can swap out: which links are passed on, how a
 * replacement takes effect and ends, and how saving proposes folders, suffixes and questions. The
 * first two tests install fakes through CScopedServices and check what the free functions then
 * return. The two save dialog tests call ResetServices instead, and a CSaveDialogScript works Qt's
 * own dialog from its timer while ChooseFile waits. The folder test opens no dialog and calls
 * ProposedFolder under a changed environment.
 */
#include "PlatformServices.h"
#include "ProposedFolder.h"

#include "DialogTestApplication.h"
#include "SaveDialogScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

using namespace qmt_platform;

TEST(PlatformServices, OnlyWebLinksAreOpened)
{
    struct Case
    {
        const char* link;
        bool allowMailto;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.com/page?x=1", false, true},
        {"  http://example.com  ", false, true},
        {"HTTPS://EXAMPLE.COM", false, true},
        {"file:///etc/passwd", false, false},
        {"/usr/bin/xterm", false, false},
        {"javascript:alert(1)", false, false},
        {"https://", false, false},
        {"mailto:planner@example.com", false, false},
        {"mailto:planner@example.com", true, true},
        {"", true, false},
    };
    for (const Case& c : cases) {
        QStringList opened;
        PlatformServices fake;
        // The fake reports success, so a false from OpenLink can only come from its own check of
        // the link.
        fake.openUrl = [&](const QUrl& url) {
            opened << url.toString();
            return true;
        };
        CScopedServices scope(fake);
        EXPECT_EQ(OpenLink(QString::fromUtf8(c.link), c.allowMailto), c.opened) << c.link;
        // A refused link must not reach openUrl at all, which the return value alone would not
        // show.
        EXPECT_EQ(opened.size(), c.opened ? 1 : 0) << c.link;
    }
}

TEST(PlatformServices, ScopedServicesReplaceAndRestore)
{
    const QDateTime fixed(QDate(2026, 3, 1), QTime(8, 30));
    {
        PlatformServices fake;
        fake.now = [&] { return fixed; };
        // Answers by the save flag, so the two calls below tell whether the request arrives
        // unchanged: a path for saving, an empty string for the default request.
        fake.chooseFile = [](const FileChooserRequest& r) {
            return r.save ? QStringLiteral("/tmp/out.csv") : QString();
        };
        fake.chooseColor = [](QWidget*, const QColor&) { return QColor(Qt::red); };
        CScopedServices scope(fake);
        EXPECT_EQ(CurrentDateTime(), fixed);
        FileChooserRequest save;
        save.save = true;
        EXPECT_EQ(ChooseFile(save), QStringLiteral("/tmp/out.csv"));
        EXPECT_TRUE(ChooseFile({}).isEmpty());
        EXPECT_EQ(ChooseColor(nullptr, Qt::blue), QColor(Qt::red));
    }
    // The scope has ended with the inner block, so the real clock answers again and no longer
    // gives the fixed moment.
    EXPECT_NE(CurrentDateTime(), fixed);
}

TEST(PlatformServices, TheSaveDialogAsksBeforeReplacingTheFileWithItsDefaultSuffix)
{
    EnsureDialogTestApplication();
    ResetServices();
    const std::unique_ptr<QTemporaryDir> folder = FolderWithFile(QStringLiteral("report.txt"));
    ASSERT_TRUE(folder->isValid());

    struct Case
    {
        const char* typed;
        QMessageBox::StandardButton replace;
        int questions;
        const char* chosen; // empty: cancelled
    };
    const Case cases[] = {
        {"report", QMessageBox::No, 1, ""},           // the suffix makes it the existing file
        {"report", QMessageBox::Yes, 1, "report.txt"},
        {"fresh", QMessageBox::No, 0, "fresh.txt"},   // a new file: no question
    };
    for (const Case& c : cases) {
        // Must exist before ChooseFile, which does not return until the dialog closes; the
        // script's timer runs in the dialog's event loop. A new script for each case starts again
        // with no questions counted and nothing typed.
        CSaveDialogScript script;
        script.typed = QString::fromUtf8(c.typed);
        script.replace = c.replace;
        FileChooserRequest request;
        request.folder = folder->path();
        request.filter = QStringLiteral("Text files (*.txt)");
        request.save = true;
        request.defaultSuffix = QStringLiteral("txt");
        const QString chosen = ChooseFile(request);
        EXPECT_EQ(script.questions, c.questions) << c.typed << " " << c.replace;
        // After No the file dialog stays open and the script's next step rejects it, so the path
        // is empty; QFileInfo then gives an empty name, which equals the "" of the first case.
        EXPECT_EQ(QFileInfo(chosen).fileName(), QString::fromUtf8(c.chosen)) << c.typed << " " << c.replace;
    }
}

// Save dialogs start in the folder the user chose last, else in the user's
// documents folder, never in the program's folder.
TEST(PlatformServices, SaveDialogsStartInTheDocumentsFolderUntilTheUserChoseOne)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Documents")));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("lists")));
    // Both variables are read before they are overwritten. The ASSERT lines stand above the change
    // because they leave the test at once; the EXPECT lines below let it run on to the restoring
    // lines.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    // Qt looks up the documents folder in user-dirs.dirs under this directory, so the settings of
    // the account running the test must not be found.
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    const QString documents = home.path() + QStringLiteral("/Documents");
    const QString lists = home.path() + QStringLiteral("/lists");
    EXPECT_EQ(qmt_platform::ProposedFolder(QString()), documents);
    EXPECT_EQ(qmt_platform::ProposedFolder(lists), lists);
    EXPECT_EQ(qmt_platform::ProposedFolder(home.path() + QStringLiteral("/gone")), documents)
        << "a remembered folder that is gone";
    QDir(documents).removeRecursively();
    // With Documents gone the home folder is proposed. Canonical paths are compared because a
    // temporary path may lead through a symbolic link.
    EXPECT_EQ(QDir(qmt_platform::ProposedFolder(QString())).canonicalPath(), QDir(home.path()).canonicalPath());
    EXPECT_NE(qmt_platform::ProposedFolder(QString()), QCoreApplication::applicationDirPath());
    qputenv("HOME", oldHome);
    // An unset variable reads as an empty array, so it is removed again and not left set to
    // nothing.
    oldConfig.isEmpty() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig);
}

// With several file types the suffix follows the type chosen when the dialog
// closes, and the question is about that file; the chosen type comes back.
TEST(PlatformServices, TheSaveDialogsSuffixFollowsTheChosenFileType)
{
    EnsureDialogTestApplication();
    ResetServices();
    const std::unique_ptr<QTemporaryDir> folder = FolderWithFile(QStringLiteral("plan.csv"));
    ASSERT_TRUE(folder->isValid());

    struct Case
    {
        const char* type; // empty: the one preselected
        int questions;
        const char* chosen;
        int chosenType;
    };
    // Only plan.csv exists, so only the switch to the CSV type raises a question; "plan" with xlsx
    // is a new file.
    const Case cases[] = {
        {"", 0, "plan.xlsx", 2},                      // the preselected type's suffix
        {"CSV files (*.csv)", 1, "plan.csv", 1},      // the existing file: asked, then replaced
        {"All files (*)", 0, "plan.xlsx", 3},         // no suffix of its own: the default one
    };
    for (const Case& c : cases) {
        CSaveDialogScript script;
        script.typed = QStringLiteral("plan");
        script.type = QString::fromUtf8(c.type);
        script.replace = QMessageBox::Yes;
        // Starts at a value no case expects, so an index that is never written back fails the
        // check.
        int chosenType = -1;
        FileChooserRequest request;
        request.folder = folder->path();
        request.filter = QStringLiteral("CSV files (*.csv);;Excel workbooks (*.xlsx);;All files (*)");
        request.save = true;
        request.defaultSuffix = QStringLiteral("xlsx");
        // Two suffixes for three types: the third, "All files", has no entry and falls back to
        // defaultSuffix.
        request.filterSuffixes = {QStringLiteral("csv"), QStringLiteral("xlsx")};
        // Types are counted from 1, so 2 preselects the Excel type and choosing CSV gives back 1.
        request.filterIndex = 2;
        request.chosenFilterIndex = &chosenType;
        const QString chosen = ChooseFile(request);
        // The script notes the type before it changes it, so all three cases expect the
        // preselected one.
        EXPECT_EQ(script.shownType, QStringLiteral("Excel workbooks (*.xlsx)")) << c.type;
        EXPECT_EQ(script.questions, c.questions) << c.type;
        EXPECT_EQ(QFileInfo(chosen).fileName(), QString::fromUtf8(c.chosen)) << c.type;
        EXPECT_EQ(chosenType, c.chosenType) << c.type;
    }
}
