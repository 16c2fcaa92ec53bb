#pragma once
// The error of the JSON parser: a code and the position (line and column)
// at which the parser stopped.

#include <cstdint>
#include <exception>
#include <string>

namespace qmt_json {

class CJSONException : public std::exception
{
public:
    // Codes held in `code`.
    static constexpr std::int32_t UnexpectedEnd = 3;       // the text ends where more is needed
    static constexpr std::int32_t UnexpectedCharacter = 4; // a character that cannot stand there
    static constexpr std::int32_t InvalidEscape = 5;       // unknown escape letter or bad hex digit
    static constexpr std::int32_t NoTrailSurrogate = 6;    // high surrogate escape without a second one
    static constexpr std::int32_t InvalidCodepoint = 7;    // a surrogate escape out of its place
    static constexpr std::int32_t TooDeep = 8;             // containers nested beyond the parser's limit
    // Raised only by a parser set to read strictly (CJSONParser::SetStrict).
    static constexpr std::int32_t ControlCharacter = 9;  // a control character standing in a string
    static constexpr std::int32_t InvalidUtf8 = 10;      // bytes in a string that are no UTF-8
    static constexpr std::int32_t RepeatedName = 11;     // one member name twice in an object
    static constexpr std::int32_t TrailingContent = 12;  // more than blanks after the value (ExpectEnd)

    CJSONException(std::int32_t errorCode, std::int32_t errorLine, std::int32_t errorColumn);

    // "JSON parser error at line L, column C: <reason>", for example
    // "JSON parser error at line 0, column 7: unexpected character".
    // The line counts the line feeds read (the first line is 0), the column
    // the characters read since the last line feed, that line feed included.
    const char* what() const noexcept override;

    std::int32_t code;
    std::int32_t line;
    std::int32_t column;

private:
    std::string m_message;
};

} // namespace qmt_json
