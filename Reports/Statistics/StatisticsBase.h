#pragma once
// CReportStatisticsBase: the data side every statistics report shares. For
// each employee of the selection that takes part and each period of the date
// range it has one value set per column (a leave type, a shift type, a kind
// of figure: the report decides), optionally a row total, and optionally the
// same values over all employees.
//
// A report class, in its constructor: calls this constructor; reads its
// settings (LoadStatisticsSettings first); fills the column captions, the
// first-column header and the value headers; calls ComputeStatistics. It
// narrows the employees in IncludeEmployee and supplies the value sets of an
// employee and of the totals of one period. The totals are the sums of the
// employees' value sets, added up an employee at a time: a report adds up
// the value sets EmployeeValueSetsOfPeriod gives (the totals so far and the
// next employee's) instead of querying the data module again.
//
// What a run holds is bounded, not what it covers: ComputeStatistics goes
// through the employees once, each with its value sets of every period, and
// keeps of them only the totals and which employees show; an output asks for
// an employee's value sets when it writes them (ComputeEntryPeriods), and the
// run holds those of that one employee. The data module keeps its answers of
// an employee's periods until the run has finished with the employee, which
// then releases them (IEmployee::ReleaseAnswers): after its pass for the
// totals, and when an output goes on to the next employee. So the run holds
// one employee's answers, whatever the staff, and an output's question
// computes them again (the bound of the range counts them:
// kStatisticsMaximumBytesHeld).

#include <DayNumber.h>
#include <ReportBase.h>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qmt_reports {

// Periods of a statistics range: 0 the whole range, 1 days (and any value not
// listed), 2 weeks ending on the last day of week, 3 calendar months, 4
// calendar years.
enum StatisticsSubdivision : int
{
    StatisticsWhole = 0,
    StatisticsDays = 1,
    StatisticsWeeks = 2,
    StatisticsMonths = 3,
    StatisticsYears = 4,
};

// The unit a stored subdivision cuts the range into: a value not listed
// above counts as days.
int StatisticsUnitOf(int subdivision);

using StatisticsPeriod = std::pair<DayNumber, DayNumber>;

// The periods of start ... end under the subdivision (lastDayOfWeek 0 Monday
// to 6 Sunday for weeks). Subdivided periods follow each other from the start,
// each clipped to the end; two or more get the whole range appended last as
// the total period. An end before the start gives no period when subdivided,
// and the one reversed period when not.
std::vector<StatisticsPeriod> CutStatisticsPeriods(DayNumber start, DayNumber end, int subdivision,
                                                   int lastDayOfWeek);

// The longest range of a statistics report cut into days unless
// "ReportsEmployeeStatisticsMaximumDays" says otherwise (a leap year and a
// day); other subdivisions cover kDefaultMaximumReportDays.
inline constexpr std::int32_t kDefaultStatisticsMaximumDaysByDay = 367;

// The rows a run prints or exports: a row per employee and period side by
// side, and stacked a line for the period's caption and one per figure
// (fourteen for the general statistics with all its thirteen figures); an
// export writes a row per employee and period whatever the layout. Print,
// HTML and export are laid out, drawn and written a page (or a batch of
// rows) at a time, so rows cost time, not memory: some 0.08 ms of processor
// time a row printed to a PDF, fifty to a page. This many rows are some
// 10,000 pages and 40 s: past anything a planner reads, and more than the
// largest reports planners ask for (a year by day for 50 employees, a year by
// week for 500, stacked with all thirteen figures: 256,900 and 378,000 rows;
// a year by day for 1,000 side by side or exported: 367,000). Unless
// "ReportsEmployeeStatisticsMaximumDays" is stored, the bound of a range
// shrinks with the staff so that its rows stay within it.
inline constexpr std::uint64_t kStatisticsMaximumRows = 500000;

// The bytes a run holds at most beside the schedule: the data module's
// answers of one employee's periods (StatisticsRunSize; each employee's are
// released once the run has finished with it), the run's own value sets of
// one employee and of the totals, some kStatisticsFigureBytes a figure, and
// printed or as HTML one entry's table rows. None of it grows with the
// staff: a year by day is whole for 1,000 employees (whose schedule takes
// some 170 MiB) in every statistics report, printed, previewed, as HTML and
// exported, within 300 MiB; what cuts a range with nothing stored is the
// rows' bound (kStatisticsMaximumRows). A stored
// "ReportsEmployeeStatisticsMaximumDays" raises the bound of the rows but
// not this one: past it the range is cut and says so, whatever is stored (by
// day, of the planned hours alone 346,955 days exported and 62,415 printed,
// of all thirteen general figures 34,093 and 11,668: a stored bound that
// large asks for that many rows of every employee, which only time bounds).
inline constexpr std::uint64_t kStatisticsMaximumBytesHeld = std::uint64_t(90) << 20;
inline constexpr std::uint64_t kStatisticsFigureBytes = 96;
// Print and HTML make the rows of an entry's table at once (its lines and
// cells, their texts and layout), some kStatisticsTableLineBytes a line of a
// period and kStatisticsTableCellBytes a figure's cell more: measured on one
// employee over 34,093 and 346,955 days, 1.2 to 13.8 kB a period, the print
// a little above the HTML. An export writes its rows a batch at a time.
inline constexpr std::uint64_t kStatisticsTableLineBytes = 900;
inline constexpr std::uint64_t kStatisticsTableCellBytes = 340;

// What grows with the range of a run, a period at a time: the employees (the
// rows), the columns (a figure each), the lines a period of an employee
// prints and the bytes the data module keeps of an employee's period for the
// figures asked (of one employee at a time); whether the output makes an
// entry's table rows at once (print and HTML).
struct StatisticsRunSize
{
    std::size_t employees = 0;
    std::size_t columns = 1;
    std::size_t linesPerPeriod = 1;
    std::size_t answerBytes = 0;
    bool tableRows = false;
};

// The bytes a period of the run holds: one employee's answers in the data
// module, the run's own figures of one employee and of the totals, and for
// print and HTML the table rows of one entry.
std::uint64_t StatisticsBytesPerPeriod(const StatisticsRunSize& size);

// The bound of a range: the stored maximum, or by day a year and a day and
// otherwise three years, each shortened so that the rows stay within
// kStatisticsMaximumRows (unless a maximum is stored), then so that what it
// holds stays within kStatisticsMaximumBytesHeld, whatever is stored: the
// periods the units of the subdivision give (a month counted as 28 days, so
// that its periods are never undercounted), at least a day. The whole range
// is one period and keeps its bound. A stored value below 1 is one day.
std::int32_t StatisticsMaximumDays(int subdivision, std::optional<std::int32_t> storedDays,
                                   const StatisticsRunSize& size);

// The number of periods CutStatisticsPeriods gives, without building them.
std::uint64_t CountStatisticsPeriods(DayNumber start, DayNumber end, int subdivision, int lastDayOfWeek);

// The entries (an employee's or the totals' value sets of one period) a run
// holds now and the most it held at once.
struct StatisticsHeldEntries
{
    std::size_t now = 0;
    std::size_t peak = 0;
};

class CReportStatisticsBase : public CReportBase
{
public:
    // One value of one column.
    class CValueSetBase
    {
    public:
        virtual ~CValueSetBase() = default;
        std::int64_t GetColumn() const { return m_column; }
        void SetColumn(std::int64_t column) { m_column = column; }
        // Whether the value counts as zero when zero rows are hidden.
        virtual bool IsZero() const = 0;
        // Appends the value's display texts; answers the new size.
        virtual std::size_t AppendText(std::vector<std::u16string>& texts) const = 0;

    private:
        std::int64_t m_column = -1;
    };

    // The values of one employee (or of the totals) in one period.
    struct CPeriodValueSets
    {
        explicit CPeriodValueSets(std::uint64_t index, StatisticsHeldEntries* held = nullptr);
        ~CPeriodValueSets();
        CPeriodValueSets(const CPeriodValueSets&) = delete;
        CPeriodValueSets& operator=(const CPeriodValueSets&) = delete;
        std::uint64_t periodIndex;
        std::vector<std::unique_ptr<CValueSetBase>> valueSets; // column order
        std::unique_ptr<CValueSetBase> rowTotal;               // may be null
        // The value set of the column, null when there is none (any more).
        const CValueSetBase* Find(std::int64_t column) const;

    private:
        StatisticsHeldEntries* m_held; // counts the entry while it lives
    };

    // The value sets of one employee (or of the totals), period by period.
    struct CPeriods
    {
        std::vector<std::unique_ptr<CPeriodValueSets>> entries;
        // Drops every entry whose value sets are all zero (or that has none);
        // answers the number left.
        std::size_t RemoveAllZeroEntries();
        // Drops every zero value set from its entry.
        void RemoveZeroValueSets();
        // Drops every entry left without value sets.
        void RemoveEmptyEntries();
    };

    using TextList = std::vector<std::u16string>;
    // The display texts of an entry: per period index, the texts of each
    // column present, and of the row total where there is one.
    struct EntryTexts
    {
        std::map<std::uint64_t, std::map<std::int64_t, TextList>> cells;
        std::map<std::uint64_t, TextList> rowTotals;
    };

    // periodLabelId 0 or less: no caption line for the range.
    CReportStatisticsBase(std::string prefix, qmt_app_api::ReportOutputKind outputKind, const ReportHost& host,
                          int periodLabelId);
    ~CReportStatisticsBase() override;

    // String ids of the captions.
    static constexpr int kWeekdayNameBaseId = 1000;
    static constexpr int kMonthNameBaseId = 920;
    static constexpr int kWeekNumberFormatId = 1040;
    static constexpr int kTotalPeriodCaptionId = 51080;

    const std::vector<qmt_data::IEmployee*>& GetIncludedEmployees() const { return m_includedEmployees; }
    const std::vector<StatisticsPeriod>& GetPeriods() const { return m_periods; }
    // The value sets of an included employee, period by period, zero rows
    // hidden as the output hides them, computed when asked; or the totals'
    // (null) while they are shown. Null for anybody else. What it answers
    // stays until the next call: the run holds one employee's value sets.
    const CPeriods* ComputeEntryPeriods(qmt_data::IEmployee* employee) const;
    const CPeriods& GetTotalPeriods() const { return m_totalPeriods; }
    // The entries the run held at once at most, its own and the totals'.
    std::size_t GetPeakEntriesHeld() const { return m_held.peak; }
    const std::vector<std::u16string>& GetPeriodCaptions() const { return m_periodCaptions; }
    // The texts of an included employee's value sets, or of the totals (null)
    // while they are shown; none for the export, which reads the values.
    // Made when asked, an entry at a time, as the table outputs write them.
    EntryTexts GetEntryTexts(qmt_data::IEmployee* employee) const;
    // The value sets the texts come from (ComputeEntryPeriods); none for the
    // export, which reads the values.
    const CPeriods* GetEntryPeriods(qmt_data::IEmployee* employee) const;
    // Appends the texts of the entry's value set of the column; false when
    // it has none.
    bool AppendColumnTexts(const CPeriodValueSets& entry, std::size_t column, TextList& texts) const;
    const std::vector<std::pair<std::u16string, std::u16string>>& GetCaptionLines() const { return m_captionLines; }
    const std::vector<std::u16string>& GetColumnCaptions() const { return m_columnCaptions; }
    const std::u16string& GetFirstColumnHeader() const { return m_firstColumnHeader; }
    const std::vector<std::u16string>& GetValueHeaders() const { return m_valueHeaders; }
    bool GetLayoutSideBySide() const { return m_layoutSideBySide; }
    bool GetHideZeroRows() const { return m_hideZeroRows; }
    bool GetIndividualPages() const { return m_individualPages; }
    bool GetAmountPerEmployee() const { return m_amountPerEmployee; }
    bool GetAmountTotal() const { return m_amountTotal; }
    const std::vector<qmt_data::IGroup*>& GetReportGroups() const { return m_selectedGroups; }
    bool GetReportGroupsUnion() const { return m_selectedGroupsUnion; }
    DayNumber GetStartDate() const { return m_startDate; }
    DayNumber GetEndDate() const { return m_endDate; }
    int GetPlanType() const { return m_planType; }
    // Whether the range was longer than "ReportsEmployeeStatisticsMaximumDays"
    // (default kDefaultStatisticsMaximumDaysByDay for days, else
    // kDefaultMaximumReportDays) and cut to it.
    bool IsRangeCapped() const { return m_rangeCapped; }
    std::int32_t GetMaximumDays() const { return m_maximumDays; }

protected:
    // Whether the employee takes part (after the user's statistics rights).
    virtual bool IncludeEmployee(qmt_data::IEmployee* employee);
    // Appends one value set per column, in column order with its column set,
    // may set the row total, and answers the row total's value. Asked again
    // for the same employee and period when an output writes them: the
    // answer must be the same.
    virtual double ComputeEmployeeValueSets(CPeriodValueSets& valueSets, qmt_data::IEmployee* employee,
                                            std::size_t periodIndex) const = 0;
    // The same for the totals of one period over all included employees:
    // the sums of the value sets EmployeeValueSetsOfPeriod gives (the totals
    // so far and the next employee's), asked for an employee at a time.
    virtual double ComputeTotalValueSets(CPeriodValueSets& valueSets, std::size_t periodIndex) const = 0;

    // The common keys, the selection and the statistics keys shared by every
    // statistics report; each with the member's current value as default.
    void LoadStatisticsSettings();
    // Included employees, periods, totals, zero rows, captions. A range
    // longer than the bound is cut first, for every output alike; an xlsx
    // export whose rows of the cut range cannot fit the sheet then throws
    // code 2 before any value is computed. A reversed range is not cut.
    void ComputeStatistics();
    std::size_t CutPeriods();
    std::size_t FormatPeriodCaptions();
    // A caption line of the report's own, after the range's.
    void AddCaptionLine(std::u16string label, std::u16string value)
    {
        m_captionLines.emplace_back(std::move(label), std::move(value));
    }

    // While the totals of one period are computed: what they add up, the
    // totals so far (after the first employee) and the next employee's value
    // sets of that period.
    std::vector<const CPeriodValueSets*> EmployeeValueSetsOfPeriod(std::size_t periodIndex) const;

    int m_lastDayOfWeek = 6;
    std::u16string m_weekCaptionFormat = u"%1 (%2)";
    std::u16string m_monthCaptionFormat = u"%1 %2!d!";
    bool m_hideZeroRowsInExport = false;
    std::vector<qmt_data::IGroup*> m_selectedGroups;
    bool m_selectedGroupsUnion = false;
    std::vector<qmt_data::IEmployee*> m_reportEmployees;
    DayNumber m_startDate = 0;
    DayNumber m_endDate = 0;
    int m_planType = 0;
    int m_subdivision = StatisticsWhole;
    bool m_layoutSideBySide = false;
    bool m_hideZeroRows = false;
    bool m_individualPages = false;
    bool m_amountPerEmployee = false;
    bool m_amountTotal = false;
    std::vector<std::u16string> m_columnCaptions;
    // The bytes the data module keeps of an employee's period for the
    // figures asked (StatisticsRunSize).
    std::size_t m_answerBytesPerPeriod = 0;
    std::u16string m_firstColumnHeader;
    std::vector<std::u16string> m_valueHeaders;

private:
    void CheckExportRows() const;
    // A new entry of the period, counted while it lives.
    std::unique_ptr<CPeriodValueSets> NewEntry(std::size_t periodIndex) const;
    // Whether zero rows are hidden in this output, and hides them.
    bool HidesZeroRows() const;
    void HideZeroRows(CPeriods& periods) const;
    // One pass over the employees, each with its value sets of every
    // period: the totals when they are shown, and the employees with rows
    // left.
    void ComputeTotalsAndRows();
    std::u16string PeriodCaption(const StatisticsPeriod& period) const;
    void AppendTexts(const CPeriodValueSets& valueSets, std::map<std::int64_t, TextList>& cells,
                     TextList& rowTotal) const;

    int m_periodLabelId;
    std::int32_t m_maximumDays = kDefaultMaximumReportDays;
    bool m_rangeCapped = false;
    std::vector<qmt_data::IEmployee*> m_includedEmployees;
    std::vector<StatisticsPeriod> m_periods;
    mutable StatisticsHeldEntries m_held;
    // What the totals of a period are computed of (EmployeeValueSetsOfPeriod).
    std::vector<const CPeriodValueSets*> m_addedUp;
    // The employee whose value sets an output asked for last, and those.
    mutable qmt_data::IEmployee* m_entryEmployee = nullptr;
    mutable CPeriods m_entryPeriods;
    CPeriods m_totalPeriods;
    std::vector<std::u16string> m_periodCaptions;
    std::vector<std::pair<std::u16string, std::u16string>> m_captionLines;
};

} // namespace qmt_reports
