/*
 * Tests two widgets of the main window: a bar of combo boxes that answers window messages, and a
 * view filled with one colour. The bar tests send messages through SendWindowMessage and compare
 * the answers with the bar's own methods and state. The view test goes from a refused creation to
 * the painted pixels. Each test calls ControlsApp before it makes a widget.
 */
#include "MainWindowControls.h"

#include "ControlsTestSupport.h"
#include "FakeSettings.h"
#include "WindowMessage.h"

#include <QStyle>
#include <cmath>
#include <gtest/gtest.h>

using qmt_controls::SendWindowMessage;

namespace {

TEST(MainWindowControls, ComboBoxesByMessage)
{
    ControlsApp();
    CDialogBarEx bar(nullptr);
    std::vector<QComboBox*> found;
    // The loop has no upper bound of its own: the first id answered with 0 ends it. Ids 600 to 609
    // give ten entries, so found[3] is the box of id 603.
    for (int id = 600;; ++id) {
        QComboBox* combo = nullptr;
        if (SendWindowMessage(&bar, CDialogBarEx::kGetComboBoxMessage, std::uintptr_t(id),
                              reinterpret_cast<std::intptr_t>(&combo)) == 0)
            break;
        found.push_back(combo);
    }
    EXPECT_EQ(found.size(), 10u);
    EXPECT_EQ(found[3], bar.GetComboBox(603));
    // A marker address that is compared but not dereferenced: it shows that a refused id leaves
    // the caller's pointer unwritten.
    QComboBox* untouched = reinterpret_cast<QComboBox*>(0x1);
    EXPECT_EQ(SendWindowMessage(&bar, CDialogBarEx::kGetComboBoxMessage, 610,
                                reinterpret_cast<std::intptr_t>(&untouched)),
              0);
    EXPECT_EQ(untouched, reinterpret_cast<QComboBox*>(0x1));
    EXPECT_EQ(SendWindowMessage(&bar, 1234, 0, 0), 0); // not a message of the bar
}

TEST(MainWindowControls, FittingTheHeightOnlyGrows)
{
    ControlsApp();
    CFakeSettings settings;
    CDialogBarEx bar(&settings);
    bar.resize(400, 10);
    bar.show();
    QComboBox* combo = bar.GetComboBox(600);
    combo->setGeometry(5, 0, 100, 40);
    combo->show();
    bar.GetComboBox(601)->setGeometry(110, 0, 100, 60); // hidden: does not count
    int changes = 0;
    QObject::connect(&bar, &CDialogBarEx::heightChanged, [&] { ++changes; });
    EXPECT_EQ(SendWindowMessage(&bar, CDialogBarEx::kFitHeightMessage, 0, 0), 1);
    const int needed = bar.DefaultHeight();
    // The tallest visible box, the frame, and the padding of 2 dialog units
    // (an eighth of the font's height each) above and below.
    const int padding = int(std::lround(2.0 * bar.fontMetrics().height() / 8.0));
    EXPECT_EQ(needed, 40 + bar.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 2 * padding);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(combo->y(), (needed - 40) / 2); // centred
    EXPECT_EQ(combo->x(), 5);

    bar.resize(400, needed + 20); // tall enough: left alone, also with a smaller box
    combo->resize(100, 20);
    bar.FitHeight();
    EXPECT_EQ(bar.DefaultHeight(), needed);
    EXPECT_EQ(changes, 1);

    // The setting changes after the bar was built and fitted, so the bar has to look it up when
    // asked.
    settings.SetString("DialogBarHeight", u"40");
    EXPECT_EQ(bar.LayoutHeight(), 40);
    EXPECT_EQ(bar.sizeHint().height(), 40);
}

TEST(MainWindowControls, EmptyView)
{
    ControlsApp();
    QWidget pane;
    // The view starts without a parent; once Create succeeds, pane owns it and deletes it.
    auto* view = new CEmptyView(qmt_draw::RGB(10, 20, 30));
    EXPECT_FALSE(view->Create(nullptr));
    EXPECT_TRUE(view->Create(&pane));
    EXPECT_EQ(view->parentWidget(), &pane);
    EXPECT_FALSE(view->isVisibleTo(&pane));
    view->resize(20, 20);
    const QImage image = view->grab().toImage();
    EXPECT_EQ(image.pixelColor(5, 5), QColor(10, 20, 30));
}

} // namespace
