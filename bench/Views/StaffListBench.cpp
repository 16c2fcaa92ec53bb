// What a planner waits for when the staff list repaints: the staff list of the
// real staff view (frame, title, list) over a generated schedule of 5,000
// employees and a year, with the default columns (name, personnel number,
// hours, target hours, difference, shift and leave hours, Saturdays, Sundays,
// holidays, custom shifts, one column per shift type and per leave type) for
// the evaluation year, painted by the window as the screen asks it to, at the
// top and in the middle of the list. Beside it, as the reference doing the
// same drawing in the same run, a plain widget that paints the same cells
// with texts worked out before: what is left is the cost of asking the data
// module for the figures of the visible rows. The goal for a repaint is one
// frame, 16 ms.

#include "Data.h"
#include "DataDocument.h"
#include "PlanServices.h"
#include "QtBenchmarkMain.h"
#include "SelectionState.h"
#include "Settings.h"
#include "StaffListWnd.h"
#include "StaffView.h"
#include "Unicode.h"
#include "ViewFactory.h"
#include "ViewRegistration.h"
#include "WindowMessage.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kEmployees = 5000;
constexpr int kYear = 2025;

qmt_data::CData& Schedule()
{
    static qmt_data::CData data;
    static const bool loaded = [] {
        vm::bench::GeneratorOptions options;
        options.employees = kEmployees;
        options.days = 365;
        options.firstYear = kYear;
        const std::string bytes = vm::bench::generateDataDocument(options);
        const std::u16string document = qmt_unicode_lib::Utf8ToWide(bytes.data(), bytes.size(), false);
        const bool ok = data.Load(document.c_str(), false, nullptr, nullptr);
        // A planner with every right: the list shows every figure.
        data.SetCurrentUser(data.GetCurrentCollaboratorID() > 0 ? data.GetCurrentCollaboratorID() : 1, true,
                            0);
        return ok;
    }();
    (void)loaded;
    return data;
}

CSettings& Settings()
{
    static CSettings settings;
    static const bool set = [] {
        settings.SetDate("ViewEvaluationPeriodStart", int(DateToDayNumber(1, 1, kYear)));
        settings.SetDate("ViewEvaluationPeriodEnd", int(DateToDayNumber(12, 31, kYear)));
        return true;
    }();
    (void)set;
    return settings;
}

struct ShownStaffView
{
    QWidget pane;
    CStaffView* frame = nullptr;
    ~ShownStaffView() { delete frame; }
};

std::unique_ptr<ShownStaffView> ShowStaffView()
{
    auto view = std::make_unique<ShownStaffView>();
    ViewServices services;
    services.plan = qmt_plan::GetPlanServices();
    view->frame =
        static_cast<CStaffView*>(CViewFactory(services).CreateViewFrame(StaffViewIndex, &view->pane));
    if (view->frame == nullptr)
        return nullptr;
    view->pane.resize(1600, 900);
    view->pane.show();
    view->frame->setGeometry(view->pane.rect());
    view->frame->show();
    qmt_controls::SendWindowMessage(view->frame, 6044, 1, 0);
    QCoreApplication::processEvents();
    return view;
}

bool ScheduleLoaded(benchmark::State& state)
{
    if (Schedule().GetEmployees()->GetCount() == kEmployees)
        return true;
    state.SkipWithError("the generated schedule did not load");
    return false;
}

// The cells of the visible rows with their texts, worked out once.
struct Cell
{
    QRect rect;
    QString text;
    bool right = false;
};

class CReferenceTable : public QWidget
{
public:
    std::vector<Cell> cells;
    int headerHeight = 0;
    QFont font;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::darkGray);
        painter.setFont(font);
        for (const Cell& cell : cells) {
            painter.fillRect(cell.rect, Qt::white);
            painter.setPen(Qt::black);
            painter.drawText(cell.rect.adjusted(4, 0, -4, 0),
                             Qt::AlignVCenter | (cell.right ? Qt::AlignRight : Qt::AlignLeft), cell.text);
            painter.drawLine(cell.rect.right(), cell.rect.top(), cell.rect.right(), cell.rect.bottom());
            painter.drawLine(cell.rect.left(), cell.rect.bottom(), cell.rect.right(), cell.rect.bottom());
        }
    }
};

void StaffListRepaint(benchmark::State& state, bool reference)
{
    if (!ScheduleLoaded(state))
        return;
    qmt_plan::SetPlanServices({&Schedule(), &Settings(), {}, {}});
    {
        std::unique_ptr<ShownStaffView> view = ShowStaffView();
        if (view == nullptr) {
            state.SkipWithError("the staff view was not made");
            return;
        }
        CStaffListWnd& list = *view->frame->GetListWnd();
        const int middle = int(state.range(0));
        list.SelectRow(middle);
        // The cells the list shows, for the counters and the reference.
        const auto& rows = view->frame->GetSelection().m_rows;
        const int rowHeight = std::max(1, list.GetRowHeight());
        const int first = (list.GetScrollPosition() + rowHeight - 1) / rowHeight;
        const int shown = std::max(0, list.height() - list.GetHeaderHeight()) / rowHeight + 1;
        CReferenceTable table;
        table.headerHeight = list.GetHeaderHeight();
        int filled = 0;
        for (int r = first; r < std::min<int>(int(rows.size()), first + shown); ++r) {
            int x = 0;
            for (const StaffListColumn& column : list.GetColumns()) {
                const int width = list.GetColumnWidth(column);
                if (x > list.width())
                    break;
                int align = 0;
                const std::u16string text = list.GetCellText(*rows[std::size_t(r)], column, align);
                filled += text.empty() ? 0 : 1;
                table.cells.push_back(
                    {QRect(x, table.headerHeight + (r - first) * rowHeight, width, rowHeight),
                     QString::fromStdU16String(text), align == 2});
                x += width;
            }
        }
        QWidget* painted = &list;
        if (reference) {
            table.setParent(&view->pane);
            table.setGeometry(list.geometry());
            table.show();
            painted = &table;
        }
        painted->repaint();
        for (auto _ : state)
            painted->repaint();
        state.counters["rows"] = double(rows.size());
        state.counters["shown cells"] = double(table.cells.size());
        state.counters["filled cells"] = double(filled);
        state.counters["columns"] = double(list.GetColumns().size());
    }
    qmt_plan::SetPlanServices({});
}

void BM_StaffListRepaint(benchmark::State& state)
{
    StaffListRepaint(state, false);
}
BENCHMARK(BM_StaffListRepaint)->Arg(0)->Arg(kEmployees / 2)->Unit(benchmark::kMillisecond);

void BM_ReferencePrecomputedTableRepaint(benchmark::State& state)
{
    StaffListRepaint(state, true);
}
BENCHMARK(BM_ReferencePrecomputedTableRepaint)->Arg(0)->Arg(kEmployees / 2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return vm::bench::RunQtBenchmarks<QApplication>(argc, argv);
}
