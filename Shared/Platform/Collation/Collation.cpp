/*
 * Orders UTF-16 texts by ICU's collation rules for a named locale, ignoring letter case, either
 * directly or through byte keys that can be kept and compared later. Both entry points reduce the
 * name to ASCII, take a collator from a per-thread cache and fall back to ASCII-folded code units
 * when there is none. The fallback comparison and the fallback key must change together, since
 * callers expect one order from both.
 */
#include "Collation.h"

#include <LocaleName.h>
#include <memory>
#include <string>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace qmt_collation {
namespace {

// Locale names are ASCII; anything else cannot name a locale.
std::string AsciiName(const char16_t* name)
{
    std::string result;
    if (name == nullptr)
        return result;
    // Each non-ASCII unit becomes a '?', so the name stays non-empty and is not mistaken for a
    // request for the default locale.
    for (; *name != u'\0'; ++name)
        result.push_back(*name < 0x80 ? char(*name) : '?');
    return result;
}

// The collator of the last locale asked for, per thread: sorting calls this
// many times with one locale, and making a collator is costly.
struct CachedCollator
{
    // Tells a fresh cache from one made for the empty name; without it a first call with an empty
    // name would match and answer null.
    bool made = false;
    std::string name;
    std::unique_ptr<icu::Collator> collator;
};

// The cache owns the collator: the pointer holds only until this thread asks for another name.
icu::Collator* CollatorFor(const std::string& name)
{
    thread_local CachedCollator cache;
    if (cache.made && cache.name == name)
        return cache.collator.get();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(qmt_locale::ResolveLocale(name), status));
    if (U_FAILURE(status))
        collator.reset();
    if (collator != nullptr) {
        // Secondary strength: base letters and accents count, letter case not.
        collator->setStrength(icu::Collator::SECONDARY);
    }
    // A failure is remembered as null too, so a name without a collator is not tried again on
    // every comparison.
    cache.made = true;
    cache.name = name;
    cache.collator = std::move(collator);
    return cache.collator.get();
}

char16_t FoldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

int CompareByCodeUnit(std::u16string_view a, std::u16string_view b)
{
    const std::size_t length = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < length; ++i) {
        const char16_t x = FoldAscii(a[i]);
        const char16_t y = FoldAscii(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With a common prefix the shorter text comes first: "ab" against "ABC" gives -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Big-endian code units of the ASCII-folded text: compared as bytes they order
// like CompareByCodeUnit.
std::string CodeUnitKey(std::u16string_view text)
{
    std::string key;
    key.reserve(text.size() * 2);
    for (const char16_t c : text) {
        const char16_t folded = FoldAscii(c);
        // The high byte must lead: U+00FF gives 00 FF and U+0100 gives 01 00, which keeps their
        // order.
        key.push_back(char(folded >> 8));
        key.push_back(char(folded & 0xFF));
    }
    return key;
}

} // namespace

std::string GetSortKeyIgnoreCase(const char16_t* localeName, std::u16string_view text)
{
    icu::Collator* collator = CollatorFor(AsciiName(localeName));
    if (collator == nullptr)
        return CodeUnitKey(text);
    char stack[256];
    const std::int32_t needed =
        collator->getSortKey(text.data(), std::int32_t(text.size()), reinterpret_cast<uint8_t*>(stack),
                             std::int32_t(sizeof stack));
    // ICU answers the full length, closing zero included, even when the buffer is too small. A
    // result of 300 therefore leads to a second call with a 300-byte buffer and a key of 299
    // bytes.
    if (needed <= 0)
        return CodeUnitKey(text);
    if (needed <= std::int32_t(sizeof stack))
        return std::string(stack, std::size_t(needed - 1)); // without the closing zero byte
    std::string key(std::size_t(needed), '\0');
    collator->getSortKey(text.data(), std::int32_t(text.size()), reinterpret_cast<uint8_t*>(key.data()),
                         needed);
    key.resize(std::size_t(needed - 1));
    return key;
}

int CompareIgnoreCase(const char16_t* localeName, std::u16string_view a, std::u16string_view b)
{
    icu::Collator* collator = CollatorFor(AsciiName(localeName));
    if (collator == nullptr)
        return CompareByCodeUnit(a, b);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        collator->compare(a.data(), std::int32_t(a.size()), b.data(), std::int32_t(b.size()), status);
    if (U_FAILURE(status))
        return CompareByCodeUnit(a, b);
    return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

} // namespace qmt_collation
