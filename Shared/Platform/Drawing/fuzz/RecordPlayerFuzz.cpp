// The drawing-record player over any bytes, as a libFuzzer entry: a record
// it cannot read must be refused, never read past its end or trusted for a
// length, a count or a number. The bytes are played on a context that draws
// nothing, so that every call the player makes reaches the checks of the
// common device context as well.
#include "DrawingRecord.h"
#include "RecordingDC.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qmt_draw::CRecordingDC dc;
    qmt_draw::PlayDrawingRecord(reinterpret_cast<const std::byte*>(data), size, dc);
    return 0;
}
