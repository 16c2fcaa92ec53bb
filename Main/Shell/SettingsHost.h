#pragma once
// What the settings store asks of the running application: the open
// schedule's user settings and the open schedule's id. The application object
// implements it over the data module and the REST client; tests use a fake.

#include <string>

class ISettingsHost
{
public:
    virtual ~ISettingsHost() = default;

    // The value of the open schedule's user setting of the key for the
    // current collaborator (keys compared without regard to case); false when
    // no schedule is loaded, there is no current collaborator or no such
    // setting.
    virtual bool FindUserValue(const char* key, std::u16string& value) = 0;

    // The numeric id of the open schedule; false when none is open.
    virtual bool GetOpenScheduleId(int& id) = 0;
};
