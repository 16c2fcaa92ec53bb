#pragma once
// The host of the drawing bases' tests: a real configuration store, texts
// "text <id>" unless a test names its own, a log kept in memory, and one
// QApplication for fonts, images and widgets.

#include "PlanDrawingHost.h"
#include "Settings.h"

#include <QApplication>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct PlanBaseTestHost
{
    std::unique_ptr<CSettings> settings = std::make_unique<CSettings>();
    std::map<int, std::u16string> strings;
    std::vector<std::u16string> log;
    qmt_data::IData* data = nullptr;

    PlanBaseTestHost()
    {
        EnsureApplication();
        qmt_plan_drawing::PlanDrawingHost host;
        host.settings = [this] { return static_cast<qmt_settings::ISettings*>(settings.get()); };
        host.data = [this] { return data; };
        host.string = [this](int id) {
            const auto it = strings.find(id);
            if (it != strings.end())
                return it->second;
            const std::string digits = std::to_string(id);
            return u"text " + std::u16string(digits.begin(), digits.end());
        };
        host.log = [this](std::u16string_view text) { log.emplace_back(text); };
        qmt_plan_drawing::SetPlanDrawingHost(std::move(host));
    }
    ~PlanBaseTestHost() { qmt_plan_drawing::SetPlanDrawingHost({}); }

    static void EnsureApplication()
    {
        if (QApplication::instance())
            return;
        static int argc = 1;
        static char name[] = "vm_plan_drawing_tests";
        static char* argv[] = {name, nullptr};
        static QApplication app(argc, argv);
    }
};
