#pragma once
// The recursive-descent JSON reader: turns UTF-16 text into a value tree.
// Errors are thrown as CJSONException with the current line and column.
//
// The calling order every caller uses:
//
//     CJSONParser parser(text.data(), text.size());
//     parser.root = parser.ParseValue(nullptr);
//     if (parser.root->type == CJSONValue::Object)
//         parser.ParseObject(static_cast<CJSONObject*>(parser.root));
//     else if (parser.root->type == CJSONValue::Array)
//         parser.ParseArray(static_cast<CJSONArray*>(parser.root));
//
// Text after the root value is not examined. To keep the whole tree, take
// `root` and set the field to null; to keep a part, set that value's
// `detached` flag and take the pointer: the parser deletes the rest.
//
// The reader is lenient about commas: a comma between members or elements is
// optional and one before the first is accepted ([1 2] and [,1] are two and
// one elements); a comma before the closing bracket or brace, or two commas
// in a row, are errors. A repeated member name keeps the first value.
// Numbers are read by digit accumulation, not as a correctly rounded decimal
// conversion: 0.3 reads as 3 x 0.1 (0.30000000000000004). Integer parts and
// exponents of any length are read without overflow (beyond 32 bits the
// value is carried as a double). Containers nested deeper than maxDepth raise
// CJSONException::TooDeep.

#include "JSONArray.h"
#include "JSONException.h"
#include "JSONObject.h"
#include "JSONValue.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace qmt_json {

class CJSONParser
{
public:
    // Deepest nesting of objects and arrays that the reader accepts; deeper
    // input is refused instead of exhausting the stack.
    static constexpr std::int32_t maxDepth = 512;

    // text may be null (then the parse raises UnexpectedEnd). The reader never
    // looks at code units beyond length.
    CJSONParser(const char16_t* textStart, std::size_t textLength);
    ~CJSONParser();
    CJSONParser(const CJSONParser&) = delete;
    CJSONParser& operator=(const CJSONParser&) = delete;

    // Skips whitespace and creates the next value with the given parent. A
    // string, number or literal is read completely; for "{" and "[" an empty
    // owning object or array is returned with the position left on the
    // bracket, for the caller to fill with ParseObject or ParseArray.
    CJSONValue* ParseValue(CJSONValue* parentValue);
    // Reads the object or array whose opening bracket is at the position.
    void ParseObject(CJSONObject* object);
    void ParseArray(CJSONArray* array);

    CJSONValue* root = nullptr; // owned until a caller takes it
    const char16_t* text;
    std::size_t length;
    std::size_t position = 0;
    std::int32_t line = 0;
    std::int32_t column = 0;

private:
    [[noreturn]] void Fail(std::int32_t code) const;
    bool AtEnd() const { return position >= length; }
    void Consume(std::size_t count)
    {
        position += count;
        // Unsigned arithmetic: a line longer than 2^31 characters wraps
        // instead of overflowing.
        column =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(column) + static_cast<std::uint32_t>(count));
    }
    void SkipWhitespace()
    {
        if (position < length && text[position] > u' ')
            return; // the common case: nothing to skip
        SkipWhitespaceRun();
    }
    void SkipWhitespaceRun();
    std::size_t FindQuoteOrBackslash(std::size_t from) const;
    void Expect(char16_t character);
    void ParseStringInto(std::u16string& out);
    double ParseNumber();
    void ParseLiteral(const char16_t* literal);
    std::uint32_t ReadHexEscape();
    void FillContainer(CJSONValue* value);
    // Steps to the next member or element, behind an optional comma; false
    // (with the bracket read) at the closing bracket.
    bool NextEntry(char16_t closing);

    std::int32_t m_depth = 0;
    // Per nesting level, the members of the object being read. A deque, so
    // that adding a level never moves the buffers of the levels above.
    std::deque<std::vector<CJSONMembers::value_type>> m_pendingMembers;
};

} // namespace qmt_json
