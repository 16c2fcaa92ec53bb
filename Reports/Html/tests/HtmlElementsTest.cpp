// The element writer: exact renderings of every element kind, with and
// without indentation, and escaping of texts and attribute values that come
// from data (names with markup characters, file names with blanks and quotes).

#include "HtmlElements.h"

#include <gtest/gtest.h>
#include <functional>
#include <string>

using namespace htk;

namespace {

// Characters outside ASCII come out as one '?' per UTF-16 unit, so two different umlauts would
// compare equal here. Tests that care about such characters, like the one for URLs, compare the
// UTF-16 strings themselves and use this only for the trace text.
std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// The rendering is kept as a function rather than a finished string, so the plain and the indented
// form are each made from a freshly built element.
struct RenderCase
{
    const char* name;
    std::function<std::u16string(bool pretty)> render;
    const char* plain;
    const char* pretty;
};

std::u16string Heading(bool pretty)
{
    CHtmlHeading heading(2);
    heading.text = u"Staff";
    heading.AddClass(u"title");
    return heading.ToString(pretty);
}

// Without text the heading still gets its line break between the tags, unlike an empty division,
// which stays on one line.
std::u16string EmptyHeading(bool pretty)
{
    CHtmlHeading heading(1);
    return heading.ToString(pretty);
}

std::u16string Paragraph(bool pretty)
{
    CHtmlParagraph paragraph;
    paragraph.text = u"one";
    paragraph.SetId(u"p1");
    return paragraph.ToString(pretty);
}

// The width is set before the colour, yet the expected style lists color first: the order of the
// calls must not show in the page. Red sits in the lowest byte of the number, so 0x0080FF is
// written as #FF8000.
std::u16string Division(bool pretty)
{
    CHtmlDiv div;
    div.text = u"x";
    div.SetStyle(u"width", u"4px");
    div.SetColor(0x0080FF); // red FF, green 80, blue 00
    return div.ToString(pretty);
}

std::u16string EmptyDivision(bool pretty)
{
    CHtmlDiv div;
    div.AddClass(u"no-data");
    return div.ToString(pretty);
}

// The blanks around "indented" are trimmed and the second "amount" is dropped, which leaves
// class="amount indented" in the order of first use.
std::u16string Rule(bool pretty)
{
    CHtmlHR rule;
    rule.AddClass(u"amount");
    rule.AddClass(u" indented ");
    rule.AddClass(u"amount");
    return rule.ToString(pretty);
}

// A width that was not set is left out, while alt is written even when it is empty.
std::u16string Image(bool pretty)
{
    CHtmlImage image;
    image.src = u"report-legend.png";
    image.height = 20;
    return image.ToString(pretty);
}

// A width of 0 is a value of its own and is written, so 0 cannot stand for "not set". The line
// break in the alt text becomes a break tag plus newline inside the attribute.
std::u16string ImageWithTitle(bool pretty)
{
    CHtmlImage image;
    image.src = u"a.png";
    image.alt = u"Line 1\r\nLine 2";
    image.title = u"T";
    image.width = 0;
    return image.ToString(pretty);
}

std::u16string EmptyTable(bool pretty)
{
    CHtmlTable table;
    table.AddClass(u"data");
    return table.ToString(pretty);
}

// Both the table rendered at once and the one written in batches are filled here, which lets them
// share the expected strings. The same AddCell gives th cells in the head and td cells in the body
// and the foot.
void FillFullTable(CHtmlTable& table)
{
    CHtmlTableRow* head = table.head.AddRow();
    head->AddCell(u"Name");
    head->AddCell(u"Hours");
    CHtmlTableRow* row = table.body.AddRow();
    row->AddCell(u"Ann");
    CHtmlTableCell* spanning = row->AddCell(u"8");
    spanning->colspan = 3;
    spanning->rowspan = 2;
    table.body.AddRow(); // a row without cells keeps both tags
    table.foot.AddRow()->AddCell(u"sum");
}

std::u16string FullTable(bool pretty)
{
    CHtmlTable table;
    FillFullTable(table);
    return table.ToString(pretty);
}

// The tables above, written by a table writer: the body's rows a batch at a
// time, each batch let go of once written.
std::u16string Written(CHtmlTable& table, bool pretty, const std::vector<int>& batches)
{
    // The rows are taken out first, so that the writer starts with an empty body and sees only the
    // rows handed to it.
    std::list<CHtmlTableRow> rows = std::move(table.body.Rows());
    // A moved-from list is valid but its content is unspecified; clearing it makes the body empty
    // for certain.
    table.body.Rows().clear();
    std::u16string out;
    CHtmlTableWriter writer(table, pretty, [&out](std::u16string_view text) { out += text; });
    for (int count : batches) {
        // Splicing moves the list node itself, so a row is neither copied nor rebuilt on its way
        // back into the table. A count larger than the rows left just takes what is there.
        for (int i = 0; i < count && !rows.empty(); ++i)
            table.body.Rows().splice(table.body.Rows().end(), rows, rows.begin());
        writer.WriteBodyRows();
        // The writer has to empty the body after each batch; otherwise rows would pile up in
        // memory and be written twice. The odd return text makes the comparison fail with a
        // readable reason.
        if (!table.body.Rows().empty())
            return u"rows kept";
    }
    // The foot and the closing tags are still due after the last batch.
    writer.Finish();
    return out;
}

std::u16string EmptyTableWritten(bool pretty)
{
    CHtmlTable table;
    table.AddClass(u"data");
    // One batch of no rows must not open a tbody: the result equals the rendering of a table
    // without rows.
    return Written(table, pretty, {0});
}

std::u16string FullTableWritten(bool pretty)
{
    CHtmlTable table;
    FillFullTable(table);
    // The body has two rows, the one with Ann and the one without cells. The batches of 0 before
    // and between them must leave no trace in the text.
    return Written(table, pretty, {0, 1, 0, 1});
}

// Spans of two: each written, the other one left out where it is 1.
std::u16string SpansOfTwo(bool pretty)
{
    CHtmlTable table;
    CHtmlTableRow* row = table.body.AddRow();
    row->AddCell(u"a")->colspan = 2;
    row->AddCell(u"b")->rowspan = 2;
    row->AddCell(u"c");
    return table.ToString(pretty);
}

// The row without cells keeps its opening and closing tag on two lines, and nothing follows the
// closing table tag, not even a newline.
constexpr const char* kFullTablePlain =
    "<table>\n<thead>\n<tr>\n<th>Name</th>\n<th>Hours</th>\n</tr>\n</thead>\n"
    "<tbody>\n<tr>\n<td>Ann</td>\n<td colspan=\"3\" rowspan=\"2\">8</td>\n</tr>\n<tr>\n</tr>\n</tbody>\n"
    "<tfoot>\n<tr>\n<td>sum</td>\n</tr>\n</tfoot>\n</table>";
// One tab per level of nesting: the table has none, its sections one, rows two and cells three.
// Apart from the tabs it must equal the plain form.
constexpr const char* kFullTablePretty =
    "<table>\n\t<thead>\n\t\t<tr>\n\t\t\t<th>Name</th>\n\t\t\t<th>Hours</th>\n\t\t</tr>\n\t</thead>\n"
    "\t<tbody>\n\t\t<tr>\n\t\t\t<td>Ann</td>\n\t\t\t<td colspan=\"3\" rowspan=\"2\">8</td>\n\t\t</tr>\n"
    "\t\t<tr>\n\t\t</tr>\n\t</tbody>\n"
    "\t<tfoot>\n\t\t<tr>\n\t\t\t<td>sum</td>\n\t\t</tr>\n\t</tfoot>\n</table>";

// Two pairs of cases expect the same text from different paths, the table rendered whole and the
// table written in batches. A change to the markup of one has to be made in the other as well.
const RenderCase kRenderCases[] = {
    {"heading", Heading, "<h2 class=\"title\">\nStaff\n</h2>", "<h2 class=\"title\">\n\tStaff\n</h2>"},
    {"empty heading", EmptyHeading, "<h1>\n</h1>", "<h1>\n</h1>"},
    {"paragraph", Paragraph, "<p id=\"p1\">\none\n</p>", "<p id=\"p1\">\n\tone\n</p>"},
    {"division, styles in name order", Division, "<div style=\"color: #FF8000;width: 4px;\">\nx\n</div>",
     "<div style=\"color: #FF8000;width: 4px;\">\n\tx\n</div>"},
    {"empty division on one line", EmptyDivision, "<div class=\"no-data\"></div>",
     "<div class=\"no-data\"></div>"},
    {"rule, classes once in order", Rule, "<hr class=\"amount indented\">", "<hr class=\"amount indented\">"},
    {"image, height only, empty alt", Image, "<img src=\"report-legend.png\" alt=\"\" height=\"20\">",
     "<img src=\"report-legend.png\" alt=\"\" height=\"20\">"},
    {"image, multi-line alt, title, width 0", ImageWithTitle,
     "<img src=\"a.png\" alt=\"Line 1<br>\nLine 2\" title=\"T\" width=\"0\">",
     "<img src=\"a.png\" alt=\"Line 1<br>\nLine 2\" title=\"T\" width=\"0\">"},
    {"table without rows", EmptyTable, "<table class=\"data\">\n</table>",
     "<table class=\"data\">\n</table>"},
    {"table without rows written", EmptyTableWritten, "<table class=\"data\">\n</table>",
     "<table class=\"data\">\n</table>"},
    {"table with head, body and foot", FullTable, kFullTablePlain, kFullTablePretty},
    {"cells spanning two columns or two rows", SpansOfTwo,
     "<table>\n<tbody>\n<tr>\n<td colspan=\"2\">a</td>\n<td rowspan=\"2\">b</td>\n<td>c</td>\n</tr>\n</tbody>\n"
     "</table>",
     "<table>\n\t<tbody>\n\t\t<tr>\n\t\t\t<td colspan=\"2\">a</td>\n\t\t\t<td rowspan=\"2\">b</td>\n"
     "\t\t\t<td>c</td>\n\t\t</tr>\n\t</tbody>\n</table>"},
    {"table with head, body and foot written a batch of rows at a time", FullTableWritten, kFullTablePlain,
     kFullTablePretty},
};

TEST(HtmlElements, RendersEveryElementKindExactly)
{
    for (const RenderCase& c : kRenderCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Narrow(c.render(false)), c.plain);
        EXPECT_EQ(Narrow(c.render(true)), c.pretty);
    }
}

TEST(HtmlElements, EscapesTexts)
{
    // EscapeText has to give the second string, EscapeMultilineText the third. They differ only at
    // line breaks: a carriage return with newline becomes a break tag and a newline, and a lone
    // carriage return is dropped, so "a\rb" gives "ab". Text that is already escaped is escaped
    // again, which is why it must be done exactly once.
    struct Case
    {
        std::u16string input;
        std::u16string text;
        std::u16string multiline;
    } cases[] = {
        {u"<b>&\"'", u"&lt;b&gt;&amp;&quot;&apos;", u"&lt;b&gt;&amp;&quot;&apos;"},
        {u"&amp;", u"&amp;amp;", u"&amp;amp;"},
        {u"a\r\nb", u"a\r\nb", u"a<br>\nb"},
        {u"a\rb", u"a\rb", u"ab"},
        {u"plain", u"plain", u"plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.input));
        EXPECT_EQ(EscapeText(c.input), c.text);
        EXPECT_EQ(EscapeMultilineText(c.input), c.multiline);
    }
}

TEST(HtmlElements, AttributeValuesNeverLeaveTheirAttribute)
{
    // A quote in a value would end the attribute and start a new one, so it has to come out as an
    // entity in id, class and style alike.
    CHtmlDiv div;
    div.SetId(u"a\"><script>");
    div.AddClass(u"x\" onclick=\"y");
    div.SetStyle(u"font-family", u"\"Evil\"><b>");
    EXPECT_EQ(Narrow(div.ToString(false)),
              "<div style=\"font-family: &quot;Evil&quot;&gt;&lt;b&gt;;\" class=\"x&quot; onclick=&quot;y\" "
              "id=\"a&quot;&gt;&lt;script&gt;\"></div>");

    CHtmlTable table;
    // The text goes into a cell as finished markup: the entity comes out unchanged and not as a
    // doubly escaped one. Whoever fills a cell with data has to escape it first, whereas the link
    // is escaped by the cell.
    CHtmlTableCell* cell = table.body.AddRow()->AddCell(u"O&apos;Neil");
    cell->SetLink(u"x\" onmouseover=\"alert(1)");
    EXPECT_EQ(Narrow(cell->ToString(false)),
              "<td><a href=\"x&quot; onmouseover=&quot;alert(1)\">O&apos;Neil</a></td>");

    CHtmlImage image;
    image.src = u"a\"b.png";
    EXPECT_EQ(Narrow(image.ToString(false)), "<img src=\"a&quot;b.png\" alt=\"\">");
}

// Non-ASCII characters are encoded as their UTF-8 bytes, so the a with diaeresis becomes %C3%A4.
// Left as they are, # would start a fragment and ? a query, and a bare % would be read as the
// start of an escape. A backslash turns into the slash that URLs use.
TEST(HtmlElements, EncodesFileNamesForUrls)
{
    struct Case
    {
        std::u16string name;
        std::u16string url;
    } cases[] = {
        {u"report-1.html", u"report-1.html"},
        {u"my plan's <week> & more.html", u"my%20plan%27s%20%3Cweek%3E%20%26%20more.html"},
        {u"Dienstplan M\u00E4rz.png", u"Dienstplan%20M%C3%A4rz.png"},
        {u"a#b?c%.png", u"a%23b%3Fc%25.png"},
        {u"dir\\file.png", u"dir/file.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.url));
        EXPECT_EQ(EncodeUrlPath(c.name), c.url);
    }
}

TEST(HtmlElements, CssUrlCannotLeaveItsString)
{
    // Each special character becomes its hexadecimal code followed by a blank that ends the
    // escape. Without the blank the b after the backslash, itself a hexadecimal digit, would be
    // read as part of the code 5C.
    EXPECT_EQ(CssUrl(u"report-legend.png"), u"url('report-legend.png')");
    EXPECT_EQ(CssUrl(u"a'); background: red; x('"), u"url('a\\27 \\29 ; background: red; x\\28 \\27 ')");
    EXPECT_EQ(CssUrl(u"a\\b\nc\""), u"url('a\\5C b\\A c\\22 ')");
}

// Names are trimmed and put in lower case before they are stored, so the second call finds the
// entry of the first in spite of its different spelling. Setting an empty value removes the entry
// instead of storing it.
TEST(HtmlElements, StyleNamesAreNormalised)
{
    CHtmlDiv div;
    div.SetStyle(u"  Text-ALIGN ", u"left");
    EXPECT_EQ(div.Styles().count(u"text-align"), 1u);
    div.SetStyle(u"text-align ", u"");
    EXPECT_TRUE(div.Styles().empty());
    EXPECT_EQ(ns_internal::NormalizeStyleName(u"\tBACKGROUND-Color\n"), u"background-color");
}

TEST(HtmlElements, CellAlignmentAndColumnAlignment)
{
    const struct
    {
        int alignment;
        const char* expected;
    } cases[] = {{1, "left"}, {2, "center"}, {3, "right"}, {0, ""}, {4, ""}};
    for (const auto& c : cases) {
        CHtmlTable table;
        CHtmlTableRow* row = table.body.AddRow();
        row->AddCell(u"a");
        CHtmlTableCell* cell = row->AddCell(u"b");
        // The cell starts out aligned right, so the cases 0 and 4 show that a number outside 1 to
        // 3 removes the older alignment and does not merely leave it.
        cell->SetTextAlign(3);
        table.SetColumnTextAlign(1, c.alignment);
        const auto found = cell->Styles().find(u"text-align");
        EXPECT_EQ(found == cell->Styles().end() ? std::string() : Narrow(found->second), c.expected);
    }

    // A column that a row does not reach leaves that row alone.
    CHtmlTable table;
    // The head row has one cell and column 1, counted from 0, is the second, so there is nothing
    // to align in it.
    table.head.AddRow()->AddCell(u"only");
    CHtmlTableRow* body = table.body.AddRow();
    body->AddCell(u"a");
    body->AddCell(u"b");
    table.SetColumnTextAlign(1, 3);
    EXPECT_TRUE(table.head.Rows().front().Cells().front().Styles().empty());
    EXPECT_EQ(body->Cells().back().Styles().at(u"text-align"), u"right");
}

TEST(HtmlElements, CellTextStopsAtNulAndCellsKeepTheirAddress)
{
    CHtmlTable table;
    CHtmlTableRow* row = table.body.AddRow();
    // The length is given because a plain literal would already end at the NUL before it reached
    // AddCell.
    CHtmlTableCell* first = row->AddCell(std::u16string(u"ab\0cd", 5));
    for (int i = 0; i < 50; ++i)
        row->AddCell(u"x");
    EXPECT_EQ(first->text, u"ab");
    // Callers keep the pointers that AddCell returns while they add more cells, so fifty further
    // cells must not move the first one.
    EXPECT_EQ(&row->Cells().front(), first);
    EXPECT_EQ(&first->Row(), row);
}

} // namespace
