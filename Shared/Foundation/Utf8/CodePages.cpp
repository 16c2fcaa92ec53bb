/*
 * Converts between UTF-16 text and bytes in a given code page. UTF-8 goes to the codec in
 * qmt_unicode_detail, UTF-16 output is written unit by unit, and the remaining pages run through
 * iconv under a name looked up in a table. Both iconv loops work one buffer at a time and put a
 * substitute where a character cannot be converted. Failures are reported by an empty or null
 * result, not by an exception.
 */
#include "Unicode.h"
#include "Utf8Codec.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace {

// glibc's names of the Windows code pages we read and write.
struct CodePageName
{
    std::uint32_t codePage;
    const char* name;
};
constexpr CodePageName kCodePageNames[] = {
    {kCodePageAnsi, "CP1252"},
    {kCodePageWindows1252, "CP1252"},
    {1250, "CP1250"},
    {1251, "CP1251"},
    {1253, "CP1253"},
    {1254, "CP1254"},
    {1255, "CP1255"},
    {1256, "CP1256"},
    {1257, "CP1257"},
    {1258, "CP1258"},
    {437, "CP437"},
    {850, "CP850"},
    {932, "CP932"},
    {936, "GBK"},
    {949, "CP949"},
    {950, "BIG5"},
    {20127, "ASCII"},
    {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"},
    {28593, "ISO-8859-3"},
    {28594, "ISO-8859-4"},
    {28595, "ISO-8859-5"},
    {28596, "ISO-8859-6"},
    {28597, "ISO-8859-7"},
    {28598, "ISO-8859-8"},
    {28599, "ISO-8859-9"},
    {28603, "ISO-8859-13"},
    {28605, "ISO-8859-15"},
};

// Null means that the page is not in the table. Callers must test for it before they open a
// converter.
const char* IconvName(std::uint32_t codePage)
{
    for (const CodePageName& entry : kCodePageNames) {
        if (entry.codePage == codePage)
            return entry.name;
    }
    return nullptr;
}

// The byte order is named outright because plain "UTF-16" makes iconv deal in byte order marks,
// while the buffers here are bare char16_t units in memory order.
constexpr const char* kNativeUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// Owns one iconv descriptor for the length of a conversion.
class CIconv
{
public:
    CIconv(const char* to, const char* from) : m_handle(iconv_open(to, from)) {}
    ~CIconv()
    {
        if (IsOpen())
            iconv_close(m_handle);
    }
    // A copy would hold the same descriptor, and the two destructors would close it twice.
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;

    // iconv_open reports failure as -1 cast to the handle type, so a comparison with null would
    // miss it.
    bool IsOpen() const { return m_handle != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return m_handle; }

private:
    iconv_t m_handle;
};

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Encodes the text in the code page; a character the code page cannot hold
// (or an unpaired surrogate) becomes "?", as in every code page we support.
bool EncodeCodePage(std::u16string_view text, std::uint32_t codePage, std::string& out)
{
    if (codePage == kCodePageUtf8) {
        qmt_unicode_detail::EncodeUtf8(text, out);
        return true;
    }
    const char* name = IconvName(codePage);
    if (name == nullptr)
        return false;
    CIconv converter(name, kNativeUtf16);
    if (!converter.IsOpen())
        return false;

    std::vector<char> buffer(4096);
    // iconv asks for a pointer to non-const bytes, though it only moves the pointer and does not
    // write to the input.
    auto* input = const_cast<char*>(reinterpret_cast<const char*>(text.data()));
    std::size_t inputLeft = text.size() * sizeof(char16_t);
    while (inputLeft > 0) {
        char* output = buffer.data();
        std::size_t outputLeft = buffer.size();
        const std::size_t result = iconv(converter.Get(), &input, &inputLeft, &output, &outputLeft);
        // errno is saved at once, since the append below may allocate memory and change it.
        const int error = errno;
        // What was converted before a stop is kept in every case. iconv has already moved the
        // input past it, so it would otherwise be lost.
        out.append(buffer.data(), output);
        if (result != static_cast<std::size_t>(-1))
            break;
        // The output buffer is full. The next round starts with an empty buffer at the point where
        // the input stopped.
        if (error == E2BIG)
            continue;
        if (error != EILSEQ && error != EINVAL)
            return false;
        // Skip the offending character: a surrogate pair, or one code unit.
        out.push_back('?');
        std::size_t skip = sizeof(char16_t);
        const auto* unit = reinterpret_cast<const char16_t*>(input);
        // U+1F600 is the pair D83D DE00. Skipping both units gives one "?", while skipping just
        // the first would leave DE00 unpaired and add a second one.
        if (inputLeft >= 2 * sizeof(char16_t) && IsHighSurrogate(unit[0]) && IsLowSurrogate(unit[1]))
            skip = 2 * sizeof(char16_t);
        input += skip;
        inputLeft -= skip;
        iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
    }
    // Let stateful encodings write their closing shift sequence.
    char* output = buffer.data();
    std::size_t outputLeft = buffer.size();
    iconv(converter.Get(), nullptr, nullptr, &output, &outputLeft);
    out.append(buffer.data(), output);
    return true;
}

// Without a NUL, find returns npos and substr takes the whole text.
std::string_view UpToNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

std::u16string_view UpToNul(std::u16string_view text)
{
    return text.substr(0, text.find(u'\0'));
}

// The characters of the bytes 0x80 to 0xFF in the ANSI code page, read once
// through the code page's converter.
const char16_t* AnsiHighBytes()
{
    // The static is filled on the first call and lives until the program ends, so the returned
    // pointer stays valid. Entry i belongs to byte 0x80 + i.
    static const std::array<char16_t, 128> table = [] {
        std::array<char16_t, 128> characters{};
        for (std::size_t i = 0; i < characters.size(); ++i) {
            const char byte = static_cast<char>(0x80 + i);
            const std::u16string character = MultiByteToWide(std::string_view(&byte, 1), kCodePageAnsi);
            // The result is empty when the converter cannot be opened. The entry is then the
            // replacement character, so the table never has gaps.
            characters[i] = character.size() == 1 ? character[0] : qmt_unicode_detail::kReplacementCharacter;
        }
        return characters;
    }();
    return table.data();
}

} // namespace

namespace qmt_unicode_lib {

std::u16string Utf8ToWideMarked(std::string_view bytes, Utf8Census& census, Utf8Replacements& replacements)
{
    // Census and replacements are cleared first, so a caller can reuse the same objects without
    // adding to the figures of an earlier text.
    census = {};
    replacements.positions.clear();
    replacements.count = 0;
    std::u16string text;
    qmt_unicode_detail::DecodeUtf8(bytes, text, nullptr, &census, &replacements);
    return text;
}

// Steps back over at most three continuation bytes to the lead byte and compares what it announces
// with what is there. E2 82 is unfinished, since E2 announces two bytes and one follows; E2 82 AC
// is complete. With continued set, a lead byte with nothing behind it does not count, so a final
// C3 gives false.
bool EndsInsideUtf8Sequence(std::string_view bytes, bool continued)
{
    std::size_t at = bytes.size();
    std::size_t continuations = 0;
    while (continuations < 3 && at > 0 && (static_cast<unsigned char>(bytes[at - 1]) & 0xC0) == 0x80) {
        --at;
        ++continuations;
    }
    if (at == 0)
        return false;
    const auto lead = static_cast<unsigned char>(bytes[at - 1]);
    // C0, C1 and F5 to FF cannot start valid UTF-8 and announce nothing, just like ASCII bytes.
    const std::size_t announced = lead >= 0xC2 && lead <= 0xDF   ? 1
                                  : lead >= 0xE0 && lead <= 0xEF ? 2
                                  : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                                 : 0;
    return announced > continuations && (!continued || continuations > 0);
}

std::u16string Utf8WithAnsiBytesToWide(std::string_view bytes, Utf8Census& census)
{
    census = {};
    std::u16string text;
    qmt_unicode_detail::DecodeUtf8(bytes, text, AnsiHighBytes(), &census);
    return text;
}

} // namespace qmt_unicode_lib

// Text behind the first NUL is dropped. An empty result can mean empty text or a converter that
// could not be opened.
std::string WideToAnsi(std::u16string_view text)
{
    std::string bytes;
    if (!EncodeCodePage(UpToNul(text), kCodePageAnsi, bytes))
        return {};
    return bytes;
}

// Stops at the first NUL and returns empty text for a page that is not supported, which looks the
// same as empty input.
std::u16string MultiByteToWide(std::string_view bytes, std::uint32_t codePage)
{
    bytes = UpToNul(bytes);
    std::u16string text;
    if (codePage == kCodePageUtf8) {
        qmt_unicode_detail::DecodeUtf8(bytes, text);
        return text;
    }
    const char* name = IconvName(codePage);
    if (name == nullptr)
        return {};
    CIconv converter(kNativeUtf16, name);
    if (!converter.IsOpen())
        return {};

    std::vector<char16_t> buffer(2048);
    auto* input = const_cast<char*>(bytes.data());
    std::size_t inputLeft = bytes.size();
    while (inputLeft > 0) {
        auto* output = reinterpret_cast<char*>(buffer.data());
        std::size_t outputLeft = buffer.size() * sizeof(char16_t);
        const std::size_t result = iconv(converter.Get(), &input, &inputLeft, &output, &outputLeft);
        const int error = errno;
        text.append(buffer.data(), reinterpret_cast<char16_t*>(output));
        if (result != static_cast<std::size_t>(-1))
            break;
        if (error == E2BIG)
            continue;
        if (error != EILSEQ && error != EINVAL)
            return {};
        // A byte the code page does not define, or a sequence cut short.
        text.push_back(qmt_unicode_detail::kReplacementCharacter);
        // Moving on by a single byte guarantees progress, and the byte after a bad lead byte gets
        // its own chance to be read.
        ++input;
        --inputLeft;
        iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
    }
    return text;
}

// Unlike WideToAnsi, this keeps NUL characters and what follows them. The buffer has no
// terminator, so byteCount is the one guide to its length. Null stands for an unsupported page and
// for empty text alike, with byteCount 0.
std::unique_ptr<char[]> WideToCodePage(std::u16string_view text, std::uint32_t codePage,
                                       std::size_t& byteCount)
{
    byteCount = 0;
    std::string bytes;
    if (codePage == kCodePageUtf16LE || codePage == kCodePageUtf16BE) {
        const bool bigEndian = codePage == kCodePageUtf16BE;
        bytes.reserve(text.size() * 2);
        for (const char16_t unit : text) {
            // Shifting and masking give the same bytes on any machine: U+20AC becomes AC 20 in
            // little-endian and 20 AC in big-endian order.
            const char low = static_cast<char>(unit & 0xFF);
            const char high = static_cast<char>(unit >> 8);
            bytes.push_back(bigEndian ? high : low);
            bytes.push_back(bigEndian ? low : high);
        }
    } else if (!EncodeCodePage(text, codePage, bytes)) {
        return nullptr;
    }
    if (bytes.empty())
        return nullptr;
    auto buffer = std::make_unique<char[]>(bytes.size());
    std::memcpy(buffer.get(), bytes.data(), bytes.size());
    byteCount = bytes.size();
    return buffer;
}
