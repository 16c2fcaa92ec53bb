#pragma once
// CRestoreBackup2: backup format 2, the line-text file of the predecessor
// product (first line "Norvel-Absenta", backup type 1): holidays, leave
// types, groups, employees with their memberships, leave entitlements, notes
// and absences, and the groups' special weekday requirements, special
// periods and leave bans.

#include "RestoreBackup23Base.h"

namespace qmt_backup {

class CRestoreBackup2 final : public CRestoreBackup23Base
{
public:
    CRestoreBackup2(std::u16string backupPath, const LegacyReaderContext& context)
        : CRestoreBackup23Base(std::move(backupPath), 1, context)
    {
    }

protected:
    void ParseFile(bool infoOnly) override;
    void ReadEmployee(CLineTextStream& in, qmt_data::IEmployee* employee) override;

private:
    void ReadSpecialWeekdayRequirements(CLineTextStream& in);
    void ReadLeaveBans(CLineTextStream& in);
    void ReadAbsences(CLineTextStream& in);
};

} // namespace qmt_backup
