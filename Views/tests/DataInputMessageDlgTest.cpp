// The data-input message dialog and the existing-item question, run through
// scripts in place of the planner.
#include "DataEntryTestSupport.h"

#include <CustomListCtrl.h>
#include <DataInputMessageDlg.h>
#include <Dialog.h>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <cstdlib>

using qmt_platform::CModalScript;

namespace {

// Drives two modal dialogs without a user. A CModalScript holds callbacks that receive the open
// dialog, check or operate its controls, and return the code with which Run() or DoModal() ends.
// The script therefore has to exist before the dialog is run. The list message comes in an error
// and a question form, both built by one helper, while the existing-item question is tested for
// its end codes and its geometry.
DataInputMessage ShiftTypeList(bool error)
{
    DataInputMessage message;
    message.error = error;
    message.textId = error ? 28720 : 28730;
    message.questionId = error ? 0 : 28731;
    message.columns = {{28700, 0}, {28701, 2}, {28702, 0}, {28703, 0}};
    // The second row has two cells for four columns, so the list has to fill the missing ones
    // itself.
    message.rows = {{u"Early", u"2024-01-06", u"Saturday", u"Not valid"}, {u"Early", u"2024-01-07"}};
    return message;
}

} // namespace

TEST(DataInputMessageDlg, ListWithHiddenFirstColumnAndShortRows)
{
    qmt_rest::test::EnsureApplication();
    CSettings settings;
    const DataInputMessage message = ShiftTypeList(false);
    // The script is declared ahead of the dialog so that it is in place when Run() opens the
    // window.
    CModalScript script({[](CDialog& dialog) {
        auto* list = dialog.Control<CCustomListCtrl>(1019);
        EXPECT_NE(list, nullptr);
        // EXPECT does not stop the callback, and ASSERT cannot be used in a lambda that returns a
        // value. Returning 2 avoids the null pointer and also fails the check that Run() gives 1.
        if (list == nullptr)
            return 2;
        // Four message columns plus the zero-width column 0 make five, so a cell's list column is
        // its message index plus one: "Saturday" is cell 2 of its row and is read from column 3.
        EXPECT_EQ(list->GetColumnCount(), 5);
        EXPECT_EQ(list->columnWidth(0), 0) << "the texts start at the left edge";
        EXPECT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("Early"));
        EXPECT_EQ(list->GetItemText(0, 3), QStringLiteral("Saturday"));
        EXPECT_EQ(list->GetItemText(1, 3), QString()) << "a short row leaves the rest empty";
        EXPECT_GT(list->columnWidth(1), 0);
        auto* question = dialog.Control<QLabel>(1246);
        EXPECT_TRUE(question != nullptr && !question->text().isEmpty());
        return 1;
    }});
    CDataInputMessageDlg dialog(message, &settings);
    EXPECT_EQ(dialog.Run(), 1);
    // Without this check, a callback that was not run would leave its expectations silently
    // untested.
    EXPECT_EQ(script.Remaining(), 0u);
}

TEST(DataInputMessageDlg, ErrorAndQuestionKeepTheirOwnSizes)
{
    qmt_rest::test::EnsureApplication();
    CSettings settings;
    const DataInputMessage error = ShiftTypeList(true);
    // The callbacks are used in order: the first serves the error dialog, the second the question
    // dialog.
    CModalScript script({[](CDialog& dialog) {
                             EXPECT_EQ(dialog.GetTemplateId(), 1485);
                             EXPECT_EQ(dialog.GetDlgItem(1246), nullptr) << "no question in the error form";
                             // The changed size makes the value stored for the error form differ
                             // from the question's, which the last comparisons depend on.
                             dialog.resize(dialog.width() + 120, dialog.height() + 60);
                             return 1;
                         },
                         [](CDialog& dialog) {
                             EXPECT_EQ(dialog.GetTemplateId(), 377);
                             return 2;
                         }});
    CDataInputMessageDlg errorDialog(error, &settings);
    errorDialog.Run();
    // errorDialog is still alive here, so the size has to be stored by the time Run() returns, not
    // in the destructor.
    const std::u16string errorSize =
        settings.GetSetting("DataInputMessageDlgErrorLastSize", true)->GetString(u"");
    EXPECT_FALSE(errorSize.empty());
    // This has to be checked before the question dialog runs, as that run stores its own size.
    EXPECT_FALSE(settings.Exists("DataInputMessageDlgQuestionLastSize", true));

    const DataInputMessage question = ShiftTypeList(false);
    CDataInputMessageDlg questionDialog(question, &settings);
    EXPECT_EQ(questionDialog.Run(), 2);
    EXPECT_NE(settings.GetSetting("DataInputMessageDlgQuestionLastSize", true)->GetString(u""), errorSize);
    EXPECT_EQ(settings.GetSetting("DataInputMessageDlgErrorLastSize", true)->GetString(u""), errorSize);
}

TEST(DataInputMessageDlg, ExistingItemQuestionEndCodes)
{
    qmt_rest::test::EnsureApplication();
    const struct
    {
        int button;
        int endCode;
    } cases[] = {{1032, kExistingItemsKeep}, {1021, kExistingItemsReplace}, {1243, kExistingItemsCancel}};
    for (const auto& c : cases) {
        CModalScript script({[&](CDialog& dialog) {
            // Keep and replace carry the resource library's icons after
            // their prefixed text.
            for (const int id : {1032, 1021}) {
                auto* button = dialog.Control<QPushButton>(id);
                EXPECT_TRUE(button != nullptr && !button->icon().isNull()) << id;
                EXPECT_TRUE(button != nullptr && button->text().startsWith(QStringLiteral("   "))) << id;
            }
            // The callback hands back the end code set by the click, so DoModal() reports what the
            // button did and not a value chosen by the script.
            EXPECT_TRUE(dialog.ClickControl(c.button)) << c.button;
            return dialog.GetEndCode();
        }});
        CDataInputExistingItemHandlingDlg dialog;
        EXPECT_EQ(dialog.DoModal(), c.endCode) << c.button;
    }
    // Esc is cancel as well.
    CModalScript script({[](CDialog& dialog) {
        // QDialog calls reject() when Esc is pressed, so this call stands in for the key.
        QDialog& window = dialog;
        window.reject();
        return dialog.GetEndCode();
    }});
    CDataInputExistingItemHandlingDlg dialog;
    EXPECT_EQ(dialog.DoModal(), kExistingItemsCancel);
}

// The question reads like a message box: the whole question icon at the
// top left, the text right beside it, the buttons along the bottom right.
TEST(DataInputMessageDlg, ExistingItemQuestionIsLaidOutLikeAMessageBox)
{
    qmt_rest::test::EnsureApplication();
    for (const qreal scale : {1.0, 1.25}) {
        QFont font = QApplication::font();
        // The font applies to the whole application. Putting it back after each pass keeps the
        // 1.25 from building on an earlier scale and leaves later tests unaffected.
        const QFont before = font;
        font.setPointSizeF(font.pointSizeF() * scale);
        QApplication::setFont(font);
        CModalScript script({[&](CDialog& dialog) {
            // The layout has to be carried out before positions and sizes are read.
            dialog.show();
            QApplication::processEvents();
            auto* icon = dialog.Control<QLabel>(1244);
            auto* text = dialog.findChild<QLabel*>(QStringLiteral("text"));
            EXPECT_TRUE(icon != nullptr && text != nullptr);
            if (icon == nullptr || text == nullptr)
                return 2;
            // Where the label draws its pixmap and its text's lines, in the
            // dialog's coordinates.
            const auto drawn = [&dialog](QLabel* label, const QSize& size) {
                const QRect inside = label->contentsRect();
                // The width is limited to the label's, but the height is left practically
                // unlimited. A pixmap 32 high in a label 20 high thus yields a rectangle 32 high,
                // which sticks out and fails the containment check.
                const QRect place =
                    QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                        size.boundedTo(QSize(inside.width(), 1 << 20)), inside);
                return QRect(label->mapTo(&dialog, place.topLeft()), place.size());
            };
            // Labels are measured in device-independent units: a pixmap 64 pixels wide at a ratio
            // of 2 counts as 32.
            const QSize pixmap = icon->pixmap().deviceIndependentSize().toSize();
            EXPECT_FALSE(pixmap.isEmpty());
            const QRect iconShown = drawn(icon, pixmap);
            const QRect iconRoom(icon->mapTo(&dialog, icon->contentsRect().topLeft()),
                                 icon->contentsRect().size());
            EXPECT_TRUE(iconRoom.contains(iconShown)) << scale << ": the icon is whole";
            const QRect textShown =
                drawn(text, QSize(text->contentsRect().width(), text->heightForWidth(text->width())));
            const int spacing = dialog.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
            // QRect::right() is the last column inside the rectangle. An icon ending at 31 and
            // text starting at 40 leave 40 - 31 - 1 = 8 free columns.
            const int gap = textShown.left() - iconShown.right() - 1;
            EXPECT_GE(gap, 0) << scale << ": no overlap";
            // A style may report -1 for this spacing, so 6 is the least value used and the limit
            // is at least 12.
            EXPECT_LE(gap, 2 * std::max(spacing, 6)) << scale << ": the text stands beside the icon";
            EXPECT_LE(std::abs(textShown.top() - iconShown.top()), text->fontMetrics().height())
                << scale << ": both start at the top";
            // The text is shown whole in its lines.
            EXPECT_GE(text->height(), text->heightForWidth(text->width())) << scale;
            auto* cancel = dialog.Control<QPushButton>(1243);
            EXPECT_TRUE(cancel != nullptr && cancel->geometry().top() > text->geometry().bottom()) << scale;
            // Pictures are saved only when the variable is set; the scale of 1.25 gives
            // existing-items-125.png.
            if (const char* folder = std::getenv("VM_SCREENSHOT_DIR"))
                dialog.grab().save(QString::fromLocal8Bit(folder) +
                                   QStringLiteral("/existing-items-%1.png").arg(int(scale * 100)));
            return kExistingItemsKeep;
        }});
        CDataInputExistingItemHandlingDlg dialog;
        EXPECT_EQ(dialog.DoModal(), kExistingItemsKeep);
        QApplication::setFont(before);
    }
}
