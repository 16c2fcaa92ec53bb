#pragma once
// The version record that the build compiles into every deliverable
// (VersionRecord.cmake) and that GetVersionInfoString reads. The record is
// reached through one exported C function, so that it survives modules built
// with hidden visibility and can be found with dlsym.

#include <cstdint>

extern "C" {

struct VmVersionEntry
{
    const char16_t* key;
    const char16_t* value;
};

struct VmVersionRecord
{
    std::uint32_t size;     // sizeof(VmVersionRecord) of the build that wrote it
    std::uint16_t language; // 0x0409
    std::uint16_t codePage; // 1200
    std::uint32_t entryCount;
    const VmVersionEntry* entries;
};

// The name under which every deliverable exports its record.
#define VM_VERSION_RECORD_SYMBOL "VmGetVersionRecord"

typedef const VmVersionRecord* (*VmGetVersionRecordFunction)(void);

} // extern "C"
