#pragma once
// stk::CStringFormatter turns a user-editable template into text by filling
// in named parameters. A template is parsed once into tokens (SetFormat);
// the tokens are then applied to any number of parameter sets (Apply).
//
// Template syntax:
//   text          taken literally; \" \$ \% and \\ give the escaped character
//   %{name}       the parameter's value
//   %{name:3}     at most its first 3 characters (a surrogate pair is not split)
//   ${name OP operand;"then";"else"}
//                 the then- or else-branch (themselves templates) by
//                 comparing the value with the operand; OP is one of
//                 == != <> < <= > >=; the operand is "text" (ordinal,
//                 case-sensitive; \" and \\ escape inside it), true/false, or
//                 an integer
//   "             an unescaped quotation mark ends the template (the rest is
//                 ignored)
//
// Every syntax error raises CStringFormatterException with a message that
// names what is wrong and, for most errors, the position (in UTF-16 code
// units from 0). Templates come from settings the user edits, so callers pass
// a built-in fallback template to SetFormat. The template text is never
// handed to a printf-style function.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace stk {

class CStringFormatterException : public std::exception
{
public:
    explicit CStringFormatterException(std::string message);
    const char* what() const noexcept override;

private:
    std::string m_message;
};

class CStringFormatter
{
public:
    // Parameter name -> value, built by the caller for each application.
    using Parameters = std::map<std::u16string, std::u16string>;

    class CTokenBase
    {
    public:
        virtual ~CTokenBase() = default;
        // The token's text for these parameters; raises
        // CStringFormatterException for a missing or unsuitable value.
        virtual std::u16string GetText(const Parameters& parameters) const = 0;
    };
    using Tokens = std::vector<std::unique_ptr<CTokenBase>>;

    class CTextToken;
    class CPlaceholderToken;
    class CConditionToken;

    CStringFormatter() = default;

    // Parses `format`; when that fails, parses `fallback` instead. An error
    // in the fallback reaches the caller (the formatter then has no usable
    // tokens).
    void SetFormat(std::u16string format, std::u16string fallback);

    // Tokenises the template from the current position into `tokens` and
    // returns their number. Stops at the end or before an unescaped
    // quotation mark.
    std::size_t ParseTokens(Tokens& tokens);

    void DeleteTokens();

    // The concatenated texts of the tokens for these parameters. Raises
    // CStringFormatterException for a missing or unsuitable parameter value;
    // the formatter stays unchanged.
    std::u16string Apply(const Parameters& parameters) const;

private:
    void ParseFormat(std::u16string format);
    void ParsePlaceholder(Tokens& tokens);
    void ParseCondition(Tokens& tokens);
    bool AtEnd() const;
    char16_t Current() const;
    void Expect(char16_t expected);
    void SkipWhiteSpace();

    std::u16string m_format;
    std::uint64_t m_position = 0;
    Tokens m_tokens;
    int m_depth = 0;
};

class CStringFormatter::CTextToken : public CTokenBase
{
public:
    explicit CTextToken(std::u16string text);
    std::u16string GetText(const Parameters& parameters) const override;

private:
    std::u16string m_text;
};

class CStringFormatter::CPlaceholderToken : public CTokenBase
{
public:
    CPlaceholderToken(std::u16string name, std::int32_t maxLength);
    std::u16string GetText(const Parameters& parameters) const override;

private:
    std::u16string m_name;
    std::int32_t m_maxLength; // -1: no limit
};

class CStringFormatter::CConditionToken : public CTokenBase
{
public:
    enum Relation : std::int32_t
    {
        Equal,
        NotEqual,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual
    };
    enum OperandKind : std::int32_t
    {
        Text,
        Boolean,
        Integer
    };

    CConditionToken(std::u16string name, std::u16string operand, Relation relation, OperandKind operandKind);
    std::u16string GetText(const Parameters& parameters) const override;

    Tokens& ThenTokens() { return m_thenTokens; }
    Tokens& ElseTokens() { return m_elseTokens; }

private:
    bool Holds(const std::u16string& value) const;

    std::u16string m_name;
    std::u16string m_operand;
    Relation m_relation;
    OperandKind m_operandKind;
    Tokens m_thenTokens;
    Tokens m_elseTokens;
};

} // namespace stk
