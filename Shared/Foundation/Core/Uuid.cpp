#include "Uuid.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <pthread.h>
#include <sys/random.h>

namespace qmt_uuid {

namespace {

// Random bytes from the kernel's CSPRNG, fetched for 256 UUIDs at a time (a
// system call per UUID costs more than everything else an event needs). The
// buffer is per thread, and a forked child fetches its own.
constexpr std::size_t kBatch = 16 * 256;
thread_local unsigned char t_buffer[kBatch];
thread_local std::size_t t_used = kBatch;

bool NextRandomBytes(unsigned char (&bytes)[16])
{
    static std::once_flag registered;
    // The child of a fork runs only the forking thread: dropping its buffer
    // is enough.
    std::call_once(registered, [] { ::pthread_atfork(nullptr, nullptr, [] { t_used = kBatch; }); });
    unsigned char* buffer = t_buffer;
    std::size_t& used = t_used;
    if (used == kBatch) {
        std::size_t filled = 0;
        while (filled < kBatch) {
            const ssize_t got = ::getrandom(buffer + filled, kBatch - filled, 0);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            filled += static_cast<std::size_t>(got);
        }
        used = 0;
    }
    for (unsigned char& byte : bytes)
        byte = buffer[used++];
    return true;
}

std::string SystemUuid()
{
    unsigned char bytes[16];
    if (!NextRandomBytes(bytes))
        return {};
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0F]);
    }
    return text;
}

UuidFunction g_source = nullptr;
std::uint64_t g_next = 1;

std::string FixedUuid()
{
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012llx",
                  static_cast<unsigned long long>(g_next++ & 0xFFFFFFFFFFFFull));
    return std::string(text);
}

std::string NoUuid()
{
    return {};
}

} // namespace

std::string NewUuid()
{
    return g_source ? g_source() : SystemUuid();
}

void SetUuidSource(UuidFunction source)
{
    g_source = source;
}

CFixedUuids::CFixedUuids(std::uint64_t first) : m_previous(g_source), m_previousNext(g_next)
{
    g_next = first;
    g_source = &FixedUuid;
}

CFixedUuids::~CFixedUuids()
{
    g_source = m_previous;
    g_next = m_previousNext;
}

CFailingUuids::CFailingUuids() : m_previous(g_source)
{
    g_source = &NoUuid;
}

CFailingUuids::~CFailingUuids()
{
    g_source = m_previous;
}

} // namespace qmt_uuid
