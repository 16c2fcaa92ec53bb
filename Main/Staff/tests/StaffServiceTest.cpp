// The employee dialog against a real velmora-server on loopback: a new
// employee is created through the dialog, then the view's request opens it
// again, two fields change by control name, and after OK the service holds
// the change (the data module has it from the service's answer, and a fresh
// load from the service shows it too).

#include "EmployeeDlg.h"
#include "StaffDialogs.h"

#include <ControlHelpers.h>
#include <Dialog.h>
#include <QLineEdit>
#include <RestTestSupport.h>
#include <ServiceProcess.h>
#include <gtest/gtest.h>
#include <qmt_data.h>
#include <qmt_data_employees.h>

using namespace qmt_rest::test;
using namespace qmt_platform;

namespace {

const std::string kUser = "planner@velmora.test";
const std::string kPassword = "plan the staff";

class StaffServiceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureApplication();
        qmt_controls::RegisterControlClasses();
        s_service = std::make_unique<CServiceProcess>(FindServer());
        s_service->AddUser(kUser, kPassword);
    }
    static void TearDownTestSuite() { s_service.reset(); }

    static inline std::unique_ptr<CServiceProcess> s_service;
};

TEST_F(StaffServiceTest, EmployeeDialogChangesReachTheService)
{
    ClientRig rig(s_service->Url(), s_service->CaFile());
    MessageRecorder messages;
    ASSERT_EQ(rig.client->Login(Wide(kUser).c_str(), Wide(kPassword).c_str(), false), 0);
    char16_t apiId[101] = {};
    ASSERT_EQ(rig.client->CreateSchedule(u"{\"name\":\"Staff\",\"description\":\"\"}", apiId), 0);
    ASSERT_EQ(rig.client->OpenSchedule(apiId, u"Staff", 0), 0);
    ASSERT_EQ(rig.client->PostScheduleData(uR"({"group": {"c": [{"name": "Root"}]}})", u"", nullptr), 0);
    const qmt_staff::EmployeeDlgServices services{{rig.client.get(), rig.settings.get(), rig.data.get()}, {}};

    std::int32_t id = -1;
    {
        CModalScript script({[](CDialog& dialog) {
            dialog.Control<QLineEdit>(qmt_staff::CEmployeeDlg::LastNameId)->setText("Abel");
            dialog.Control<QLineEdit>(qmt_staff::CEmployeeDlg::PersonnelNumberId)->setText("17");
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        }});
        qmt_staff::CEmployeeDlg dialog(services, nullptr, true, false);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        id = dialog.GetNewEmployeeID();
    }
    ASSERT_GT(id, 0) << "the new id from the service's log";
    qmt_data::IEmployee* created = rig.data->GetEmployees()->GetByID(id);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetEmploymentPeriods()->GetCount(), 1u) << "the automatic open period";

    CModalScript edit({[](CDialog& dialog) {
        dialog.Control<QLineEdit>(qmt_staff::CEmployeeDlg::FirstNameId)->setText("Ada");
        dialog.Control<QLineEdit>(qmt_staff::CEmployeeDlg::FunctionId)->setText("Nurse");
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    const auto address = reinterpret_cast<std::uintptr_t>(created);
    EXPECT_EQ(qmt_staff::RunViewEmployeeDialog(qmt_staff::EmployeeIdOfViewMessage(address, rig.data.get()),
                                               services, nullptr),
              IDOK);
    EXPECT_EQ(rig.data->GetEmployees()->GetCount(), 1);

    // What the service holds, read anew.
    ASSERT_EQ(rig.client->RefreshScheduleData(), 0);
    qmt_data::IEmployee* stored = rig.data->GetEmployees()->GetByID(id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::u16string_view(stored->GetFirstname()), u"Ada");
    EXPECT_EQ(std::u16string_view(stored->GetFunction()), u"Nurse");
    EXPECT_EQ(std::u16string_view(stored->GetLastname()), u"Abel");
    EXPECT_EQ(stored->GetEmploymentPeriods()->GetCount(), 1u) << "the unchanged period was not posted again";
    EXPECT_TRUE(messages.ids.empty());
}

} // namespace
