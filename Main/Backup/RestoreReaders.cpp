/*
 * Builds the reader for a backup file from a table of maker functions indexed by backup type. The
 * types 7 and 8 start with the current format's maker; the others give null until a maker is
 * registered. Table and context are shared by the whole process, and a reader gets the context as
 * it stands when it is made, so the context has to be set first.
 */
#include "RestoreReaders.h"

#include "RestoreBackup6.h"

#include <Unicode.h>
#include <algorithm>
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
    // Nine slots for eight types: slot 0 stays null so that a type is its own index. As a local
    // static the table is built at the first call, so even a registration that runs before main
    // finds it ready.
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
    // Registering a null maker empties the slot, just as UnregisterRestoreReader does.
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

std::u16string ItemKindName(std::u16string_view typeKey)
{
    std::u16string name(typeKey);
    std::replace(name.begin(), name.end(), u'_', u' ');
    return name;
}

std::u16string RepeatedIdText(std::u16string_view typeKey, std::int64_t id)
{
    return u"Repeated " + ItemKindName(typeKey) + u" ID: " + qmt_unicode_lib::Utf8ToWide(std::to_string(id));
}

} // namespace qmt_backup_io
