#pragma once
// Delimited text (tab-separated text, CSV) written as its rows come, a batch
// at a time: each row in the code page to a scratch file beside the target
// (ftk::CScratchFile), and when the last has come, the file itself: a
// byte-order mark for UTF-16, every row filled with delimiters to as many
// cells as the widest row has (which only the last row can tell), rows
// separated by line feeds. The file replaces the target only when complete
// (ftk::CAtomicFileWriter): a failure keeps an older file.

#include "RowBatch.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ftk {
class CScratchFile;
}

namespace qmt_writers {

class CDelimitedTextWriter
{
public:
    struct Format
    {
        char16_t delimiter = u',';
        std::uint32_t codePage = 65001;
        bool lineBreakAfterLastRow = false;
    };

    // Rows for the file at `path`; an empty path writes nothing (the rows
    // are made and dropped). A scratch file that cannot be made fails Save.
    CDelimitedTextWriter(std::u16string_view path, Format format);
    ~CDelimitedTextWriter();
    CDelimitedTextWriter(const CDelimitedTextWriter&) = delete;
    CDelimitedTextWriter& operator=(const CDelimitedTextWriter&) = delete;

    // A row: its `cells` cells joined by the delimiter and quoted as the
    // format wants, without a line break.
    void AddRow(std::u16string_view text, std::size_t cells);
    // The cells of the widest row so far.
    std::size_t GetColumnCount() const { return m_columns; }
    std::size_t GetRowCount() const { return m_rows; }
    std::size_t GetPeakRowsHeld() const { return m_batch.GetPeakRows(); }

    // Writes the file. Raises when a row could not be written, or the code
    // page cannot write the text (an unknown code page); the target is then
    // unchanged.
    void Save();

private:
    void Spool(std::string_view bytes);
    // The text in the code page (empty for an empty text); raises for a code
    // page that cannot write it.
    std::string Encode(std::u16string_view text) const;

    std::u16string m_path;
    Format m_format;
    std::unique_ptr<ftk::CScratchFile> m_spool;
    CRowBatch m_batch;
    std::size_t m_rows = 0;
    std::size_t m_columns = 0;
};

} // namespace qmt_writers
