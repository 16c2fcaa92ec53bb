/*
 * Writes a text table in two passes, because the padding of the first row may depend on the last.
 * AddRow encodes each row and queues it as a record, and full batches go to the scratch file; Save
 * flushes the rest, reads the records back in order and writes them out padded. Errors met while
 * rows are added are kept in the batch, stop later rows from being stored, and surface in Save.
 * Every row has to be added before Save, which relies on the final row and column counts.
 */
#include "DelimitedTextWriter.h"

#include <FileToolkit.h>
#include <Unicode.h>

#include <cstring>
#include <stdexcept>

namespace qmt_writers {

namespace {

// A row in the scratch file: its cells and its length in bytes, then its
// bytes in the code page.
struct RowRecord
{
    // Records are copied as raw memory and read back by the same code, so both sides must keep
    // this layout. AddRow checks that both numbers fit in 32 bits.
    std::uint32_t cells = 0;
    std::uint32_t length = 0;
};

// Reads the scratch file from its start, record by record.
class CRowReader
{
public:
    // Rewinding moves the file position, so create the reader only after the last row is spooled.
    explicit CRowReader(ftk::CScratchFile& spool) : m_spool(spool) { m_spool.Rewind(); }

    // The next row's cells and bytes; false at the end.
    bool Next(RowRecord& record, std::string& bytes)
    {
        if (!Take(&record, sizeof record))
            return false;
        // An empty row has length 0; Take then succeeds without reading. Missing bytes after a
        // header are an error, not the end.
        bytes.resize(record.length);
        if (!Take(bytes.data(), bytes.size()))
            throw std::runtime_error("The rows of a text file could not be read back.");
        return true;
    }

private:
    // Copies across buffer borders: with 4 bytes left, an 8-byte header takes those 4, refills and
    // takes the other 4.
    bool Take(void* out, std::size_t count)
    {
        auto* target = static_cast<char*>(out);
        while (count > 0) {
            if (m_at == m_buffer.size()) {
                m_buffer.resize(kBuffer);
                // The second resize trims the buffer to what was really read; nothing read means
                // the end of the file.
                m_buffer.resize(m_spool.Read(m_buffer.data(), m_buffer.size()));
                m_at = 0;
                if (m_buffer.empty())
                    return false;
            }
            const std::size_t part = std::min(count, m_buffer.size() - m_at);
            std::memcpy(target, m_buffer.data() + m_at, part);
            m_at += part;
            target += part;
            count -= part;
        }
        return true;
    }

    static constexpr std::size_t kBuffer = std::size_t(1) << 20;
    ftk::CScratchFile& m_spool;
    std::string m_buffer;
    std::size_t m_at = 0;
};

} // namespace

CDelimitedTextWriter::CDelimitedTextWriter(std::u16string_view path, Format format) : m_path(path), m_format(format)
{
    if (m_path.empty())
        return;
    try {
        m_spool = std::make_unique<ftk::CScratchFile>(m_path);
    } catch (...) {
        m_batch.Fail(std::current_exception());
    }
}

// Defined here, where CScratchFile is a complete type; the header only declares it, and unique_ptr
// cannot delete an incomplete type.
CDelimitedTextWriter::~CDelimitedTextWriter() = default;

std::string CDelimitedTextWriter::Encode(std::u16string_view text) const
{
    if (text.empty())
        return {};
    std::size_t count = 0;
    const std::unique_ptr<char[]> bytes = WideToCodePage(text, m_format.codePage, count);
    if (bytes == nullptr)
        throw std::runtime_error("The text cannot be written in code page " + std::to_string(m_format.codePage) + ".");
    // The length is passed along because UTF-16 text contains zero bytes, which would end a C
    // string early.
    return std::string(bytes.get(), count);
}

void CDelimitedTextWriter::Spool(std::string_view bytes)
{
    if (m_spool)
        m_spool->Write(bytes.data(), bytes.size());
}

void CDelimitedTextWriter::AddRow(std::u16string_view text, std::size_t cells)
{
    // Counted before the early return, so the row and column counts stay right even when rows are
    // dropped.
    ++m_rows;
    m_columns = std::max(m_columns, cells);
    if (m_path.empty() || m_batch.HasFailed())
        return;
    std::string bytes;
    try {
        bytes = Encode(text);
        if (bytes.size() > UINT32_MAX || cells > UINT32_MAX)
            throw std::length_error("A row of a text file is too long.");
    } catch (...) {
        m_batch.Fail(std::current_exception());
        return;
    }
    RowRecord record;
    record.cells = static_cast<std::uint32_t>(cells);
    record.length = static_cast<std::uint32_t>(bytes.size());
    std::string& batch = m_batch.Bytes();
    // In UTF-8 the row a,b,c is stored as cells 3, length 5 and then its 5 bytes.
    batch.append(reinterpret_cast<const char*>(&record), sizeof record);
    batch += bytes;
    m_batch.EndRow([this](std::string_view full) { Spool(full); });
}

void CDelimitedTextWriter::Save()
{
    m_batch.Flush([this](std::string_view rest) { Spool(rest); });
    // Raised before the target's writer is created, so a failed row leaves the target alone. Past
    // this point a non-empty path also means that m_spool exists.
    m_batch.RethrowFailure();
    if (m_path.empty())
        return;
    ftk::CAtomicFileWriter file(m_path);
    std::string out;
    if (m_format.codePage == kCodePageUtf16LE)
        out = "\xFF\xFE";
    else if (m_format.codePage == kCodePageUtf16BE)
        out = "\xFE\xFF";
    // Delimiter and line break are encoded only when a row needs them: a
    // file without them writes in any code page the rows write in.
    std::string delimiter;
    std::string lineBreak;
    CRowReader reader(*m_spool);
    RowRecord record;
    std::string bytes;
    for (std::size_t row = 1; reader.Next(record, bytes); ++row) {
        out += bytes;
        // The row filled to the widest: as many delimiters as cells less one.
        const std::size_t own = std::max<std::size_t>(record.cells, 1);
        if (m_columns > own) {
            if (delimiter.empty())
                delimiter = Encode(std::u16string_view(&m_format.delimiter, 1));
            for (std::size_t k = own; k < m_columns; ++k)
                out += delimiter;
        }
        // Rows are numbered from 1, so only the last one equals m_rows and goes without a line
        // break unless the format wants it.
        if (row < m_rows || m_format.lineBreakAfterLastRow) {
            if (lineBreak.empty())
                lineBreak = Encode(u"\n");
            out += lineBreak;
        }
        // Passing the text on in blocks keeps memory bounded for long tables.
        if (out.size() >= CRowBatch::kMaxBytes) {
            file.Write(out.data(), out.size());
            out.clear();
        }
    }
    // Writes what is left, which without rows is at most the byte-order mark; Commit has to follow
    // the last write.
    file.Write(out.data(), out.size());
    file.Commit();
}

} // namespace qmt_writers
