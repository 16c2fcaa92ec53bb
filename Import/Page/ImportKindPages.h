#pragma once
// The pages of the nine import kinds. Each lists its kind's columns in the
// mapping grid and keeps its file, header-row flag and mapping under the
// kind's keys ("Import" + kind + "Path", "ColumnHeader", "Mapping"; the
// stored mapping is shown only when "Import" + kind + "DlgInitMapping", or
// else "ImportChildBaseDlgInitMapping", is true). Every operation builds a
// fresh import object of the kind, so it reads what the page saved just
// before.

#include "ImportKinds.h"
#include "ImportChildBaseDlg.h"

#include <functional>
#include <string>

namespace qmt_import {

using ImportServicesFactory = std::function<ImportServices()>;

class CImportKindDlg : public CImportChildBaseDlg
{
    Q_OBJECT
public:
    CImportKindDlg(const ImportKind& kind, ImportServicesFactory services, QWidget* parent = nullptr);

    const ImportKind& Kind() const { return m_kind; }

protected:
    void FillMapping() override;
    void LoadPageSettings() override;
    void SavePageSettings() override;
    bool CheckBeforeImport() override;
    std::vector<ImportError> RefusedCells(std::vector<ImportRow> rows) override;

private:
    std::string Key(const char* suffix) const { return ImportSettingKey(m_kind.name, suffix); }

    const ImportKind& m_kind;
    ImportServicesFactory m_services;
};

// The kind registered under the name ("DataImportHolidays"); the first kind
// for an unknown name.
const ImportKind& ImportKindNamed(std::u16string_view name);

// The page of the kind registered under the name.
template <const char16_t* RegistrationName> class CImportKindPage final : public CImportKindDlg
{
public:
    explicit CImportKindPage(ImportServicesFactory services, QWidget* parent = nullptr)
        : CImportKindDlg(ImportKindNamed(RegistrationName), std::move(services), parent)
    {
    }
};

inline constexpr char16_t ActualHoursBookingsRegistrationName[] = u"DataImportActualHoursBookings";
inline constexpr char16_t TargetHoursBookingsRegistrationName[] = u"DataImportTargetHoursBookings";
inline constexpr char16_t EmployeesRegistrationName[] = u"DataImportEmployees";
inline constexpr char16_t GroupsRegistrationName[] = u"DataImportGroups";
inline constexpr char16_t HolidaysRegistrationName[] = u"DataImportHolidays";
inline constexpr char16_t LeaveEntitlementsRegistrationName[] = u"DataImportLeaveEntitlements";
inline constexpr char16_t ScheduleAbsencesRegistrationName[] = u"DataImportScheduleAbsences";
inline constexpr char16_t ScheduleFixedShiftsRegistrationName[] = u"DataImportScheduleFixedShifts";
inline constexpr char16_t ScheduleNotesRegistrationName[] = u"DataImportScheduleNotes";

using CImportActualHoursBookingsDlg = CImportKindPage<ActualHoursBookingsRegistrationName>;
using CImportTargetHoursBookingsDlg = CImportKindPage<TargetHoursBookingsRegistrationName>;
using CImportEmployeesDlg = CImportKindPage<EmployeesRegistrationName>;
using CImportGroupsDlg = CImportKindPage<GroupsRegistrationName>;
using CImportHolidaysDlg = CImportKindPage<HolidaysRegistrationName>;
using CImportLeaveEntitlementsDlg = CImportKindPage<LeaveEntitlementsRegistrationName>;
using CImportScheduleAbsencesDlg = CImportKindPage<ScheduleAbsencesRegistrationName>;
using CImportScheduleFixedShiftsDlg = CImportKindPage<ScheduleFixedShiftsRegistrationName>;
using CImportScheduleNotesDlg = CImportKindPage<ScheduleNotesRegistrationName>;

} // namespace qmt_import
