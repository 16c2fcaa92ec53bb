#include "ScheduleItemsScheduleItems.h"

#include <InsertTemplate.h>
#include <MasterDataHelpers.h>
#include <OrganizationOutputs.h>
#include <PlanItemHelpers.h>
#include <ReportSelection.h>
#include <ScheduleItemHelpers.h>
#include <algorithm>
#include <qmt_print_lib.h>
#include <optional>
#include <qmt_data.h>
#include <qmt_data_accounts.h>
#include <qmt_data_employees.h>
#include <qmt_data_leave.h>
#include <qmt_data_shifts.h>
#include <qmt_data_users.h>
#include <qmt_data_workplaces.h>
#include <qmt_filters.h>

namespace qmt_reports {

namespace {

constexpr int kTitle = 54901;
constexpr int kWeekdayNames = 1000;
constexpr int kAnonymizedAbsence = 890;
constexpr int kItemIdTitle = 51000;
constexpr int kEmployeeIdTitle = 51029;
constexpr int kLastNameTitle = 51011;
constexpr int kFirstNameTitle = 51012;
constexpr int kPersonnelNumberTitle = 51013;
constexpr int kDateTitle = 51001;
constexpr int kTimeTitle = 51060;
constexpr int kActualHoursTitle = 54920;
constexpr int kModificationTitle = 54921;
constexpr int kNameTitle = 54922;
constexpr int kWorkplaceTitle = 51024;
constexpr int kWorkplaceIdTitle = 51025;
constexpr int kNoteTitle = 51034;
constexpr int kNoteIdTitle = 51035;
constexpr int kKindTitle = 54930;
constexpr int kPartStartTitle = 51055;
constexpr int kPartEndTitle = 51056;
constexpr int kAmountLabel = 51270;
constexpr int kTotalLabel = 50910;
constexpr int kExportParts = 3;
constexpr const char16_t* kSummaryFormat = u"%1 - %2: %3";

// Kind masks of the data module: shifts of every kind, and absences too.
constexpr std::uint32_t kShiftsOnly = 15;
constexpr std::uint32_t kShiftsAndAbsences = 31;

const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

int KindString(qmt_data::IScheduleItem* item)
{
    if (item->IsAbsence())
        return 54935;
    if (item->IsModifiedShift())
        return 54932;
    if (item->IsCustomShift())
        return 54933;
    if (item->IsShiftCycleShift())
        return 54934;
    return 54931;
}

// The id of the entry behind the item; none for a shift-cycle shift.
std::optional<std::int32_t> ItemId(qmt_data::IScheduleItem* item)
{
    if (qmt_data::IAbsence* absence = item->GetAbsence())
        return absence->GetID();
    if (qmt_data::IModifiedShift* modified = item->GetModifiedShift())
        return modified->GetID();
    if (qmt_data::ICustomShift* custom = item->GetCustomShift())
        return custom->GetID();
    if (qmt_data::IFixedShift* fixed = item->GetFixedShift())
        return fixed->GetID();
    return std::nullopt;
}

double Modification(qmt_data::IScheduleItem* item)
{
    qmt_data::IModifiedShift* modified = item->GetModifiedShift();
    return modified != nullptr ? modified->GetActualHoursDifference() : 0.0;
}

std::vector<qmt_plan::TimeRange> TimeParts(qmt_data::IScheduleItem* item)
{
    std::vector<qmt_plan::TimeRange> parts;
    qmt_plan::GetScheduleItemTimeRanges(parts, item);
    return parts;
}

} // namespace

void CReportScheduleItemsScheduleItemsBase::ReleaseItem::operator()(qmt_data::IScheduleItem* item) const
{
    if (item != nullptr)
        item->Release();
}

CReportScheduleItemsScheduleItemsBase::CReportScheduleItemsScheduleItemsBase(qmt_app_api::ReportOutputKind kind,
                                                                             const ReportHost& host)
    : CReportScheduleItemsListBase(CReportScheduleItemsScheduleItemsEntry::Row.settingsPrefix, kTitle, kind, host)
{
    ReadReportSettings();
    CollectItems();
    if (kind != qmt_app_api::ReportOutputExport)
        BuildColumns();
}

void CReportScheduleItemsScheduleItemsBase::ReadReportSettings()
{
    m_planType = ReadInt("PlanType", m_planType);
    m_columnTimeOfDay = ReadBool("ColumnTimeOfDay", m_columnTimeOfDay);
    m_columnActualHours = ReadBool("ColumnActualHours", m_columnActualHours);
    m_columnModification = ReadBool("ColumnModification", m_columnModification);
    m_columnWorkplace = ReadBool("ColumnWorkplace", m_columnWorkplace);
    m_columnNote = ReadBool("ColumnNote", m_columnNote);
    m_limitNotesPerDay = ReadBool("LimitNotesPerDay", m_limitNotesPerDay);
    m_amountPerEmployee = ReadBool("AmountPerEmployee", m_amountPerEmployee);
    m_amountTotal = ReadBool("AmountTotal", m_amountTotal);
    const int filterChoice = ReadInt("FilterSelection", 0);
    std::int32_t savedFilterId = -1;
    if (filterChoice == 3)
        savedFilterId = GetSavedFilterId(Settings(), Key("SavedFilterID").c_str(), Key("SavedFilterName").c_str(),
                                         -1, HostSavedFilters(GetHostFilters()));
    m_anonymizedAbsenceName = ReadKeyString("AnonymizedAbsenceName", LoadResourceString(kAnonymizedAbsence));
    m_filter = GetReportFilter(filterChoice, savedFilterId);
}

void CReportScheduleItemsScheduleItemsBase::CollectItems()
{
    qmt_data::IData* data = GetHostData();
    qmt_data::IUserPermit* user = data != nullptr ? data->GetCurrentUser() : nullptr;
    // Nothing of an employee the user has no access to.
    KeepEmployees([](qmt_data::IEmployee* employee) { return employee->GetAccessLevel() != qmt_data::AccessNone; });
    for (qmt_data::IEmployee* employee : m_employees) {
        std::uint32_t mask = kShiftsOnly;
        bool anonymised = false;
        if (user != nullptr) {
            if (employee->GetAccessLevel() == qmt_data::AccessReadWrite) {
                mask = kShiftsAndAbsences;
            } else {
                const std::int32_t display = user->GetReadOnlyAbsencesDisplay();
                mask = display == 2 ? kShiftsOnly : kShiftsAndAbsences;
                anonymised = display == 1;
            }
        }
        m_kindMasks[employee] = mask;
        if (anonymised)
            m_anonymised.insert(employee);
        if (!AreNotesVisible(data, employee))
            m_withoutNotes.insert(employee);

        double actualHours = 0, modification = 0;
        if (!CollectDateItems(employee, &actualHours, &modification).empty())
            m_withItems.insert(employee);
        if (IsStatisticsAllowedForEmployee(employee)) {
            m_actualHoursAmounts[employee] = actualHours;
            m_modificationAmounts[employee] = modification;
        } else {
            m_amountTotal = false;
        }
        m_actualHoursTotal += actualHours;
        m_modificationTotal += modification;
    }
    if (m_hideEmpty)
        KeepEmployees([this](qmt_data::IEmployee* employee) { return m_withItems.count(employee) != 0; });
    if (!m_columnActualHours && !m_columnModification) {
        m_actualHoursAmounts.clear();
        m_modificationAmounts.clear();
        m_amountTotal = false;
    }
}

CReportScheduleItemsScheduleItemsBase::DateItems
CReportScheduleItemsScheduleItemsBase::CollectDateItems(qmt_data::IEmployee* employee, double* actualHours,
                                                        double* modification) const
{
    DateItems dates;
    const auto mask = m_kindMasks.find(employee);
    if (!HasRange() || mask == m_kindMasks.end())
        return dates;
    const bool anonymised = m_anonymised.count(employee) != 0;
    std::vector<qmt_data::IScheduleItem*> found(
        employee->GetScheduleItemCount(m_start, m_end, m_planType, mask->second));
    found.resize(employee->GetScheduleItems(found.data(), m_start, m_end, m_planType, mask->second));
    std::vector<ItemPointer> items;
    items.reserve(found.size());
    for (qmt_data::IScheduleItem* item : found)
        items.emplace_back(item);
    for (ItemPointer& item : items) {
        if (m_filter && m_filter->TestItem(item.get(), anonymised))
            continue; // released here
        if (actualHours != nullptr)
            *actualHours += item->GetActualHours();
        if (modification != nullptr)
            *modification += Modification(item.get());
        const DayNumber date = item->GetDate();
        dates[date].push_back(std::move(item));
    }
    for (auto& [date, list] : dates)
        std::stable_sort(list.begin(), list.end(), [](const ItemPointer& a, const ItemPointer& b) {
            return qmt_plan::CompareScheduleItems(a.get(), b.get());
        });
    return dates;
}

CReportScheduleItemsScheduleItemsBase::DateItems
CReportScheduleItemsScheduleItemsBase::GetDateItems(qmt_data::IEmployee* employee) const
{
    return CollectDateItems(employee);
}

std::u16string CReportScheduleItemsScheduleItemsBase::GetItemName(qmt_data::IEmployee* employee,
                                                                  qmt_data::IScheduleItem* item) const
{
    if (item->IsAbsence() && m_anonymised.count(employee) != 0)
        return m_anonymizedAbsenceName;
    return Text(item->GetName());
}

std::u16string CReportScheduleItemsScheduleItemsBase::NoteOf(qmt_data::IEmployee* employee, DayNumber date,
                                                             std::int32_t* id) const
{
    if (m_withoutNotes.count(employee) != 0 || employee->GetNotes() == nullptr)
        return {};
    qmt_data::INote* note = employee->GetNotes()->FindByDate(date);
    if (note == nullptr)
        return {};
    if (id != nullptr)
        *id = note->GetID();
    return Text(note->GetText());
}

std::vector<int> CReportScheduleItemsScheduleItemsBase::DefaultPrintWidths() const
{
    std::vector<int> widths{7};
    if (m_columnTimeOfDay)
        widths.push_back(6);
    if (m_columnActualHours)
        widths.push_back(4);
    if (m_columnModification)
        widths.push_back(4);
    widths.push_back(m_columnNote ? 6 : 10);
    if (m_columnWorkplace)
        widths.push_back(m_columnNote ? 6 : 10);
    if (m_columnNote)
        widths.push_back(15);
    return widths;
}

void CReportScheduleItemsScheduleItemsBase::BuildColumns()
{
    int actualHoursColumn = -1, modificationColumn = -1;
    m_columns.push_back({LoadResourceString(kDateTitle), 2});
    if (m_columnTimeOfDay)
        m_columns.push_back({LoadResourceString(kTimeTitle), 2});
    if (m_columnActualHours) {
        actualHoursColumn = static_cast<int>(m_columns.size());
        m_columns.push_back({LoadResourceString(kActualHoursTitle), 2});
    }
    if (m_columnModification) {
        modificationColumn = static_cast<int>(m_columns.size());
        m_columns.push_back({LoadResourceString(kModificationTitle), 2});
    }
    m_columns.push_back({LoadResourceString(kNameTitle), 0});
    if (m_columnWorkplace)
        m_columns.push_back({LoadResourceString(kWorkplaceTitle), 0});
    if (m_columnNote)
        m_columns.push_back({LoadResourceString(kNoteTitle), 0});

    const qmt_toolkit::CNumberFormatter& number = GetNumberFormatter();
    // The label stands before the first amount column.
    const int labelColumn = (actualHoursColumn >= 0 ? actualHoursColumn : modificationColumn) - 1;
    const auto amountRow = [&](double actualHours, double modification) {
        std::vector<std::u16string> cells(m_columns.size());
        if (labelColumn >= 0)
            cells[static_cast<std::size_t>(labelColumn)] = LoadResourceString(kAmountLabel) + u":";
        if (actualHoursColumn >= 0)
            cells[static_cast<std::size_t>(actualHoursColumn)] = number.Format(actualHours);
        if (modificationColumn >= 0)
            cells[static_cast<std::size_t>(modificationColumn)] = number.Format(modification);
        return cells;
    };
    if (labelColumn < 0)
        return;
    for (const auto& [employee, actualHours] : m_actualHoursAmounts)
        m_amountRows[employee] = amountRow(actualHours, m_modificationAmounts[employee]);
    m_totalRow = amountRow(m_actualHoursTotal, m_modificationTotal);
}

std::vector<PeriodListRow> CReportScheduleItemsScheduleItemsBase::RowsOf(qmt_data::IEmployee* employee) const
{
    std::vector<PeriodListRow> rows;
    const qmt_toolkit::CNumberFormatter& number = GetNumberFormatter();
    for (const auto& [date, items] : CollectDateItems(employee)) {
        bool firstOfDate = true;
        for (const ItemPointer& item : items) {
            PeriodListRow row{FormatDateWithWeekday(date, kWeekdayNames)};
            if (m_columnTimeOfDay) {
                std::u16string time;
                if (qmt_data::IAbsence* absence = item->GetAbsence()) {
                    time =
                        FormatTimeSpan(absence->GetTimeOfDay(), absence->GetStartAt(), absence->GetEndAt());
                } else {
                    for (const auto& [start, end] : TimeParts(item.get()))
                        time += (time.empty() ? u"" : u"\n") + FormatTimeSpan(3, start, end);
                }
                row.push_back(time);
            }
            if (m_columnActualHours)
                row.push_back(number.Format(item->GetActualHours()));
            if (m_columnModification)
                row.push_back(number.Format(Modification(item.get())));
            row.push_back(GetItemName(employee, item.get()));
            if (m_columnWorkplace) {
                qmt_data::IWorkplace* workplace = item->GetWorkplace();
                row.push_back(workplace != nullptr ? Text(workplace->GetName()) : u"");
            }
            if (m_columnNote)
                row.push_back(firstOfDate || !m_limitNotesPerDay ? NoteOf(employee, date, nullptr)
                                                                 : std::u16string());
            rows.push_back(std::move(row));
            firstOfDate = false;
        }
    }
    return rows;
}

PeriodListRowSource CReportScheduleItemsScheduleItemsBase::RowSource() const
{
    return [this](qmt_data::IEmployee* employee) { return RowsOf(employee); };
}

void CReportScheduleItemsScheduleItemsBase::WriteAmountCells(CReportExportBase& out, const Columns& columns,
                                                             int nameColumnsEnd, double actualHours,
                                                             double modification) const
{
    const int first = columns.actualHours >= 0 ? columns.actualHours : columns.modification;
    for (int column = nameColumnsEnd; column < columns.count; ++column) {
        if (column == first - 1)
            out.AddResourceCell(kAmountLabel);
        else if (column == columns.actualHours)
            out.AddNumberCell(actualHours);
        else if (column == columns.modification)
            out.AddNumberCell(modification);
        else
            out.AddCell(u"");
    }
}

void CReportScheduleItemsScheduleItemsBase::WriteExportRows(CReportExportBase& out) const
{
    WriteExportCaption(out);
    const bool ids = out.m_exportDatabaseId;
    // The columns as the header lays them out; the amount rows place their
    // figures by these positions also when no header row is written.
    Columns columns;
    std::vector<std::u16string> header;
    const auto add = [&](std::u16string text) { header.push_back(std::move(text)); };
    if (ids) {
        add(out.LoadResourceString(kItemIdTitle));
        add(out.LoadResourceString(kEmployeeIdTitle));
    }
    for (int title : {kLastNameTitle, kFirstNameTitle, kPersonnelNumberTitle})
        add(out.LoadResourceString(title));
    const int nameColumnsEnd = static_cast<int>(header.size());
    for (int title : {kDateTitle, kKindTitle, kNameTitle})
        add(out.LoadResourceString(title));
    if (m_columnTimeOfDay)
        for (std::int32_t part = 1; part <= kExportParts; ++part) {
            add(qmt_toolkit::ExpandPrintfTemplateOr(u"%s %i", u"%s %i", {out.LoadResourceString(kPartStartTitle), part}));
            add(qmt_toolkit::ExpandPrintfTemplateOr(u"%s %i", u"%s %i", {out.LoadResourceString(kPartEndTitle), part}));
        }
    if (m_columnActualHours) {
        columns.actualHours = static_cast<int>(header.size());
        add(out.LoadResourceString(kActualHoursTitle));
    }
    if (m_columnModification) {
        columns.modification = static_cast<int>(header.size());
        add(out.LoadResourceString(kModificationTitle));
    }
    if (m_columnWorkplace) {
        add(out.LoadResourceString(kWorkplaceTitle));
        if (ids)
            add(out.LoadResourceString(kWorkplaceIdTitle));
    }
    if (m_columnNote) {
        add(out.LoadResourceString(kNoteTitle));
        if (ids)
            add(out.LoadResourceString(kNoteIdTitle));
    }
    columns.count = static_cast<int>(header.size());
    if (out.m_exportHeaderRow) {
        out.NewRow();
        for (const std::u16string& title : header)
            out.AddCell(title);
    }

    std::int64_t done = 0;
    for (qmt_data::IEmployee* employee : m_employees) {
        StepReportOutput(done++, static_cast<std::int64_t>(m_employees.size()));
        std::size_t count = 0;
        {
            for (const auto& [date, items] : CollectDateItems(employee)) {
                for (const ItemPointer& item : items) {
                    ++count;
                    out.NewRow();
                    if (ids) {
                        if (const std::optional<std::int32_t> id = ItemId(item.get()))
                            out.AddIntegerCell(*id);
                        else
                            out.AddCell(u"");
                        out.AddIntegerCell(employee->GetID());
                    }
                    AddEmployeeNameCells(out, employee);
                    out.AddDateCell(date);
                    out.AddResourceCell(KindString(item.get()));
                    out.AddCell(GetItemName(employee, item.get()));
                    if (m_columnTimeOfDay) {
                        const std::vector<qmt_plan::TimeRange> parts = TimeParts(item.get());
                        for (std::size_t part = 0; part < kExportParts; ++part) {
                            if (part < parts.size()) {
                                AddMinutesCell(out, parts[part].first);
                                AddMinutesCell(out, parts[part].second);
                            } else {
                                out.AddCell(u"");
                                out.AddCell(u"");
                            }
                        }
                    }
                    if (m_columnActualHours)
                        out.AddNumberCell(item->GetActualHours());
                    if (m_columnModification)
                        out.AddNumberCell(Modification(item.get()));
                    if (m_columnWorkplace) {
                        qmt_data::IWorkplace* workplace = item->GetWorkplace();
                        out.AddCell(workplace != nullptr ? Text(workplace->GetName()) : u"");
                        if (ids) {
                            if (workplace != nullptr)
                                out.AddIntegerCell(workplace->GetID());
                            else
                                out.AddCell(u"");
                        }
                    }
                    if (m_columnNote) {
                        std::int32_t noteId = 0;
                        const std::u16string note = NoteOf(employee, date, &noteId);
                        out.AddCell(note);
                        if (ids) {
                            if (noteId != 0)
                                out.AddIntegerCell(noteId);
                            else
                                out.AddCell(u"");
                        }
                    }
                }
            }
        }
        const auto amount = m_actualHoursAmounts.find(employee);
        if (m_amountPerEmployee && count > 1 && amount != m_actualHoursAmounts.end()) {
            out.NewRow();
            if (ids) {
                out.AddCell(u"");
                out.AddIntegerCell(employee->GetID());
            }
            AddEmployeeNameCells(out, employee);
            WriteAmountCells(out, columns, nameColumnsEnd, amount->second, m_modificationAmounts.at(employee));
        }
    }
    if (m_amountTotal && m_employees.size() > 1) {
        out.NewRow();
        if (ids) {
            out.AddCell(u"");
            out.AddCell(u"");
        }
        out.AddResourceCell(kTotalLabel);
        out.AddCell(u"");
        out.AddCell(u"");
        WriteAmountCells(out, columns, nameColumnsEnd, m_actualHoursTotal, m_modificationTotal);
    }
    WriteExportExtraText(out, *this);
}

void CReportScheduleItemsScheduleItemsBase::WriteEvents(CReportExportBase& out) const
{
    std::vector<std::pair<qmt_data::IEmployee*, std::u16string>> names;
    out.GetCalendarEmployeeNames(m_employees, names);
    for (const auto& [employee, name] : names) {
        const DateItems dates = CollectDateItems(employee);
        if (dates.empty())
            continue;
        const std::u16string part = EventEmployeePart(out, employee, name);
        for (const auto& [date, items] : dates) {
            for (const ItemPointer& item : items) {
                const std::u16string summary = FormatSummary(kSummaryFormat, {GetTitle(), part, GetItemName(employee, item.get())});
                // Parts after midnight, and ends at or before their start,
                // fall on the following day.
                DayNumber day = date;
                std::int32_t previousEnd = -1;
                for (const auto& [start, end] : TimeParts(item.get())) {
                    if (previousEnd >= 1 && start <= previousEnd)
                        ++day;
                    const DayNumber startDay = day;
                    if (end == 0 || end < start)
                        ++day;
                    out.AddEvent(MakeTimedEvent(startDay, ((start % 1440) + 1440) % 1440, day,
                                                ((end % 1440) + 1440) % 1440, summary));
                    previousEnd = end;
                }
            }
        }
    }
}

void CReportScheduleItemsScheduleItemsEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    MarkPrefixedKeys(settings, Row.settingsPrefix,
                     {"ColumnTimeOfDay", "ColumnActualHours", "ColumnModification", "ColumnWorkplace", "ColumnNote",
                      "HideEmpty", "IndividualPages", "AmountPerEmployee", "AmountTotal", "PrinterOrientation"});
}

void CReportScheduleItemsScheduleItemsBase::StylePrintTableBeforeList(
    qmt_print_lib::ITable&, const std::vector<qmt_print_lib::ITableRow*>& rows) const
{
    IndentPrintRowsWithoutAmounts(rows);
}

void CReportScheduleItemsScheduleItemsBase::StylePrintTableAfterList(
    qmt_print_lib::ITable& table, const std::vector<qmt_print_lib::ITableRow*>& rows) const
{
    KeepPrintBodyOnOneLine(table, rows, true);
    if (m_columnNote && table.GetColumnCount() > 0)
        for (qmt_print_lib::ITableRow* row : rows)
            row->SetCellWordWrap(table.GetColumnCount() - 1, 1);
}

} // namespace qmt_reports
