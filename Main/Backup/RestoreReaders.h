#pragma once
// The readers of the backup formats, by backup type, and the factory that
// the REST client's format detection and restore use
// (CRestAPI::restoreReaders = CreateRestoreBackup).
//
// The table is built in one place (RestoreReaders.cpp): the current format
// is registered there for the types 7 and 8. Readers of the older formats
// live in their own library and are added with RegisterRestoreReader for
// their types (1 to 6) when the program starts. Detection asks the factory
// for the types 8, 6, 4, 2 and 1 in that order; a type without a reader is
// skipped. A reader that recognises a file as its format but finds it
// damaged raises DamagedFile, so detection stops there.

#include <cstdint>
#include <memory>
#include <qmt_backup.h>
#include <string>
#include <string_view>

namespace qmt_data {
class IData;
}
namespace qmt_settings {
class ISettings;
}

namespace qmt_backup_io {

// What a reader may need of the program.
struct RestoreReaderContext
{
    // The data object: the older formats create detached items through it.
    qmt_data::IData* data = nullptr;
    qmt_settings::ISettings* settings = nullptr;
    // The loaded data module's "ProductVersion".
    std::u16string dataModuleVersion;
};

using RestoreReaderMaker = std::unique_ptr<qmt_backup::CRestoreBackupBase> (*)(
    const std::u16string& path, std::int32_t type, const RestoreReaderContext& context);

// Sets the context handed to every reader made afterwards.
void SetRestoreReaderContext(RestoreReaderContext context);
const RestoreReaderContext& GetRestoreReaderContext();

// Makes `make` the reader of the backup type (1 to 8); a later registration
// for the same type replaces the earlier. False for a type outside 1 to 8.
bool RegisterRestoreReader(std::int32_t type, RestoreReaderMaker make);
// Removes the reader of the type again (tests).
void UnregisterRestoreReader(std::int32_t type);

// The reader of the type for the file, or null when no reader is registered
// for it.
std::unique_ptr<qmt_backup::CRestoreBackupBase> CreateRestoreBackup(const std::u16string& path,
                                                                    std::int32_t type);

// The name of an item kind in the readers' texts: its data type key with
// blanks for underscores ("leave type").
std::u16string ItemKindName(std::u16string_view typeKey);
// The reason that makes a backup damaged whose records give two items of a
// kind one id ("Repeated employee ID: 101"): the service keeps one item of
// an id, so the second would replace the first.
std::u16string RepeatedIdText(std::u16string_view typeKey, std::int64_t id);

} // namespace qmt_backup_io
