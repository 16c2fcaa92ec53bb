// The setting edit dialog: the line it applies, the key check, the value
// shown for a key.

#include <Dialog.h>
#include <MessageBox.h>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <RestTestSupport.h>
#include <SettingDlg.h>
#include <Settings.h>
#include <gtest/gtest.h>

using namespace qmt_platform;

namespace {

struct Outcome
{
    int endCode;
    std::vector<int> messages;
};

Outcome Apply(CSettings& settings, const std::u16string& key, const std::u16string& value)
{
    qmt_rest::test::EnsureApplication();
    qmt_rest::test::MessageRecorder messages;
    CModalScript script({[&](CDialog& base) {
        auto& dialog = static_cast<CSettingDlg&>(base);
        dialog.m_key = key;
        dialog.m_value = value;
        dialog.UpdateData(false);
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode() == IDOK ? int(IDOK) : int(IDCANCEL);
    }});
    CSettingDlg dialog(&settings);
    const int end = dialog.DoModal();
    return {end, messages.ids};
}

std::u16string Value(CSettings& settings, const char* key)
{
    return settings.Exists(key, false) ? settings.GetSetting(key, false)->GetString(u"") : u"<none>";
}

TEST(SettingDlg, LinesAndKeys)
{
    CSettings settings;
    EXPECT_EQ(Apply(settings, u"Foo", u"  bar  ").endCode, IDOK);
    EXPECT_EQ(Value(settings, "Foo"), u"bar");
    EXPECT_EQ(Value(settings, "SettingDlgLastKey"), u"Foo");
    Apply(settings, u"Foo", u"\"  bar  \"");
    EXPECT_EQ(Value(settings, "Foo"), u"  bar  ");
    Apply(settings, u"List", u"a");
    Apply(settings, u"+List", u"b");
    EXPECT_TRUE(settings.ListContains("List", u"b"));
    EXPECT_EQ(Value(settings, "SettingDlgLastKey"), u"List") << "stored without the +";
    Apply(settings, u"-Foo", u"whatever");
    EXPECT_EQ(Value(settings, "Foo"), u"<none>");
    Apply(settings, u"Lines", u"one<nl>two");
    EXPECT_EQ(Value(settings, "Lines"), u"one\ntwo");

    // "+-Foo" and "--Foo" name a key that the store refuses: nothing could be
    // stored, so the dialog must not end as if it had been. "- Foo" would
    // remove a key " Foo" that cannot exist and leave Foo in place.
    settings.SetString("Foo", u"kept");
    for (const std::u16string& bad :
         {std::u16string(u"Foo Bar"), std::u16string(u"Foo=1"), std::u16string(u"K\u00e9y"),
          std::u16string(u"+"), std::u16string(u"+-Foo"), std::u16string(u"--Foo"), std::u16string(u"- Foo"),
          std::u16string(u"+ Foo")}) {
        const Outcome outcome = Apply(settings, bad, u"1");
        EXPECT_EQ(outcome.endCode, IDCANCEL) << "stays open";
        EXPECT_EQ(outcome.messages, std::vector<int>{5020});
    }
    EXPECT_EQ(Value(settings, "Foo"), u"kept");
}

TEST(SettingDlg, OkWithTheValueShownKeepsIt)
{
    // The dialog opens on the last key with its value shown; OK without a
    // change must store the very value it showed.
    qmt_rest::test::EnsureApplication();
    const std::u16string values[] = {
        u"  bar  ",
        u"\"quoted\"",
        u"one\r\ntwo",
        u"a\xE000"
        u"b",
        u"literal <nl> and <|>",
        u"",
    };
    // The open schedule's user has a value of the key: the dialog shows and
    // keeps the local one.
    struct CUserValues final : ISettingsHost
    {
        bool FindUserValue(const char* key, std::u16string& value) override
        {
            value = u"the user's";
            return std::string_view(key) == "Kept";
        }
        bool GetOpenScheduleId(int&) override { return false; }
    } user;
    for (const std::u16string& value : values) {
        CSettings settings;
        settings.SetHost(&user);
        settings.SetString("Kept", value.c_str());
        settings.SetString("SettingDlgLastKey", u"Kept");
        CModalScript script({[](CDialog& base) {
            base.ClickControl(IDOK);
            return base.GetEndCode() == IDOK ? int(IDOK) : int(IDCANCEL);
        }});
        CSettingDlg dialog(&settings);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(Value(settings, "Kept"), value) << ToQString(value).toStdString();
    }
}

TEST(SettingDlg, OpensWithTheLastKeyAndItsValue)
{
    qmt_rest::test::EnsureApplication();
    CSettings settings;
    settings.SetString("Lines", u"one\r\ntwo");
    settings.SetString("SettingDlgLastKey", u"Lines");
    CModalScript script({[](CDialog& base) {
        auto& dialog = static_cast<CSettingDlg&>(base);
        EXPECT_EQ(dialog.m_key, u"Lines");
        EXPECT_EQ(dialog.m_value, u"one<cr><nl>two");
        // The show and copy buttons say what they do.
        for (const auto& [button, tip] : {std::pair{1002, 5001}, std::pair{1003, 5002}}) {
            EXPECT_FALSE(dialog.GetDlgItem(button)->toolTip().isEmpty()) << button;
            EXPECT_EQ(dialog.GetDlgItem(button)->toolTip(), qmt_platform::LoadResString(tip)) << button;
        }
        // The show button on a missing key empties the value and records the key.
        dialog.m_key = u"Missing";
        dialog.UpdateData(false);
        dialog.ClickControl(1002);
        EXPECT_EQ(dialog.m_value, u"");
        return int(IDCANCEL);
    }});
    CSettingDlg dialog(&settings);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(Value(settings, "SettingDlgLastKey"), u"Missing");
    EXPECT_EQ(Value(settings, "Lines"), u"one\r\ntwo") << "cancel changes nothing";
}

} // namespace
