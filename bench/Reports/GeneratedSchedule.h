#pragma once
// The generated 500-employee, three-year schedule the report benchmarks run
// over, loaded once into the data module with user 1 (an administrator) as
// the current user, as the host opens a schedule; and the settings of an
// output run.

#include "Data.h"
#include "ReportBase.h"
#include "ScheduleGenerator.h"
#include "Unicode.h"

#include <Settings.h>
#include <filesystem>
#include <map>
#include <string>

namespace report_bench {

inline qmt_data::CData& TheSchedule()
{
    static qmt_data::CData data;
    static const bool loaded = [] {
        vm::bench::GeneratorOptions options;
        options.employees = 500;
        options.days = 3 * 365;
        std::map<std::string, nlohmann::json> items;
        vm::bench::generateSchedule(options, [&](std::string_view kind, const nlohmann::json& item) {
            auto [it, added] = items.try_emplace(std::string(kind), nlohmann::json::array());
            it->second.push_back(item);
        });
        nlohmann::json document = nlohmann::json::object();
        for (auto& [kind, list] : items)
            document[kind] = {{"cu", std::move(list)}};
        const std::string utf8 = document.dump();
        const std::u16string text = qmt_unicode_lib::Utf8ToWide(utf8.data(), utf8.size(), false);
        data.Load(text.c_str(), false, nullptr, nullptr);
        data.SetCurrentUser(1, true, 0);
        return true;
    }();
    (void)loaded;
    return data;
}

// Settings of one output run over the schedule into a file beside the
// program, removed afterwards.
struct OutputRun
{
    explicit OutputRun(const char* name, int format) : path(std::filesystem::current_path() / name)
    {
        settings.SetString("ReportsExportPath", path.u16string().c_str());
        settings.SetString("ReportsHtmlPath", path.u16string().c_str());
        settings.SetInt("ReportsExportFormat", format);
        host.settings = &settings;
        host.data = &TheSchedule();
    }
    ~OutputRun() { std::filesystem::remove(path); }

    std::filesystem::path path;
    CSettings settings;
    qmt_reports::ReportHost host;
};

} // namespace report_bench
