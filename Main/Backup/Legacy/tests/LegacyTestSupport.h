#pragma once
// What the legacy reader tests share: a data object to make items with, the
// reader context, an uploader that records the slices, and the items a
// reader made as text (one line per item: its type key and its JSON).

#include <Data.h>
#include <LegacyReaders.h>
#include <RestoreBackupLegacyBase.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace legacy_test {

struct Rig
{
    Rig() { context.data = &data; }
    // The reader of a type for a file in tests/data.
    std::unique_ptr<qmt_backup::CRestoreBackupBase> Reader(const std::string& file, std::int32_t type);

    qmt_data::CData data;
    qmt_backup::LegacyReaderContext context;
};

// One line per created item, in the order of the upload: "<key> <json>\n".
std::string ItemLines(const qmt_backup::CRestoreBackupBase& reader);
// The lines whose key is `key`.
std::vector<std::string> ItemsOf(const qmt_backup::CRestoreBackupBase& reader, const std::string& key);
// The text of a file in tests/data ("" when it is missing).
std::string ReadDataFile(const std::string& file);
// A file in the test's temporary folder with these bytes; returns its path.
std::string WriteTempFile(const std::string& name, const std::string& bytes);
// The text of a file in tests/data with lines replaced (1-based numbers; a
// replacement may hold several lines).
std::string WithLines(const std::string& fixture, const std::map<std::size_t, std::string>& replacements);
// The format 4 fixture with a second employee record, "Other" with nothing
// nested, of the given id after the first one ("Brown", id 300).
std::string Format4WithSecondEmployee(std::int32_t id);

class CRecordingUploader final : public qmt_backup::IRestoreUploader
{
public:
    int UploadRestoreData(std::int32_t restoreId, std::string_view slice) override
    {
        restoreIds.push_back(restoreId);
        slices.emplace_back(slice);
        return result;
    }
    std::vector<std::int32_t> restoreIds;
    std::vector<std::string> slices;
    int result = 0;
};

// Runs `body` and returns the code and text of the CRestoreBackupException it
// raises; code -1 when it raises none (or another exception, text "other:
// " + what()).
struct Failure
{
    std::int32_t code = -1;
    std::u16string text;
};
template <class Body> Failure FailureOf(Body&& body)
{
    try {
        body();
    } catch (const qmt_backup::CRestoreBackupException& e) {
        return {e.code, e.text};
    } catch (const std::exception& e) {
        const std::string what = e.what();
        return {-2, u"other: " + std::u16string(what.begin(), what.end())};
    }
    return {};
}

std::string Narrow(const std::u16string& text);
// With VM_LEGACY_ACTUAL_DIR set, writes the items a reader made into that
// folder under the name of the expected listing, for review.
void KeepActual(const std::string& expected, const std::string& lines);

} // namespace legacy_test

namespace legacy_test {

// A zip archive written with the project's zip records, for the zipped form
// of format 5; each entry stored (method 0) or deflated (8). The faults
// let tests write a wrong CRC or declared sizes that lie.
struct ZipEntry
{
    std::string name;
    std::string bytes;
    std::uint16_t method = 8;
    std::uint32_t crcDelta = 0;
    // Added to the declared sizes in the local header.
    std::int64_t compressedSizeDelta = 0;
    std::int64_t uncompressedSizeDelta = 0;
};
std::string MakeZip(const std::vector<ZipEntry>& entries);

} // namespace legacy_test
