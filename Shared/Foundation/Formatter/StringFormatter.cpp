/*
 * Parses a template into a tree of tokens and later joins their texts for a given set of
 * parameters. Parsing is a recursive descent over m_format with m_position as the shared cursor:
 * ParseTokens hands "%" and "$" to ParsePlaceholder and ParseCondition, and ParseCondition calls
 * ParseTokens again for its two branches. Apply goes through TextOf, which a condition token calls
 * again for the branch it picks. Apply reads only the tokens, so syntax errors surface in
 * SetFormat and unsuitable values in Apply; before a SetFormat it gives empty text.
 */
#include "StringFormatter.h"

#include "StringToolkit.h"
#include "Unicode.h"

#include <climits>
#include <cwctype>
#include <string_view>
#include <utility>

namespace stk {
namespace {

// Conditions nest through recursion; a template from a settings file must not
// be able to exhaust the stack.
constexpr int kMaxNesting = 64;

// Classifies a single UTF-16 code unit, by the rules of the current C locale.
bool IsSpace(char16_t c)
{
    return std::iswspace(static_cast<std::wint_t>(c)) != 0;
}

bool IsNameCharacter(char16_t c)
{
    return std::iswalnum(static_cast<std::wint_t>(c)) != 0 || c == u'-' || c == u'_';
}

std::string Decimal(std::uint64_t value)
{
    return std::to_string(value);
}

[[noreturn]] void Fail(std::string message)
{
    throw CStringFormatterException(std::move(message));
}

// Appends the position to the message: for the template a\x the backslash is at index 1, so the
// text ends in "Error near position 1."
[[noreturn]] void FailAt(const std::string& message, std::uint64_t position)
{
    Fail(message + " Error near position " + Decimal(position) + ".");
}

[[noreturn]] void FailUnexpectedEnd()
{
    Fail("Unexpected end of format string.");
}

// Returns a reference into the caller's map, so it holds only as long as that map entry does. An
// empty value counts as provided; only an absent name raises.
const std::u16string& ValueOf(const CStringFormatter::Parameters& parameters, const std::u16string& name)
{
    const auto found = parameters.find(name);
    if (found == parameters.end())
        Fail("No value provided for parameter with name \"" + qmt_unicode_lib::WideToUtf8(name, false) +
             "\".");
    return found->second;
}

// Recurses through GetText of condition tokens, to a depth already bounded by kMaxNesting at
// parsing. An empty token list, such as an empty branch, gives empty text.
std::u16string TextOf(const CStringFormatter::Tokens& tokens, const CStringFormatter::Parameters& parameters)
{
    std::u16string text;
    for (const auto& token : tokens)
        text += token->GetText(parameters);
    return text;
}

// Both sides must have the same type, so callers convert first: to strings for ordinal order, to
// bool, or to integers.
template <typename T>
bool Compare(const T& left, const T& right, CStringFormatter::CConditionToken::Relation relation)
{
    using Token = CStringFormatter::CConditionToken;
    switch (relation) {
    case Token::Equal:
        return left == right;
    case Token::NotEqual:
        return left != right;
    case Token::Less:
        return left < right;
    case Token::LessOrEqual:
        return left <= right;
    case Token::Greater:
        return left > right;
    case Token::GreaterOrEqual:
        return left >= right;
    }
    return false;
}

} // namespace

CStringFormatterException::CStringFormatterException(std::string message) : m_message(std::move(message)) {}

const char* CStringFormatterException::what() const noexcept
{
    return m_message.c_str();
}

// --- tokens -----------------------------------------------------------------

CStringFormatter::CTextToken::CTextToken(std::u16string text) : m_text(std::move(text)) {}

std::u16string CStringFormatter::CTextToken::GetText(const Parameters&) const
{
    return m_text;
}

CStringFormatter::CPlaceholderToken::CPlaceholderToken(std::u16string name, std::int32_t maxLength)
    : m_name(std::move(name)), m_maxLength(maxLength)
{
}

std::u16string CStringFormatter::CPlaceholderToken::GetText(const Parameters& parameters) const
{
    const std::u16string& value = ValueOf(parameters, m_name);
    // Besides handling "no limit", this return guarantees length < value.size() below, which makes
    // reading value[length] valid.
    if (m_maxLength < 0 || static_cast<std::size_t>(m_maxLength) >= value.size())
        return value;
    // Example: a value of "a", one surrogate pair and "b" has 4 units. With a limit of 2 the cut
    // would fall between units 1 and 2, so length drops to 1 and the result is "a".
    std::size_t length = static_cast<std::size_t>(m_maxLength);
    // Cutting between the halves of a surrogate pair would leave half a
    // character; the pair goes as a whole.
    if (length > 0 && value[length - 1] >= 0xD800 && value[length - 1] <= 0xDBFF && value[length] >= 0xDC00 &&
        value[length] <= 0xDFFF)
        --length;
    return value.substr(0, length);
}

CStringFormatter::CConditionToken::CConditionToken(std::u16string name, std::u16string operand,
                                                   Relation relation, OperandKind operandKind)
    : m_name(std::move(name)), m_operand(std::move(operand)), m_relation(relation), m_operandKind(operandKind)
{
}

std::u16string CStringFormatter::CConditionToken::GetText(const Parameters& parameters) const
{
    // Only the chosen branch is evaluated, so a parameter missing from the map raises nothing if
    // just the other branch names it.
    return TextOf(Holds(ValueOf(parameters, m_name)) ? m_thenTokens : m_elseTokens, parameters);
}

bool CStringFormatter::CConditionToken::Holds(const std::u16string& value) const
{
    // The operand's kind, fixed at parsing, decides how the value is read. The value 9 is less
    // than the integer operand 10, but as text "9" is greater than "10" because the first
    // characters decide.
    switch (m_operandKind) {
    case Text:
        // std::u16string compares code units as unsigned values: ordinal.
        return Compare(value, m_operand, m_relation);
    case Boolean:
        if (value != u"true" && value != u"false") {
            Fail("Invalid parameter value. Value for parameter \"" +
                 qmt_unicode_lib::WideToUtf8(m_name, false) + "\" must be \"true\" or \"false\".");
        }
        // false < true, as for bool.
        return Compare(value == u"true", m_operand == u"true", m_relation);
    case Integer:
        // Checked before the conversion so that a value that is not an integer raises an error
        // instead of being compared by whatever its start converts to.
        if (!IsInteger(value))
            Fail("Invalid parameter value. Value for parameter \"" +
                 qmt_unicode_lib::WideToUtf8(m_name, false) + "\" must be an integer.");
        return Compare(stk::LeadingInt32(value), stk::LeadingInt32(m_operand), m_relation);
    }
    return false;
}

// --- parsing ----------------------------------------------------------------

void CStringFormatter::SetFormat(std::u16string format, std::u16string fallback)
{
    try {
        // A failed parse can leave tokens, position and depth half way. ParseFormat resets all
        // three, so the fallback starts from the beginning. Exceptions of other types are not
        // caught here.
        ParseFormat(std::move(format));
    } catch (const CStringFormatterException&) {
        ParseFormat(std::move(fallback));
    }
}

void CStringFormatter::ParseFormat(std::u16string format)
{
    m_format = std::move(format);
    DeleteTokens();
    m_position = 0;
    // An exception out of ParseCondition skips its --m_depth, so without this reset a failed
    // template would use up nesting levels of the next one.
    m_depth = 0;
    ParseTokens(m_tokens);
}

// Destroys the token tree, branches included, but keeps m_format. Apply then gives empty text
// until the next SetFormat.
void CStringFormatter::DeleteTokens()
{
    m_tokens.clear();
}

std::u16string CStringFormatter::Apply(const Parameters& parameters) const
{
    return TextOf(m_tokens, parameters);
}

bool CStringFormatter::AtEnd() const
{
    return m_position >= m_format.size();
}

// Does no check of its own: callers first make sure that AtEnd() is false, directly or through
// SkipWhiteSpace.
char16_t CStringFormatter::Current() const
{
    return m_format[m_position];
}

void CStringFormatter::Expect(char16_t expected)
{
    if (AtEnd() || Current() != expected) {
        Fail("Invalid format string. Character at position " + Decimal(m_position) + " must be '" +
             qmt_unicode_lib::WideToUtf8(std::u16string_view(&expected, 1), false) + "'.");
    }
    ++m_position;
}

// Raises at the end of the template, so after it returns Current() may be read. Where the end
// needs another message, callers loop by themselves.
void CStringFormatter::SkipWhiteSpace()
{
    while (!AtEnd() && IsSpace(Current()))
        ++m_position;
    if (AtEnd())
        FailUnexpectedEnd();
}

std::size_t CStringFormatter::ParseTokens(Tokens& tokens)
{
    std::u16string text;
    // Literal characters collect in one buffer and become a token only when something else
    // follows, which keeps the tokens in template order. Clearing after the move gives the string
    // a known state again.
    const auto flushText = [&] {
        if (!text.empty())
            tokens.push_back(std::make_unique<CTextToken>(std::move(text)));
        text.clear();
    };
    while (!AtEnd()) {
        const char16_t c = Current();
        // The quotation mark is left unread: ParseCondition consumes it with Expect, while at the
        // top level parsing simply stops here.
        if (c == u'"')
            break;
        if (c == u'\\') {
            const std::uint64_t next = m_position + 1;
            // The size test comes first because a backslash may be the last character. An accepted
            // escape stays in the running text, so a\$b gives the single text "a$b".
            if (next >= m_format.size() || (m_format[next] != u'"' && m_format[next] != u'$' &&
                                            m_format[next] != u'%' && m_format[next] != u'\\')) {
                FailAt("Invalid escaped character in format string", m_position);
            }
            text.push_back(m_format[next]);
            m_position += 2;
        } else if (c == u'%') {
            flushText();
            // A bare percent sign is an error, since ParsePlaceholder insists on "{" next; literal
            // text has to say 50\%.
            ++m_position;
            ParsePlaceholder(tokens);
        } else if (c == u'$') {
            flushText();
            ++m_position;
            ParseCondition(tokens);
        } else {
            text.push_back(c);
            ++m_position;
        }
    }
    flushText();
    return tokens.size();
}

void CStringFormatter::ParsePlaceholder(Tokens& tokens)
{
    Expect(u'{');
    const std::size_t close = m_format.find(u'}', m_position);
    if (close == std::u16string::npos)
        FailAt("Invalid format string: end of placeholder is missing.", m_position);

    const std::u16string_view content = std::u16string_view(m_format).substr(m_position, close - m_position);
    std::int32_t maxLength = -1;
    std::u16string name(content);
    // For %{name:3} the content is "name:3": the colon at index 4 splits it into "name" and the
    // limit 3. Without a colon maxLength stays -1.
    if (const std::size_t colon = content.find(u':'); colon != std::u16string_view::npos) {
        maxLength = stk::LeadingInt32(content.substr(colon + 1));
        name = content.substr(0, colon);
    }
    std::u16string trimmed;
    TrimString(trimmed, name);
    // White space around the name is trimmed away, but inside it fails the character test: %{ a }
    // is accepted, %{a b} is not.
    bool valid = !trimmed.empty();
    for (const char16_t c : trimmed)
        valid = valid && IsNameCharacter(c);
    if (!valid)
        FailAt("Invalid parameter name in format string.", m_position);

    tokens.push_back(std::make_unique<CPlaceholderToken>(std::move(trimmed), maxLength));
    m_position = close + 1;
}

void CStringFormatter::ParseCondition(Tokens& tokens)
{
    Expect(u'{');
    SkipWhiteSpace();

    // Name.
    const std::uint64_t nameStart = m_position;
    while (!AtEnd() && IsNameCharacter(Current()))
        ++m_position;
    if (AtEnd())
        FailUnexpectedEnd();
    if (m_position == nameStart)
        FailAt("Invalid parameter name in format string.", m_position);
    std::u16string name = m_format.substr(nameStart, m_position - nameStart);

    // Relation.
    while (!AtEnd() && IsSpace(Current()))
        ++m_position;
    const std::u16string_view rest = std::u16string_view(m_format).substr(m_position);
    const auto relation = [&]() -> CConditionToken::Relation {
        // Two-character operators are tested first; otherwise "<=" and "<>" would be taken for "<"
        // and leave a stray character in front of the operand. At the end of the template the view
        // is merely shorter or empty, and the lambda raises.
        const std::u16string_view two = rest.substr(0, 2);
        if (two == u"==")
            return CConditionToken::Equal;
        if (two == u"!=" || two == u"<>")
            return CConditionToken::NotEqual;
        if (two == u"<=")
            return CConditionToken::LessOrEqual;
        if (two == u">=")
            return CConditionToken::GreaterOrEqual;
        if (!rest.empty() && rest[0] == u'<')
            return CConditionToken::Less;
        if (!rest.empty() && rest[0] == u'>')
            return CConditionToken::Greater;
        FailAt("Invalid format string: invalid relational operator.", m_position);
    }();
    m_position += (relation == CConditionToken::Less || relation == CConditionToken::Greater) ? 1 : 2;
    SkipWhiteSpace();

    // Operand.
    std::u16string operand;
    CConditionToken::OperandKind kind = CConditionToken::Text;
    // Quotation marks make the operand text even if it looks like a number or a boolean: "10" is
    // compared ordinally, 10 as an integer.
    if (Current() == u'"') {
        ++m_position;
        const std::uint64_t operandStart = m_position;
        for (;;) {
            // Reports where the operand began, as the end of the template would not help to find
            // the unclosed quotation mark.
            if (AtEnd())
                FailAt("Invalid format string: condition operand: end of string not found.", operandStart);
            const char16_t c = Current();
            if (c == u'"') {
                ++m_position;
                break;
            }
            if (c == u'\\') {
                const std::uint64_t next = m_position + 1;
                if (next >= m_format.size() || (m_format[next] != u'"' && m_format[next] != u'\\')) {
                    FailAt(
                        R"(Invalid operand in format string: backslash "\" must be followed by either "\" or """.)",
                        m_position);
                }
                operand.push_back(m_format[next]);
                m_position += 2;
                continue;
            }
            operand.push_back(c);
            ++m_position;
        }
        SkipWhiteSpace();
    } else {
        // An unquoted operand runs to the next semicolon, and its trimmed text must be exactly
        // true, false or an integer.
        const std::size_t semicolon = m_format.find(u';', m_position);
        if (semicolon == std::u16string::npos)
            FailAt("Invalid format string: end of condition not found.", m_position);
        std::u16string raw = m_format.substr(m_position, semicolon - m_position);
        TrimString(operand, raw);
        if (operand == u"true" || operand == u"false")
            kind = CConditionToken::Boolean;
        else if (IsInteger(operand))
            kind = CConditionToken::Integer;
        else
            FailAt("Invalid format string: invalid data type for operand.", m_position);
        // Stops on the semicolon, not after it, so that both kinds of operand meet the same Expect
        // below.
        m_position = semicolon;
    }

    auto token = std::make_unique<CConditionToken>(std::move(name), std::move(operand), relation, kind);
    // m_depth counts the conditions still open around this one: the 64th level passes with 63, the
    // 65th fails with 64. Conditions side by side do not add up, because each lowers the count
    // when it closes.
    if (m_depth >= kMaxNesting)
        FailAt("Invalid format string: conditions are nested too deeply.", m_position);
    ++m_depth;
    // Each structural character may be preceded by white space; a branch
    // ends only at its quotation mark or at the end of the template.
    Expect(u';');
    SkipWhiteSpace();
    Expect(u'"');
    ParseTokens(token->ThenTokens());
    // ParseTokens has already taken any white space as branch text and stopped at a quotation mark
    // or the end, so this call only turns a missing closing mark into the "unexpected end" error.
    SkipWhiteSpace();
    Expect(u'"');
    SkipWhiteSpace();
    Expect(u';');
    SkipWhiteSpace();
    Expect(u'"');
    ParseTokens(token->ElseTokens());
    SkipWhiteSpace();
    Expect(u'"');
    SkipWhiteSpace();
    Expect(u'}');
    --m_depth;
    // Added only once complete; if a branch fails, the unique_ptr frees the token with everything
    // parsed into it.
    tokens.push_back(std::move(token));
}

} // namespace stk
