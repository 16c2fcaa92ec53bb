/*
 * Packs bytes into raw deflate data, unpacks them again, and reads one entry's data out of an open
 * archive. Reading runs from ReadEntryData through the local header and a range check to
 * UncompressEntry, which copies or inflates the bytes and then compares their CRC-32. Bad data met
 * on the way is reported by CZipException, while CompressData reports a failure by an empty
 * vector. Nothing is kept between calls: each zlib stream is set up and ended within one function.
 */
#include "Compression.h"

#include "ZipException.h"
#include "ZipIo.h"

#include <algorithm>
#include <limits>
#include <zlib.h>

namespace ztk {
namespace {

// Used in both directions. It is the largest window deflate has, so Inflate can take a stream made
// with any smaller one.
constexpr int kWindowBits = 15;
constexpr int kMemoryLevel = 8;
constexpr int kCompressionLevel = 6;

std::vector<std::uint8_t> Inflate(const std::uint8_t* data, std::size_t compressedSize,
                                  std::uint32_t uncompressedSize)
{
    // Allocated before the zlib state exists, so a failed allocation cannot leave that state
    // unfreed.
    std::vector<std::uint8_t> out(uncompressedSize);
    z_stream stream{};
    // Negative window bits: a raw deflate stream, as zip stores it.
    if (inflateInit2(&stream, -kWindowBits) != Z_OK) {
        throw CZipException(kZipUncompressionFailed);
    }
    // One spare byte of output shows a stream that holds more than declared.
    std::uint8_t spare = 0;
    // With a declared size of 0 the pointer may be null, but the loop then switches to the spare
    // byte before inflate is first called.
    stream.next_out = out.data();
    stream.avail_out = uncompressedSize;
    std::size_t inputLeft = compressedSize;
    const std::uint8_t* input = data;
    int result = Z_OK;
    while (result == Z_OK) {
        // avail_in is only a uInt, so input whose size_t length does not fit is handed over in
        // several chunks.
        if (stream.avail_in == 0 && inputLeft > 0) {
            const auto chunk =
                static_cast<uInt>(std::min<std::size_t>(inputLeft, std::numeric_limits<uInt>::max()));
            stream.next_in = const_cast<Bytef*>(input);
            stream.avail_in = chunk;
            input += chunk;
            inputLeft -= chunk;
        }
        if (stream.avail_out == 0) {
            // The spare byte has been used. With 5 bytes declared and 6 in the stream, the sixth
            // lands here; either this break leaves result at Z_OK, or the stream ended with
            // total_out at 6. Both fail the test after the loop.
            if (stream.next_out == &spare + 1) {
                break; // more output than the declared size
            }
            stream.next_out = &spare;
            stream.avail_out = 1;
        }
        result = inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR only says that this call could make no progress. It is final once all input
        // is used up, which is also where empty compressed data ends; result then keeps the error
        // and the entry is refused.
        if (result == Z_BUF_ERROR && stream.avail_in == 0 && inputLeft == 0) {
            break; // the data ends before the stream does
        }
        if (result == Z_BUF_ERROR) {
            result = Z_OK; // no progress possible with this buffer; the loop refills
        }
    }
    const bool complete = result == Z_STREAM_END && stream.total_out == uncompressedSize;
    // Comes before the throw so that the zlib state is freed on both outcomes.
    inflateEnd(&stream);
    if (!complete) {
        throw CZipException(kZipUncompressionFailed);
    }
    return out;
}

// An entry that cannot be unpacked at all: a method other than stored and
// deflate (code 5), then a declared size above the cap or above what the
// compressed bytes can give (code 4), checked in that order before anything
// is allocated.
void CheckMethodAndSize(std::uint16_t method, std::uint64_t compressedSize, std::uint32_t uncompressedSize,
                        std::uint32_t maxUncompressedSize)
{
    if (method != 0 && method != 8) {
        throw CZipException(kZipMethodNotSupported);
    }
    if (uncompressedSize > maxUncompressedSize) {
        throw CZipException(kZipUncompressionFailed);
    }
    // A stored entry must have equal sizes. For deflate, 10 compressed bytes allow at most 10 *
    // 1032 = 10320 declared bytes, so 10321 is refused.
    const bool possible = method == 0 ? compressedSize == uncompressedSize
                                      : uncompressedSize <= LargestInflatedSize(compressedSize);
    if (!possible) {
        throw CZipException(kZipUncompressionFailed);
    }
}

} // namespace

std::vector<std::uint8_t> CompressData(const void* data, std::size_t length)
{
    // Besides the zip limit, this keeps the cast of length to avail_in from losing bits.
    if (length > std::numeric_limits<std::uint32_t>::max()) {
        return {};
    }
    z_stream stream{};
    if (deflateInit2(&stream, kCompressionLevel, Z_DEFLATED, -kWindowBits, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        return {};
    }
    // deflateBound depends on the parameters of the stream, so it has to follow deflateInit2.
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(length)));
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    stream.avail_in = static_cast<uInt>(length);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const auto produced = stream.total_out;
    deflateEnd(&stream);
    // With Z_FINISH, Z_OK would mean that the output space ran out first, so only Z_STREAM_END
    // counts as a whole stream.
    if (result != Z_STREAM_END) {
        return {};
    }
    out.resize(produced);
    return out;
}

std::vector<std::uint8_t> UncompressEntry(std::uint16_t method, std::uint32_t crc, const std::uint8_t* data,
                                          std::size_t compressedSize, std::uint32_t uncompressedSize,
                                          std::uint32_t maxUncompressedSize)
{
    CheckMethodAndSize(method, compressedSize, uncompressedSize, maxUncompressedSize);
    std::vector<std::uint8_t> out;
    if (method == 0) {
        if (compressedSize != uncompressedSize) {
            throw CZipException(kZipUncompressionFailed);
        }
        out.assign(data, data + compressedSize);
    } else {
        out = Inflate(data, compressedSize, uncompressedSize);
    }
    // The start value of zlib's CRC-32 is 0. An entry without bytes skips the loop, so its header
    // must carry CRC 0.
    uLong actual = ::crc32(0L, Z_NULL, 0);
    for (std::size_t done = 0; done < out.size();) {
        const auto chunk =
            static_cast<uInt>(std::min<std::size_t>(out.size() - done, std::numeric_limits<uInt>::max()));
        actual = ::crc32(actual, out.data() + done, chunk);
        done += chunk;
    }
    if (actual != crc) {
        throw CZipException(kZipCrcMismatch);
    }
    return out;
}

std::vector<std::uint8_t> ReadEntryData(int file, std::uint64_t fileSize, std::uint32_t localHeaderOffset,
                                        std::uint32_t maxUncompressedSize, CLocalFileHeader* header)
{
    CLocalFileHeader local;
    local.Read(file, localHeaderOffset);
    const std::uint64_t dataStart = localHeaderOffset + local.Size();
    // The order matters: once dataStart is known to be within the file, the subtraction cannot
    // wrap. In a file of 1000 bytes with data from 940, a compressed size of 60 passes and 61 is
    // refused.
    if (dataStart > fileSize || local.compressedSize > fileSize - dataStart) {
        throw CZipException(kZipTruncated);
    }
    // Refuse an entry that cannot be unpacked before its compressed data is
    // even read.
    CheckMethodAndSize(local.compressionMethod, local.compressedSize, local.uncompressedSize,
                       maxUncompressedSize);
    // The range check above bounds this allocation by the size of the file, whatever the header
    // declares.
    std::vector<std::uint8_t> compressed(local.compressedSize);
    // No seek is needed, because CLocalFileHeader::Read leaves the file pointer just behind the
    // extra field, where the data starts.
    detail::ReadExactly(file, compressed.data(), compressed.size());
    auto out = UncompressEntry(local.compressionMethod, local.crc32, compressed.data(), compressed.size(),
                               local.uncompressedSize, maxUncompressedSize);
    // Handed over only after the data passed its checks; when anything throws, the caller's header
    // is unchanged.
    if (header) {
        *header = std::move(local);
    }
    return out;
}

} // namespace ztk
