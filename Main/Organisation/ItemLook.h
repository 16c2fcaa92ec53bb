#pragma once
// How a leave type or a shift type looks in the plan: its name, short name,
// three colours and bold flag, read from an item, written onto a scratch
// item, and the defaults of a new item from the settings
// ("<Dialog>DefaultTextColor", "...DefaultBarColor", "...DefaultBkColor",
// "...DefaultBoldText"). Fields is a LookFields or a record built on it.

#include <qmt_settings.h>
#include <cstdint>
#include <string>

namespace qmt_organisation {

// The look as the dialogs hold it; a new item's built-in defaults.
struct LookFields
{
    std::u16string name;
    std::u16string shortName;
    std::uint32_t textColour = 0x000000;
    std::uint32_t barColour = 0x0000FF;
    std::uint32_t backgroundColour = 0xFFFFFF;
    bool boldText = false;
};

template <typename Fields, typename Item> void ReadLook(Fields& fields, Item* item)
{
    fields.name = item->GetName() != nullptr ? item->GetName() : u"";
    fields.shortName = item->GetShortName() != nullptr ? item->GetShortName() : u"";
    fields.textColour = item->GetColorText();
    fields.barColour = item->GetColorBar();
    fields.backgroundColour = item->GetColorBk();
    fields.boldText = item->GetBoldText();
}

template <typename Fields, typename Item> void WriteLook(const Fields& fields, Item* scratch)
{
    scratch->SetName(fields.name.c_str());
    scratch->SetShortName(fields.shortName.c_str());
    scratch->SetColorText(fields.textColour);
    scratch->SetColorBar(fields.barColour);
    scratch->SetColorBk(fields.backgroundColour);
    scratch->SetBoldText(fields.boldText);
}

// The colours and the bold flag of a new item from the settings of the
// dialog (keyPrefix "LeaveTypeDlg", "ShiftTypeDlg"), the fields' own values
// as the defaults. Settings may be null.
template <typename Fields>
void ReadDefaultLook(Fields& fields, qmt_settings::ISettings* settings, const std::string& keyPrefix)
{
    if (settings == nullptr)
        return;
    const auto setting = [&](const char* key) { return settings->GetSetting((keyPrefix + key).c_str(), true); };
    fields.textColour = setting("DefaultTextColor")->GetColor(fields.textColour);
    fields.barColour = setting("DefaultBarColor")->GetColor(fields.barColour);
    fields.backgroundColour = setting("DefaultBkColor")->GetColor(fields.backgroundColour);
    fields.boldText = setting("DefaultBoldText")->GetBool(fields.boldText);
}

} // namespace qmt_organisation
