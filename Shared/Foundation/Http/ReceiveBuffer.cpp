#include "ReceiveBuffer.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace qmt_http {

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
        void* grown = std::realloc(m_data, capacity);
        if (grown == nullptr)
            throw std::bad_alloc();
        m_data = static_cast<char*>(grown);
        m_capacity = capacity;
    }
    std::memcpy(m_data + m_size, bytes, length);
    m_size += length;
}

void CReceiveBuffer::ShrinkToFit() noexcept
{
    if (m_capacity == m_size)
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
