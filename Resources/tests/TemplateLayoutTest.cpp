// Every dialog template of the resource library, built as the program builds
// it and shown offscreen at the application's font and at 1.25 times that
// font: no text wider than its control, no date or time edit narrower than
// its longest text, no two controls on top of each
// other, no control at the dialog's edge (see TemplateLayoutCheck.h). The
// check's own test runs it over planted faults.

#include "TemplateLayoutCheck.h"

#include <ControlHelpers.h>
#include <QAbstractButton>
#include <QDirIterator>
#include <QIcon>
#include <QToolButton>
#include <QFileInfo>
#include <QResource>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <gtest/gtest.h>
#include <map>

using namespace qmt_platform;

namespace {

// QApplication has to exist before the first font or widget, so each test calls this before
// anything else. The local static builds it on the first call and later calls return the same
// object, whichever test runs first; it is never deleted.
QApplication& App()
{
    // QApplication takes argc by reference and goes on using it and argv for its whole life, so
    // both are static too.
    static int argc = 1;
    static char name[] = "vm_template_layout_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* made = new QApplication(argc, argv);
        // Done within the initialiser, so the classes are registered once and before a test can
        // build a dialog.
        qmt_controls::RegisterControlClasses();
        return made;
    }();
    return *app;
}

// The fixture's templates, registered under a root of their own.
class CFixtureModule final : public qmt_app_api::IResourceModule
{
public:
    const char16_t* GetString(int) override { return u""; }
    // The leading colon makes this a Qt resource path, so the dialogs folder below it can be
    // listed only while the fixture's resource file is registered.
    const char16_t* GetRoot() override { return u":/layoutfixture"; }
    int Reserved() override { return 0; }
};

// Whether the template's outer layout sets its own margins.
bool OwnMargins(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    bool own = false;
    // The converted text is dropped; only the flag is wanted, so the units given here have no
    // effect on the answer.
    TemplateInPixels(file.readAll(), CDialogUnits(6, 13), &own);
    return own;
}

// The problems of every template under the module's root, at the current
// application font, as "<id>: problem".
QStringList CheckAllTemplates(qmt_app_api::IResourceModule& module, const QString& label)
{
    QStringList problems;
    // Sorted by number, so the problems come in the same order however the folder is listed. A
    // file whose base name is not a whole number is skipped.
    std::map<int, QString> templates;
    QDirIterator it(QString::fromUtf16(module.GetRoot()) + QStringLiteral("/dialogs"));
    while (it.hasNext()) {
        const QString path = it.next();
        bool ok = false;
        const int id = QFileInfo(path).completeBaseName().toInt(&ok);
        if (ok)
            templates[id] = path;
    }
    for (const auto& [id, path] : templates) {
        // CheckTemplate gets neither the module nor the path, only the number, which is why the
        // callers make the same module the current resources before they come here.
        for (const QString& problem : layout_check::CheckTemplate(id, OwnMargins(path)))
            problems << QStringLiteral("%1 %2: %3").arg(label).arg(id).arg(problem);
    }
    return problems;
}

// Runs the body with the application font scaled, then restores it.
template <typename Body> QStringList AtScale(double scale, Body&& body)
{
    // Kept unscaled for the way back: each call then starts from the same font, so 10 points
    // become 10 and then 12.5, and the next test finds the font unchanged.
    const QFont original = QApplication::font();
    QFont scaled = original;
    scaled.setPointSizeF(original.pointSizeF() * scale);
    QApplication::setFont(scaled);
    // The label reads "at 1x" or "at 1.25x", and a problem line therefore "at 1.25x 961: ...".
    QStringList problems = body(QStringLiteral("at %1x").arg(scale));
    QApplication::setFont(original);
    return problems;
}

} // namespace

TEST(TemplateLayout, EveryTemplateFitsItsTextsAtTwoFontSizes)
{
    App();
    CResourceLibrary library;
    std::u16string error;
    // ASSERT leaves the test at once; without the library there would be no template to check.
    ASSERT_TRUE(library.Load(FromQString(QStringLiteral(RESOURCE_LIBRARY)), &error)) << ToQString(error).toStdString();
    SetCurrentResources(&library);
    QStringList problems;
    int templates = 0;
    for (double scale : {1.0, 1.25}) {
        problems << AtScale(scale, [&](const QString& label) {
            QDirIterator it(ToQString(library.GetRoot()) + QStringLiteral("/dialogs"));
            while (it.hasNext()) {
                it.next();
                // Counts files in both rounds, so 60 files give 120. The bound below catches an
                // empty or wrong folder, for which the list of problems would be empty as well.
                ++templates;
            }
            return CheckAllTemplates(library, label);
        });
    }
    // The library is a local variable, so it must stop being the current one before the test
    // returns.
    SetCurrentResources(nullptr);
    EXPECT_GT(templates, 100);
    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " problems:\n" << problems.join('\n').toStdString();
}

// Every calendar button beside a date edit shows icon 333 and nothing else,
// as a tool button with its tool tip: one look in every dialog.
TEST(TemplateLayout, CalendarButtonsShowTheCalendarIcon)
{
    App();
    CResourceLibrary library;
    std::u16string error;
    ASSERT_TRUE(library.Load(FromQString(QStringLiteral(RESOURCE_LIBRARY)), &error)) << ToQString(error).toStdString();
    SetCurrentResources(&library);
    // Brought to the same size and format as the button icons further down, because the two are
    // compared pixel by pixel with QImage's ==.
    const QImage calendar =
        QIcon(ResourceEntryPath("icons", 333, "png")).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(calendar.isNull());
    struct Case
    {
        int templateId;
        std::vector<int> buttons;
    };
    // Template number, then the control numbers of its calendar buttons. A dialog that gains or
    // loses such a button needs its line here changed.
    const Case cases[] = {
        {154, {1014}},   {331, {1014}},   {371, {1063, 1067}},   {379, {1063, 1067}},   {1008, {1063, 1067}},
        {1018, {1014}},  {1436, {1063, 1067}}, {1437, {1063, 1067}}, {1439, {1014}},    {1447, {1014}},
        {1449, {1063, 1067}}, {1450, {1014}}, {1454, {1063, 1067}}, {1462, {1063, 1067}}, {1464, {1014}},
        {1473, {1063, 1067}}, {1477, {1063, 1067}}, {1486, {1063, 1067}}, {1492, {1014}},
        {30907, {1358, 1359, 1070, 1073}}, {30910, {1063, 1067}}, {30912, {1063, 1067}},
        {30914, {1063, 1067}}, {30915, {1014}}, {30916, {1063, 1067}}, {30917, {1063, 1067}},
        {30919, {1063, 1067}}, {30920, {1063, 1067}}, {30924, {1063, 1067}},
    };
    std::map<int, std::vector<int>> listed;
    for (const Case& c : cases)
        listed[c.templateId] = c.buttons;
    // Every template: the listed buttons are calendar buttons, and no other
    // button shows the calendar icon or calls itself a calendar.
    QDirIterator it(ToQString(library.GetRoot()) + QStringLiteral("/dialogs"));
    int checked = 0;
    while (it.hasNext()) {
        bool ok = false;
        const int id = QFileInfo(it.next()).completeBaseName().toInt(&ok);
        if (!ok)
            continue;
        CDialog dialog(id);
        ASSERT_TRUE(dialog.HasTemplate()) << id;
        // A template without an entry gets an empty list, so none of its buttons may look like a
        // calendar button.
        const std::vector<int> expected = listed.count(id) != 0 ? listed[id] : std::vector<int>{};
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            const int control = CDialog::ControlId(button);
            const bool isListed = std::find(expected.begin(), expected.end(), control) != expected.end();
            const bool showsCalendar =
                !button->icon().isNull() &&
                button->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32) == calendar;
            const bool namedCalendar = button->toolTip() == QStringLiteral("Calendar");
            // Either sign alone, the icon or the tool tip, is enough to report a button that the
            // table lacks.
            if (!isListed) {
                EXPECT_FALSE(showsCalendar || namedCalendar) << id << ": button " << control << " is not listed";
                continue;
            }
            // Counts listed buttons really met. The loop only sees what exists, so a listed button
            // or template that has gone shows up only in the comparison with the table's total
            // below.
            ++checked;
            EXPECT_TRUE(showsCalendar) << id << ": button " << control << " lacks icon 333";
            EXPECT_NE(qobject_cast<QToolButton*>(button), nullptr) << id << ": button " << control;
            EXPECT_TRUE(button->text().isEmpty()) << id << ": button " << control << " shows \""
                                                  << button->text().toStdString() << "\"";
            EXPECT_TRUE(namedCalendar) << id << ": button " << control << " has no tool tip";
        }
    }
    int listedButtons = 0;
    for (const Case& c : cases)
        listedButtons += static_cast<int>(c.buttons.size());
    EXPECT_EQ(checked, listedButtons) << "a listed button is missing from its template";
    SetCurrentResources(nullptr);
}

TEST(TemplateLayout, FindsThePlantedFaults)
{
    App();
    // Comes first, since the fixture's root does not exist until its resource file is registered.
    ASSERT_TRUE(QResource::registerResource(QStringLiteral(LAYOUT_FIXTURE_RCC)));
    CFixtureModule module;
    SetCurrentResources(&module);
    QStringList problems;
    for (double scale : {1.0, 1.25})
        problems << AtScale(scale, [&](const QString& label) { return CheckAllTemplates(module, label); });
    // The module is taken out of use before the resources it points to are unregistered; the
    // problems are strings and outlive both.
    SetCurrentResources(nullptr);
    QResource::unregisterResource(QStringLiteral(LAYOUT_FIXTURE_RCC));

    // Each planted fault is found at both sizes; the sound templates pass.
    const auto count = [&](const QString& text) {
        // Counts problem lines that contain the text, so a fault found once at each of the two
        // scales gives 2.
        return static_cast<int>(problems.filter(text).size());
    };
    EXPECT_EQ(count(QStringLiteral("960:")), 0) << problems.join('\n').toStdString();
    EXPECT_EQ(count(QStringLiteral("965:")), 0) << problems.join('\n').toStdString();
    EXPECT_EQ(count(QStringLiteral("961: QLabel \"id1001\" is")), 2);
    EXPECT_EQ(count(QStringLiteral("961: QPushButton \"id1002\" is")), 2);
    EXPECT_EQ(count(QStringLiteral("962: QLineEdit \"id1001\" overlaps QComboBox \"id1002\"")), 2);
    EXPECT_EQ(count(QStringLiteral("963: QPushButton \"id1\" is")), 2);
    EXPECT_EQ(count(QStringLiteral("from the dialog's edge")), 2);
    EXPECT_EQ(count(QStringLiteral("964: QTreeWidget \"id1001\": column \"Wednesday and Thursday\"")), 2);
    EXPECT_EQ(count(QStringLiteral("966: CVM6DateEdit \"id1001\" shows")), 2);
    EXPECT_EQ(count(QStringLiteral("966: CVM6TimeEdit \"id1002\" shows")), 2);
    // The date edit that is wide enough, beside two edits that are not: the check must tell them
    // apart within one template.
    EXPECT_EQ(count(QStringLiteral("966: CVM6DateEdit \"id1003\"")), 0);
    // Eight patterns above expect two lines each, which makes 16, but the one for the edge names
    // no template and falls on lines that another pattern counts too. The total of 14 leaves no
    // room for an unexpected problem.
    EXPECT_EQ(problems.size(), 14) << problems.join('\n').toStdString();
}

TEST(DialogUnits, SizesFollowTheFont)
{
    App();
    // A horizontal unit is a quarter of the character width and a vertical one an eighth of its
    // height: 7 units across are 7 * 8 / 4 = 14 pixels, and 32 pixels down are 32 * 8 / 16 = 16
    // units.
    const CDialogUnits units(8, 16);
    EXPECT_EQ(units.ToPixelsX(4), 8);
    EXPECT_EQ(units.ToPixelsY(8), 16);
    EXPECT_EQ(units.ToPixelsX(7), 14);
    EXPECT_EQ(units.FromPixelsX(14), 7);
    EXPECT_EQ(units.FromPixelsY(32), 16);
    // Sizes, margins and spacings turn into pixels; "no limit" stays.
    const QByteArray ui = "<ui><widget class=\"QWidget\" name=\"D\">"
                          "<property name=\"geometry\"><rect><x>0</x><y>0</y><width>100</width><height>40</height></rect></property>"
                          "<layout class=\"QVBoxLayout\" name=\"l\"><property name=\"leftMargin\"><number>2</number></property>"
                          "<item><widget class=\"QLabel\" name=\"id1\"><property name=\"maximumSize\"><size><width>16777215</width>"
                          "<height>8</height></size></property><property name=\"text\"><string>12</string></property></widget></item>"
                          "</layout></widget></ui>";
    // Starts as false, so that true proves the conversion set it; the left margin alone is enough
    // for that.
    bool own = false;
    const QString converted = QString::fromUtf8(TemplateInPixels(ui, units, &own));
    EXPECT_TRUE(own);
    EXPECT_TRUE(converted.contains(QStringLiteral("<width>200</width><height>80</height>"))) << converted.toStdString();
    EXPECT_TRUE(converted.contains(QStringLiteral("<number>4</number>"))) << converted.toStdString();
    // 16777215 is Qt's largest widget size and means no limit; doubling it would make it an
    // ordinary, invalid size, while the height of 8 beside it does become 16.
    EXPECT_TRUE(converted.contains(QStringLiteral("<width>16777215</width><height>16</height>")))
        << converted.toStdString();
    // A number in a text is not a size: converted by mistake it would read 24 here.
    EXPECT_TRUE(converted.contains(QStringLiteral("<string>12</string>"))) << converted.toStdString();
}
