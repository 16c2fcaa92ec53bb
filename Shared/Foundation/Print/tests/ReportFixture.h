#pragma once
// A report begun on a recording device context: a page of 2100 × 2970 tenths
// of a millimetre with the printable region 50 in from each edge, every
// character 10 wide and every line as high as the font's |height|.
// With the margins at the unprintable offsets (as after BeginDC) logical y is
// the negative page y, and logical x equals page x.

#include "RecordingDC.h"
#include "Report.h"

#include <gtest/gtest.h>

class ReportFixture : public ::testing::Test
{
protected:
    ReportFixture() { report.BeginDC(&dc, nullptr); }

    std::vector<qmt_draw::RecordedCall> Drawn(int pageIndex)
    {
        qmt_draw::CRecordingDC target;
        target.SetMapMode(qmt_draw::MM_LOMETRIC);
        report.DrawPage(pageIndex, &target, nullptr);
        return target.Calls();
    }

    static std::vector<std::u16string> Texts(const std::vector<qmt_draw::RecordedCall>& calls)
    {
        std::vector<std::u16string> texts;
        for (const auto& call : calls)
            if (call.kind == qmt_draw::RecordedCall::Kind::DrawText)
                texts.push_back(call.text);
        return texts;
    }

    qmt_draw::CRecordingDC dc;
    qmt_print_lib::CReport report;
};
