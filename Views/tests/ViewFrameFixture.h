#pragma once
// ViewFrameFixture.h: what the tests of a whole view share: the test
// environment on the test's fixture schedule (logged in when asked), the
// bundled font as the screen font at 9 points, the services as the plug-in
// hands them to its views (the environment's, an event bus and a shortcut
// table), a host pane of 900 × 420 and the view's frame made in it by the
// factory.

#include "PlanTestKit.h"
#include "PlanViewFrame.h"
#include "TestApplication.h"
#include "ViewFactory.h"
#include "ViewRegistration.h"
#include "ViewServices.h"

#include <AppEvents.h>
#include <QWidget>
#include <Shortcuts.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>
#include <qmt_filters.h>
#include <string>

namespace view_test {

// The host's filter store whose active filter is the one it is given.
class CActiveFilterStore final : public qmt_filters::IFilters
{
public:
    explicit CActiveFilterStore(qmt_filters::IFilter& active) : m_active(active) {}
    qmt_filters::IFilter* GetActiveFilter() override { return &m_active; }
    qmt_filters::IFilter* GetReportsFilter() override { return nullptr; }
    qmt_filters::IFilter* GetByID(std::int32_t) override { return nullptr; }
    qmt_filters::IFilter* GetByName(const char16_t*) override { return nullptr; }

private:
    qmt_filters::IFilter& m_active;
};

template <class Frame, ViewIndex Index> class ViewFrameFixture : public ::testing::Test
{
protected:
    // The schedule is made once the application exists; a collaborator of
    // 0 or more logs in with the rights before anything else.
    template <class MakeSchedule>
    ViewFrameFixture(const char* program, MakeSchedule makeSchedule, int collaborator = -1, int rights = 0)
        : env((EnsureApplication(program), makeSchedule())), font(plan_test::RegisterTestFont())
    {
        if (collaborator >= 0)
            env.LogIn(collaborator, rights);
        services.plan = qmt_plan::GetPlanServices();
        services.host.events = &events;
        services.host.shortcuts = &shortcuts;
        env.settings.SetString("ScreenFontName", font.c_str());
        env.settings.SetString("ScreenFontSize", u"9");
        pane.resize(900, 420);
    }
    ~ViewFrameFixture() override { delete frame; }

    // The view made as the plug-in makes it, shown the way the host's pane
    // shows a view.
    Frame& Show()
    {
        if (frame == nullptr) {
            frame = static_cast<Frame*>(CViewFactory(services).CreateViewFrame(Index, &pane));
            EXPECT_NE(frame, nullptr);
        }
        pane.show();
        frame->setGeometry(pane.rect());
        frame->show();
        EXPECT_EQ(qmt_controls::SendWindowMessage(frame, kViewActivationMessage, 1, 0), 1);
        return *frame;
    }
    // Applies an update to the data module and fires the event the host
    // fires after it.
    void ApplyUpdate(const std::u16string& document)
    {
        qmt_data::ITransactionLog* log = env.data.Apply(document.c_str(), false, nullptr, nullptr);
        ASSERT_NE(log, nullptr);
        log->Release();
        events.Fire(qmt_app_api::AppEventDataUpdated, false);
    }

    plan_test::CPlanTestEnvironment env;
    std::u16string font;
    CAppEvents events;
    CShortcuts shortcuts;
    ViewServices services;
    QWidget pane;
    Frame* frame = nullptr;
};

} // namespace view_test
