#pragma once
// One model for the tests that a stored setting is read back as it was
// written: a table of keys, each with the kind of value it holds and a value
// in the form the store writes that kind, and a store that notes through
// which kind each key is read and written. A row passes a cycle of its writer
// and its reader when every typed read and write of its key was of the row's
// kind, its reader read it, and the stored text is the same afterwards. Keys
// are noted without regard to the case of ASCII letters, as the store
// compares them.

#include "CheckedSettings.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <qmt_settings.h>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace setting_kinds {

// A key, its kind and a value as the store writes it ("20260301" for a date,
// "1" for a flag, "10.500000" for a real number, "#RRGGBB" for a colour).
struct Row
{
    std::string key;
    Kind kind;
    std::u16string stored;
};

// A store over another that notes the typed reads and writes of each key
// (raw reads and existence tests are not typed and are not noted); every
// read is checked against the program's table of keys as well.
class CKindRecordingSettings final : public qmt_settings::ISettings, public CNoticingStore
{
public:
    explicit CKindRecordingSettings(qmt_settings::ISettings& store) : m_store(store) {}

    std::set<Access> Reads(std::string_view key) const { return Noted(m_reads, key); }
    std::set<Access> Writes(std::string_view key) const { return Noted(m_writes, key); }
    void Forget()
    {
        m_reads.clear();
        m_writes.clear();
    }

    qmt_settings::ISetting* WrapUserSetting(qmt_data::IUserSetting* item) override
    {
        return m_store.WrapUserSetting(item);
    }
    qmt_settings::ISetting* GetSettingOr(const char* key, const char* fallbackKey, bool userSpecific) override
    {
        return GetSetting(m_store.Exists(key, userSpecific) ? key : fallbackKey, userSpecific);
    }
    qmt_settings::ISetting* GetSetting(const char* key, bool userSpecific) override
    {
        return StandIn(key, userSpecific);
    }
    int GetCount() const override { return m_store.GetCount(); }
    int GetAll(qmt_settings::ISetting** settings) const override { return m_store.GetAll(settings); }
    bool Exists(const char* key, bool userSpecific) override { return m_store.Exists(key, userSpecific); }
    bool ListContains(const char* key, const char16_t* element) override
    {
        if (key != nullptr)
            NoticeRead(key, Access::Text, u"", m_store.Exists(key, true));
        Note(m_reads, key, Access::Text);
        return m_store.ListContains(key, element);
    }
    qmt_settings::ISetting* SetDouble(const char* key, double value) override
    {
        return Written(key, Access::Real, m_store.SetDouble(key, value));
    }
    qmt_settings::ISetting* SetInt(const char* key, int value) override
    {
        return Written(key, Access::Number, m_store.SetInt(key, value));
    }
    qmt_settings::ISetting* SetBool(const char* key, bool value) override
    {
        return Written(key, Access::Flag, m_store.SetBool(key, value));
    }
    qmt_settings::ISetting* SetString(const char* key, const char16_t* value) override
    {
        return Written(key, Access::Text, m_store.SetString(key, value));
    }
    qmt_settings::ISetting* SetDate(const char* key, int day) override
    {
        return Written(key, Access::Date, m_store.SetDate(key, day));
    }
    qmt_settings::ISetting* SetColor(const char* key, COLORREF color) override
    {
        return Written(key, Access::Colour, m_store.SetColor(key, color));
    }
    qmt_settings::ISetting* AppendToList(const char* key, const char16_t* element) override
    {
        return Written(key, Access::Text, m_store.AppendToList(key, element));
    }
    void Remove(const char* key) override { m_store.Remove(key); }
    const char* GetScheduleKey(const char* key) override { return m_store.GetScheduleKey(key); }
    bool LoadFile(const char16_t* path) override { return m_store.LoadFile(path); }
    void MarkKeyToSave(const char* key) override { m_store.MarkKeyToSave(key); }
    void MarkKeysWithPrefixToSave(const char* prefix) override { m_store.MarkKeysWithPrefixToSave(prefix); }
    void ClearKeysToSave() override { m_store.ClearKeysToSave(); }
    bool SaveFile(const char16_t* path) override { return m_store.SaveFile(path); }
    void DeleteAll() override { m_store.DeleteAll(); }
    void NotifyChanged() override { m_store.NotifyChanged(); }
    int Reserved() override { return m_store.Reserved(); }

    qmt_settings::ISetting* Resolve(const std::string& key, bool userSpecific) override
    {
        return m_store.GetSetting(key.c_str(), userSpecific);
    }
    qmt_settings::ISettings* Owner() override { return this; }
    void NotedRead(const std::string& key, Access access) override { Note(m_reads, key, access); }
    void NotedWrite(const std::string& key, Access access) override { Note(m_writes, key, access); }

private:
    using Notes = std::map<std::string, std::set<Access>>;

    static std::set<Access> Noted(const Notes& notes, std::string_view key)
    {
        const auto found = notes.find(UpperKey(key));
        return found == notes.end() ? std::set<Access>() : found->second;
    }
    void Note(Notes& notes, std::string_view key, Access access) { notes[UpperKey(key)].insert(access); }
    qmt_settings::ISetting* Written(const char* key, Access access, qmt_settings::ISetting* stored)
    {
        Note(m_writes, key, access);
        return stored->Exists() ? StandIn(key, false) : stored;
    }

    qmt_settings::ISettings& m_store;
    Notes m_reads;
    Notes m_writes;
};

inline std::string Describe(const std::set<Access>& accesses)
{
    std::string text;
    for (const Access access : accesses)
        text += (text.empty() ? "" : ", ") + std::string(AccessName(access));
    return text.empty() ? "nothing" : text;
}

// Stores each row's value under its key in the store under the recorder,
// runs the cycle (the writer and the reader of the keys, through the
// recorder) and checks every row. The rows' keys may be spelt in another
// letter case than the code spells them.
inline void ExpectReadBackAsWritten(CKindRecordingSettings& recorder, qmt_settings::ISettings& store,
                                    const std::vector<Row>& rows, const std::function<void()>& cycle,
                                    const std::string& what)
{
    for (const Row& row : rows)
        store.SetString(row.key.c_str(), row.stored.c_str());
    recorder.Forget();
    cycle();
    for (const Row& row : rows) {
        SCOPED_TRACE(what + ": " + row.key);
        const Access access = AccessOf(row.kind);
        const std::set<Access> reads = recorder.Reads(row.key);
        EXPECT_FALSE(reads.empty()) << "never read";
        EXPECT_TRUE(reads.empty() || reads == std::set<Access>{access})
            << "read as " << Describe(reads) << ", holds a " << AccessName(access);
        const std::set<Access> writes = recorder.Writes(row.key);
        EXPECT_TRUE(writes.empty() || writes == std::set<Access>{access})
            << "written as " << Describe(writes) << ", holds a " << AccessName(access);
        qmt_settings::ISetting* setting = store.GetSetting(row.key.c_str(), false);
        EXPECT_TRUE(setting->Exists()) << "removed";
        EXPECT_EQ(std::u16string(setting->GetValue()), row.stored);
    }
}

// A table's case: what it tests, its rows and the cycle of their writer and
// reader over the store it is handed.
struct Case
{
    std::string what;
    std::vector<Row> rows;
    std::function<void(qmt_settings::ISettings*)> cycle;
};

// Each case over a fresh store of the type Store.
template <class Store> void ExpectCasesReadBackAsWritten(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        Store store;
        CKindRecordingSettings recorder(store);
        ExpectReadBackAsWritten(
            recorder, store, c.rows, [&] { c.cycle(&recorder); }, c.what);
    }
}

} // namespace setting_kinds
