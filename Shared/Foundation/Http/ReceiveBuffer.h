#pragma once
// CReceiveBuffer: the bytes of one answer as they arrive, for answers that
// can be large (a schedule's data document runs to a hundred megabytes).
//
// It grows geometrically with realloc, never with a fresh block and a copy:
// glibc moves a large block by remapping its pages, so neither the growth
// nor ShrinkToFit copies the bytes or touches their pages again, and the
// body is written to memory exactly once. (A std::string copies the whole
// body at every doubling and once more to shrink it, and each copy touches
// fresh pages: on hosts where a first touch is expensive that decides the
// time of a large download.)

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
