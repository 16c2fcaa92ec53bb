/*
 * Holds the settings in memory as one map from key to CSetting, whose raw text is turned into
 * typed values on each read. Typed setters all end in SetString, the place where keys are checked
 * and entries created. GetSetting can put a user's own value over the stored one; it returns
 * shared objects for such values and for missing keys, so callers get an object in either case.
 * The keys to save are a separate set of names, filled before a save and cleared on request.
 * Removing an entry destroys its object, and pointers to it end there.
 */
#include "Settings.h"

#include "MessageLogger.h"
#include "SettingValues.h"
#include "UserSettingRule.h"

#include <NullSafeText.h>
#include <algorithm>
#include <qmt_data_users.h>
#include <qmt_settings_keys.h>

using namespace qmt_settings;
namespace values = setting_values;

namespace {

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The range from '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
bool IsNarrowSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    // The size test must come first: std::equal reads as many characters of the text as the prefix
    // has.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return UpperAscii(a) == UpperAscii(b); });
}

// Keys are looked up, stored and written in one form, without surrounding
// white space: a configuration line trims its key part, so a key stored with
// a blank or a form feed at either end would be read back as another key.
std::string_view TrimKey(std::string_view name)
{
    while (!name.empty() && IsNarrowSpace(name.front()))
        name.remove_prefix(1);
    while (!name.empty() && IsNarrowSpace(name.back()))
        name.remove_suffix(1);
    return name;
}

std::string_view KeyOf(const char* key)
{
    return TrimKey(key ? std::string_view(key) : std::string_view());
}

} // namespace

// --- CSetting ---------------------------------------------------------------

CSetting::CSetting(CSettings* owner, Kind kind, std::string key, std::u16string value)
    : m_owner(owner), m_kind(kind), m_key(std::move(key)), m_value(std::move(value))
{
}

ISettings* CSetting::GetSettings() const
{
    return m_owner;
}

void CSetting::SetValue(const char16_t* value)
{
    // One missing setting can stand for many absent keys, so a value stored in it would show up
    // under all of them.
    if (m_kind != Kind::Missing)
        m_value = qmt::NonNullText(value);
}

const char16_t* CSetting::GetString(const char16_t* defaultValue) const
{
    // Points into the setting's own text, so the pointer is good only until the value changes or
    // the setting is removed.
    return Exists() ? m_value.c_str() : defaultValue;
}

bool CSetting::GetBool(bool defaultValue) const
{
    return Exists() ? values::ReadBool(m_value) : defaultValue;
}

int CSetting::GetInt(int defaultValue) const
{
    return Exists() ? values::ReadInt(m_value) : defaultValue;
}

double CSetting::GetDouble(double defaultValue) const
{
    return Exists() ? values::ReadDouble(m_value) : defaultValue;
}

int CSetting::GetDate(int defaultDay) const
{
    if (!Exists())
        return defaultDay;
    const int day = values::ReadDate(m_value);
    // The default covers a missing setting only; one that exists but holds no readable date gives
    // today.
    return day != 0 ? day : values::Today();
}

COLORREF CSetting::GetColor(COLORREF defaultColor) const
{
    return Exists() ? values::ReadColor(m_value) : defaultColor;
}

void CSetting::Remove()
{
    // Destroys this object: nothing may touch a member afterwards.
    if (m_owner)
        m_owner->Erase(this);
}

// --- CSettings --------------------------------------------------------------

bool CSettings::KeyLess::operator()(std::string_view a, std::string_view b) const
{
    // The qualification is needed: a plain KeyLess here would name this struct and call itself
    // without end.
    return qmt_settings::KeyLess{}(a, b);
}

CSettings::CSettings(CMessageLogger* log, qmt_app_api::IAppEvents* events) : m_log(log), m_events(events) {}

CSettings::~CSettings() = default;

// Searches stored settings only and gives null when there is none, unlike GetSetting, which gives
// m_null.
CSetting* CSettings::Find(std::string_view key) const
{
    const auto it = m_settings.find(TrimKey(key));
    return it == m_settings.end() ? nullptr : it->second.get();
}

void CSettings::Erase(const CSetting* setting)
{
    const auto it = m_settings.find(std::string_view(setting->m_key));
    // Compares the object as well as the key: a setting that merely carries the same key, such as
    // the temporary for a user value, must not delete the stored one. Erasing through the iterator
    // avoids using the key of an object being destroyed.
    if (it != m_settings.end() && it->second.get() == setting)
        m_settings.erase(it);
}

void CSettings::Log(std::u16string_view text)
{
    if (m_log)
        m_log->Log(text);
}

ISetting* CSettings::WrapUserSetting(qmt_data::IUserSetting* item)
{
    if (!item)
        return &m_null;
    const char* key = item->GetKey();
    const char16_t* value = item->GetValue();
    // The texts are copied into the one shared temporary, so the next wrapped item or user value
    // replaces what an earlier caller still holds.
    m_temporary.m_key = key ? key : "";
    m_temporary.m_value = qmt::NonNullText(value);
    return &m_temporary;
}

ISetting* CSettings::GetSettingOr(const char* key, const char* fallbackKey, bool userSpecific)
{
    return Exists(key, userSpecific) ? GetSetting(key, userSpecific) : GetSetting(fallbackKey, userSpecific);
}

ISetting* CSettings::GetSetting(const char* key, bool userSpecific)
{
    const std::string_view name = KeyOf(key);
    if (name.empty())
        return &m_null;
    std::u16string userValue;
    // The host is asked last, after the cheaper tests. If the user has a value for "Foo" and
    // "FooOverwriteUserSetting" is stored, that stored setting is returned, even if its text is
    // empty; without a user value it is not looked at.
    if (userSpecific && m_host && user_setting_rule::MayOverride(name) &&
        m_host->FindUserValue(std::string(name).c_str(), userValue)) {
        // A local "...OverwriteUserSetting" key wins over the user's value.
        if (CSetting* local = Find(std::string(name) + "OverwriteUserSetting"))
            return local;
        m_temporary.m_key = name;
        m_temporary.m_value = std::move(userValue);
        // Shared by later lookups: copy the value before asking for another user-specific key.
        return &m_temporary;
    }
    CSetting* setting = Find(name);
    return setting ? setting : &m_null;
}

int CSettings::GetCount() const
{
    return static_cast<int>(m_settings.size());
}

int CSettings::GetAll(ISetting** settings) const
{
    // Call with null to learn the count, then with an array of at least that many places. The
    // pointers come in key order and remain owned by the store.
    if (settings) {
        for (const auto& [key, setting] : m_settings)
            *settings++ = setting.get();
    }
    return GetCount();
}

bool CSettings::Exists(const char* key, bool userSpecific)
{
    return GetSetting(key, userSpecific)->Exists();
}

bool CSettings::ListContains(const char* key, const char16_t* element)
{
    const ISetting* setting = GetSetting(key, true);
    if (!setting->Exists())
        return false;
    const std::u16string_view wanted = qmt::NonNullText(element);
    const std::vector<std::u16string> elements = values::SplitList(setting->GetValue());
    // Elements must match exactly, including case and blanks; a null element is compared as an
    // empty one.
    return std::find(elements.begin(), elements.end(), wanted) != elements.end();
}

ISetting* CSettings::SetDouble(const char* key, double value)
{
    return SetString(key, values::WriteDouble(value).c_str());
}

ISetting* CSettings::SetInt(const char* key, int value)
{
    return SetString(key, values::WriteInt(value).c_str());
}

ISetting* CSettings::SetBool(const char* key, bool value)
{
    return SetString(key, value ? u"1" : u"0");
}

// Trims by itself, as callers may pass a raw name. "Foo-3" is valid, "-Foo" is not.
bool CSettings::IsValidKey(std::string_view key)
{
    while (!key.empty() && IsNarrowSpace(key.front()))
        key.remove_prefix(1);
    while (!key.empty() && IsNarrowSpace(key.back()))
        key.remove_suffix(1);
    // A leading "-" would be written as a line that removes the key.
    return !key.empty() && key.front() != '-' && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    });
}

ISetting* CSettings::SetString(const char* key, const char16_t* value)
{
    const std::string_view name = KeyOf(key);
    // A refused key gives the missing setting, so callers can use the result without a null test.
    if (!IsValidKey(name))
        return &m_null;
    // Changes the object in place, so pointers handed out earlier stay valid and the key keeps its
    // first spelling. A user's value is untouched and may still hide the new one in a
    // user-specific lookup.
    if (CSetting* setting = Find(name)) {
        setting->m_value = qmt::NonNullText(value);
        return setting;
    }
    auto setting =
        std::make_unique<CSetting>(this, CSetting::Kind::Stored, std::string(name), qmt::NonNullText(value));
    // Taken before the move, which leaves the unique_ptr empty.
    CSetting* result = setting.get();
    m_settings.emplace(std::string(name), std::move(setting));
    return result;
}

ISetting* CSettings::SetDate(const char* key, int day)
{
    return SetString(key, values::WriteDate(day).c_str());
}

ISetting* CSettings::SetColor(const char* key, COLORREF color)
{
    return SetString(key, values::WriteColor(color).c_str());
}

ISetting* CSettings::AppendToList(const char* key, const char16_t* element)
{
    // An existing key gets the separator even when its value is empty, so the list then starts
    // with an empty element. Duplicates are not filtered.
    if (CSetting* setting = Find(KeyOf(key))) {
        setting->m_value += ListSeparator;
        setting->m_value += qmt::NonNullText(element);
        return setting;
    }
    return SetString(key, element);
}

void CSettings::Remove(const char* key)
{
    if (const CSetting* setting = Find(KeyOf(key)))
        Erase(setting);
}

const char* CSettings::GetScheduleKey(const char* key)
{
    // "Foo" with open schedule 12 gives "Foo-12". Without an open schedule the result is empty,
    // which SetString refuses as a key. The pointer is good until the next call.
    int id = 0;
    if (m_host && m_host->GetOpenScheduleId(id))
        m_scheduleKey = std::string(KeyOf(key)) + "-" + std::to_string(id);
    else
        m_scheduleKey.clear();
    return m_scheduleKey.c_str();
}

void CSettings::MarkKeyToSave(const char* key)
{
    // Marks a name, not an object, so the key need not be stored yet.
    const std::string_view name = KeyOf(key);
    if (!name.empty())
        m_keysToSave.emplace(name);
}

void CSettings::MarkKeysWithPrefixToSave(const char* prefix)
{
    // Marks matching keys stored at this moment; one added later needs its own mark. An empty
    // prefix marks nothing instead of everything.
    const std::string_view start = KeyOf(prefix);
    if (start.empty())
        return;
    // In key order every key that begins with the prefix (letters compared
    // without regard to case) follows the prefix's own place directly.
    for (auto it = m_settings.lower_bound(start);
         it != m_settings.end() && StartsWithIgnoringCase(it->first, start); ++it)
        m_keysToSave.insert(it->second->m_key);
}

void CSettings::ClearKeysToSave()
{
    m_keysToSave.clear();
}

void CSettings::DeleteAll()
{
    // Destroys every stored setting, so pointers from earlier lookups become invalid. The marks
    // for saving stay.
    m_settings.clear();
}

void CSettings::NotifyChanged()
{
    // The setters here do not fire this event; whoever changes settings calls it, once for a whole
    // group if wanted.
    if (m_events)
        m_events->Fire(qmt_app_api::AppEventSettingsChanged, false);
}
