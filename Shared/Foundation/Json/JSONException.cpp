/*
 * Turns a parser error code and position into one message, built in the constructor from a reason
 * looked up by code and then handed out unchanged.
 */
#include "JSONException.h"

namespace qmt_json {
namespace {

const char* Reason(std::int32_t code)
{
    switch (code) {
    case CJSONException::UnexpectedEnd:
        return ": unexpected end of file";
    case CJSONException::UnexpectedCharacter:
        return ": unexpected character";
    case CJSONException::InvalidEscape:
        return ": invalid escape sequence";
    case CJSONException::NoTrailSurrogate:
        return ": no Unicode trail surrogate";
    case CJSONException::InvalidCodepoint:
        return ": invalid Unicode codepoint";
    case CJSONException::TooDeep:
        return ": nesting too deep";
    case CJSONException::ControlCharacter:
        return ": a control character in a string";
    case CJSONException::InvalidUtf8:
        return ": bytes that are no UTF-8 in a string";
    case CJSONException::RepeatedName:
        return ": a member name twice in one object";
    case CJSONException::TrailingContent:
        return ": more after the value";
    // A code without a case, such as 0, still gives a complete message, though its number does not
    // appear there.
    default:
        return ": unknown error";
    }
}

} // namespace

CJSONException::CJSONException(std::int32_t errorCode, std::int32_t errorLine, std::int32_t errorColumn)
    : code(errorCode), line(errorLine), column(errorColumn)
{
    // Each exception keeps its own text, so that what() stays valid for the
    // exception's life, whatever other parsers report meanwhile.
    m_message = "JSON parser error at line " + std::to_string(line) + ", column " + std::to_string(column) +
                Reason(code);
}

const char* CJSONException::what() const noexcept
{
    // Nothing is allocated here, which keeps the noexcept promise; joining strings at this point
    // could throw.
    return m_message.c_str();
}

} // namespace qmt_json
