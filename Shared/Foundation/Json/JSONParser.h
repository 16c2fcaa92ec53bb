#pragma once
// The recursive-descent JSON reader over UTF-16 or UTF-8 text. It builds a
// value tree, or it is walked by the caller a step at a time (the pull
// interface), so that a large document is read without keeping its tree.
// Errors are thrown as CJSONException with the current line and column.
//
// The whole document as a tree:
//
//     CJSONParser parser(text.data(), text.size());
//     CJSONValue* root = parser.Parse(); // owned by the parser
//     std::unique_ptr<CJSONValue> kept(parser.TakeRoot()); // or keep it
//
// Pulled a step at a time, for example an object of arrays of objects:
//
//     parser.EnterObject();
//     std::u16string name;
//     while (parser.NextMember(name)) {
//         parser.EnterArray();
//         while (parser.NextElement())
//             parser.ReadObjectInto(item); // one object reused for every element
//     }
//
// Both ways read the same grammar and report an error with the same code,
// line and column. Text after the root value is not examined (ExpectEnd
// does).
//
// The reader is lenient about commas: a comma between members or elements is
// optional and one before the first is accepted ([1 2] and [,1] are two and
// one elements); a comma before the closing bracket or brace, or two commas
// in a row, are errors. A repeated member name keeps the first value.
// Numbers are read correctly rounded (the double nearest to the decimal
// text), so a number written and read again keeps its value; beyond the
// double range they are infinite, below it zero. Containers nested deeper
// than maxDepth raise CJSONException::TooDeep.
//
// UTF-8 text is read as it stands: strings are decoded to UTF-16 as they are
// read (ill-formed sequences become U+FFFD, as the program's UTF-8 converter
// does), and columns count bytes. In UTF-16 text columns count code units.
//
// Read strictly (SetStrict), the reader takes a file from outside only as
// it stands whole: a control character inside a string, bytes of a string
// that are no UTF-8 (a lone surrogate in UTF-16 text), and a member name
// that an object holds twice are errors instead of being kept, replaced
// or dropped unseen. The tree and the pull interface's ReadObjectInto obey
// it; NextMember leaves repeated names to its caller.

#include "JSONArray.h"
#include "JSONException.h"
#include "JSONObject.h"
#include "JSONValue.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace qmt_json {

class CJSONParser
{
public:
    // Deepest nesting of objects and arrays that the reader accepts; deeper
    // input is refused instead of exhausting the stack.
    static constexpr std::int32_t maxDepth = 512;

    // text may be null (then reading raises UnexpectedEnd). The reader never
    // looks at code units beyond length.
    CJSONParser(const char16_t* textStart, std::size_t textLength);
    // UTF-8 text, for example the body of a service's answer.
    CJSONParser(const char* utf8Start, std::size_t utf8Length);
    ~CJSONParser();
    CJSONParser(const CJSONParser&) = delete;
    CJSONParser& operator=(const CJSONParser&) = delete;

    // Reads strictly from here on (see above).
    void SetStrict(bool strict) { m_strict = strict; }
    // After the value: raises TrailingContent unless only blanks follow.
    void ExpectEnd();

    // The tree.
    // Reads the root value whole; the parser owns it until TakeRoot.
    CJSONValue* Parse();
    CJSONValue* Root() const { return m_root; }
    // Hands the root over to the caller (null when there is none).
    CJSONValue* TakeRoot();
    // Skips whitespace and creates the next value with the given parent. A
    // string, number or literal is read completely; for "{" and "[" an empty
    // owning object or array is returned with the position left on the
    // bracket, for the caller to fill with ParseObject or ParseArray.
    CJSONValue* ParseValue(CJSONValue* parentValue);
    // Reads the object or array whose opening bracket is at the position.
    void ParseObject(CJSONObject* object);
    void ParseArray(CJSONArray* array);

    // The pull interface.
    // The next character after whitespace; the end of the text is an
    // UnexpectedEnd.
    char16_t Peek();
    // Steps into the object or array whose opening bracket comes next.
    void EnterObject();
    void EnterArray();
    // The next member's name, with the colon read; false with the closing
    // brace read.
    bool NextMember(std::u16string& name);
    // True when another element follows; false with the closing bracket read.
    bool NextElement();
    // The next value, read whole into a new tree the caller owns.
    CJSONValue* ReadValue();
    // The next value, an object, read into `object` (which must own its
    // children): its members are replaced, and the names and values of the
    // previous content are reused where they fit, so that reading objects of
    // one shape one after another allocates almost nothing. Anything else
    // than an object raises UnexpectedCharacter. After a failure the object
    // is empty.
    void ReadObjectInto(CJSONObject& object);
    // Reads past the next value, checking it as fully as reading it would.
    void SkipValue();

    // A place in the text to come back to with Seek.
    struct Mark
    {
        std::size_t position;
        std::int32_t line;
        std::int32_t column;
        std::int32_t depth;
    };
    Mark Here() const { return {m_position, m_line, m_column, m_depth}; }
    void Seek(const Mark& mark);

    // Goes on reading in other UTF-8 text at `position`, with line, column
    // and depth as they stand: the next piece of a document that arrives in
    // pieces (the caller keeps a value that a piece cut short and hands it
    // over again at the start of the next text). Marks taken before are
    // positions in the previous text.
    void Continue(const char* utf8Start, std::size_t utf8Length, std::size_t position);

    // True when the text ends here (whitespace not skipped).
    bool AtEnd() const { return m_position >= m_length; }
    // The code unit at the position; only when not AtEnd.
    char16_t Current() const;
    // Raises the error with the current line and column.
    [[noreturn]] void Fail(std::int32_t code) const;

    std::size_t Position() const { return m_position; }
    std::int32_t Line() const { return m_line; }
    std::int32_t Column() const { return m_column; }

private:
    template <class TUnit> class CReader;
    template <class TStep> decltype(auto) Read(TStep step);

    const char16_t* m_text16 = nullptr;
    const char* m_text8 = nullptr;
    std::size_t m_length = 0;
    std::size_t m_position = 0;
    std::int32_t m_line = 0;
    std::int32_t m_column = 0;
    std::int32_t m_depth = 0;
    bool m_strict = false;
    CJSONValue* m_root = nullptr;
    // Per nesting level, the members of the object being read. A deque, so
    // that adding a level never moves the buffers of the levels above.
    std::deque<std::vector<CJSONMembers::value_type>> m_pendingMembers;
};

} // namespace qmt_json
