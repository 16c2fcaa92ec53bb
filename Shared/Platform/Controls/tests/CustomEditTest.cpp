#include "CustomEdit.h"

#include "ControlsTestSupport.h"
#include "DateTimeEdits.h"
#include "Dialog.h"
#include "NumericEdits.h"
#include "QtText.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <type_traits>

namespace {

// Digits only, counting the beeps.
class CDigitEdit : public CCustomEdit
{
public:
    int beeps = 0;

protected:
    bool IsValidChar(char16_t character, int, Qt::KeyboardModifiers) override
    {
        return character >= u'0' && character <= u'9';
    }
    void Beep() override { ++beeps; }
};

TEST(CustomEdit, RefusedCharactersBeepAndLeaveTheText)
{
    ControlsApp();
    CDigitEdit edit;
    QTest::keyClicks(&edit, QStringLiteral("1a2"));
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    EXPECT_EQ(edit.beeps, 1);
    QTest::keyClick(&edit, Qt::Key_Backspace); // control keys are not tested
    EXPECT_EQ(edit.text(), QStringLiteral("1"));
    EXPECT_EQ(edit.beeps, 1);
    // A key that types several characters, or one as a surrogate pair, is
    // refused when any of them is.
    const struct
    {
        QString typed;
        QString after;
        int beeps;
    } keys[] = {
        {QStringLiteral("2a"), QStringLiteral("1"), 2},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), QStringLiteral("1"), 3}, // U+1F600
        {QStringLiteral("23"), QStringLiteral("123"), 3},
    };
    for (const auto& key : keys) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key.typed);
        QApplication::sendEvent(&edit, &press);
        EXPECT_EQ(edit.text(), key.after) << key.typed.toStdString();
        EXPECT_EQ(edit.beeps, key.beeps) << key.typed.toStdString();
    }
}

// One custom edit of each kind, with a blank value that is not 0: how the
// blank text reads, as the text the edit would show for it.
struct CBlankEditKind
{
    const char* name;
    std::function<CCustomEdit*(QWidget* parent, bool blankAllowed)> make;
    std::function<QString(CCustomEdit&)> read;
    // A blank that is not allowed reads as the blank value and shows it once
    // validated; a blank that is allowed reads as this and stays blank.
    QString blankValue;
    QString allowedRead;
};

template <typename Edit> Edit& As(CCustomEdit& edit)
{
    return dynamic_cast<Edit&>(edit);
}

// The maker of an edit of the kind with the blank value (and the duration
// edit's mode).
template <typename Edit, typename Value>
std::function<CCustomEdit*(QWidget*, bool)> EditMaker(Value blankValue, bool decimalMode = true)
{
    return [blankValue, decimalMode](QWidget* parent, bool allowed) {
        auto* edit = new Edit(parent);
        edit->m_blankValue = blankValue;
        edit->m_blankAllowed = allowed;
        if constexpr (std::is_same_v<Edit, CDurationEdit>)
            edit->m_decimalMode = decimalMode;
        return edit;
    };
}

std::vector<CBlankEditKind> BlankEditKinds()
{
    const auto decimal = [](double value) { return QString::number(value); };
    return {
        {"integer", EditMaker<CIntEdit>(8),
         [](CCustomEdit& edit) { return QString::number(As<CIntEdit>(edit).GetValue()); }, "8", "0"},
        {"decimal", EditMaker<CDoubleEdit>(2.5),
         [decimal](CCustomEdit& edit) { return decimal(As<CDoubleEdit>(edit).GetValue()); }, "2.5", "0"},
        {"duration in hours", EditMaker<CDurationEdit>(7.5),
         [decimal](CCustomEdit& edit) { return decimal(As<CDurationEdit>(edit).GetValue()); }, "7.5", "0"},
        {"duration in hours and minutes", EditMaker<CDurationEdit>(7.5, false),
         [](CCustomEdit& edit) {
             return qmt_platform::ToQString(
                 qmt_controls::FormatHoursMinutes(As<CDurationEdit>(edit).GetValue()));
         },
         "7:30", "0:00"},
        {"date", EditMaker<CDateEdit>(DateToDayNumber(5, 15, 2024)),
         [](CCustomEdit& edit) {
             return qmt_platform::ToQString(FormatDate(As<CDateEdit>(edit).GetDate(), u"Y-m-d"));
         },
         "2024-05-15", ""},
        {"time", EditMaker<CTimeEdit>(qmt_controls::MakeTime(7 * 60 + 15)),
         [](CCustomEdit& edit) {
             return qmt_platform::ToQString(As<CTimeEdit>(edit).GetTime().Format(u"H:i"));
         },
         "07:15", ""},
    };
}

// White space alone is blank however it got into the edit: a blank that is
// not allowed reads and becomes the blank value, one that is allowed reads
// as nothing and is left as it is.
TEST(CustomEdit, BlanksTypedPastedOrSetAreBlankInEveryEdit)
{
    ControlsApp();
    const struct
    {
        const char* how;
        std::function<void(CCustomEdit&, const QString&)> enter;
    } ways[] = {
        {"set", [](CCustomEdit& edit, const QString& text) { edit.setText(text); }},
        {"typed",
         [](CCustomEdit& edit, const QString& text) {
             edit.clear();
             QTest::keyClicks(&edit, text);
         }},
        {"pasted",
         [](CCustomEdit& edit, const QString& text) {
             edit.clear();
             QApplication::clipboard()->setText(text);
             QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
             EXPECT_EQ(edit.text(), text) << "the clipboard keys are not filtered";
         }},
    };
    for (const CBlankEditKind& kind : BlankEditKinds()) {
        for (const bool allowed : {false, true}) {
            for (const auto& way : ways) {
                for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral(" \t ")}) {
                    if (blank.isEmpty() && std::string(way.how) != "set")
                        continue;
                    const std::string what = std::string(kind.name) + (allowed ? ", blank allowed, " : ", ") +
                                             way.how + " \"" + blank.toStdString() + "\"";
                    QWidget window;
                    CCustomEdit* edit = kind.make(&window, allowed);
                    way.enter(*edit, blank);
                    const QString entered = edit->text();
                    EXPECT_TRUE(entered.trimmed().isEmpty()) << what;
                    EXPECT_EQ(kind.read(*edit), allowed ? kind.allowedRead : kind.blankValue) << what;
                    EXPECT_EQ(edit->Validate(), allowed) << what;
                    EXPECT_EQ(edit->text(), allowed ? entered : kind.blankValue) << what;
                }
            }
        }
    }
}

// Every loss of the focus validates and then tells the parent dialog, also
// when the text was valid and did not change; an edit without a dialog
// tells nobody.
TEST(CustomEdit, EveryLossOfFocusTellsTheParentDialog)
{
    ControlsApp();
    for (const CBlankEditKind& kind : BlankEditKinds()) {
        CDialog dialog(9999); // no template: an empty dialog
        CCustomEdit* edit = kind.make(&dialog, false);
        edit->setObjectName(QStringLiteral("id1500"));
        int notices = 0;
        QString shownAtNotice;
        dialog.OnCommand(1500, CEN_VALIDATED, [&] {
            ++notices;
            shownAtNotice = edit->text();
        });
        edit->setText(QStringLiteral("  "));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
        EXPECT_EQ(notices, 1) << kind.name;
        EXPECT_EQ(shownAtNotice, kind.blankValue) << kind.name << ": validated before the notice";
        QApplication::sendEvent(edit, &out); // valid and unchanged
        QApplication::sendEvent(edit, &out);
        EXPECT_EQ(notices, 3) << kind.name;
        EXPECT_EQ(edit->text(), kind.blankValue) << kind.name;

        QWidget plain; // no dialog above it
        CCustomEdit* orphan = kind.make(&plain, false);
        orphan->setObjectName(QStringLiteral("id1500"));
        QApplication::sendEvent(orphan, &out);
        EXPECT_EQ(orphan->text(), kind.blankValue) << kind.name;
        EXPECT_EQ(notices, 3) << kind.name;
    }
}

} // namespace
