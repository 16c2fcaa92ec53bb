#pragma once
// The structural damage of a backup's zip archive itself, in the kinds of
// the damage table (DamageTable.h): an entry name twice, bytes after the
// archive's end, cuts at each of its records, sizes and CRCs that lie, and
// counts of the end record or the directory that disagree with the entries.
// The readers of the current format and of the zipped form of format 5
// meet the same variants.

#include "ZipFixture.h"

#include <DamageTable.h>
#include <string>
#include <vector>

namespace backup_test {

// The damaged forms of the archive of `entries`, the entry at `target`
// bearing the damage of one entry; `second` is what a second entry of the
// target's name holds.
std::vector<damage::Variant> ArchiveVariants(const std::vector<FixtureEntry>& entries, std::size_t target,
                                             const std::string& second);

} // namespace backup_test
