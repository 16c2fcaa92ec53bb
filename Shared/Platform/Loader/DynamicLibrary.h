#pragma once
// Loading libraries at run time (the data module and the plug-ins) and
// resolving their exports by name: a thin layer over dlopen and dlsym that
// speaks wide paths and keeps the error text of the last failure.

#include <string>
#include <string_view>

namespace qmt_platform {

using LibraryHandle = void*;

// Loads the library at an absolute path, resolving every symbol at once and
// keeping its symbols private to it. Null on failure, with the reason in
// error (when given). A relative path is refused: a library must never be
// found through the search path or the current folder.
LibraryHandle LoadLibraryByPath(std::u16string_view path, std::u16string* error = nullptr);

// The export's address, or null when the library does not export the name.
void* GetLibrarySymbol(LibraryHandle library, const char* name);

// Lowers the library's load count; the library goes when it reaches zero.
void FreeLibraryHandle(LibraryHandle library);

// The handle of the running program, whose exports the plug-ins resolve.
LibraryHandle GetMainProgramHandle();

// The handle of the loaded library that holds the address (for a library's
// own exports: its own handle), without changing its load count; null when
// no loaded file holds it.
LibraryHandle GetLibraryOfAddress(const void* address);

// The folder of the running program file, with a trailing "/".
std::u16string GetProgramFolderPath();

// Whether the path is absolute.
bool IsAbsolutePath(std::u16string_view path);

} // namespace qmt_platform
