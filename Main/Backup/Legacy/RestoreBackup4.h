#pragma once
// CRestoreBackup4: backup format 4, the line-text file that both this
// product and the predecessor product wrote (first line "Velmora Backup";
// the sixth line names the writer: backup type 4 for this product, 3 for the
// other). Values are mostly bare numbers (dates as day numbers, times as
// minutes), several numbers may share a line, records end with a separator
// line, and the records of a group, a shift cycle or an employee are nested
// inside it. Read in text mode: a carriage return before a line feed belongs
// to the line end.

#include "LineTextStream.h"
#include "RestoreBackupLegacyBase.h"

namespace qmt_backup {

class CRestoreBackup4 final : public CRestoreBackupLegacyBase
{
public:
    CRestoreBackup4(std::u16string backupPath, const LegacyReaderContext& context)
        : CRestoreBackupLegacyBase(std::move(backupPath), 0, context)
    {
    }

protected:
    void ParseFile(bool infoOnly) override;

private:
    void ReadHeader(CLineTextStream& in);
    // A text in which "%n&" stands for a line feed.
    std::u16string ReadTextWithLineBreaks(CLineTextStream& in);
    // The day number of a dated record, which must name a real date (2 up
    // to 9999-12-31): the service takes no item without one.
    std::uint32_t ReadDay(CLineTextStream& in) const;
    // The ignored line and the count of a section.
    std::uint64_t ReadSectionCount(CLineTextStream& in);
    void ReportRecordProgress(CLineTextStream& in, std::uint64_t number)
    {
        if (number % 500 != 0)
            ReportReadProgress(in.Position());
    }

    void ReadHoliday(CLineTextStream& in, qmt_data::IHoliday* holiday);
    void ReadSurchargeType(CLineTextStream& in, qmt_data::ISurchargeType* surchargeType);
    void ReadShiftType(CLineTextStream& in, qmt_data::IShiftType* shiftType);
    void ReadLeaveType(CLineTextStream& in, qmt_data::ILeaveType* leaveType);
    // Hands the group to the group list once its own lines are read.
    void ReadGroup(CLineTextStream& in, CDetachedItem<qmt_data::IGroup>& group);
    void ReadShiftCycle(CLineTextStream& in, qmt_data::IShiftCycle* cycle);
    void ReadEmployee(CLineTextStream& in, qmt_data::IEmployee* employee);
    void SkipLastSectionRecord(CLineTextStream& in);

    // The nested sections of an employee record.
    void ReadLeaveEntitlements(CLineTextStream& in, qmt_data::IEmployee* employee);
    void ReadMemberships(CLineTextStream& in, qmt_data::IEmployee* employee);
    void ReadShiftTypeRestrictions(CLineTextStream& in, qmt_data::IEmployee* employee);
    void ReadShiftCycleAssignments(CLineTextStream& in, qmt_data::IEmployee* employee);
    void ReadChangedShifts(CLineTextStream& in, qmt_data::IEmployee* employee);
    void ReadFixedShifts(CLineTextStream& in, qmt_data::IEmployee* employee);
    void ReadAbsences(CLineTextStream& in, qmt_data::IEmployee* employee);
    void ReadNotes(CLineTextStream& in, qmt_data::IEmployee* employee);
    void ReadBookings(CLineTextStream& in, qmt_data::IEmployee* employee);
    void ReadOvertimes(CLineTextStream& in, qmt_data::IEmployee* employee);
};

} // namespace qmt_backup
