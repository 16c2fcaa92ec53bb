#include "Uuid.h"

#include <cstdio>
#include <uuid/uuid.h>

namespace qmt_uuid {

namespace {

std::string SystemUuid()
{
    uuid_t value;
    uuid_generate_random(value);
    char text[37] = {};
    uuid_unparse_lower(value, text);
    return std::string(text);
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
