/*
 * Reads version strings from a record that a program or library exports through a function, and
 * picks apart version texts. GetVersionInfoString() locates the record, looks up a key and copies
 * the value to the caller's buffer. ParseVersionNumbers() and FormatVersion() work on text alone
 * and need no record.
 */
#include "VersionInfo.h"

#include "VersionRecord.h"

#include <climits>
#include <dlfcn.h>
#include <link.h>

namespace {

// The record of the file behind `module` (null: the running program). The
// exported function is taken only when it lies in that very file: dlsym on
// the program's handle searches every globally loaded library too, and a
// module's own handle its dependencies, which carry records of their own.
const VmVersionRecord* FindVersionRecord(void* module)
{
    // Opening the program adds a load, given back at the end; a handle passed in belongs to the
    // caller and is not closed.
    void* handle = module != nullptr ? module : dlopen(nullptr, RTLD_LAZY);
    if (handle == nullptr)
        return nullptr;
    const VmVersionRecord* record = nullptr;
    link_map* fileMap = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &fileMap) == 0 && fileMap != nullptr) {
        dlerror();
        void* symbol = dlsym(handle, VM_VERSION_RECORD_SYMBOL);
        Dl_info info{};
        link_map* symbolMap = nullptr;
        // dladdr1 yields the link map of the file that holds the function; equal pointers mean the
        // same loaded file.
        if (symbol != nullptr &&
            dladdr1(symbol, &info, reinterpret_cast<void**>(&symbolMap), RTLD_DL_LINKMAP) != 0 &&
            symbolMap == fileMap) {
            record = reinterpret_cast<VmGetVersionRecordFunction>(symbol)();
        }
    }
    if (module == nullptr)
        dlclose(handle);
    return record;
}

// Expects 0 to 15.
char16_t HexDigit(unsigned value)
{
    return static_cast<char16_t>(value < 10 ? u'0' + value : u'A' + (value - 10));
}

// Keys compare without regard to ASCII case, as version resource keys do.
bool SameKey(std::u16string_view left, std::u16string_view right)
{
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        char16_t a = left[i];
        char16_t b = right[i];
        if (a >= u'a' && a <= u'z')
            a = static_cast<char16_t>(a - u'a' + u'A');
        if (b >= u'a' && b <= u'z')
            b = static_cast<char16_t>(b - u'a' + u'A');
        if (a != b)
            return false;
    }
    return true;
}

// The first matching entry wins; entries with a null key or value are skipped, and no match gives
// an empty view.
std::u16string_view ValueOf(const VmVersionRecord& record, std::u16string_view key)
{
    for (std::uint32_t i = 0; i < record.entryCount; ++i) {
        const VmVersionEntry& entry = record.entries[i];
        if (entry.key != nullptr && entry.value != nullptr && SameKey(key, entry.key))
            return entry.value;
    }
    return {};
}

} // namespace

char16_t* GetVersionInfoString(std::u16string_view key, char16_t* out, std::size_t capacity, void* module)
{
    if (out == nullptr || capacity == 0)
        return out;
    // From here on each early return leaves an empty string.
    out[0] = u'\0';
    const VmVersionRecord* record = FindVersionRecord(module);
    // A record smaller than this structure lacks fields read below.
    if (record == nullptr || record->size < sizeof(VmVersionRecord))
        return out;

    std::u16string value;
    if (key.empty()) {
        // An empty key asks for language and code page as eight hex digits, highest first: 0x0409
        // and 0x04B0 give "040904B0".
        const unsigned translation = (static_cast<unsigned>(record->language) << 16) | record->codePage;
        for (int shift = 28; shift >= 0; shift -= 4)
            value.push_back(HexDigit((translation >> shift) & 0xF));
    } else {
        value = ValueOf(*record, key);
    }
    // A value that does not fit is dropped, not cut: 8 characters need a capacity of 9.
    if (value.size() + 1 > capacity)
        return out;
    value.copy(out, value.size());
    out[value.size()] = u'\0';
    return out;
}

// Appends to numbers without clearing it, so the result counts earlier entries too. Anything but a
// digit separates: "1, 0, 12" gives 1, 0 and 12.
std::size_t ParseVersionNumbers(std::u16string_view text, std::vector<std::int32_t>& numbers)
{
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] < u'0' || text[i] > u'9') {
            ++i;
            continue;
        }
        std::int64_t number = 0;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            // Further digits are skipped once the limit is passed, so the 64-bit value cannot
            // overflow; it is then capped at INT32_MAX.
            if (number <= INT32_MAX)
                number = number * 10 + (text[i] - u'0');
        }
        numbers.push_back(number > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(number));
    }
    return numbers.size();
}

std::u16string FormatVersion(std::u16string_view text, int count)
{
    std::vector<std::int32_t> numbers;
    ParseVersionNumbers(text, numbers);
    // A negative count keeps all numbers, and a count too large adds no zeros: "2.10.3" with 2
    // gives "2.10".
    if (count >= 0 && static_cast<std::size_t>(count) < numbers.size())
        numbers.resize(static_cast<std::size_t>(count));
    std::u16string result;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            result.push_back(u'.');
        for (const char digit : std::to_string(numbers[i]))
            result.push_back(static_cast<char16_t>(digit));
    }
    return result;
}
