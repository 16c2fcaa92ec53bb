#pragma once
// The pages of the nine import kinds. Each lists its kind's columns in the
// mapping grid and keeps its file, header-row flag and mapping under the
// kind's keys ("Import" + kind + "Path", "ColumnHeader", "Mapping"; the
// stored mapping is shown only when "Import" + kind + "DlgInitMapping", or
// else "ImportChildBaseDlgInitMapping", is true). Every operation builds a
// fresh import object of the kind, so it reads what the page saved just
// before.

#include "ImportApp.h"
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

private:
    std::string Key(const char* suffix) const { return ImportSettingKey(m_kind.name, suffix); }

    const ImportKind& m_kind;
    ImportServicesFactory m_services;
};

// The kind registered under the name ("DataImportHolidays"); the first kind
// for an unknown name.
const ImportKind& ImportKindNamed(std::u16string_view name);

class CImportActualHoursBookingsDlg final : public CImportKindDlg
{
public:
    explicit CImportActualHoursBookingsDlg(ImportServicesFactory services, QWidget* parent = nullptr)
        : CImportKindDlg(ImportKindNamed(u"DataImportActualHoursBookings"), std::move(services), parent)
    {
    }
};

class CImportTargetHoursBookingsDlg final : public CImportKindDlg
{
public:
    explicit CImportTargetHoursBookingsDlg(ImportServicesFactory services, QWidget* parent = nullptr)
        : CImportKindDlg(ImportKindNamed(u"DataImportTargetHoursBookings"), std::move(services), parent)
    {
    }
};

class CImportEmployeesDlg final : public CImportKindDlg
{
public:
    explicit CImportEmployeesDlg(ImportServicesFactory services, QWidget* parent = nullptr)
        : CImportKindDlg(ImportKindNamed(u"DataImportEmployees"), std::move(services), parent)
    {
    }
};

class CImportGroupsDlg final : public CImportKindDlg
{
public:
    explicit CImportGroupsDlg(ImportServicesFactory services, QWidget* parent = nullptr)
        : CImportKindDlg(ImportKindNamed(u"DataImportGroups"), std::move(services), parent)
    {
    }
};

class CImportHolidaysDlg final : public CImportKindDlg
{
public:
    explicit CImportHolidaysDlg(ImportServicesFactory services, QWidget* parent = nullptr)
        : CImportKindDlg(ImportKindNamed(u"DataImportHolidays"), std::move(services), parent)
    {
    }
};

class CImportLeaveEntitlementsDlg final : public CImportKindDlg
{
public:
    explicit CImportLeaveEntitlementsDlg(ImportServicesFactory services, QWidget* parent = nullptr)
        : CImportKindDlg(ImportKindNamed(u"DataImportLeaveEntitlements"), std::move(services), parent)
    {
    }
};

class CImportScheduleAbsencesDlg final : public CImportKindDlg
{
public:
    explicit CImportScheduleAbsencesDlg(ImportServicesFactory services, QWidget* parent = nullptr)
        : CImportKindDlg(ImportKindNamed(u"DataImportScheduleAbsences"), std::move(services), parent)
    {
    }
};

class CImportScheduleFixedShiftsDlg final : public CImportKindDlg
{
public:
    explicit CImportScheduleFixedShiftsDlg(ImportServicesFactory services, QWidget* parent = nullptr)
        : CImportKindDlg(ImportKindNamed(u"DataImportScheduleFixedShifts"), std::move(services), parent)
    {
    }
};

class CImportScheduleNotesDlg final : public CImportKindDlg
{
public:
    explicit CImportScheduleNotesDlg(ImportServicesFactory services, QWidget* parent = nullptr)
        : CImportKindDlg(ImportKindNamed(u"DataImportScheduleNotes"), std::move(services), parent)
    {
    }
};

} // namespace qmt_import
