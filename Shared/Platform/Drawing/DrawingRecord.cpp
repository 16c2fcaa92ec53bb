/*
 * Writes the drawing calls made on a recorder into a flat run of bytes, and makes the same calls
 * on another context from it. The recorder passes its calls on to a measuring context, so callers
 * get real measurements and previous values while the record grows. An entry is one operation byte
 * followed by its arguments as raw memory, so the order of Put in a recorder method must match the
 * order of Get in PlayDrawingRecord. Settings that change nothing are left out; the playing
 * context therefore has to start in the state the measuring one had when the record began.
 */
#include "DrawingRecord.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace qmt_draw {
namespace {

// The values are part of the record, one byte each, counted up from 1: DrawText is 10. A name
// added or moved in the middle renumbers those after it, so records written before would be
// misread.
enum class Op : std::uint8_t
{
    SetMapMode = 1,
    SaveDC,
    RestoreDC,
    SelectFont,
    SelectPen,
    SelectBrush,
    SetTextColor,
    SetBkColor,
    SetBkMode,
    DrawText,
    TextOut,
    MoveTo,
    LineTo,
    Rectangle,
    FillRect,
    FillSolidRect,
    StretchBitmap,
    IntersectClipRect,
    Polygon,
    Ellipse,
};

// Appends one entry. The constructor puts the operation byte, the arguments follow by chained Put
// calls, and nothing else may write to the record until the entry is complete.
class CWriter
{
public:
    explicit CWriter(std::vector<std::byte>& record, Op op) : m_record(record) { Put(op); }

    template <class T> CWriter& Put(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto* bytes = reinterpret_cast<const std::byte*>(&value);
        m_record.insert(m_record.end(), bytes, bytes + sizeof value);
        return *this;
    }
    // For a u16string_view this plain overload wins over the template, which would store the
    // view's pointer instead of the characters. The text goes in as a 32-bit count of code units
    // and then the units, without a terminator: two letters take 4 + 4 bytes.
    CWriter& Put(std::u16string_view text)
    {
        Put(static_cast<std::uint32_t>(text.size()));
        const auto* bytes = reinterpret_cast<const std::byte*>(text.data());
        m_record.insert(m_record.end(), bytes, bytes + text.size() * sizeof(char16_t));
        return *this;
    }

private:
    std::vector<std::byte>& m_record;
};

// Walks over bytes it doesn't own, which must outlive it. Before a copy the bytes left are
// compared with what is wanted, so a record cut short gives false instead of a read past its end.
class CReader
{
public:
    CReader(const std::byte* record, std::size_t size) : m_at(record), m_end(record + size) {}

    bool AtEnd() const { return m_at == m_end; }
    template <class T> bool Get(T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        if (std::size_t(m_end - m_at) < sizeof value)
            return false;
        // Entries are packed, so after the operation byte a value may sit at an address unsuited
        // to its type; memcpy copes with that where a cast pointer would not.
        std::memcpy(&value, m_at, sizeof value);
        m_at += sizeof value;
        return true;
    }
    // count items of T into items.
    template <class T> bool GetArray(std::size_t count, std::vector<T>& items)
    {
        // Dividing the bytes left avoids the overflow that count * sizeof(T) could have, and
        // testing before the resize keeps a bad count from claiming memory.
        if (std::size_t(m_end - m_at) / sizeof(T) < count)
            return false;
        items.resize(count);
        std::memcpy(items.data(), m_at, count * sizeof(T));
        m_at += count * sizeof(T);
        return true;
    }
    bool Get(std::u16string& text)
    {
        std::uint32_t length = 0;
        if (!Get(length) || std::size_t(m_end - m_at) / sizeof(char16_t) < length)
            return false;
        text.resize(length);
        std::memcpy(text.data(), m_at, length * sizeof(char16_t));
        m_at += length * sizeof(char16_t);
        return true;
    }

private:
    const std::byte* m_at;
    const std::byte* m_end;
};

// Whether a selection changed nothing: the player's context, in the state
// the recording's was, needs no call then.
template <class T> bool Same(const T& a, const T& b)
{
    // Comparing bytes is valid where equal values have equal bytes, so types with padding are
    // refused. Leftover characters behind a face name's terminator count as a difference, which
    // costs an extra entry but loses no change.
    static_assert(std::has_unique_object_representations_v<T>);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A selection or setting made on the measuring context: recorded unless it
// changed nothing; the value it replaced.
template <class T> T RecordChange(std::vector<std::byte>& record, Op op, const T& value, const T& previous)
{
    // By now the measuring context has already been given the value: its setter runs as the
    // caller's argument, and previous is its result.
    if (!Same(previous, value))
        CWriter(record, op).Put(value);
    return previous;
}

} // namespace

CDrawingRecorder::CDrawingRecorder(IDeviceContext& measuring) : m_measuring(measuring) {}

std::vector<std::byte> CDrawingRecorder::Take()
{
    // The font list is emptied with the record because a player numbers its fonts from 0 for each
    // one. The measuring context keeps its state, so the next record carries on from where this
    // one ended.
    std::vector<std::byte> record;
    record.swap(m_record);
    m_fonts.clear();
    return record;
}

int CDrawingRecorder::GetDeviceCaps(int index) const
{
    return m_measuring.GetDeviceCaps(index);
}

int CDrawingRecorder::SetMapMode(int mode)
{
    return RecordChange(m_record, Op::SetMapMode, mode, m_measuring.SetMapMode(mode));
}

int CDrawingRecorder::GetMapMode() const
{
    return m_measuring.GetMapMode();
}

void CDrawingRecorder::DPtoLP(POINT* points, int count) const
{
    m_measuring.DPtoLP(points, count);
}

void CDrawingRecorder::LPtoDP(POINT* points, int count) const
{
    m_measuring.LPtoDP(points, count);
}

int CDrawingRecorder::SaveDC()
{
    CWriter(m_record, Op::SaveDC);
    return m_measuring.SaveDC();
}

bool CDrawingRecorder::RestoreDC(int savedDC)
{
    // The number is stored as given. In CDeviceContextBase a positive one counts from the bottom
    // of the stack, so it names the matching state in playing only if both contexts had equally
    // many saved at the start; -1 means the newest in either.
    CWriter(m_record, Op::RestoreDC).Put(savedDC);
    return m_measuring.RestoreDC(savedDC);
}

LOGFONT CDrawingRecorder::SelectFont(const LOGFONT& font)
{
    const LOGFONT previous = m_measuring.SelectFont(font);
    if (Same(previous, font))
        return previous;
    // A drawing selects its few fonts again and again (a table's cell its
    // own and then the one before): each is written once, then its number.
    std::size_t number = 0;
    // Fonts A, B, A selected in turn are written as 0 with A, 1 with B, then a bare 0.
    while (number < m_fonts.size() && !Same(m_fonts[number], font))
        ++number;
    CWriter writer(m_record, Op::SelectFont);
    writer.Put(static_cast<std::uint32_t>(number));
    // A number equal to the count of fonts known so far tells the reader that the font itself
    // follows.
    if (number == m_fonts.size()) {
        m_fonts.push_back(font);
        writer.Put(font);
    }
    return previous;
}

LOGPEN CDrawingRecorder::SelectPen(const LOGPEN& pen)
{
    return RecordChange(m_record, Op::SelectPen, pen, m_measuring.SelectPen(pen));
}

LOGBRUSH CDrawingRecorder::SelectBrush(const LOGBRUSH& brush)
{
    return RecordChange(m_record, Op::SelectBrush, brush, m_measuring.SelectBrush(brush));
}

COLORREF CDrawingRecorder::SetTextColor(COLORREF colour)
{
    return RecordChange(m_record, Op::SetTextColor, colour, m_measuring.SetTextColor(colour));
}

COLORREF CDrawingRecorder::GetTextColor() const
{
    return m_measuring.GetTextColor();
}

COLORREF CDrawingRecorder::SetBkColor(COLORREF colour)
{
    return RecordChange(m_record, Op::SetBkColor, colour, m_measuring.SetBkColor(colour));
}

COLORREF CDrawingRecorder::GetBkColor() const
{
    return m_measuring.GetBkColor();
}

int CDrawingRecorder::SetBkMode(int mode)
{
    return RecordChange(m_record, Op::SetBkMode, mode, m_measuring.SetBkMode(mode));
}

int CDrawingRecorder::GetBkMode() const
{
    return m_measuring.GetBkMode();
}

TEXTMETRIC CDrawingRecorder::GetTextMetrics() const
{
    return m_measuring.GetTextMetrics();
}

SIZE CDrawingRecorder::GetTextExtent(std::u16string_view text) const
{
    return m_measuring.GetTextExtent(text);
}

int CDrawingRecorder::DrawText(std::u16string_view text, RECT* rect, unsigned format)
{
    // Measuring draws nothing: only what is drawn is recorded.
    if (rect != nullptr && !(format & DT_CALCRECT))
        CWriter(m_record, Op::DrawText).Put(*rect).Put(format).Put(text);
    return m_measuring.DrawText(text, rect, format);
}

bool CDrawingRecorder::TextOut(int x, int y, std::u16string_view text)
{
    CWriter(m_record, Op::TextOut).Put(POINT{x, y}).Put(text);
    return m_measuring.TextOut(x, y, text);
}

POINT CDrawingRecorder::MoveTo(int x, int y)
{
    CWriter(m_record, Op::MoveTo).Put(POINT{x, y});
    return m_measuring.MoveTo(x, y);
}

bool CDrawingRecorder::LineTo(int x, int y)
{
    CWriter(m_record, Op::LineTo).Put(POINT{x, y});
    return m_measuring.LineTo(x, y);
}

bool CDrawingRecorder::Rectangle(int left, int top, int right, int bottom)
{
    CWriter(m_record, Op::Rectangle).Put(RECT{left, top, right, bottom});
    return m_measuring.Rectangle(left, top, right, bottom);
}

void CDrawingRecorder::FillRect(const RECT& rect, const LOGBRUSH& brush)
{
    CWriter(m_record, Op::FillRect).Put(rect).Put(brush);
    m_measuring.FillRect(rect, brush);
}

void CDrawingRecorder::FillSolidRect(const RECT& rect, COLORREF colour)
{
    CWriter(m_record, Op::FillSolidRect).Put(rect).Put(colour);
    m_measuring.FillSolidRect(rect, colour);
}

bool CDrawingRecorder::StretchBitmap(const Bitmap& bitmap, int x, int y, int width, int height, int srcX,
                                     int srcY, int srcWidth, int srcHeight)
{
    // Done first, unlike the other drawing calls, because the result decides whether there is
    // anything to record.
    const bool drawn =
        m_measuring.StretchBitmap(bitmap, x, y, width, height, srcX, srcY, srcWidth, srcHeight);
    // A bitmap the context refused draws nothing; one it drew is kept whole.
    if (drawn) {
        CWriter writer(m_record, Op::StretchBitmap);
        // The player picks these ten ints by index, the bitmap's own size at 8 and 9.
        for (int value : {x, y, width, height, srcX, srcY, srcWidth, srcHeight, bitmap.width, bitmap.height})
            writer.Put(value);
        // Exactly width times height pixels go in, as the player works out the same count; further
        // pixels in the vector are left out, and CDeviceContextBase refuses a vector with fewer. A
        // 2 by 3 bitmap adds 24 bytes after the ten ints.
        const std::size_t count = std::size_t(bitmap.width) * std::size_t(bitmap.height);
        const auto* bytes = reinterpret_cast<const std::byte*>(bitmap.pixels.data());
        m_record.insert(m_record.end(), bytes, bytes + count * sizeof(std::uint32_t));
    }
    return drawn;
}

bool CDrawingRecorder::IntersectClipRect(const RECT& rect)
{
    CWriter(m_record, Op::IntersectClipRect).Put(rect);
    return m_measuring.IntersectClipRect(rect);
}

bool CDrawingRecorder::GetClipBox(RECT* rect) const
{
    return m_measuring.GetClipBox(rect);
}

bool CDrawingRecorder::Polygon(const POINT* points, int count)
{
    // An entry with a count of 0 would make the player give up, so none is written.
    if (points != nullptr && count > 0) {
        CWriter writer(m_record, Op::Polygon);
        writer.Put(static_cast<std::uint32_t>(count));
        for (int i = 0; i < count; ++i)
            writer.Put(points[i]);
    }
    return m_measuring.Polygon(points, count);
}

bool CDrawingRecorder::Ellipse(int left, int top, int right, int bottom)
{
    CWriter(m_record, Op::Ellipse).Put(RECT{left, top, right, bottom});
    return m_measuring.Ellipse(left, top, right, bottom);
}

// Returns false at the first entry that is cut short or malformed; calls made before it stand. An
// empty record gives true. What the context itself answers is ignored, so a call it refuses
// doesn't stop the playing.
bool PlayDrawingRecord(const std::byte* record, std::size_t size, IDeviceContext& dc)
{
    CReader reader(record, size);
    std::u16string text;
    std::vector<POINT> points;
    std::vector<LOGFONT> fonts; // as the record numbers them
    Bitmap bitmap;
    // Reads the call's one argument and makes the call with it.
    const auto play = [&reader]<class T>(T argument, auto call) {
        // The value passed in settles the type to read and is overwritten.
        if (!reader.Get(argument))
            return false;
        call(argument);
        return true;
    };
    while (!reader.AtEnd()) {
        Op op{};
        if (!reader.Get(op))
            return false;
        bool read = true;
        switch (op) {
        case Op::SetMapMode:
            read = play(0, [&](int mode) { dc.SetMapMode(mode); });
            break;
        case Op::SaveDC:
            dc.SaveDC();
            break;
        case Op::RestoreDC:
            read = play(0, [&](int saved) { dc.RestoreDC(saved); });
            break;
        case Op::SelectFont: {
            std::uint32_t number = 0;
            // Numbers come in without gaps: with two fonts known, 0 and 1 refer back, 2 brings a
            // new one and 3 is refused. This also keeps the index below in range.
            if (!reader.Get(number) || number > fonts.size())
                return false;
            if (number == fonts.size()) {
                LOGFONT font;
                if (!reader.Get(font))
                    return false;
                fonts.push_back(font);
            }
            dc.SelectFont(fonts[number]);
            break;
        }
        case Op::SelectPen:
            read = play(LOGPEN{}, [&](const LOGPEN& pen) { dc.SelectPen(pen); });
            break;
        case Op::SelectBrush:
            read = play(LOGBRUSH{}, [&](const LOGBRUSH& brush) { dc.SelectBrush(brush); });
            break;
        case Op::SetTextColor:
            read = play(COLORREF{}, [&](COLORREF colour) { dc.SetTextColor(colour); });
            break;
        case Op::SetBkColor:
            read = play(COLORREF{}, [&](COLORREF colour) { dc.SetBkColor(colour); });
            break;
        case Op::SetBkMode:
            read = play(0, [&](int mode) { dc.SetBkMode(mode); });
            break;
        case Op::DrawText: {
            RECT rect;
            unsigned format = 0;
            if (!reader.Get(rect) || !reader.Get(format) || !reader.Get(text))
                return false;
            dc.DrawText(text, &rect, format);
            break;
        }
        case Op::TextOut: {
            POINT at;
            if (!reader.Get(at) || !reader.Get(text))
                return false;
            dc.TextOut(at.x, at.y, text);
            break;
        }
        case Op::MoveTo:
            read = play(POINT{}, [&](POINT to) { dc.MoveTo(to.x, to.y); });
            break;
        case Op::LineTo:
            read = play(POINT{}, [&](POINT to) { dc.LineTo(to.x, to.y); });
            break;
        case Op::Rectangle:
            read = play(RECT{}, [&](const RECT& r) { dc.Rectangle(r.left, r.top, r.right, r.bottom); });
            break;
        case Op::Ellipse:
            read = play(RECT{}, [&](const RECT& r) { dc.Ellipse(r.left, r.top, r.right, r.bottom); });
            break;
        case Op::IntersectClipRect:
            read = play(RECT{}, [&](const RECT& r) { dc.IntersectClipRect(r); });
            break;
        case Op::FillRect: {
            RECT rect;
            LOGBRUSH brush;
            if (!reader.Get(rect) || !reader.Get(brush))
                return false;
            dc.FillRect(rect, brush);
            break;
        }
        case Op::FillSolidRect: {
            RECT rect;
            COLORREF colour = 0;
            if (!reader.Get(rect) || !reader.Get(colour))
                return false;
            dc.FillSolidRect(rect, colour);
            break;
        }
        case Op::StretchBitmap: {
            int values[10];
            for (int& value : values)
                if (!reader.Get(value))
                    return false;
            // A negative size would turn into a huge count when cast to size_t.
            if (values[8] <= 0 || values[9] <= 0)
                return false;
            bitmap.width = values[8];
            bitmap.height = values[9];
            if (!reader.GetArray(std::size_t(bitmap.width) * std::size_t(bitmap.height), bitmap.pixels))
                return false;
            dc.StretchBitmap(bitmap, values[0], values[1], values[2], values[3], values[4], values[5],
                             values[6], values[7]);
            break;
        }
        case Op::Polygon: {
            // A recorder writes no polygon without points.
            std::uint32_t count = 0;
            if (!reader.Get(count) || count == 0 || !reader.GetArray(count, points))
                return false;
            dc.Polygon(points.data(), int(count));
            break;
        }
        default:
            // Entries carry no overall length, so an unknown operation can't be skipped: where the
            // next entry starts is not known.
            return false;
        }
        if (!read)
            return false;
    }
    return true;
}

} // namespace qmt_draw
