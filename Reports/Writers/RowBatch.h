#pragma once
// What an export writer holds before it writes: the bytes of a bounded batch
// of rows (or events), written on when the batch is full, so that a file of
// any length holds no more than a batch in memory.
//
// A failure to write is kept rather than raised: the rows that follow are
// still made and dropped, so that a report answers the codes of its own rows
// as it would with a file, and the writer raises the failure when it
// finishes the file (RethrowFailure), which then replaces nothing.

#include <algorithm>
#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace qmt_writers {

class CRowBatch
{
public:
    // The rows a batch holds at most, and the bytes after which it is
    // written whatever its rows (a row of wide or long texts).
    static constexpr std::size_t kMaxRows = 256;
    static constexpr std::size_t kMaxBytes = std::size_t(1) << 20;

    // The bytes of the rows held; a writer appends a row's bytes here.
    std::string& Bytes() { return m_bytes; }

    // Ends a row; writes the batch when it is full.
    template <class Write> void EndRow(Write&& write)
    {
        ++m_rows;
        m_peakRows = std::max(m_peakRows, m_rows);
        if (m_rows >= kMaxRows || m_bytes.size() >= kMaxBytes)
            Flush(std::forward<Write>(write));
    }
    // Writes the bytes already when they pass kMaxBytes within a row.
    template <class Write> void FlushIfLarge(Write&& write)
    {
        if (m_bytes.size() >= kMaxBytes)
            Flush(std::forward<Write>(write));
    }
    // Hands the bytes to `write` (unless an earlier write failed) and empties
    // the batch; a failure of `write` is kept.
    template <class Write> void Flush(Write&& write)
    {
        if (!m_failure && !m_bytes.empty()) {
            try {
                write(std::string_view(m_bytes));
            } catch (...) {
                m_failure = std::current_exception();
            }
        }
        m_bytes.clear();
        m_rows = 0;
    }

    // Keeps the failure (the first one counts); nothing is written after it.
    void Fail(std::exception_ptr failure)
    {
        if (!m_failure)
            m_failure = std::move(failure);
    }
    bool HasFailed() const { return m_failure != nullptr; }
    void RethrowFailure() const
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

    // The most rows the batch held at once: the measure of what a writer
    // keeps, whatever the length of its file.
    std::size_t GetPeakRows() const { return m_peakRows; }

private:
    std::string m_bytes;
    std::size_t m_rows = 0;
    std::size_t m_peakRows = 0;
    std::exception_ptr m_failure;
};

} // namespace qmt_writers
