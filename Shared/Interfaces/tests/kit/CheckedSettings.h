#pragma once
// The tests' store: any store of the tests (the real CSettings, the toolkit's
// CFakeSettings) made to notice every typed read of its settings and check
// it against the program's table of keys (SettingKeyTable.h). A listed key
// read through another kind than it holds, or read unset with another
// default than the table's, fails the running test where the read happens.
//
//     setting_kinds::CCheckedSettings<CSettings> settings;
//
// The store keeps everything else of its own (values, files, user values,
// notifications); only the settings it hands out are stand-ins that look
// their key up again at every call and pass the reads on.

#include "SettingKeyTable.h"

#include <map>
#include <memory>
#include <qmt_settings.h>
#include <string>
#include <utility>

namespace setting_kinds {

// A store that hands out noticing stand-ins for its settings.
class CNoticingStore
{
public:
    virtual ~CNoticingStore() = default;

    // The store's own setting of the key, looked up now.
    virtual qmt_settings::ISetting* Resolve(const std::string& key, bool userSpecific) = 0;
    // The store the stand-ins answer as their owner.
    virtual qmt_settings::ISettings* Owner() = 0;
    // A typed read or write of a key (after the table's check, for a read).
    virtual void NotedRead(const std::string&, Access) {}
    virtual void NotedWrite(const std::string&, Access) {}

    qmt_settings::ISetting* StandIn(const char* key, bool userSpecific);

private:
    std::map<std::pair<std::string, bool>, std::unique_ptr<qmt_settings::ISetting>> m_standIns;
};

// A key's setting, looked up in the store at every call (a setting removed
// meanwhile is found missing, as the store would answer).
class CNoticedSetting final : public qmt_settings::ISetting
{
public:
    CNoticedSetting(CNoticingStore& store, std::string key, bool userSpecific)
        : m_store(store), m_key(std::move(key)), m_userSpecific(userSpecific)
    {
    }
    qmt_settings::ISettings* GetSettings() const override { return m_store.Owner(); }
    const char* GetKey() const override { return Current()->GetKey(); }
    const char16_t* GetValue() const override { return Current()->GetValue(); }
    void SetValue(const char16_t* value) override
    {
        m_store.NotedWrite(m_key, Access::Text);
        Current()->SetValue(value);
    }
    bool Exists() const override { return Current()->Exists(); }
    bool IsTemporary() const override { return Current()->IsTemporary(); }
    const char16_t* GetString(const char16_t* defaultValue) const override
    {
        return Read(Access::Text, defaultValue != nullptr ? defaultValue : u"")->GetString(defaultValue);
    }
    bool GetBool(bool defaultValue) const override
    {
        return Read(Access::Flag, FlagText(defaultValue))->GetBool(defaultValue);
    }
    int GetInt(int defaultValue) const override
    {
        return Read(Access::Number, NumberText(defaultValue))->GetInt(defaultValue);
    }
    double GetDouble(double defaultValue) const override
    {
        return Read(Access::Real, RealText(defaultValue))->GetDouble(defaultValue);
    }
    int GetDate(int defaultDay) const override
    {
        return Read(Access::Date, NumberText(defaultDay))->GetDate(defaultDay);
    }
    COLORREF GetColor(COLORREF defaultColor) const override
    {
        return Read(Access::Colour, ColourText(defaultColor))->GetColor(defaultColor);
    }
    void Remove() override { Current()->Remove(); }

private:
    qmt_settings::ISetting* Current() const { return m_store.Resolve(m_key, m_userSpecific); }
    qmt_settings::ISetting* Read(Access access, std::u16string given) const
    {
        qmt_settings::ISetting* setting = Current();
        NoticeRead(m_key, access, std::move(given), setting->Exists());
        m_store.NotedRead(m_key, access);
        return setting;
    }

    CNoticingStore& m_store;
    std::string m_key;
    bool m_userSpecific;
};

inline qmt_settings::ISetting* CNoticingStore::StandIn(const char* key, bool userSpecific)
{
    auto& standIn = m_standIns[{UpperKey(key != nullptr ? key : ""), userSpecific}];
    if (!standIn)
        standIn = std::make_unique<CNoticedSetting>(*this, key != nullptr ? key : "", userSpecific);
    return standIn.get();
}

// The store Store whose settings notice their reads. Store's own operations
// that look a setting up go through GetSetting, so they see the stand-ins.
template <class Store> class CCheckedSettings : public Store, public CNoticingStore
{
public:
    using Store::Store;

    qmt_settings::ISetting* GetSetting(const char* key, bool userSpecific) override
    {
        if (key == nullptr || *key == 0)
            return Store::GetSetting(key, userSpecific);
        return StandIn(key, userSpecific);
    }
    qmt_settings::ISetting* GetSettingOr(const char* key, const char* fallbackKey, bool userSpecific) override
    {
        return GetSetting(Store::GetSetting(key, userSpecific)->Exists() ? key : fallbackKey, userSpecific);
    }
    bool ListContains(const char* key, const char16_t* element) override
    {
        if (key != nullptr)
            NoticeRead(key, Access::Text, u"", Store::GetSetting(key, true)->Exists());
        return Store::ListContains(key, element);
    }

    qmt_settings::ISetting* Resolve(const std::string& key, bool userSpecific) override
    {
        return Store::GetSetting(key.c_str(), userSpecific);
    }
    qmt_settings::ISettings* Owner() override { return this; }
};

} // namespace setting_kinds
