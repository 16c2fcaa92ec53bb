// The older formats' readers as the program registers them in the restore's
// table: one reader for each of the types 1 to 6, made with the texts of the
// resource library where it has them.

#include "LegacyTestSupport.h"

#include <LegacyRegistration.h>
#include <RestoreReaders.h>
#include <gtest/gtest.h>

namespace {

TEST(LegacyRegistration, TableMakesReadersWithTheProgramsTexts)
{
    legacy_test::Rig rig;
    qmt_backup_io::SetRestoreReaderContext({&rig.data, nullptr, u""});
    qmt_backup::RegisterLegacyRestoreReaders([](int id) -> std::u16string {
        if (id == 1000)
            return u"Montag";
        if (id == 4075)
            return u"%1 Std./Monat (%3)";
        return {};
    });

    for (std::int32_t type = 1; type <= 6; ++type)
        EXPECT_NE(qmt_backup_io::CreateRestoreBackup(u"data/format3.bak", type), nullptr) << type;

    auto reader = qmt_backup_io::CreateRestoreBackup(u"data/format3.bak", 2);
    ASSERT_NE(reader, nullptr);
    reader->Read();
    const auto models = legacy_test::ItemsOf(*reader, "working_time_model");
    ASSERT_FALSE(models.empty());
    // A text the library has replaces the built-in one; the others stay.
    EXPECT_NE(
        models[0].find("\"name\": \"160.00 Std./Monat (Montag, Tuesday, Wednesday, Thursday, Friday)\""),
        std::string::npos)
        << models[0];

    for (std::int32_t type = 1; type <= 6; ++type)
        qmt_backup_io::UnregisterRestoreReader(type);
}

} // namespace
