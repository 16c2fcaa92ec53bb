/*
 * Enters one factory function into the restore's reader table for types 1 to 6. Each time the
 * table calls it, the factory fills a fresh context from the settings, the user's locale and the
 * text source, then hands it to CreateLegacyRestoreBackup. The text source is kept in a
 * function-local static, because the factory's arguments have no place to carry it.
 */
#include "LegacyRegistration.h"

#include "LegacyReaders.h"

#include <RestoreReaders.h>
#include <UserFormats.h>
#include <qmt_settings.h>
#include <utility>

namespace qmt_backup {
namespace {

LegacyTextSource& Texts()
{
    static LegacyTextSource texts;
    return texts;
}

int ReadInt(qmt_settings::ISettings* settings, const char* key, int fallback)
{
    // Callers pass the context's own default as the fallback, so a missing settings object or
    // setting leaves that default in force.
    if (settings == nullptr)
        return fallback;
    const qmt_settings::ISetting* setting = settings->GetSetting(key, false);
    return setting != nullptr ? setting->GetInt(fallback) : fallback;
}

void TakeText(int id, std::u16string& target)
{
    // Calling an empty std::function would throw, so a missing source is tested first and the
    // target keeps its text.
    if (!Texts())
        return;
    std::u16string text = Texts()(id);
    if (!text.empty())
        target = std::move(text);
}

std::unique_ptr<CRestoreBackupBase> MakeLegacyReader(const std::u16string& path, std::int32_t type,
                                                     const qmt_backup_io::RestoreReaderContext& program)
{
    LegacyReaderContext context;
    context.data = program.data;
    context.codePage = static_cast<std::uint32_t>(
        ReadInt(program.settings, "RestoreLegacyBackupCodepage", static_cast<int>(context.codePage)));
    context.maxItemsPerRequest =
        ReadInt(program.settings, "BackupRestoreMaxItemCountPerRequest", context.maxItemsPerRequest);
    context.hoursPrecision =
        ReadInt(program.settings, "BackupRestoreWorkingTimeModelNameHoursPrecision", context.hoursPrecision);
    if (std::u16string separator = qmt_toolkit::GetUserDecimalSeparator(); !separator.empty())
        context.decimalSeparator = std::move(separator);
    context.firstDayOfWeek = qmt_toolkit::GetUserFirstDayOfWeek();
    for (int i = 0; i < static_cast<int>(context.dayNames.size()); ++i)
        TakeText(1000 + i, context.dayNames[i]);
    // Entry 3 is not used, so text 4073 is not asked for.
    for (int i = 0; i < static_cast<int>(context.modelNames.size()); ++i)
        if (i != 3)
            TakeText(4070 + i, context.modelNames[i]);
    TakeText(4060, context.defaultGroupName);
    TakeText(4061, context.defaultCustomShiftName);
    return CreateLegacyRestoreBackup(path, type, context);
}

} // namespace

void RegisterLegacyRestoreReaders(LegacyTextSource texts)
{
    // Stored before the table entries are made, so that a reader created right after registration
    // finds it. A second call replaces the source.
    Texts() = std::move(texts);
    for (std::int32_t type = 1; type <= 6; ++type)
        qmt_backup_io::RegisterRestoreReader(type, &MakeLegacyReader);
}

} // namespace qmt_backup
