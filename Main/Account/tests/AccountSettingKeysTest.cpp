// Every key the account dialogs read is listed in the program's table of keys
// with its kind and its default: the login dialog (with a history and
// without), the schedule list, the backup dialog and the password update are
// opened and shown over the real store, once with no key set and once with
// every listed key holding a value of another kind than it holds. The store
// of the tests checks each typed read against the table as it happens; the
// dialogs must survive the values of another kind, and every key they read
// must be in the table.

#include <ApiRecords.h>
#include <CheckedSettings.h>
#include <ControlHelpers.h>
#include <JsonRead.h>
#include <LoginDlg.h>
#include <RestTestSupport.h>
#include <ScheduleBackupDlg.h>
#include <SchedulesDlg.h>
#include <Settings.h>
#include <UpdatePasswordDlg.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace qmt_account;
using namespace qmt_platform;

namespace {

// A schedule of the list as the service sends it; the logged-in user is 7.
std::unique_ptr<qmt_rest::CApiSchedule> ListedSchedule(char16_t digit, const std::u16string& name, bool active)
{
    const std::u16string id(1, digit);
    const qmt_rest::JsonPtr json = qmt_rest::ParseJson(
        u"{\"id\": " + id + u",\"api_id\": \"api" + id + u"\",\"name\": \"" + name + u"\",\"active\": " +
        (active ? u"true" : u"false") + u",\"owner\": {\"id\": 7,\"email\": \"o@x.test\",\"name\": \"Olga\"}}");
    return std::make_unique<qmt_rest::CApiSchedule>(json.get(), 7);
}

class AccountSettingKeys : public ::testing::Test
{
protected:
    AccountSettingKeys()
    {
        qmt_rest::test::EnsureApplication();
        qmt_controls::RegisterControlClasses();
        m_records.push_back(ListedSchedule(u'1', u"Ward B", true));
        m_records.push_back(ListedSchedule(u'2', u"Annex", false));
        for (auto& record : m_records)
            m_list.push_back(record.get());
    }

    // Every dialog shown and cancelled.
    void OpenEvery()
    {
        const auto shown = [](CDialog& dialog) {
            dialog.show();
            dialog.grab();
            return int(IDCANCEL);
        };
        const std::vector<std::function<void()>> openers = {
            [&] {
                CModalScript script({shown});
                CLoginDlg(nullptr, &settings, {}, -1).DoModal();
            },
            [&] {
                CModalScript script({shown});
                CLoginDlg(nullptr, &settings, u"me@x.test", 0).DoModal();
            },
            [&] {
                CModalScript script({shown});
                CSchedulesDlg(nullptr, &settings, m_list).DoModal();
            },
            [&] {
                CModalScript script({shown});
                CScheduleBackupDlg(nullptr, &settings, nullptr, {}).DoModal();
            },
            [&] {
                CModalScript script({shown});
                CUpdatePasswordDlg(nullptr, &settings).DoModal();
            },
        };
        for (const auto& open : openers)
            open();
    }

    setting_kinds::CCheckedSettings<CSettings> settings;

private:
    std::vector<std::unique_ptr<qmt_rest::CApiSchedule>> m_records;
    std::vector<qmt_rest_api::IApiSchedule*> m_list;
};

} // namespace

TEST_F(AccountSettingKeys, EveryKeyTheDialogsReadIsListedAndReadAsItsKind)
{
    setting_kinds::ForgetReads();
    OpenEvery();
    EXPECT_EQ(setting_kinds::UnlistedReads(), "") << "keys read that the table lacks";
    EXPECT_FALSE(setting_kinds::NoticedReads().empty());
    settings.DeleteAll();
    setting_kinds::StoreValuesOfAnotherKind(settings);
    setting_kinds::ForgetReads();
    OpenEvery();
    EXPECT_EQ(setting_kinds::UnlistedReads(), "") << "keys read that the table lacks";
}
