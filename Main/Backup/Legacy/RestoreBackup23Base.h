#pragma once
// CRestoreBackup23Base: what the line-text formats 2 and 3 share. Sections
// are framed by two ignored lines and a count line; every record begins with
// an ignored line; dates are "d.m.Y" texts. The holidays (with their name
// table), leave types, groups, employees, memberships, leave entitlements,
// special periods and notes are stored alike; the formats read their own
// leave type, group and employee records.

#include "LineTextStream.h"
#include "RestoreBackupLegacyBase.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qmt_backup {

class CRestoreBackup23Base : public CRestoreBackupLegacyBase
{
public:
    using CRestoreBackupLegacyBase::CRestoreBackupLegacyBase;

protected:
    virtual void ReadLeaveType(CLineTextStream& in, qmt_data::ILeaveType* leaveType) = 0;
    // Registers the group with AddGroup.
    virtual void ReadGroup(CLineTextStream& in, qmt_data::IGroup* group) = 0;
    virtual void ReadEmployee(CLineTextStream& in, qmt_data::IEmployee* employee) = 0;

    // The file's bytes: the first 64 KiB for the header, else the whole file.
    std::string LoadFile(bool infoOnly);
    // Checks the first two lines (`firstLine`, a version line beginning with
    // `version`; else NotABackup) and reads date, time and note.
    void ReadHeader(CLineTextStream& in, std::string_view firstLine, char version);

    // The day number of a "d.m.Y" line; 1 for an empty line where allowed.
    std::uint32_t ParseLegacyDate(const std::string& line, bool emptyAllowed) const;
    std::uint32_t ReadDate(CLineTextStream& in, bool emptyAllowed) const
    {
        return ParseLegacyDate(in.ReadLine(), emptyAllowed);
    }
    std::int32_t ReadTime(CLineTextStream& in) const;
    std::u16string ReadText(CLineTextStream& in) const { return DecodeLegacyText(in.ReadLine()); }
    // Two ignored lines and the count of a section.
    std::uint64_t ReadSectionCount(CLineTextStream& in);
    void ExpectLastLine(CLineTextStream& in);

    void ReadHolidays(CLineTextStream& in);
    void ReadLeaveTypes(CLineTextStream& in);
    void ReadGroups(CLineTextStream& in);
    void ReadEmployees(CLineTextStream& in);
    void ReadMemberships(CLineTextStream& in);
    void ReadLeaveEntitlements(CLineTextStream& in);
    void ReadSpecialPeriods(CLineTextStream& in);
    void ReadNotes(CLineTextStream& in);
    void ReadEmploymentPeriod(CLineTextStream& in, qmt_data::IEmployee* employee);
    // Progress after record `number` (from 1) of a section that reports per record.
    void ReportRecordProgress(CLineTextStream& in, std::uint64_t number)
    {
        if (number % 500 != 0)
            ReportReadProgress(in.Position());
    }
};

} // namespace qmt_backup
