#pragma once
// CRestoreBackup23Base: what the line-text formats 2 and 3 share. Sections
// are framed by two ignored lines and a count line; every record begins with
// an ignored line; dates are "d.m.Y" texts. The holidays (with their name
// table), leave types, groups, employees, memberships, leave entitlements,
// special periods and notes are stored alike. The leave type and group
// records differ only by a few fields; the formats read the rest of their
// own employee records.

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
    // Two ignored lines and the count of a section.
    std::uint64_t ReadSectionCount(CLineTextStream& in);
    // The records of a section whose own ids are not kept: after the ignored
    // line and the id of record `number` (from 1), `readRecord(number)` reads
    // the rest. Progress after the section.
    template <class ReadRecord> void ReadRecords(CLineTextStream& in, ReadRecord&& readRecord)
    {
        const std::uint64_t count = ReadSectionCount(in);
        for (std::uint64_t i = 0; i < count; ++i) {
            in.SkipLine();
            in.ReadInt();
            readRecord(i + 1);
        }
        ReportReadProgress(in.Position());
    }

    void ReadHolidays(CLineTextStream& in);
    // `withCharge`: the records carry the charge type and hours after the colour.
    void ReadLeaveTypes(CLineTextStream& in, bool withCharge);
    // `withRequirements`: the records end with the eight weekday requirements.
    void ReadGroups(CLineTextStream& in, bool withRequirements);
    void ReadEmployees(CLineTextStream& in);
    void ReadMemberships(CLineTextStream& in);
    void ReadLeaveEntitlements(CLineTextStream& in);
    void ReadSpecialPeriods(CLineTextStream& in);
    void ReadNotes(CLineTextStream& in);
    // The start of an employee record: id, the texts of the person with
    // `customFields` custom field values, birthday, employment period and
    // sex. Returns the id.
    std::int32_t ReadPersonalData(CLineTextStream& in, qmt_data::IEmployee* employee, int customFields);

    // A group's dated record: group id, first and last day and a text.
    struct GroupPeriodRecord
    {
        std::int32_t groupId;
        std::uint32_t start;
        std::uint32_t end;
        std::u16string text;
    };
    // Reads the common start of such a record after its own id.
    GroupPeriodRecord ReadGroupPeriodRecord(CLineTextStream& in);

    // Progress after record `number` (from 1) of a section that reports per record.
    void ReportRecordProgress(CLineTextStream& in, std::uint64_t number)
    {
        if (number % 500 != 0)
            ReportReadProgress(in.Position());
    }

private:
    void ReadLeaveType(CLineTextStream& in, qmt_data::ILeaveType* leaveType, bool withCharge);
    // Registers the group with AddGroup.
    void ReadGroup(CLineTextStream& in, CDetachedItem<qmt_data::IGroup>& group, bool withRequirements);
    void ReadEmploymentPeriod(CLineTextStream& in, qmt_data::IEmployee* employee);
};

} // namespace qmt_backup
