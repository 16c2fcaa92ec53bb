#pragma once
// The host of the drawing bases' tests: a real configuration store, texts
// "text <id>" unless a test names its own, a log kept in memory, and one
// QApplication for fonts, images and widgets.

#include "PlanServices.h"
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

    PlanBaseTestHost()
    {
        EnsureApplication();
        qmt_plan::PlanServices services;
        services.settings = settings.get();
        services.loadString = [this](int id) {
            const auto it = strings.find(id);
            if (it != strings.end())
                return it->second;
            const std::string digits = std::to_string(id);
            return u"text " + std::u16string(digits.begin(), digits.end());
        };
        services.log = [this](std::u16string_view text) { log.emplace_back(text); };
        qmt_plan::SetPlanServices(std::move(services));
    }
    ~PlanBaseTestHost() { qmt_plan::SetPlanServices({}); }
    // Installs a data object (the settings and texts stay).
    void SetData(qmt_data::IData* data)
    {
        qmt_plan::PlanServices services = qmt_plan::GetPlanServices();
        services.data = data;
        qmt_plan::SetPlanServices(std::move(services));
    }

    static void EnsureApplication()
    {
        if (QApplication::instance())
            return;
        static int argc = 1;
        static char name[] = "vm_plan_drawing_tests";
        static char* argv[] = {name, nullptr};
        // Never destroyed, as in the test kit: with an application font
        // registered, destroying the application among the static
        // destructors reaches Qt's font cache after its thread storage is gone.
        new QApplication(argc, argv);
    }
};
