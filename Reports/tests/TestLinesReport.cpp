/*
 * Turns one text setting into numbered rows and shows them as a print, an HTML page or an export.
 * The static functions of the entry struct are the way in: each call builds a fresh data object,
 * which reads the settings and splits the text into rows before any output is composed. The
 * settings page edits the same text through its own member, so a change reaches a report only once
 * it has been saved.
 */
#include "TestLinesReport.h"

#include <HtmlElements.h>
#include <ReportsApp.h>
#include <qmt_print_lib.h>
#include <qmt_settings.h>

namespace test_reports {

using qmt_reports::ReportColumn;

// Column captions from ids the resource library never holds, so the files
// show them as "#id" whatever texts the product gains.
const std::array<ReportColumn<LineRow>, 2> CReportTestLinesBase::Columns{{
    {64910, [](const LineRow& row) {
         // Decimal digits and the minus sign are ASCII, so copying char by char gives valid
         // UTF-16.
         const std::string digits = std::to_string(row.number);
         return std::u16string(digits.begin(), digits.end());
     }},
    {64911, [](const LineRow& row) { return row.text; }},
}};

CReportTestLinesBase::CReportTestLinesBase(qmt_app_api::ReportOutputKind kind, qmt_settings::ISettings* settings)
    : CReportBase(CReportTestLinesEntry::Row.settingsPrefix, kind, settings)
{
}

CReportTestLinesBase::CReportTestLinesBase(qmt_app_api::ReportOutputKind kind, const qmt_reports::ReportHost& host)
    : CReportBase(CReportTestLinesEntry::Row.settingsPrefix, kind, host)
{
}

// Rows are appended, never cleared, so an object is loaded once; a second call would repeat the
// rows with the numbering running on.
void CReportTestLinesBase::Load()
{
    LoadSettings();
    const std::u16string lines = ReadString("Lines", u"");
    std::size_t start = 0;
    // Empty pieces between separators count as rows, but a separator at the very end adds none:
    // "a;;b" gives 1 "a", 2 "" and 3 "b", while "a;" gives only 1 "a", because start is then 2,
    // the size of the text. An empty setting gives no rows.
    while (start < lines.size()) {
        std::size_t end = lines.find(u';', start);
        // The last piece has no separator after it; taking the size as its end puts start past the
        // text and ends the loop.
        if (end == std::u16string::npos)
            end = lines.size();
        m_rows.push_back({static_cast<int>(m_rows.size()) + 1, lines.substr(start, end - start)});
        start = end + 1;
    }
}

namespace {

// The plug-in's application object: the outputs need its resources and
// string-id tables.
CReportsApp& ReportsApp(qmt_app_api::CPluginApp& app)
{
    // The pointer form of the cast gives null for a wrong type instead of throwing std::bad_cast,
    // so the failure can carry a report result code.
    auto* reports = dynamic_cast<CReportsApp*>(&app);
    if (reports == nullptr)
        throw qmt_reports::CReportsException(qmt_app_api::ReportResultUnexpectedFailure);
    return *reports;
}

} // namespace

CReportTestLinesHtml::CReportTestLinesHtml(CReportsApp& app)
    : CReportTestLinesBase(qmt_app_api::ReportOutputHtml, qmt_reports::ReportHost::FromApp(app)),
      CReportHtmlBase(app)
{
}

int CReportTestLinesHtml::Run()
{
    CheckOutputPath();
    Load();
    std::u16string body;
    if (!GetTitle().empty()) {
        htk::CHtmlHeading heading(1);
        // The heading takes the escaped title, whereas FormatDocument below is given the title as
        // it stands.
        heading.text = htk::EscapeMultilineText(GetTitle());
        body += heading.ToString(IsPretty()) + u"\n";
    }
    std::vector<std::u16string> titles;
    // Captions and cells both follow the order of Columns, which keeps each title above its own
    // values.
    for (const auto& column : Columns)
        titles.push_back(CReportHtmlBase::LoadResourceString(column.captionStringId));
    std::vector<std::vector<std::u16string>> rows;
    for (const LineRow& row : Rows())
        rows.push_back(qmt_reports::ReportCells<LineRow>(row, Columns));
    htk::CHtmlTable table;
    FillDataTable(table, titles, rows, {2, 0});
    body += table.ToString(IsPretty()) + u"\n";
    if (GetShowExtraText())
        body += FormatExtraText(GetExtraText());
    if (GetFooterFlag())
        body += FormatFooter();
    // The whole page is composed in memory first; WriteFiles has to come after this entry is set.
    m_outputFiles[GetHtmlPath()] = FormatDocument(GetTitle(), body);
    WriteFiles();
    return qmt_app_api::ReportResultWritten;
}

CReportTestLinesExport::CReportTestLinesExport(CReportsApp& app)
    : CReportTestLinesBase(qmt_app_api::ReportOutputExport, qmt_reports::ReportHost::FromApp(app)),
      CReportExportBase(app)
{
}

int CReportTestLinesExport::Run()
{
    // The rows must be there before RunExport, since both writers called from the lambda read
    // them.
    Load();
    return RunExport([this] {
        if (m_exportFormat == qmt_app_api::ReportExportICalendar)
            WriteEvents();
        else
            WriteRows();
    });
}

// The cells are added by hand rather than through the functions in Columns, so that the number
// stays an integer. A change to the order or number of Columns must be repeated here, or the
// header row no longer matches.
void CReportTestLinesExport::WriteRows()
{
    std::vector<qmt_data::IGroup*> groups;
    bool unionMode = true;
    GetSelectedGroups(groups, unionMode);
    AddCaptionWithGroups(groups, unionMode, 0, 0, nullptr);
    if (m_exportHeaderRow) {
        NewRow();
        for (const auto& column : Columns)
            AddResourceCell(column.captionStringId);
    }
    for (const LineRow& row : Rows()) {
        NewRow();
        AddIntegerCell(row.number);
        AddCell(row.text);
    }
}

void CReportTestLinesExport::WriteEvents()
{
    // Three rows get today, tomorrow and the day after; an event carries the text of its row but
    // not the number.
    DayNumber day = GetToday();
    for (const LineRow& row : Rows()) {
        auto event = std::make_unique<CICalEvent>();
        event->SetAllDayDates(day, day);
        event->m_summary = row.text;
        AddEvent(std::move(event));
        ++day;
    }
}

CReportTestLinesPage::CReportTestLinesPage(qmt_app_api::CPluginApp& app)
    : CReportsFilterChildBaseDlg(CReportTestLinesEntry::Row.pageTemplateId, app,
                                 CReportTestLinesEntry::Row.settingsPrefix, CReportTestLinesEntry::Row.pageStringId)
{
}

bool CReportTestLinesPage::OnInitDialog()
{
    const bool result = CReportsFilterChildBaseDlg::OnInitDialog();
    // The member is null until this point, which is why LoadSettings and SaveSettings test it.
    m_orientation = new qmt_reports::CReportPrinterOrientationDlg(CReportTestLinesEntry::Row.orientation);
    EmbedPrintOptions(m_orientation);
    return result;
}

void CReportTestLinesPage::DoDataExchange(CDataExchange& dx)
{
    CReportsFilterChildBaseDlg::DoDataExchange(dx);
    DDX_Text(dx, 1001, m_lines);
}

void CReportTestLinesPage::LoadSettings()
{
    m_lines = qmt_reports::ReadSettingText(Settings(), Key("Lines"), u"");
    if (m_orientation)
        m_orientation->Load(Settings(), qmt_reports::PrinterOrientationKey(CReportTestLinesEntry::Row));
    // False moves values from the members to the controls, so m_lines must have been read before
    // this.
    UpdateDataAll(false);
    UpdateControls();
}

void CReportTestLinesPage::SaveSettings()
{
    if (Settings() == nullptr)
        return;
    // This saves the member, not the edit itself: text typed since the last data exchange is not
    // included.
    Settings()->SetString(Key("Lines").c_str(), m_lines.c_str());
    if (m_orientation)
        m_orientation->Save(Settings(), qmt_reports::PrinterOrientationKey(CReportTestLinesEntry::Row));
}

void CReportTestLinesEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    // The full key is written out here: the settings prefix of Row followed by "Lines". Renaming
    // either part means changing this string too.
    settings.MarkKeyToSave("ReportTestLinesLines");
}

int CReportTestLinesEntry::Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document,
                                 qmt_draw::IDeviceContext*, qmt_draw::IDeviceContext*)
{
    if (document == nullptr)
        throw qmt_reports::CReportsException(qmt_app_api::ReportResultUnexpectedFailure);
    CReportTestLinesBase data(qmt_app_api::ReportOutputPrint, app.GetSettings());
    data.Load();
    const int font = document->AddFont(u"Sans", -40, 400, false, false, false);
    qmt_print_lib::IPage* page = document->AddPage();
    int y = 0;
    // Each call moves y down by 50, so a title and two rows stand at 0, 50 and 100; without a
    // title the first row takes 0.
    auto addLine = [&](const std::u16string& text) {
        page->Add(document->CreateTextLine(text.c_str(), 0, y, font, 0));
        y += 50;
    };
    if (!data.GetTitle().empty())
        addLine(data.GetTitle());
    for (const LineRow& row : data.Rows()) {
        std::u16string text;
        // The gap goes before every cell but the first, as in "1  abc". The number is never empty,
        // so a row without text still ends in the two spaces.
        for (const std::u16string& cell : qmt_reports::ReportCells<LineRow>(row, CReportTestLinesBase::Columns))
            text += (text.empty() ? u"" : u"  ") + cell;
        addLine(text);
    }
    // A print that fails after filling its pages, for the tests of what a
    // failed print leaves behind ("ReportTestLinesPrintResult", 0 unless set).
    qmt_settings::ISettings* settings = app.GetSettings();
    // Without settings the pointer is null and the print ends with the ordinary result below.
    if (qmt_settings::ISetting* result = settings != nullptr ? settings->GetSetting("ReportTestLinesPrintResult", true)
                                                              : nullptr)
        return result->GetInt(qmt_app_api::ReportResultWritten);
    return qmt_app_api::ReportResultWritten;
}

int CReportTestLinesEntry::CreateHtml(qmt_app_api::CPluginApp& app)
{
    CReportTestLinesHtml html(ReportsApp(app));
    return html.Run();
}

int CReportTestLinesEntry::Export(qmt_app_api::CPluginApp& app)
{
    CReportTestLinesExport output(ReportsApp(app));
    return output.Run();
}

} // namespace test_reports
