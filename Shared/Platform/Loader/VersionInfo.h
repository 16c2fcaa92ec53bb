#pragma once
// Version information of the program and of its loaded modules. Every
// deliverable carries a version record made by the build from the project
// version (see VersionRecord.cmake and VersionRecord.h); these functions read
// that record and answer with the texts that callers know from version
// resources: "FileVersion", "ProductVersion", "ProductName",
// "FileDescription", "InternalName", "OriginalFilename".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Copies the record's value for `key` into `out` (capacity in characters,
// NUL included) and returns `out`. With an empty key it writes the record's
// language and code page as eight upper-case hexadecimal digits, language
// first ("040904B0"). `module` is a handle from dlopen, or null for the
// running program. The text is empty whenever something is missing: no
// record in that file, no such key, or a value that does not fit the buffer
// (a cut version text would be a wrong one).
char16_t* GetVersionInfoString(std::u16string_view key, char16_t* out, std::size_t capacity, void* module);

// Appends every run of decimal digits of the text, read in base 10, to
// `numbers` and returns its new size. A run too large for 32 bits gives
// INT32_MAX.
std::size_t ParseVersionNumbers(std::u16string_view text, std::vector<std::int32_t>& numbers);

// The numbers of the text joined by "."; when 0 <= count is less than their
// number, only the first `count` ("6.1.2.345", 3 gives "6.1.2").
std::u16string FormatVersion(std::u16string_view text, int count);
