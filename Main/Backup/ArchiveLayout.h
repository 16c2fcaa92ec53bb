#pragma once
// The zip archive of a backup (the current format, and the zipped form of
// format 5) read as its central directory lists it, and checked against the
// file so that nothing in it goes unseen. A reader that goes by the
// directory alone would pass over bytes no entry owns, keep one of two
// entries of a name, and take a local header that says other than the
// directory; each of these is a fault of the archive.

#include <CentralDirectoryFileHeader.h>
#include <EndOfCentralDirectoryRecord.h>
#include <cstdint>
#include <string>
#include <vector>

namespace qmt_backup_io {

// The headers of the central directory that the end record `end` (found at
// the end of the file) points at, in directory order: as many as the
// record counts on this disk, each read within the directory, never past
// the end record. A directory outside the file, or a header that reaches
// past the end record or points at data behind the directory, raises
// ztk::CZipException (truncated).
std::vector<ztk::CCentralDirectoryFileHeader> ReadArchiveDirectory(int file, std::uint64_t fileSize,
                                                                   const ztk::CEndOfCentralDirectoryRecord& end);

// The first fault of the archive's layout as a text for the planner, empty
// when there is none:
//  - two entries of one name ("The archive holds two entries named "1.json".");
//  - an end record whose counts or directory size disagree with the directory;
//  - bytes that belong to no entry: before the first entry, between two,
//    after the last one in front of the directory, or between the directory
//    and the end record;
//  - an entry whose local header names another name, method, CRC or size
//    than its directory header.
// A local header that cannot be read raises ztk::CZipException.
std::u16string ArchiveLayoutFault(int file, std::uint64_t fileSize, const ztk::CEndOfCentralDirectoryRecord& end,
                                  const std::vector<ztk::CCentralDirectoryFileHeader>& headers);

// For a file whose end is no end record: how many bytes follow an end record
// found in front of them (an archive with something appended); 0 when the
// last bytes hold none.
std::uint64_t BytesAfterArchive(int file, std::uint64_t fileSize);

// The text of a backup's archive without its end record: cut short, or
// followed by bytes that belong to it not.
std::u16string MissingEndText(int file, std::uint64_t fileSize);

} // namespace qmt_backup_io
