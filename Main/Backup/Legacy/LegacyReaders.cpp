/*
 * Chooses the reader class for a backup type number and gives access to the omissions that the
 * legacy readers collect.
 */
#include "LegacyReaders.h"

#include "RestoreBackup2.h"
#include "RestoreBackup3.h"
#include "RestoreBackup4.h"
#include "RestoreBackup5.h"

namespace qmt_backup {

std::unique_ptr<CRestoreBackupBase> CreateLegacyRestoreBackup(const std::u16string& path, std::int32_t type,
                                                              const LegacyReaderContext& context)
{
    if (!context.data)
        return nullptr;
    switch (type) {
    case 1:
        return std::make_unique<CRestoreBackup2>(path, context);
    case 2:
        return std::make_unique<CRestoreBackup3>(path, context);
    case 3:
    case 4:
        return std::make_unique<CRestoreBackup4>(path, context);
    case 5:
    case 6:
        return std::make_unique<CRestoreBackup5>(path, context);
    default:
        return nullptr;
    }
}

const std::vector<std::u16string>* GetLegacyOmissions(const CRestoreBackupBase& reader)
{
    // The cast makes the call valid for a reader of any format. The result points at the list the
    // reader itself returns, not at a copy, so it must not be used after the reader is gone.
    const auto* legacy = dynamic_cast<const CRestoreBackupLegacyBase*>(&reader);
    return legacy ? &legacy->Omissions() : nullptr;
}

} // namespace qmt_backup
