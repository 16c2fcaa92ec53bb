// The resource lint: every string id, dialog template and control id that
// the code uses must exist in the resource library, with the control kind
// that the code expects. The code is read as text, so ids count only where
// they are written as literals (or as constants named "...StringId") in
// these forms:
//   strings:   LoadResString(N), FormatResString(N, ...), MessageBoxById(N, ...),
//              MessageBox(N, ...), AskQuestion(N, ...), constexpr int XStringId = N,
//              int XStringId() const { return N; }
//   templates: CDialog(N ...), constexpr int XTemplateId = N, and a class
//              whose page or dialog base takes the template as its last
//              argument (class CXDlg : public CValuesPage<Values, N>): its
//              declaration and each of its members defined as CXDlg::...
//   controls:  DDX_Text/DDX_Check/DDX_Radio/DDX_CBIndex/DDV_MaxChars(dx, N ...),
//              Control<Kind>(N), GetDlgItem(N), OnCommand(N ...), ClickControl(N)
// A control belongs to the nearest template named above it in its file.
// Icons and bitmaps: ResourceEntryPath("icons", N, "png"), and the icons
// that templates put on their buttons.
//
// The image check: every image id that the program's screens name, that
// a template or a menu names, or that the code names (ResourceEntryPath,
// LoadResIcon, LoadResBitmap, LoadResImageList, LoadResCursor,
// SetButtonIcon, constants named "...IconId", "...BitmapId", "...CursorId")
// is an image with visible pixels in the built library; it stops at the
// first one that is not.
//
// Questions: no box of Yes and No is built outside the message box function
// (each goes through the table of questions), and every question of the
// table is a text of the library that asks.
//
// The menu check: every menu of the library, loaded as the program loads
// it, gives each entry of one menu an access key of its own.

#include <AccessKeys.h>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtText.h>
#include <Questions.h>
#include <ResourceLibrary.h>
#include <SplitButtonEx.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <vector>

using namespace qmt_platform;

namespace {

// The controls of one template: id -> Qt class.
using Controls = std::map<int, QString>;

struct Library
{
    CResourceLibrary resources;
    std::map<int, Controls> templates;
    QStringList problems; // found while reading the library itself

    explicit Library(const QString& path)
    {
        std::u16string error;
        if (!resources.Load(FromQString(path), &error)) {
            problems << QStringLiteral("cannot load %1: %2").arg(path, ToQString(error));
            return;
        }
        QFile strings(ToQString(resources.GetRoot()) + "/strings.tsv");
        strings.open(QIODevice::ReadOnly);
        CResourceLibrary::ParseStringTable(strings.readAll(), [this](int line) {
            problems
                << QStringLiteral("strings.tsv: line %1 is not \"id<TAB>text\" or repeats an id").arg(line);
        });
        QDirIterator dialogs(ToQString(resources.GetRoot()) + "/dialogs");
        while (dialogs.hasNext()) {
            const QString file = dialogs.next();
            bool ok = false;
            const int id = QFileInfo(file).completeBaseName().toInt(&ok);
            if (!ok || !file.endsWith(".ui")) {
                problems << QStringLiteral("%1: not named <id>.ui").arg(file);
                continue;
            }
            templates[id] = ReadTemplate(file);
        }
        // Menus name their texts by string id.
        QDirIterator menus(ToQString(resources.GetRoot()) + "/menus");
        while (menus.hasNext()) {
            const QString file = menus.next();
            QFile menu(file);
            menu.open(QIODevice::ReadOnly);
            static const QRegularExpression text(QStringLiteral("\"text\"\\s*:\\s*(\\d+)"));
            for (auto it = text.globalMatch(QString::fromUtf8(menu.readAll())); it.hasNext();) {
                const int id = it.next().captured(1).toInt();
                if (!resources.HasString(id))
                    problems << QStringLiteral("%1: string %2 missing").arg(file).arg(id);
            }
        }
    }

    Controls ReadTemplate(const QString& path)
    {
        Controls controls;
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QXmlStreamReader xml(&file);
        static const QRegularExpression idName(QStringLiteral("^id(\\d+)$"));
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("normaloff")) {
                // A button's icon: an image of this library.
                const QString image = xml.readElementText();
                const QString root = ToQString(resources.GetRoot()) + "/";
                if (!image.startsWith(root) || !QFile::exists(image))
                    problems << QStringLiteral("%1: icon %2 is not an image of the library").arg(path, image);
                continue;
            }
            if (xml.name() != QLatin1String("widget"))
                continue;
            const auto match = idName.match(xml.attributes().value("name").toString());
            if (!match.hasMatch())
                continue;
            const int id = match.captured(1).toInt();
            if (controls.count(id))
                problems << QStringLiteral("%1: control id %2 twice").arg(path).arg(id);
            controls[id] = xml.attributes().value("class").toString();
        }
        if (xml.hasError())
            problems << QStringLiteral("%1: %2").arg(path, xml.errorString());
        return controls;
    }
};

// The Qt classes that a use of a control accepts; empty: any.
QStringList AcceptedKinds(const QString& use, const QString& kind)
{
    if (use == "DDX_Check")
        return {"QCheckBox"};
    if (use == "DDX_Radio")
        return {"QRadioButton"};
    if (use == "DDX_CBIndex")
        return {"QComboBox"};
    if (use == "DDV_MaxChars")
        return {"QLineEdit", "QPlainTextEdit"};
    if (use == "DDX_Text")
        return {"QLineEdit", "QPlainTextEdit", "QTextEdit", "QComboBox",
                "QLabel",    "QPushButton",    "QCheckBox", "QRadioButton"};
    if (use == "Control") {
        if (kind == "QWidget")
            return {};
        if (kind == "QAbstractButton")
            return {"QPushButton", "QCheckBox", "QRadioButton", "QToolButton"};
        // The templates name the check-list box by its registered class.
        if (kind == "CCheckListBoxCtrl")
            return {"CCheckListBoxCtrl", "CheckListBoxCtrl"};
        // Templates place the application's date and time edits, which show
        // the user's formats.
        if (kind == "CDateEdit")
            return {"CDateEdit", "CVM6DateEdit"};
        if (kind == "CTimeEdit")
            return {"CTimeEdit", "CVM6TimeEdit"};
        return {kind};
    }
    return {};
}

QString StripComments(const QString& text)
{
    static const QRegularExpression comments(QStringLiteral("//[^\\n]*|/\\*.*?\\*/"),
                                             QRegularExpression::DotMatchesEverythingOption);
    QString out = text;
    return out.replace(comments, QString());
}

// Integer constants and constant arrays of a source text, by name.
using Constants = std::map<QString, std::vector<int>>;
Constants ReadConstants(const QString& code)
{
    Constants constants;
    static const QRegularExpression single(QStringLiteral(
        "\\b(?:constexpr|const)\\s+(?:int|std::int32_t|unsigned|UINT)\\s+(\\w+)\\s*=\\s*(\\d+)\\s*;"));
    for (auto it = single.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        constants[m.captured(1)] = {m.captured(2).toInt()};
    }
    static const QRegularExpression array(QStringLiteral(
        "\\b(?:constexpr|const)\\s+(?:int|std::int32_t|unsigned|UINT)\\s+(\\w+)\\s*\\[\\s*\\d*\\s*\\]\\s*=\\s*\\{([\\d,\\s]+)\\}"));
    for (auto it = array.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        std::vector<int> values;
        for (const QString& value : m.captured(2).split(QLatin1Char(','), Qt::SkipEmptyParts))
            values.push_back(value.trimmed().toInt());
        constants[m.captured(1)] = values;
    }
    // A template parameter of the same name hides a constant.
    static const QRegularExpression parameters(QStringLiteral("\\btemplate\\s*<([^>]*)>"));
    static const QRegularExpression parameter(QStringLiteral("\\bint\\s+(\\w+)"));
    for (auto it = parameters.globalMatch(code); it.hasNext();) {
        const QString list = it.next().captured(1);
        for (auto p = parameter.globalMatch(list); p.hasNext();)
            constants.erase(p.next().captured(1));
    }
    return constants;
}

// The problems of one source file; `companionCode` is the text of its header
// (or source), whose constants it may use.
QStringList Lint(const QString& fileName, const QString& source, Library& library,
                 const QString& companionCode = {})
{
    QStringList problems;
    const QString code = StripComments(source);
    auto where = [&](qsizetype offset) {
        return QStringLiteral("%1:%2").arg(fileName).arg(code.left(offset).count('\n') + 1);
    };

    static const QRegularExpression strings(
        QStringLiteral("\\b(?:LoadResString|FormatResString|MessageBoxById|MessageBox|AskQuestion)\\(\\s*(\\d+)"
                       "|StringId(?:\\s*=|\\(\\)[^{;]*\\{\\s*return)\\s*(\\d+)"));
    for (auto it = strings.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        const int id = (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toInt();
        if (!library.resources.HasString(id))
            problems << QStringLiteral("%1: string %2 missing").arg(where(m.capturedStart())).arg(id);
    }

    // Ids given to a string look-up by name: a constant, a constant plus a
    // number, or an element of a constant array (every element counts).
    const Constants constants = ReadConstants(code + QLatin1Char('\n') + companionCode);
    static const QRegularExpression named(QStringLiteral(
        "\\b(?:LoadResString|FormatResString|MessageBoxById|MessageBox|AskQuestion|ResString|ResStringOrEmpty|LoadPlanString"
        "|LoadResourceString|AddResourceCell|FormatNoDataDiv)\\(\\s*([A-Za-z_]\\w*)(\\s*\\[)?(?:\\s*\\+\\s*(\\w+)\\b)?"));
    for (auto it = named.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        const auto found = constants.find(m.captured(1));
        if (found == constants.end())
            continue; // a variable: its value is not known here
        const bool indexed = !m.captured(2).isEmpty();
        const std::vector<int>& values = found->second;
        if (values.size() > 1 && !indexed)
            continue;
        // A constant plus a variable is a base whose own id need not be used.
        bool literalOffset = true;
        const int offset = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt(&literalOffset);
        if (!literalOffset)
            continue;
        for (int value : values) {
            if (!library.resources.HasString(value + offset))
                problems << QStringLiteral("%1: string %2 missing").arg(where(m.capturedStart())).arg(value + offset);
        }
    }

    // A question goes through the table of questions (Questions.h), which
    // gives it its icon and the answer Enter gives; only the message box
    // function itself builds a box of Yes and No.
    if (!fileName.startsWith(QLatin1String("Shared/Platform/Dialogs/"))) {
        static const QRegularExpression question(QStringLiteral("\\bMessageButtons::YesNo"));
        for (auto it = question.globalMatch(code); it.hasNext();)
            problems << QStringLiteral("%1: a question outside the table of questions (AskQuestion)")
                            .arg(where(it.next().capturedStart()));
    }

    static const QRegularExpression icons(
        QStringLiteral("ResourceEntryPath\\(\\s*\"(\\w+)\"\\s*,\\s*(\\d+)\\s*,\\s*\"(\\w+)\""));
    for (auto it = icons.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        const QString path =
            QStringLiteral("%1/%2/%3.%4")
                .arg(ToQString(library.resources.GetRoot()), m.captured(1), m.captured(2), m.captured(3));
        if (!QFile::exists(path))
            problems << QStringLiteral("%1: %2/%3.%4 missing")
                            .arg(where(m.capturedStart()), m.captured(1), m.captured(2), m.captured(3));
    }

    // Classes whose base takes their template as its last argument, declared
    // here or in the companion header.
    static const QRegularExpression classTemplate(
        QStringLiteral("\\bclass\\s+(C\\w+)\\s*(?:final\\s*)?:\\s*public\\s+\\w*(?:Page|Dlg|Dialog)<[^<>{;]*,\\s*(\\d+)\\s*>"));
    std::map<QString, int> classTemplates;
    for (auto it = classTemplate.globalMatch(code + QLatin1Char('\n') + companionCode); it.hasNext();) {
        const auto m = it.next();
        classTemplates[m.captured(1)] = m.captured(2).toInt();
    }

    // Templates and controls in the order in which they appear.
    static const QRegularExpression uses(
        QStringLiteral("\\bCDialog\\(\\s*(\\d+)|TemplateId\\s*=\\s*(\\d+)"
                       "|\\b(DDX_Text|DDX_Check|DDX_Radio|DDX_CBIndex|DDV_MaxChars)\\(\\s*\\w+\\s*,\\s*(\\d+)"
                       "|\\bControl<\\s*(\\w+)\\s*>\\(\\s*(\\d+)\\s*\\)"
                       "|\\b(GetDlgItem|OnCommand|ClickControl)\\(\\s*(\\d+)"
                       "|\\bclass\\s+(C\\w+)|\\b(C\\w+)::"));
    int currentTemplate = 0;
    for (auto it = uses.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        const QString className = m.captured(9).isEmpty() ? m.captured(10) : m.captured(9);
        if (!className.isEmpty()) {
            const auto known = classTemplates.find(className);
            if (known != classTemplates.end())
                currentTemplate = known->second;
            continue;
        }
        const QString at = where(m.capturedStart());
        const QString templateText = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        if (!templateText.isEmpty()) {
            currentTemplate = templateText.toInt();
            if (!library.templates.count(currentTemplate))
                problems << QStringLiteral("%1: dialog template %2 missing").arg(at).arg(currentTemplate);
            continue;
        }
        QString use, kind;
        int id = 0;
        if (!m.captured(3).isEmpty()) {
            use = m.captured(3);
            id = m.captured(4).toInt();
        } else if (!m.captured(5).isEmpty()) {
            use = "Control";
            kind = m.captured(5);
            id = m.captured(6).toInt();
        } else {
            use = m.captured(7);
            id = m.captured(8).toInt();
        }
        if (currentTemplate == 0) {
            problems << QStringLiteral("%1: control %2 used without a template above it").arg(at).arg(id);
            continue;
        }
        auto found = library.templates.find(currentTemplate);
        if (found == library.templates.end())
            continue; // reported with the template
        const Controls& controls = found->second;
        // A radio group counts its buttons from the first id on.
        auto control = controls.find(id);
        if (control == controls.end()) {
            problems
                << QStringLiteral("%1: dialog %2 has no control %3").arg(at).arg(currentTemplate).arg(id);
            continue;
        }
        const QStringList accepted = AcceptedKinds(use, kind);
        if (!accepted.isEmpty() && !accepted.contains(control->second))
            problems << QStringLiteral("%1: control %2 of dialog %3 is a %4, %5 needs %6")
                            .arg(at)
                            .arg(id)
                            .arg(currentTemplate)
                            .arg(control->second, use, accepted.join(" or "));
    }
    return problems;
}

QString ReadText(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

} // namespace

TEST(ResourceLint, EveryIdTheCodeUsesExists)
{
    Library library(QStringLiteral(RESOURCE_LIBRARY));
    QStringList problems = library.problems;
    int files = 0;
    for (const char* folder : {"Main", "Shared", "Views", "Reports", "Import"}) {
        QDirIterator it(QStringLiteral(SOURCE_ROOT "/") + folder, {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Tests use templates of their own.
            if (path.contains("/tests/"))
                continue;
            ++files;
            // A source may use the constants of its header and the other way.
            QString companion = path;
            companion = path.endsWith(".cpp") ? companion.replace(QRegularExpression("\\.cpp$"), ".h")
                                              : companion.replace(QRegularExpression("\\.h$"), ".cpp");
            problems << Lint(QDir(SOURCE_ROOT).relativeFilePath(path), ReadText(path), library,
                             QFile::exists(companion) ? StripComments(ReadText(companion)) : QString());
        }
    }
    EXPECT_GT(files, 0);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

// Every question of the table of questions is a text of the library that
// asks something.
TEST(ResourceLint, EveryQuestionOfTheTableIsATextThatAsks)
{
    Library library(QStringLiteral(RESOURCE_LIBRARY));
    ASSERT_TRUE(library.resources.IsLoaded()) << library.problems.join('\n').toStdString();
    for (const QuestionStyle& question : Questions()) {
        ASSERT_TRUE(library.resources.HasString(question.stringId)) << question.stringId;
        const QString text = ToQString(library.resources.GetString(question.stringId));
        EXPECT_TRUE(text.contains(QLatin1Char('?'))) << question.stringId << ": " << text.toStdString();
    }
}

namespace {

// An image of the library: "icons/315.png", "cursors/30978.png".
using ImageEntry = QString;

ImageEntry Entry(const QString& folder, int id)
{
    return QStringLiteral("%1/%2.png").arg(folder).arg(id);
}

// The images named in a source text (comments left out).
void CollectCodeImages(const QString& source, std::set<ImageEntry>& images)
{
    const QString code = StripComments(source);
    static const QRegularExpression named(QStringLiteral(
        "ResourceEntryPath\\(\\s*\"(icons|bitmaps|cursors)\"\\s*,\\s*(\\d+)"
        "|\\bLoadRes(Icon|Bitmap|ImageList|Cursor)\\(\\s*(\\d+)"
        "|\\bSetButtonIcon\\([^,;]*,\\s*(\\d+)"
        "|\\b\\w+(Icon|Bitmap|Cursor)Id\\s*=\\s*(\\d+)"));
    for (auto it = named.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            images.insert(Entry(m.captured(1), m.captured(2).toInt()));
        } else if (!m.captured(3).isEmpty()) {
            const QString kind = m.captured(3);
            const QString folder = kind == "Icon" ? "icons" : kind == "Cursor" ? "cursors" : "bitmaps";
            images.insert(Entry(folder, m.captured(4).toInt()));
        } else if (!m.captured(5).isEmpty()) {
            images.insert(Entry("icons", m.captured(5).toInt()));
        } else {
            const QString kind = m.captured(6);
            images.insert(Entry(kind == "Icon" ? "icons" : kind == "Cursor" ? "cursors" : "bitmaps",
                                m.captured(7).toInt()));
        }
    }
}

// Null when the library holds a visible image at the entry, else why not.
QString ImageProblem(const QString& root, const ImageEntry& entry)
{
    const QImage image(root + "/" + entry);
    if (image.isNull())
        return QStringLiteral("%1 is not an image of the library").arg(entry);
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) != 0)
                return {};
    return QStringLiteral("%1 is empty (every pixel transparent)").arg(entry);
}

} // namespace

TEST(ResourceImages, EveryImageIdNamedResolvesToAVisibleImage)
{
    Library library(QStringLiteral(RESOURCE_LIBRARY));
    ASSERT_TRUE(library.resources.IsLoaded()) << library.problems.join('\n').toStdString();
    const QString root = ToQString(library.resources.GetRoot());

    // The images the program's windows are specified with, whether or not
    // the code names them by a literal.
    std::set<ImageEntry> images;
    for (const int id : {128, 150, 151, 158, 161, 162, 165, 166, 315, 318, 327, 328, 333, 336, 338, 339, 340, 343,
                         345, 353, 375, 376})
        images.insert(Entry("icons", id));
    for (const int id : {342, 344, 346, 347, 348, 358, 359, 362, 363, 365, 367, 368})
        images.insert(Entry("bitmaps", id));
    for (const int id : {30978, 30980, 30981})
        images.insert(Entry("cursors", id));

    // The templates' button icons.
    QDirIterator templates(root + "/dialogs");
    while (templates.hasNext()) {
        QFile file(templates.next());
        file.open(QIODevice::ReadOnly);
        QXmlStreamReader xml(&file);
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("normaloff"))
                images.insert(xml.readElementText().mid(root.size() + 1));
    }
    // Images that menu entries name.
    static const QRegularExpression menuImage(QStringLiteral("\"(icon|bitmap)\"\\s*:\\s*(\\d+)"));
    QDirIterator menus(root + "/menus");
    while (menus.hasNext())
        for (auto it = menuImage.globalMatch(ReadText(menus.next())); it.hasNext();) {
            const auto m = it.next();
            images.insert(Entry(m.captured(1) == "icon" ? "icons" : "bitmaps", m.captured(2).toInt()));
        }
    // The code.
    for (const char* folder : {"Main", "Shared", "Views", "Reports", "Import"}) {
        QDirIterator it(QStringLiteral(SOURCE_ROOT "/") + folder, {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.contains("/tests/"))
                CollectCodeImages(ReadText(path), images);
        }
    }

    EXPECT_GE(images.size(), 37u);
    for (const ImageEntry& entry : images) {
        const QString problem = ImageProblem(root, entry);
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }
}

TEST(ResourceImages, TheCheckFindsTheImagesTheCodeNamesAndTellsAMissingOne)
{
    std::set<ImageEntry> images;
    CollectCodeImages(QStringLiteral("QIcon a = LoadResIcon(336);\n"
                                     "// LoadResIcon(999) in a comment does not count\n"
                                     "static constexpr int ZoomCursorId = 30978;\n"
                                     "const auto list = LoadResImageList(342, 16);\n"
                                     "SetButtonIcon(Control<QAbstractButton>(1044), 343);\n"
                                     "QImage b(ResourceEntryPath(\"bitmaps\", 367, \"png\"));\n"
                                     "constexpr int kBarBitmapId = 358;\n"
                                     "static constexpr int IconId = 1249; // a control\n"),
                      images);
    EXPECT_EQ(images, (std::set<ImageEntry>{"icons/336.png", "cursors/30978.png", "bitmaps/342.png",
                                            "icons/343.png", "bitmaps/367.png", "bitmaps/358.png"}));

    Library library(QStringLiteral(RESOURCE_LIBRARY));
    ASSERT_TRUE(library.resources.IsLoaded());
    const QString root = ToQString(library.resources.GetRoot());
    EXPECT_EQ(ImageProblem(root, "icons/336.png"), QString());
    EXPECT_EQ(ImageProblem(root, "icons/9.png"), QStringLiteral("icons/9.png is not an image of the library"));
}

TEST(ResourceLint, FindsEveryKindOfFaultInAFixture)
{
    Library library(QStringLiteral(TEST_RCC));
    ASSERT_TRUE(library.problems.size() <= 2)
        << library.problems.join('\n').toStdString(); // the fixture's bad lines
    const QStringList problems = Lint("LintFixture.cpp", ReadText("data/LintFixture.cpp.txt"), library);
    const QStringList expected{
        "LintFixture.cpp:5: dialog 900 has no control 1999",
        "LintFixture.cpp:14: control 1001 of dialog 900 is a QLineEdit, DDX_Check needs QCheckBox",
        "LintFixture.cpp:21: string 5555 missing",
        "LintFixture.cpp:23: control 1006 of dialog 900 is a QComboBox, Control needs QLineEdit",
        "LintFixture.cpp:25: dialog template 902 missing",
        "LintFixture.cpp:28: string 6666 missing",
        "LintFixture.cpp:35: string 7777 missing",
        "LintFixture.cpp:37: string 7778 missing",
        "LintFixture.cpp:39: string 109 missing",
        "LintFixture.cpp:50: dialog template 902 missing",
        "LintFixture.cpp:54: control 1001 of dialog 900 is a QLineEdit, DDX_Check needs QCheckBox",
        "LintFixture.cpp:56: a question outside the table of questions (AskQuestion)",
        "LintFixture.cpp:57: string 8888 missing",
    };
    QStringList sorted = problems;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.section(':', 1, 1).toInt() < b.section(':', 1, 1).toInt();
    });
    EXPECT_EQ(sorted, expected) << problems.join('\n').toStdString();
}

// Every menu of the library as the program loads it: the entries of one menu
// (and of each of its submenus) have access keys of their own, so that Alt
// with a letter runs an entry instead of only moving the highlight.
TEST(ResourceMenus, EachEntryOfAMenuHasAKeyOfItsOwn)
{
    static int argc = 1;
    static char name[] = "vm_resources_tests";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    CResourceLibrary library;
    ASSERT_TRUE(library.Load(FromQString(QStringLiteral(RESOURCE_LIBRARY))));
    SetCurrentResources(&library);
    int menus = 0;
    QDirIterator files(ToQString(library.GetRoot()) + "/menus", {"*.json"}, QDir::Files);
    while (files.hasNext()) {
        const int id = QFileInfo(files.next()).completeBaseName().toInt();
        const std::unique_ptr<QMenu> menu = qmt_controls::LoadMenuResource(id);
        ASSERT_NE(menu, nullptr) << id;
        EXPECT_EQ(SharedAccessKeys(*menu, QStringLiteral("menu %1").arg(id)), "");
        ++menus;
    }
    SetCurrentResources(nullptr);
    EXPECT_GE(menus, 1);
}
