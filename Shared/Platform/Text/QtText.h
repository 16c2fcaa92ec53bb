#pragma once
// The one conversion between the wide texts of the non-Qt code (UTF-16 in
// std::u16string) and Qt's QString. Both hold UTF-16 code units, so the
// conversion copies code units unchanged: unpaired surrogates survive a round
// trip.

#include <QString>
#include <string>
#include <string_view>

namespace qmt_platform {

QString ToQString(std::u16string_view text);
std::u16string FromQString(const QString& text);

} // namespace qmt_platform
