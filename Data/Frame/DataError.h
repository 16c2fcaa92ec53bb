#pragma once
// Failures of the data module. Message and code travel as separate fields so
// that a message holding outside text (a tab included) never disturbs the
// code; the combined text "message<TAB>code" exists only for what() and for
// failures of other libraries that arrive as plain standard exceptions.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace qmt_data {

// Codes of failed Load and Apply calls.
enum DataErrorCode : std::int32_t
{
    ErrorGeneral = 3000,     // any failure without a code of its own
    ErrorInvalidJson = 3001, // a document part of the wrong JSON kind
    ErrorInvalidData = 3002, // invalid or dangling data
    ErrorUnknownKey = 3003,  // an unrecognised key
};

class CDataException : public std::exception
{
public:
    CDataException(std::u16string message, std::int32_t code);

    // "message<TAB>code", the message in US-ASCII (other characters "?").
    const char* what() const noexcept override;

    const std::u16string& Message() const { return m_message; }
    std::int32_t Code() const { return m_code; }

private:
    std::u16string m_message;
    std::int32_t m_code;
    std::string m_text;
};

// Throws the message "Invalid JSON string." with code 3001.
[[noreturn]] void ThrowInvalidJson();

// Splits a failure text at its last tab into message and decimal code. A text
// without a tab, or whose part after the last tab is not a decimal number, is
// the message as a whole with the code 3000.
struct SplitError
{
    std::u16string message;
    std::int32_t code;
};
SplitError SplitErrorText(std::string_view text);

// US-ASCII conversions (code page 20127): every character outside US-ASCII
// becomes "?". Used for the keys of user settings and for the texts of
// failures that other libraries raise, which are ASCII.
std::u16string WideFromAscii(std::string_view text);
std::string AsciiFromWide(std::u16string_view text);

} // namespace qmt_data
