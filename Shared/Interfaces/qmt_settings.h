#pragma once
// The configuration store as the host offers it to its own components and to
// the plug-ins. Keys are narrow text compared without regard to the case of
// ASCII letters; values are wide (UTF-16) text; list values hold their
// elements joined by U+E000. A lookup never yields null: a missing key yields
// a shared setting that does not exist, whose typed getters return the
// caller's default. The host owns every setting; callers never free one.
//
// The order of the operations below is part of the binary contract with the
// plug-ins: add nothing in between.

#include <cstdint>

// A colour as 0x00BBGGRR (red in the low byte).
using COLORREF = std::uint32_t;

namespace qmt_data {
class IUserSetting;
}

namespace qmt_settings {

// The character that joins the elements of a list value.
inline constexpr char16_t ListSeparator = u'\xE000';

class ISettings;

// One configuration value. Getters return the caller's default when the
// setting does not exist; the raw value carries no type.
class ISetting
{
public:
    // The owning store; null for the store's shared and temporary settings.
    virtual ISettings* GetSettings() const = 0;
    // The key (empty for a setting that does not exist).
    virtual const char* GetKey() const = 0;
    // The raw value, also for a setting that does not exist (then empty).
    virtual const char16_t* GetValue() const = 0;
    // Replaces the value; no key test, no marking for saving, no notification.
    virtual void SetValue(const char16_t* value) = 0;
    virtual bool Exists() const = 0;
    // True for the setting that carries a value of the open schedule's user.
    virtual bool IsTemporary() const = 0;
    // The value, or the default pointer itself when the setting does not exist.
    virtual const char16_t* GetString(const char16_t* defaultValue) const = 0;
    // False for "off", "false", "no", "n" (any case), an empty value and "0".
    virtual bool GetBool(bool defaultValue) const = 0;
    // Base-10 prefix ("12px" gives 12), clamped to the 32-bit range.
    virtual int GetInt(int defaultValue) const = 0;
    // Decimal point or comma; 0.0 when nothing can be read.
    virtual double GetDouble(double defaultValue) const = 0;
    // A Julian day number; today when the value holds no date.
    virtual int GetDate(int defaultDay) const = 0;
    // "#RRGGBB", a decimal COLORREF or three decimal numbers.
    virtual COLORREF GetColor(COLORREF defaultColor) const = 0;
    // Removes a stored setting from its store and destroys it (the pointer
    // is invalid afterwards); does nothing for the shared settings.
    virtual void Remove() = 0;
    virtual ~ISetting() = default;
};

// The store. Every operation that returns a setting returns a non-null
// pointer. Readers pass true for userSpecific: then a value of the open
// schedule's user for the current collaborator takes precedence, unless the
// local configuration holds the key followed by "OverwriteUserSetting".
class ISettings
{
public:
    // The temporary setting with the item's key and value; the shared
    // missing setting for null.
    virtual ISetting* WrapUserSetting(qmt_data::IUserSetting* item) = 0;
    // The key's setting when it exists, else the fallback key's setting.
    virtual ISetting* GetSettingOr(const char* key, const char* fallbackKey, bool userSpecific) = 0;
    virtual ISetting* GetSetting(const char* key, bool userSpecific) = 0;
    virtual int GetCount() const = 0;
    // Writes every stored setting in key order into the array (room for
    // GetCount entries) when it is not null; returns the count.
    virtual int GetAll(ISetting** settings) const = 0;
    virtual bool Exists(const char* key, bool userSpecific) = 0;
    // True when one element of the list value equals the element exactly.
    virtual bool ListContains(const char* key, const char16_t* element) = 0;
    virtual ISetting* SetDouble(const char* key, double value) = 0;
    virtual ISetting* SetInt(const char* key, int value) = 0;
    virtual ISetting* SetBool(const char* key, bool value) = 0;
    // Stores the value; a key that is not made of ASCII letters, digits, "-"
    // and "_" (surrounding blanks aside) is refused and yields the shared
    // missing setting.
    virtual ISetting* SetString(const char* key, const char16_t* value) = 0;
    virtual ISetting* SetDate(const char* key, int day) = 0;
    virtual ISetting* SetColor(const char* key, COLORREF color) = 0;
    // Appends one element to a list value (creates it when missing).
    virtual ISetting* AppendToList(const char* key, const char16_t* element) = 0;
    virtual void Remove(const char* key) = 0;
    // The key, "-" and the open schedule's id; empty without an open
    // schedule. Valid until the next call.
    virtual const char* GetScheduleKey(const char* key) = 0;
    // Reads one configuration file; false (and a log line) when it cannot be read.
    virtual bool LoadFile(const char16_t* path) = 0;
    virtual void MarkKeyToSave(const char* key) = 0;
    virtual void MarkKeysWithPrefixToSave(const char* prefix) = 0;
    virtual void ClearKeysToSave() = 0;
    // Writes the marked keys that exist; false (and a log line) on failure,
    // in which case an existing file is left as it was.
    virtual bool SaveFile(const char16_t* path) = 0;
    virtual void DeleteAll() = 0;
    // Fires the application event "settings changed".
    virtual void NotifyChanged() = 0;
    virtual int Reserved() = 0;
    virtual ~ISettings() = default;
};

} // namespace qmt_settings
