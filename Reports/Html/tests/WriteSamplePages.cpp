// Writes the period list of the tests' own as HTML into the folder named on
// the command line, in both modes and with hostile names, for
// check_written_pages.py to read as a browser's parser does.

#include "HtmlPeriodEmployeeListTableBase.h"
#include "PeriodListSample.h"

#include <Settings.h>
#include <Unicode.h>

#include <cstdio>
#include <filesystem>

using namespace qmt_reports;

namespace {

int Write(const std::filesystem::path& folder, const std::string& name, bool individualPages)
{
    period_sample::CSampleList sample;
    if (!sample.loaded)
        return 1;
    period_sample::CSampleResources resources;
    CSettings settings;
    settings.SetString("ReportsHtmlPath", qmt_unicode_lib::Utf8ToWide((folder / name).string()).c_str());
    settings.SetBool("ReportsHtmlPretty", true);
    CReportHtmlPeriodEmployeeListTableBase list(&settings, &resources, period_sample::SampleIds(), sample.employees,
                                                u"March <2024>", individualPages, sample.columns, sample.rows,
                                                u"Bookings & <more>", u"Extra\n<text>", true);
    sample.SetAmounts(list, true, true);
    const int result = list.Run();
    if (result != 0)
        std::fprintf(stderr, "%s: result %d\n", name.c_str(), result);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::filesystem::create_directories(folder);
    int failures = 0;
    failures += Write(folder, "all staff.html", false) != 0;
    failures += Write(folder, "pages 'n' <more> & more.html", true) != 0;
    return failures == 0 ? 0 : 1;
}
