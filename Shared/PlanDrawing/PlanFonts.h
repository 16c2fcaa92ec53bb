#pragma once
// PlanFonts.h: font descriptions for the plan drawing classes. Fonts are
// LOGFONT records selected by description (the drawing layer keeps no
// handles), so "creating" a font means filling the record.

#include "qmt_drawing.h"

#include <string_view>

namespace qmt_plan {

// The face (at most 31 characters) at a size in tenths of a point for the
// device context's resolution and mapping mode, as a character height;
// weight 700 when bold, else 400; default character set. An empty face or
// a size of 0 or less gives the stock proportional font.
qmt_draw::LOGFONT CreatePointSizeFont(const qmt_draw::IDeviceContext& dc, std::u16string_view face,
                                      int tenthsOfPoint, bool bold, bool italic = false);

// The face with a logical height (negative: character height; positive:
// cell height); weight 700 or 400. An empty face gives the stock font.
qmt_draw::LOGFONT CreateHeightFont(std::u16string_view face, int height, bool bold, bool italic = false);

// tmHeight + tmExternalLeading of the font in the device context (the
// context's font is left as it was).
int MeasureLineHeight(qmt_draw::IDeviceContext& dc, const qmt_draw::LOGFONT& font);

} // namespace qmt_plan
