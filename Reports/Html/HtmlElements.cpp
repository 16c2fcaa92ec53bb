/*
 * Renders a small tree of HTML elements to UTF-16 text. A table's ToString hands down to its
 * parts, rows and cells, each level returning its finished text for the one above to paste. Start
 * tags all go through FormatStartTag, which escapes styles, classes and id there, while content
 * text passes through untouched and must have been escaped before. CHtmlTableWriter produces the
 * same table text piecewise through a callback: it writes the start tag and head once, then
 * batches of body rows that it drops afterwards, and Finish closes the table.
 */
#include "HtmlElements.h"

#include <NumberText.h>
#include <Unicode.h>

#include <cwctype>

namespace {

// Depends on the C library's current locale for characters beyond ASCII.
bool IsWideSpace(char16_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

// The result is a view into the caller's text, so it must not outlive that text. A text of nothing
// but white space gives an empty view.
std::u16string_view Trim(std::u16string_view text)
{
    while (!text.empty() && IsWideSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWideSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// The count must not be negative: the cast would turn it into a huge length.
std::u16string Tabs(bool pretty, int count)
{
    return pretty ? std::u16string(static_cast<std::size_t>(count), u'\t') : std::u16string();
}

// Pastes the value as it is, so callers escape it first. There is no leading blank either; callers
// put one before the attribute.
std::u16string Quoted(std::u16string_view name, std::u16string_view value)
{
    std::u16string out;
    out += name;
    out += u"=\"";
    out += value;
    out += u"\"";
    return out;
}

constexpr char16_t kHex[] = u"0123456789ABCDEF";

// A heading or paragraph: start tag, the text on its own line, end tag.
std::u16string BlockElement(const ns_internal::CHtmlElementBase& element, std::u16string_view tag,
                            const std::u16string& text, bool pretty)
{
    std::u16string out = element.FormatStartTag(tag);
    out += u'\n';
    // Without text only the line feed stays between the tags: "<p>\n</p>".
    if (!text.empty()) {
        out += Tabs(pretty, 1);
        out += text;
        out += u'\n';
    }
    out += ns_internal::CHtmlElementBase::FormatEndTag(tag);
    return out;
}

} // namespace

namespace htk {

std::u16string EscapeText(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    // Each input character is looked at once, so the ampersands of the entities written here are
    // not escaped again within one call. A second call would do so: "&lt;" becomes "&amp;lt;".
    for (char16_t c : text) {
        switch (c) {
        case u'&':
            out += u"&amp;";
            break;
        case u'"':
            out += u"&quot;";
            break;
        case u'\'':
            out += u"&apos;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::u16string EscapeMultilineText(std::u16string_view text)
{
    // Escaping has to come before the breaks are put in, or the "<br>" tags would be escaped too.
    // For example "a<b\r\nc" becomes "a&lt;b<br>\nc".
    const std::u16string escaped = EscapeText(text);
    std::u16string out;
    out.reserve(escaped.size());
    for (char16_t c : escaped) {
        // A carriage return without a line feed vanishes and gives no break.
        if (c == u'\r')
            continue;
        if (c == u'\n')
            out += u"<br>\n";
        else
            out += c;
    }
    return out;
}

std::u16string EncodeUrlPath(std::u16string_view fileName)
{
    const std::string bytes = qmt_unicode_lib::WideToUtf8(fileName, false);
    std::u16string out;
    out.reserve(bytes.size());
    // Read as unsigned char, so bytes from 0x80 up stay positive and give valid kHex indexes:
    // U+00E4 is C3 A4 in UTF-8 and becomes "%C3%A4". A percent sign is encoded as well, so a path
    // must be encoded only once.
    for (unsigned char c : bytes) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved || c == '/') {
            out += static_cast<char16_t>(c);
        } else if (c == '\\') {
            out += u'/';
        } else {
            out += u'%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::u16string CssUrl(std::u16string_view url)
{
    std::u16string out = u"url('";
    for (char16_t c : url) {
        if (c == u'\'' || c == u'"' || c == u'\\' || c == u'(' || c == u')' || c < 0x20 || c == 0x7F) {
            // A CSS escape: backslash, hexadecimal code, and a blank that
            // ends the escape.
            out += u'\\';
            // Codes below 0x10 get a single digit: a line feed becomes "\A ", an apostrophe "\27
            // ". Two digits are enough, since 0x7F is the highest code escaped.
            if (c >= 0x10)
                out += kHex[(c >> 4) & 0x0F];
            out += kHex[c & 0x0F];
            out += u' ';
        } else {
            out += c;
        }
    }
    out += u"')";
    return out;
}

} // namespace htk

namespace ns_internal {

std::u16string NormalizeStyleName(std::u16string_view name)
{
    std::u16string out(Trim(name));
    // Only ASCII letters change, whatever the locale. The result is the map key, so " Color" and
    // "color" set the same property.
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return out;
}

void CHtmlElementBase::SetStyle(std::u16string_view name, std::u16string_view value)
{
    std::u16string key = NormalizeStyleName(name);
    if (value.empty())
        m_styles.erase(key);
    else
        m_styles[std::move(key)] = std::u16string(value);
}

namespace {
// Goes from the low byte up, because red is lowest: 0xC08040 gives "#4080C0". Bits above the lower
// 24 are ignored.
std::u16string ColourText(unsigned colour)
{
    std::u16string out = u"#";
    for (int shift : {0, 8, 16}) {
        const unsigned byte = (colour >> shift) & 0xFF;
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
    }
    return out;
}
} // namespace

void CHtmlElementBase::SetBackgroundColor(unsigned colour)
{
    SetStyle(u"background-color", ColourText(colour));
}

void CHtmlElementBase::SetColor(unsigned colour)
{
    SetStyle(u"color", ColourText(colour));
}

void CHtmlElementBase::AddClass(std::u16string_view name)
{
    if (FindClass(name) == nullptr)
        m_classes.emplace_back(Trim(name));
}

// The pointer leads into m_classes, so a later AddClass can leave it dangling when the vector
// grows.
const std::u16string* CHtmlElementBase::FindClass(std::u16string_view name) const
{
    for (const std::u16string& entry : m_classes)
        if (Trim(entry) == name)
            return &entry;
    return nullptr;
}

std::u16string CHtmlElementBase::FormatStyleAttribute() const
{
    if (m_styles.empty())
        return {};
    std::u16string value;
    // The map is sorted, so properties come out in order of name, not in the order they were set:
    // color before font-weight.
    for (const auto& [name, propertyValue] : m_styles) {
        value += name;
        value += u": ";
        value += propertyValue;
        value += u";";
    }
    // The leading blank is part of the result, so FormatStartTag can append it directly to the tag
    // name, and an element without styles adds nothing.
    return u" " + Quoted(u"style", htk::EscapeText(value));
}

std::u16string CHtmlElementBase::FormatStartTag(std::u16string_view tag, std::u16string_view extraAttributes) const
{
    std::u16string out = u"<";
    out += tag;
    out += FormatStyleAttribute();
    if (!m_classes.empty()) {
        std::u16string names;
        for (const std::u16string& name : m_classes) {
            if (!names.empty())
                names += u' ';
            names += name;
        }
        out += u" " + Quoted(u"class", htk::EscapeText(names));
    }
    if (!m_id.empty())
        out += u" " + Quoted(u"id", htk::EscapeText(m_id));
    if (!extraAttributes.empty()) {
        // Callers may pass the attributes with or without a leading blank: the image passes one,
        // the table cell does not.
        if (extraAttributes.front() != u' ')
            out += u' ';
        out += extraAttributes;
    }
    out += u'>';
    return out;
}

std::u16string CHtmlElementBase::FormatEndTag(std::u16string_view tag)
{
    std::u16string out = u"</";
    out += tag;
    out += u'>';
    return out;
}

} // namespace ns_internal

namespace htk {

std::u16string CHtmlHeading::ToString(bool pretty) const
{
    return BlockElement(*this, u"h" + stk::FormatInteger(m_level), text, pretty);
}

std::u16string CHtmlParagraph::ToString(bool pretty) const
{
    return BlockElement(*this, u"p", text, pretty);
}

std::u16string CHtmlDiv::ToString(bool pretty) const
{
    std::u16string out = FormatStartTag(u"div");
    // Unlike a heading or paragraph, an empty division has no line feed inside: "<div></div>".
    if (!text.empty()) {
        out += u'\n';
        out += Tabs(pretty, 1);
        out += text;
        out += u'\n';
    }
    out += FormatEndTag(u"div");
    return out;
}

std::u16string CHtmlHR::ToString(bool) const
{
    // hr is a void element in HTML and takes no end tag.
    return FormatStartTag(u"hr");
}

std::u16string CHtmlImage::ToString(bool) const
{
    std::u16string extra = u" " + Quoted(u"src", EscapeText(src));
    extra += u" " + Quoted(u"alt", EscapeMultilineText(alt));
    // An empty title is left out, whereas alt is written even when empty.
    if (!title.empty())
        extra += u" " + Quoted(u"title", EscapeMultilineText(title));
    // Zero is a real width and is written; only negative values leave the attribute out.
    if (width >= 0)
        extra += u" " + Quoted(u"width", stk::FormatInteger(width));
    if (height >= 0)
        extra += u" " + Quoted(u"height", stk::FormatInteger(height));
    return FormatStartTag(u"img", extra);
}

CHtmlTableCell::CHtmlTableCell(CHtmlTableRow& row, std::u16string cellText) : text(std::move(cellText)), m_row(row)
{
}

void CHtmlTableCell::SetTextAlign(int alignment)
{
    switch (alignment) {
    case 1:
        SetStyle(u"text-align", u"left");
        break;
    case 2:
        SetStyle(u"text-align", u"center");
        break;
    case 3:
        SetStyle(u"text-align", u"right");
        break;
    default:
        // The empty value makes SetStyle erase the property.
        SetStyle(u"text-align", u"");
    }
}

void CHtmlTableCell::SetBold()
{
    SetStyle(u"font-weight", u"bold");
}

void CHtmlTableCell::SetLink(std::u16string_view url)
{
    // Wraps the text the cell has at this moment, so the text must be set first; assigning it
    // later loses the link, and a second call nests one link in another. The text is already HTML
    // and is not escaped again.
    text = u"<a " + Quoted(u"href", EscapeText(url)) + u">" + text + u"</a>";
}

std::u16string CHtmlTableCell::ToString(bool pretty) const
{
    // The cell reaches its part through the row reference, so row and part must still exist here.
    // Foot cells are td like body cells.
    const std::u16string tag = m_row.Part().GetKind() == CHtmlTablePart::Head ? u"th" : u"td";
    std::u16string extra;
    // A span of 1 is the HTML default and is left out. With 2 columns and 3 rows, extra is
    // colspan="2" rowspan="3".
    if (colspan != 1)
        extra += Quoted(u"colspan", stk::FormatInteger(colspan));
    if (rowspan != 1) {
        if (!extra.empty())
            extra += u' ';
        extra += Quoted(u"rowspan", stk::FormatInteger(rowspan));
    }
    return Tabs(pretty, 3) + FormatStartTag(tag, extra) + text + FormatEndTag(tag);
}

CHtmlTableCell* CHtmlTableRow::AddCell(std::u16string_view cellText)
{
    const std::size_t nul = cellText.find(u'\0');
    if (nul != std::u16string_view::npos)
        cellText = cellText.substr(0, nul);
    // Being in a list, the cell keeps its address while others are added. The pointer ends with
    // its row, which for body rows is when CHtmlTableWriter has written them.
    return &m_cells.emplace_back(*this, std::u16string(cellText));
}

std::u16string CHtmlTableRow::ToString(bool pretty) const
{
    std::u16string out = Tabs(pretty, 2) + FormatStartTag(u"tr") + u"\n";
    for (const CHtmlTableCell& cell : m_cells) {
        out += cell.ToString(pretty);
        out += u'\n';
    }
    out += Tabs(pretty, 2) + FormatEndTag(u"tr");
    return out;
}

CHtmlTableRow* CHtmlTablePart::AddRow()
{
    return &m_rows.emplace_back(*this);
}

std::u16string CHtmlTablePart::ToString(bool pretty) const
{
    static constexpr const char16_t* kTags[] = {u"thead", u"tbody", u"tfoot"};
    // The kind is a plain int, so the range check guards the array; values outside it are written
    // as tbody.
    const std::u16string_view tag = m_kind >= 0 && m_kind <= 2 ? kTags[m_kind] : u"tbody";
    std::u16string out = Tabs(pretty, 1) + FormatStartTag(tag) + u"\n";
    for (const CHtmlTableRow& row : m_rows) {
        out += row.ToString(pretty);
        out += u'\n';
    }
    out += Tabs(pretty, 1) + FormatEndTag(tag);
    return out;
}

void CHtmlTable::SetColumnTextAlign(int column, int alignment)
{
    if (column < 0)
        return;
    // Reaches only rows that exist now. Rows added later, for instance in the next batch for
    // CHtmlTableWriter, need another call.
    for (CHtmlTablePart* part : {&head, &body, &foot})
        for (CHtmlTableRow& row : part->Rows()) {
            if (static_cast<int>(row.Cells().size()) <= column)
                continue;
            auto cell = row.Cells().begin();
            std::advance(cell, column);
            cell->SetTextAlign(alignment);
        }
}

CHtmlTableWriter::CHtmlTableWriter(CHtmlTable& table, bool pretty, Write write)
    : m_table(table), m_pretty(pretty), m_write(std::move(write))
{
}

void CHtmlTableWriter::Begin()
{
    // Runs once per writer, so table attributes and head rows must be complete before the first
    // write; later changes to them do not show.
    if (m_begun)
        return;
    m_begun = true;
    m_write(m_table.FormatStartTag(u"table") + u"\n");
    if (!m_table.head.Rows().empty())
        m_write(m_table.head.ToString(m_pretty) + u"\n");
}

void CHtmlTableWriter::WriteBodyRows()
{
    Begin();
    std::list<CHtmlTableRow>& rows = m_table.body.Rows();
    if (rows.empty())
        return;
    // The body's start tag waits for the first row, so a table without body rows gets no tbody,
    // just as in CHtmlTable::ToString.
    if (!m_bodyOpen) {
        m_bodyOpen = true;
        m_write(Tabs(m_pretty, 1) + m_table.body.FormatStartTag(u"tbody") + u"\n");
    }
    for (const CHtmlTableRow& row : rows)
        m_write(row.ToString(m_pretty) + u"\n");
    // Frees the written rows, which keeps memory to one batch and stops them from being written
    // again. Pointers from AddRow and AddCell into these rows are invalid from here on.
    rows.clear();
}

void CHtmlTableWriter::Finish()
{
    // Writes the remaining rows and, through Begin, the start tag and head if nothing was written
    // before, so even an empty table comes out complete. Call Finish once, as the last step: a
    // second call would write the closing tags again.
    WriteBodyRows();
    if (m_bodyOpen)
        m_write(Tabs(m_pretty, 1) + ns_internal::CHtmlElementBase::FormatEndTag(u"tbody") + u"\n");
    if (!m_table.foot.Rows().empty())
        m_write(m_table.foot.ToString(m_pretty) + u"\n");
    m_write(ns_internal::CHtmlElementBase::FormatEndTag(u"table"));
}

std::u16string CHtmlTable::ToString(bool pretty) const
{
    std::u16string out = FormatStartTag(u"table") + u"\n";
    // Parts without rows are left out. The order and line feeds here must stay in step with
    // CHtmlTableWriter, which builds the same text on its own.
    for (const CHtmlTablePart* part : {&head, &body, &foot})
        if (!part->Rows().empty()) {
            out += part->ToString(pretty);
            out += u'\n';
        }
    out += FormatEndTag(u"table");
    return out;
}

} // namespace htk
