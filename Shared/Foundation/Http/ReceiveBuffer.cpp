#include "ReceiveBuffer.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace qmt_http {

namespace {

// Blocks from this size on (where the C library maps every block afresh
// anyway) are aligned to huge pages and marked for transparent huge pages: a
// schedule's data document of a hundred megabytes is then touched in 2 MiB
// steps instead of 4 KiB ones, which on virtual machines with costly first
// touches is most of the time such an answer takes to arrive. Smaller blocks
// stay in the C library's heap, which keeps them warm from one answer to the
// next. Grown blocks of this size are copied, not reallocated, so that they
// stay aligned.
constexpr std::size_t kHugeFrom = std::size_t(32) << 20;
constexpr std::size_t kHugePage = std::size_t(2) << 20;

bool IsHuge(std::size_t capacity)
{
    return capacity >= kHugeFrom;
}

char* AllocateHuge(std::size_t capacity)
{
    void* block = std::aligned_alloc(kHugePage, capacity);
    if (block != nullptr)
        madvise(block, capacity, MADV_HUGEPAGE); // a hint: without it the block is the same, only slower
    return static_cast<char*>(block);
}

} // namespace

CReceiveBuffer::~CReceiveBuffer()
{
    std::free(m_data);
}

CReceiveBuffer::CReceiveBuffer(CReceiveBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{
}

CReceiveBuffer& CReceiveBuffer::operator=(CReceiveBuffer&& other) noexcept
{
    if (this != &other) {
        std::free(m_data);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

void CReceiveBuffer::Append(const char* bytes, std::size_t length)
{
    if (length == 0)
        return;
    if (length > m_capacity - m_size) {
        constexpr std::size_t kLargest = std::numeric_limits<std::size_t>::max() / 2;
        if (length > kLargest - m_size)
            throw std::bad_alloc();
        const std::size_t needed = m_size + length;
        std::size_t capacity = m_capacity < 4096 ? 4096 : m_capacity;
        while (capacity < needed)
            capacity *= 2;
        if (IsHuge(capacity)) {
            capacity = (capacity + kHugePage - 1) / kHugePage * kHugePage;
            char* grown = AllocateHuge(capacity);
            if (grown == nullptr)
                throw std::bad_alloc();
            if (m_size != 0)
                std::memcpy(grown, m_data, m_size);
            std::free(m_data);
            m_data = grown;
        } else {
            void* grown = std::realloc(m_data, capacity);
            if (grown == nullptr)
                throw std::bad_alloc();
            m_data = static_cast<char*>(grown);
        }
        m_capacity = capacity;
    }
    std::memcpy(m_data + m_size, bytes, length);
    m_size += length;
}

void CReceiveBuffer::ShrinkToFit() noexcept
{
    // A huge block keeps its size: giving back its tail would split huge
    // pages, and such an answer's bytes are freed whole once it is read.
    if (m_capacity == m_size || IsHuge(m_capacity))
        return;
    if (m_size == 0) {
        Clear();
        return;
    }
    // A failed shrink keeps the larger block, which stays valid.
    if (void* shrunk = std::realloc(m_data, m_size)) {
        m_data = static_cast<char*>(shrunk);
        m_capacity = m_size;
    }
}

void CReceiveBuffer::Clear() noexcept
{
    std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}

} // namespace qmt_http
