#pragma once
// What the report family tests share besides the scratch folder: the texts
// a printed page draws, and a picture of a settings page for a person to
// look at.

#include <RecordingDC.h>
#include <Report.h>

#include <QDir>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

namespace report_test {

// Every text a page of the document draws, in drawing order.
inline std::vector<std::u16string> PageTexts(qmt_print_lib::CReport& document, int page)
{
    qmt_draw::CRecordingDC target;
    target.SetMapMode(qmt_draw::MM_LOMETRIC);
    document.DrawPage(page, &target, nullptr);
    std::vector<std::u16string> texts;
    for (const auto& call : target.Calls())
        if (call.kind == qmt_draw::RecordedCall::Kind::DrawText || call.kind == qmt_draw::RecordedCall::Kind::TextLine)
            texts.push_back(call.text);
    return texts;
}

// Saves what the page shows as <name>.png into the folder
// VM_REPORT_TEST_IMAGES names; nothing without it.
inline void KeepImage(QWidget& widget, const char* name)
{
    const QString folder = qEnvironmentVariable("VM_REPORT_TEST_IMAGES");
    if (folder.isEmpty())
        return;
    widget.adjustSize();
    widget.grab().save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

} // namespace report_test
