#pragma once
// htk: the small element model that the HTML outputs of the reports are
// built from. An element holds inline style properties, class names and an
// id, and renders itself with ToString (pretty: indent with tabs). Line ends
// are single line feeds.
//
// Content texts (heading, paragraph and division texts, cell texts) are
// finished HTML: the elements paste them as they are, so callers escape
// plain text with EscapeText or EscapeMultilineText first. Attribute values
// (style values, class names, id, image source and link targets) are plain
// text: the elements escape them when they write the attribute, so a value
// never ends its attribute or its tag. Link targets and image sources made
// from file names go through EncodeUrlPath first; a file name inside a CSS
// url() goes through CssUrl.

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace htk {

// The text with & " ' < > replaced by &amp; &quot; &apos; &lt; &gt;
// (ampersands first, so an entity in the input is escaped again).
std::u16string EscapeText(std::u16string_view text);
// EscapeText, then carriage returns removed and each line feed written as
// "<br>\n".
std::u16string EscapeMultilineText(std::u16string_view text);
// A relative URL path for a file name: every UTF-8 byte outside the
// unreserved characters (letters, digits, - . _ ~) and the path separator /
// written as %XX. A backslash counts as a separator and becomes /.
std::u16string EncodeUrlPath(std::u16string_view fileName);
// A CSS url() value in single quotes with the URL escaped for a CSS string
// (quotes, backslash, parentheses and control characters as \XX escapes).
std::u16string CssUrl(std::u16string_view url);

} // namespace htk

namespace ns_internal {

// The name without leading and trailing white space, A to Z in lower case.
std::u16string NormalizeStyleName(std::u16string_view name);

class CHtmlElementBase
{
public:
    CHtmlElementBase() = default;
    // Destroyed as the class it was created as; no virtual destructor.
    CHtmlElementBase(const CHtmlElementBase&) = delete;
    CHtmlElementBase& operator=(const CHtmlElementBase&) = delete;

    virtual std::u16string ToString(bool pretty) const = 0;

    // A non-empty value sets or replaces the property, an empty one removes it.
    void SetStyle(std::u16string_view name, std::u16string_view value);
    // colour: red in the low byte, then green, then blue; written "#RRGGBB".
    void SetBackgroundColor(unsigned colour);
    void SetColor(unsigned colour);
    // Appends the trimmed name unless FindClass finds it.
    void AddClass(std::u16string_view name);
    // The first class whose trimmed text equals the name; null when none.
    const std::u16string* FindClass(std::u16string_view name) const;
    void SetId(std::u16string_view id) { m_id = id; }

    const std::map<std::u16string, std::u16string>& Styles() const { return m_styles; }
    const std::vector<std::u16string>& Classes() const { return m_classes; }
    const std::u16string& Id() const { return m_id; }

    // "<tag" style, class, id, the extra attributes (their text as given:
    // callers build it from escaped values), ">".
    std::u16string FormatStartTag(std::u16string_view tag, std::u16string_view extraAttributes = {}) const;
    static std::u16string FormatEndTag(std::u16string_view tag);
    // ` style="name: value;..."`, empty without properties.
    std::u16string FormatStyleAttribute() const;

protected:
    ~CHtmlElementBase() = default;

private:
    std::map<std::u16string, std::u16string> m_styles;
    std::vector<std::u16string> m_classes;
    std::u16string m_id;
};

} // namespace ns_internal

namespace htk {

class CHtmlHeading final : public ns_internal::CHtmlElementBase
{
public:
    explicit CHtmlHeading(int level) : m_level(level) {}
    std::u16string ToString(bool pretty) const override;

    std::u16string text; // HTML
private:
    int m_level;
};

class CHtmlParagraph final : public ns_internal::CHtmlElementBase
{
public:
    std::u16string ToString(bool pretty) const override;

    std::u16string text; // HTML
};

class CHtmlDiv final : public ns_internal::CHtmlElementBase
{
public:
    std::u16string ToString(bool pretty) const override;

    std::u16string text; // HTML
};

class CHtmlHR final : public ns_internal::CHtmlElementBase
{
public:
    std::u16string ToString(bool pretty) const override;
};

class CHtmlImage final : public ns_internal::CHtmlElementBase
{
public:
    // Written without line structure; the pretty flag is not used.
    std::u16string ToString(bool pretty) const override;

    std::u16string src; // a URL (see EncodeUrlPath); escaped when written
    std::u16string alt;
    std::u16string title;
    int width = -1; // -1: attribute left out
    int height = -1;
};

class CHtmlTable;
class CHtmlTablePart;
class CHtmlTableRow;

class CHtmlTableCell final : public ns_internal::CHtmlElementBase
{
public:
    explicit CHtmlTableCell(CHtmlTableRow& row, std::u16string text);
    std::u16string ToString(bool pretty) const override;

    // 1 left, 2 centre, 3 right; any other value removes the alignment.
    void SetTextAlign(int alignment);
    void SetBold();
    // Wraps the text in a link; the URL is escaped for the attribute.
    void SetLink(std::u16string_view url);
    CHtmlTableRow& Row() const { return m_row; }

    std::u16string text; // HTML
    int colspan = 1;
    int rowspan = 1;

private:
    CHtmlTableRow& m_row;
};

class CHtmlTableRow final : public ns_internal::CHtmlElementBase
{
public:
    explicit CHtmlTableRow(CHtmlTablePart& part) : m_part(part) {}
    std::u16string ToString(bool pretty) const override;

    // Appends a cell with the text up to its first NUL.
    CHtmlTableCell* AddCell(std::u16string_view text = {});
    CHtmlTablePart& Part() const { return m_part; }
    const std::list<CHtmlTableCell>& Cells() const { return m_cells; }
    std::list<CHtmlTableCell>& Cells() { return m_cells; }

private:
    CHtmlTablePart& m_part;
    std::list<CHtmlTableCell> m_cells; // stable addresses: callers keep cell pointers
};

class CHtmlTablePart final : public ns_internal::CHtmlElementBase
{
public:
    enum Kind
    {
        Head = 0,
        Body = 1,
        Foot = 2
    };
    CHtmlTablePart(CHtmlTable& table, int kind) : m_table(table), m_kind(kind) {}
    std::u16string ToString(bool pretty) const override;

    CHtmlTableRow* AddRow();
    int GetKind() const { return m_kind; }
    CHtmlTable& Table() const { return m_table; }
    const std::list<CHtmlTableRow>& Rows() const { return m_rows; }
    std::list<CHtmlTableRow>& Rows() { return m_rows; }

private:
    CHtmlTable& m_table;
    int m_kind;
    std::list<CHtmlTableRow> m_rows;
};

class CHtmlTable final : public ns_internal::CHtmlElementBase
{
public:
    CHtmlTable() : head(*this, CHtmlTablePart::Head), body(*this, CHtmlTablePart::Body), foot(*this, CHtmlTablePart::Foot) {}
    std::u16string ToString(bool pretty) const override;

    // SetTextAlign on the cell at the column's position in every row of the
    // head, body and foot that reaches it (spans are not counted).
    void SetColumnTextAlign(int column, int alignment);

    CHtmlTablePart head;
    CHtmlTablePart body;
    CHtmlTablePart foot;
};

// Writes a table as its ToString writes it whole, the body a batch of rows
// at a time, so that a table of any length holds one batch: the first
// WriteBodyRows (or Finish) writes the start tag and the head; each
// WriteBodyRows the body rows added since (after the body's start tag) and
// lets go of them; Finish the rest of the body, the foot and the end tag.
class CHtmlTableWriter
{
public:
    using Write = std::function<void(std::u16string_view)>;
    // The table must outlive the writer; nothing is written before the first call.
    CHtmlTableWriter(CHtmlTable& table, bool pretty, Write write);
    void WriteBodyRows();
    void Finish();

private:
    void Begin();

    CHtmlTable& m_table;
    bool m_pretty;
    Write m_write;
    bool m_begun = false;
    bool m_bodyOpen = false;
};

} // namespace htk
