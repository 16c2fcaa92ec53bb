/*
 * Fills the host's name buffer from two string resources, as two zero-terminated halves of 256
 * characters.
 */
#include "ReportPage.h"

#include <QtText.h>
#include <ResourceLibrary.h>

namespace qmt_reports {

void WriteReportPageNames(char16_t names[512], int groupStringId, int pageStringId)
{
    auto write = [](char16_t* field, int stringId) {
        const std::u16string text = qmt_platform::FromQString(qmt_platform::LoadResString(stringId));
        std::size_t i = 0;
        // i + 1 keeps room for the terminator: 300 characters stop at 255.
        for (; i + 1 < 256 && i < text.size(); ++i)
            field[i] = text[i];
        field[i] = 0;
    };
    write(names, groupStringId);
    write(names + 256, pageStringId);
}

} // namespace qmt_reports
