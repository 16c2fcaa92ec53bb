/*
 * Wraps the dynamic loader and finds the program's own folder, converting between wide strings and
 * the UTF-8 that the system calls take. Handles are plain dlopen handles, so loads and
 * FreeLibraryHandle() calls have to balance.
 */
#include "DynamicLibrary.h"

#include <Unicode.h>
#include <climits>
#include <dlfcn.h>
#include <unistd.h>

namespace qmt_platform {

namespace {

std::u16string ToWide(std::string_view text)
{
    return qmt_unicode_lib::Utf8ToWide(text.data(), text.size(), false);
}

} // namespace

bool IsAbsolutePath(std::u16string_view path)
{
    return !path.empty() && path.front() == u'/';
}

LibraryHandle LoadLibraryByPath(std::u16string_view path, std::u16string* error)
{
    if (!IsAbsolutePath(path)) {
        if (error)
            *error = u"not an absolute path: " + std::u16string(path);
        return nullptr;
    }
    const std::string narrow = qmt_unicode_lib::WideToUtf8(path, false);
    // Clears an older error, so the text read below belongs to this dlopen.
    dlerror();
    void* handle = dlopen(narrow.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr && error) {
        const char* text = dlerror();
        *error = text ? ToWide(text) : u"cannot load " + std::u16string(path);
    }
    return handle;
}

void* GetLibrarySymbol(LibraryHandle library, const char* name)
{
    if (library == nullptr || name == nullptr)
        return nullptr;
    dlerror();
    return dlsym(library, name);
}

void FreeLibraryHandle(LibraryHandle library)
{
    if (library != nullptr)
        dlclose(library);
}

LibraryHandle GetMainProgramHandle()
{
    // Each call counts as a load of its own.
    return dlopen(nullptr, RTLD_LAZY);
}

LibraryHandle GetLibraryOfAddress(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return nullptr;
    void* handle = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle); // RTLD_NOLOAD still counted one load: give it back
    // Stays valid only as long as somebody else keeps the library loaded.
    return handle;
}

std::u16string GetProgramFolderPath()
{
    char buffer[PATH_MAX + 1];
    ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    if (length <= 0)
        return {};
    // readlink writes no terminating zero, so the length sets the end.
    std::string path(buffer, static_cast<std::size_t>(length));
    // Keeps the slash: "/opt/app/run" becomes "/opt/app/".
    path.erase(path.find_last_of('/') + 1);
    return ToWide(path);
}

} // namespace qmt_platform
