/*
 * Wraps the UTF-8 codec in functions that return a new string. Malformed text is left to the
 * codec, and the one error raised here is a null pointer with a count above zero.
 */
#include "Unicode.h"

#include "Utf8Codec.h"

#include <utility>

namespace qmt_unicode_lib {

CUnicodeException::CUnicodeException(std::string message) : m_message(std::move(message)) {}

const char* CUnicodeException::what() const noexcept
{
    return m_message.c_str();
}

std::u16string Utf8ToWide(const char* bytes, std::size_t count, bool throwOnFailure)
{
    // Tested before the pointer, so null with a count of 0 is plain empty text and never throws.
    if (count == 0)
        return {};
    if (bytes == nullptr) {
        if (throwOnFailure)
            throw CUnicodeException("MultiByteToWideChar failed.");
        return {};
    }
    std::u16string text;
    qmt_unicode_detail::DecodeUtf8(std::string_view(bytes, count), text);
    return text;
}

std::u16string Utf8ToWide(std::string_view bytes)
{
    std::u16string text;
    qmt_unicode_detail::DecodeUtf8(bytes, text);
    return text;
}

std::string WideToUtf8(std::u16string_view text, bool /*throwOnFailure*/)
{
    std::string bytes;
    qmt_unicode_detail::EncodeUtf8(text, bytes);
    return bytes;
}

} // namespace qmt_unicode_lib
