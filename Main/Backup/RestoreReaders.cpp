#include "RestoreReaders.h"

#include "RestoreBackup6.h"

#include <array>

namespace qmt_backup_io {

namespace {

std::unique_ptr<qmt_backup::CRestoreBackupBase>
MakeCurrentFormatReader(const std::u16string& path, std::int32_t, const RestoreReaderContext& context)
{
    return std::make_unique<CRestoreBackup6>(path, context.dataModuleVersion);
}

// Index: backup type 1 to 8. The older formats (1 to 6) are registered by
// their own library.
std::array<RestoreReaderMaker, 9>& Table()
{
    static std::array<RestoreReaderMaker, 9> table = {
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        MakeCurrentFormatReader,
        MakeCurrentFormatReader,
    };
    return table;
}

RestoreReaderContext& Context()
{
    static RestoreReaderContext context;
    return context;
}

} // namespace

void SetRestoreReaderContext(RestoreReaderContext context)
{
    Context() = std::move(context);
}

const RestoreReaderContext& GetRestoreReaderContext()
{
    return Context();
}

bool RegisterRestoreReader(std::int32_t type, RestoreReaderMaker make)
{
    if (type < 1 || type > 8)
        return false;
    Table()[static_cast<std::size_t>(type)] = make;
    return true;
}

void UnregisterRestoreReader(std::int32_t type)
{
    if (type >= 1 && type <= 8)
        Table()[static_cast<std::size_t>(type)] = nullptr;
}

std::unique_ptr<qmt_backup::CRestoreBackupBase> CreateRestoreBackup(const std::u16string& path,
                                                                    std::int32_t type)
{
    if (type < 1 || type > 8)
        return nullptr;
    const RestoreReaderMaker make = Table()[static_cast<std::size_t>(type)];
    return make ? make(path, type, Context()) : nullptr;
}

} // namespace qmt_backup_io
