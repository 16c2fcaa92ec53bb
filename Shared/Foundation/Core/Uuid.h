#pragma once
// Uuid.h: the one source of new UUIDs (event UIDs and every other identifier
// the program makes up), beside the one clock of Clock.h. Tests replace it
// with a fixed sequence so that files holding UUIDs are reproducible;
// production code never changes it.

#include <cstdint>
#include <string>

namespace qmt_uuid {

// A function that makes one UUID in text form, or an empty text when it
// cannot.
using UuidFunction = std::string (*)();

// A new random (version 4) UUID as 36 characters, lower-case hexadecimal in
// groups of 8-4-4-4-12: the installed source, or 122 random bits of the
// kernel's CSPRNG (getrandom) when none is installed. Empty when no UUID can
// be made.
std::string NewUuid();

// Installs a source; nullptr restores the system's. Not meant to be called
// while other threads make UUIDs.
void SetUuidSource(UuidFunction source);

// Makes NewUuid answer 00000000-0000-4000-8000-000000000001, ...-000000000002
// and so on (the number in the last group, hexadecimal) for as long as the
// object lives, then restores the source installed before. For tests.
class CFixedUuids
{
public:
    explicit CFixedUuids(std::uint64_t first = 1);
    ~CFixedUuids();
    CFixedUuids(const CFixedUuids&) = delete;
    CFixedUuids& operator=(const CFixedUuids&) = delete;

private:
    UuidFunction m_previous;
    std::uint64_t m_previousNext;
};

// Makes NewUuid fail (answer an empty text) for as long as the object lives.
// For tests of the callers' fallbacks.
class CFailingUuids
{
public:
    CFailingUuids();
    ~CFailingUuids();
    CFailingUuids(const CFailingUuids&) = delete;
    CFailingUuids& operator=(const CFailingUuids&) = delete;

private:
    UuidFunction m_previous;
};

} // namespace qmt_uuid
