/*
 * Builds the module's exception with its combined text, and takes such a text apart again into
 * message and code.
 */
#include "DataError.h"

namespace qmt_data {

// The parameter is already moved from when m_text is built, so m_text reads the member m_message,
// which is declared and therefore initialised first.
CDataException::CDataException(std::u16string message, std::int32_t code)
    : m_message(std::move(message)), m_code(code),
      m_text(AsciiFromWide(m_message) + '\t' + std::to_string(code))
{
}

const char* CDataException::what() const noexcept
{
    return m_text.c_str();
}

void ThrowInvalidJson()
{
    throw CDataException(u"Invalid JSON string.", ErrorInvalidJson);
}

SplitError SplitErrorText(std::string_view text)
{
    // Split at the last tab: a message may itself hold tabs, the code never.
    const std::size_t tab = text.rfind('\t');
    // For example, "Bad<TAB>file<TAB>3002" gives the message "Bad<TAB>file" and code 3002, while
    // "Bad<TAB>file" stays whole with code 3000.
    if (tab != std::string_view::npos) {
        const std::string_view digits = text.substr(tab + 1);
        bool numeric = !digits.empty() && digits.size() <= 9;
        std::int32_t code = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') {
                numeric = false;
                break;
            }
            code = code * 10 + (c - '0');
        }
        if (numeric)
            return {WideFromAscii(text.substr(0, tab)), code};
    }
    return {WideFromAscii(text), ErrorGeneral};
}

std::u16string WideFromAscii(std::string_view text)
{
    std::u16string result;
    result.reserve(text.size());
    for (unsigned char c : text)
        result.push_back(c < 0x80 ? char16_t(c) : u'?');
    return result;
}

std::string AsciiFromWide(std::u16string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (char16_t c : text)
        result.push_back(c < 0x80 ? char(c) : '?');
    return result;
}

} // namespace qmt_data
