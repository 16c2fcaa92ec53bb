#include "CustomDragListBox.h"

#include "ControlsTestSupport.h"
#include "Dialog.h"

#include <QTest>
#include <gtest/gtest.h>
#include <string>

using namespace qmt_controls;

namespace {

// A list of the rows (item data: the row's first letter) in a dialog that
// counts the order-changed notifications.
struct ListInDialog
{
    explicit ListInDialog(const std::string& rows) : dialog(9999), list(new CCustomDragListBox(&dialog))
    {
        list->setObjectName(QStringLiteral("id1600"));
        list->setGeometry(0, 0, 200, 200);
        dialog.OnCommand(1600, DLN_ORDERCHANGED, [this] { ++notifications; });
        for (const char row : rows)
            list->AddString(QString(QChar(row)), qulonglong(row));
    }
    // The rows' texts, checked against their item data.
    std::string Rows() const
    {
        std::string rows;
        for (int i = 0; i < list->GetCount(); ++i) {
            const QString text = list->GetText(i);
            rows += text.isEmpty() ? '_' : char(text.at(0).unicode());
            EXPECT_EQ(list->GetItemData(i), text.isEmpty() ? 0u : qulonglong(text.at(0).unicode()));
        }
        return rows;
    }
    // The application comes first: the dialog is a widget.
    QApplication& app = ControlsApp();
    CDialog dialog;
    CCustomDragListBox* list;
    int notifications = 0;
};

TEST(CustomDragListBox, AltKeys)
{
    const struct
    {
        const char* rows;
        int selected;
        int key;
        const char* after;
        int selectedAfter;
        int notifications;
    } cases[] = {
        // Home and End exchange two rows; the rows between stay.
        {"ABCD", 2, Qt::Key_Home, "CBAD", 0, 1},
        {"ABCD", 1, Qt::Key_End, "ADCB", 3, 1},
        {"ABC", 0, Qt::Key_Home, "ABC", 0, 0},
        {"ABC", 2, Qt::Key_End, "ABC", 2, 0},
        {"ABC", 1, Qt::Key_Up, "BAC", 0, 1},
        {"ABC", 1, Qt::Key_Left, "BAC", 0, 1},
        {"ABC", 0, Qt::Key_Up, "ABC", 0, 0},
        {"ABC", 1, Qt::Key_Down, "ACB", 2, 1},
        {"ABC", 1, Qt::Key_Right, "ACB", 2, 1},
        {"ABC", 2, Qt::Key_Down, "ABC", 2, 0},
        // Without a selection only the list's own handling: the arrow
        // selects the first row, no order changes.
        {"ABC", -1, Qt::Key_Down, "ABC", 0, 0},
        {"", -1, Qt::Key_Home, "", -1, 0},
    };
    for (const auto& c : cases) {
        ListInDialog l(c.rows);
        l.list->SetCurSel(c.selected);
        QTest::keyClick(l.list, Qt::Key(c.key), Qt::AltModifier);
        EXPECT_EQ(l.Rows(), c.after) << c.rows << " key " << c.key;
        EXPECT_EQ(l.list->GetCurSel(), c.selectedAfter) << c.rows << " key " << c.key;
        EXPECT_EQ(l.notifications, c.notifications) << c.rows << " key " << c.key;
    }
}

TEST(CustomDragListBox, MoveItemExchangesTwoRows)
{
    ListInDialog l("ABCD");
    l.list->MoveItem(3, 0);
    EXPECT_EQ(l.Rows(), "DBCA");
    l.list->MoveItem(1, 1);
    l.list->MoveItem(1, 9);
    EXPECT_EQ(l.Rows(), "DBCA");
    EXPECT_EQ(l.notifications, 0); // the owner's buttons notify nothing
}

TEST(CustomDragListBox, Dragging)
{
    const struct
    {
        int dragged;
        int target; // in the rows with the empty row appended
        const char* after;
        int selectedAfter;
    } cases[] = {
        {0, 3, "BCA", 2}, // after the last row: onto the empty row
        {2, 0, "CAB", 0},
        {0, 2, "BAC", 1},
        {1, 1, "ABC", 1}, // onto itself
        {1, 2, "ABC", 1}, // onto the row after it
    };
    for (const auto& c : cases) {
        ListInDialog l("ABC");
        l.list->SetCurSel(c.dragged);
        ASSERT_TRUE(l.list->BeginDrag());
        EXPECT_EQ(l.Rows(), "ABC_");
        l.list->DragOver(c.target);
        EXPECT_EQ(l.list->InsertionMark(), c.target);
        l.list->Drop(c.target);
        EXPECT_EQ(l.Rows(), c.after) << c.dragged << " to " << c.target;
        EXPECT_EQ(l.list->GetCurSel(), c.selectedAfter) << c.dragged << " to " << c.target;
        EXPECT_FALSE(l.list->HasEmptyRow());
        EXPECT_EQ(l.list->InsertionMark(), -1);
        EXPECT_EQ(l.notifications, 1);
    }
}

TEST(CustomDragListBox, CancelledDragLeavesTheRows)
{
    ListInDialog l("ABC");
    EXPECT_FALSE(l.list->BeginDrag()); // nothing selected
    l.list->SetCurSel(1);
    ASSERT_TRUE(l.list->BeginDrag());
    l.list->CancelDrag();
    EXPECT_EQ(l.Rows(), "ABC");
    EXPECT_EQ(l.notifications, 0);
}

TEST(CustomDragListBox, MouseDragMovesTheRow)
{
    ListInDialog l("ABC");
    l.dialog.show();
    const QRect first = l.list->visualItemRect(l.list->item(0));
    const QRect last = l.list->visualItemRect(l.list->item(2));
    QTest::mousePress(l.list->viewport(), Qt::LeftButton, {}, first.center());
    QMouseEvent move(QEvent::MouseMove, QPointF(last.center()), l.list->viewport()->mapToGlobal(QPointF(last.center())),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(l.list->viewport(), &move);
    ASSERT_TRUE(l.list->IsDragging());
    // Below the last real row lies the empty row.
    const QPoint below = l.list->visualItemRect(l.list->item(3)).center();
    QMouseEvent over(QEvent::MouseMove, QPointF(below), l.list->viewport()->mapToGlobal(QPointF(below)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(l.list->viewport(), &over);
    QTest::mouseRelease(l.list->viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(l.Rows(), "BCA");
    EXPECT_EQ(l.notifications, 1);
}

} // namespace
