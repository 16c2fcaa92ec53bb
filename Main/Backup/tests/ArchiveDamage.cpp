/*
 * Makes broken copies of a zip archive, each with one structural fault, for tests of the backup
 * readers. ArchiveVariants builds an intact archive, lets LayoutOf find its records, and then
 * either patches or cuts the bytes or has BuildArchive write the fault from changed entries. The
 * byte offsets are those of the zip format and hold only for archives whose records carry no extra
 * fields or comments.
 */
#include "ArchiveDamage.h"

#include <cstdint>

namespace backup_test {

namespace {

using damage::Kind;

// Zip numbers are little-endian, so the loop starts at the last byte: 4B 01 00 00 gives 0x14B,
// which is 331. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended over
// the higher bits.
std::uint32_t Get32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int k = 3; k >= 0; --k)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
    return value;
}

// Writes the low byte first, 0x1234 as 34 12, and drops whatever is above 16 bits.
void Set16(std::string& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}

void Set32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    Set16(bytes, at, value & 0xFFFF);
    Set16(bytes, at + 2, value >> 16);
}

// Where the records of an archive that BuildArchive wrote stand.
struct Layout
{
    std::vector<std::size_t> locals; // each entry's local header
    std::size_t directory = 0;       // the central directory
    std::size_t end = 0;             // the end record
};

Layout LayoutOf(const std::string& archive, std::size_t entries)
{
    Layout layout;
    // The end record is 22 bytes long when the archive has no comment; its field at 16 holds the
    // directory's offset.
    layout.end = archive.size() - 22;
    layout.directory = Get32(archive, layout.end + 16);
    std::size_t at = layout.directory;
    for (std::size_t i = 0; i < entries; ++i) {
        // A directory record has 46 fixed bytes, with the local header's offset at 42 and the
        // name's length at 28. For the name "1.json" the next record starts 46 + 6 = 52 bytes on.
        layout.locals.push_back(Get32(archive, at + 42));
        at += 46 + (static_cast<unsigned char>(archive[at + 28]) | static_cast<unsigned char>(archive[at + 29]) << 8);
    }
    return layout;
}

} // namespace

std::vector<damage::Variant> ArchiveVariants(const std::vector<FixtureEntry>& entries, std::size_t target,
                                             const std::string& second)
{
    std::vector<damage::Variant> variants;
    const auto add = [&](Kind kind, std::string place, std::string bytes) {
        variants.push_back({kind, std::move(place), std::move(bytes), false});
    };
    const std::string archive = BuildArchive(entries);
    const Layout layout = LayoutOf(archive, entries.size());
    const FixtureEntry& victim = entries[target];

    // A name twice: the second entry of the name holds other content, or the
    // same again; and the directory lists one entry twice.
    for (const std::string& text : {second, victim.text}) {
        // The twin goes directly behind the target, ahead of the later entries. `second` has to
        // differ from the target's text, or both passes build the same archive.
        auto twice = entries;
        twice.insert(twice.begin() + static_cast<std::ptrdiff_t>(target) + 1, FixtureEntry(victim.name, text));
        add(Kind::NameTwice, "an entry name twice" + std::string(text == victim.text ? ", the same content" : ""),
            BuildArchive(twice));
    }

    add(Kind::AfterTheEnd, "a zero byte and more after the archive's end", archive + std::string(1, '\0') + "more");
    add(Kind::AfterTheEnd, "a second archive after the archive's end", archive + archive);
    add(Kind::AfterTheEnd, "a line break after the archive's end", archive + "\n");

    // Starts at the second entry, as a cut in front of the first would leave an empty file. The
    // place counts entries from 1.
    for (std::size_t i = 1; i < layout.locals.size(); ++i)
        add(Kind::Cut, "a cut in front of entry " + std::to_string(i + 1), archive.substr(0, layout.locals[i]));
    // A local header is 30 bytes plus the name, so this keeps two bytes of data; the entry's
    // packed data must be longer than that for the cut to fall inside it.
    add(Kind::Cut, "a cut inside an entry's data", archive.substr(0, layout.locals[target] + 30 + victim.name.size() + 2));
    add(Kind::Cut, "a cut in front of the directory", archive.substr(0, layout.directory));
    add(Kind::Cut, "a cut inside the directory", archive.substr(0, (layout.directory + layout.end) / 2));
    add(Kind::Cut, "a cut in front of the end record", archive.substr(0, layout.end));
    add(Kind::Cut, "the end record's last byte cut", archive.substr(0, archive.size() - 1));

    // Declared sizes and CRC that are not the entry's, in both headers.
    const auto lying = [&](std::string place, FixtureEntry changed) {
        auto copy = entries;
        copy[target] = std::move(changed);
        add(Kind::Size, std::move(place), BuildArchive(copy));
    };
    // The compressed size and the CRC are known only after packing, so the target is packed alone
    // and they are read from its local header, at 18 and 14.
    const std::string packed = BuildArchive({FixtureEntry(victim.name, victim.text, victim.method)});
    const std::uint32_t compressed = Get32(packed, 18), size = static_cast<std::uint32_t>(victim.text.size());
    lying("a compressed size one too large", FixtureEntry(victim.name, victim.text, victim.method, {}, compressed + 1));
    lying("a compressed size one too small", FixtureEntry(victim.name, victim.text, victim.method, {}, compressed - 1));
    lying("a size one too large", FixtureEntry(victim.name, victim.text, victim.method, {}, {}, size + 1));
    lying("a size one too small", FixtureEntry(victim.name, victim.text, victim.method, {}, {}, size - 1));
    lying("a size beyond the file", FixtureEntry(victim.name, victim.text, victim.method, {}, {}, 0x7FFFFFF0u));
    lying("a CRC that is not the data's", FixtureEntry(victim.name, victim.text, victim.method, Get32(packed, 14) + 1));
    // The local header alone says another size than the directory.
    std::string local = archive;
    // Offset 22 of the local header is the uncompressed size; the directory's record keeps the
    // true one.
    Set32(local, layout.locals[target] + 22, size + 1);
    add(Kind::Size, "a local header's size that the directory does not say", local);

    // The end record's counts and the directory's size.
    for (const int delta : {1, -1}) {
        std::string counted = archive;
        // The end record counts the entries twice, on this disk at 8 and in total at 10. Both
        // change alike, so they agree with each other but not with the directory: 3 entries are
        // given as 4, then as 2.
        Set16(counted, layout.end + 8, static_cast<std::uint32_t>(static_cast<int>(entries.size()) + delta));
        Set16(counted, layout.end + 10, static_cast<std::uint32_t>(static_cast<int>(entries.size()) + delta));
        add(Kind::Count, "an end record that counts " + std::to_string(entries.size() + delta) + " entries",
            counted);
    }
    std::string total = archive;
    Set16(total, layout.end + 10, static_cast<std::uint32_t>(entries.size() + 1));
    add(Kind::Count, "an end record whose total disagrees with its count on this disk", total);
    std::string sized = archive;
    // Offset 12 is the directory's size in bytes.
    Set32(sized, layout.end + 12, Get32(archive, layout.end + 12) + 1);
    add(Kind::Count, "an end record that gives the directory another size", sized);
    // An entry the directory does not list: its bytes would go unseen.
    auto hidden = entries;
    // The extra entry is written as usual, and then its directory record, the last one, is cut
    // out. Its local header and data stay in front of the directory, whose start does not move.
    hidden.push_back(FixtureEntry("hidden.json", second));
    std::string unlisted = BuildArchive(hidden);
    const Layout withHidden = LayoutOf(unlisted, hidden.size());
    const std::size_t lastRecord = withHidden.end - (46 + std::string("hidden.json").size());
    unlisted.erase(lastRecord, withHidden.end - lastRecord);
    // The erased record has moved the end record forward, so its position is taken anew. Counts
    // and directory size are then set right (46 + 11 = 57 bytes less for "hidden.json"), which
    // leaves the unlisted bytes as the only fault.
    const std::size_t end = unlisted.size() - 22;
    Set16(unlisted, end + 8, static_cast<std::uint32_t>(entries.size()));
    Set16(unlisted, end + 10, static_cast<std::uint32_t>(entries.size()));
    Set32(unlisted, end + 12, Get32(unlisted, end + 12) - static_cast<std::uint32_t>(46 + 11));
    add(Kind::Count, "an entry that the directory does not list", unlisted);
    return variants;
}

} // namespace backup_test
