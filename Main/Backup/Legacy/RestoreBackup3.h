#pragma once
// CRestoreBackup3: backup format 3, the line-text file of this product's
// third version (first line "Velmora", backup type 2). Some sections refer to
// records that come later in the file: the reader steps over them by their
// fixed number of lines per record, reads what they depend on, and comes
// back for them.

#include "RestoreBackup23Base.h"

#include <map>
#include <utility>

namespace qmt_backup {

class CRestoreBackup3 final : public CRestoreBackup23Base
{
public:
    CRestoreBackup3(std::u16string backupPath, const LegacyReaderContext& context)
        : CRestoreBackup23Base(std::move(backupPath), 2, context)
    {
    }

protected:
    void ParseFile(bool infoOnly) override;
    void ReadEmployee(CLineTextStream& in, qmt_data::IEmployee* employee) override;

private:
    struct ShiftTime
    {
        std::int32_t start;
        std::int32_t end;
        double actualHours;
    };
    struct CycleEntry
    {
        qmt_data::IEmployee* employee;
        std::uint32_t day;
    };

    void SkipFixedSection(CLineTextStream& in, std::size_t linesPerRecord);
    void ReadShiftTypes(CLineTextStream& in);
    void ReadShiftCycles(CLineTextStream& in);
    void ReadShiftCycleElements(CLineTextStream& in);
    void ReadShiftTypeRestrictions(CLineTextStream& in);
    void ReadShiftRequirements(CLineTextStream& in);
    void ReadSpecialShiftRequirements(CLineTextStream& in);
    void ReadAbsences(CLineTextStream& in);
    void ReadShiftTimes(CLineTextStream& in);
    void ReadShiftEntries(CLineTextStream& in);
    void ReadCustomShifts(CLineTextStream& in);
    void ReadBookings(CLineTextStream& in);
    void ReadSurchargeTypes(CLineTextStream& in);

    // Times of shifts planned with changed times, by (employee id, day);
    // the first record of a key wins.
    std::map<std::pair<std::int32_t, std::uint32_t>, ShiftTime> m_shiftTimes;
    // Shift entries on shift-cycle days, by (entry id, plan value); the first
    // entry of a key wins.
    std::map<std::pair<std::int32_t, std::int32_t>, CycleEntry> m_cycleEntries;
};

} // namespace qmt_backup
