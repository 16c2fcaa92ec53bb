#pragma once
// CReceiveBuffer: the bytes of one answer as they arrive, for answers that
// can be large (a schedule's data document runs to a hundred megabytes).
//
// It grows geometrically with realloc while it is small enough for the C
// library's heap, which keeps such blocks warm from one answer to the next.
// From 32 MiB on (where the C library maps every block afresh anyway) it
// takes blocks aligned to huge pages and marked for transparent huge pages,
// copying into each larger one: a hundred megabytes are then first touched
// in 2 MiB steps instead of 4 KiB ones, and on hosts where a first touch is
// expensive that decides the time of a large download (about 28,700 page
// faults for the 117 MB document of 2,000 employees, about 160 this way).
// ShrinkToFit leaves such a block whole.

#include <cstddef>
#include <string_view>

namespace qmt_http {

class CReceiveBuffer
{
public:
    CReceiveBuffer() = default;
    ~CReceiveBuffer();
    CReceiveBuffer(CReceiveBuffer&& other) noexcept;
    CReceiveBuffer& operator=(CReceiveBuffer&& other) noexcept;
    CReceiveBuffer(const CReceiveBuffer&) = delete;
    CReceiveBuffer& operator=(const CReceiveBuffer&) = delete;

    // Adds bytes at the end; std::bad_alloc when the memory runs out (the
    // bytes held so far stay).
    void Append(const char* bytes, std::size_t length);
    // Gives back the capacity beyond the bytes held.
    void ShrinkToFit() noexcept;
    // Empties the buffer and frees its memory.
    void Clear() noexcept;

    const char* data() const noexcept { return m_data != nullptr ? m_data : ""; }
    std::size_t size() const noexcept { return m_size; }
    std::size_t capacity() const noexcept { return m_capacity; }
    bool empty() const noexcept { return m_size == 0; }
    std::string_view view() const noexcept { return {data(), m_size}; }

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

} // namespace qmt_http
