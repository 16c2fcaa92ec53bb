#pragma once
// What the main frame's files share (MainFrame.cpp, FrameCommands.cpp,
// FramePanes.cpp, FrameSession.cpp): setting look-ups that cope without a
// configuration, the open schedule's API id, the text of a fixed-size record
// field, and the ranges of the plug-in and view command ids.

#include <algorithm>
#include <cstddef>
#include <qmt_rest_api.h>
#include <qmt_settings.h>
#include <string>
#include <string_view>

namespace qmt_frame {

// Ids of the plug-ins' registered commands.
inline constexpr int kFirstPluginCommand = 61000;
inline constexpr int kLastPluginCommand = 61500;
// Ids of the view commands: the upper pane's views, then the lower pane's,
// each addressed by its position in the pane's set.
inline constexpr int kFirstUpperViewCommand = 61501;
inline constexpr int kFirstLowerViewCommand = 61551;
inline constexpr int kViewCommandsPerPane = 50;

inline std::u16string Text(qmt_settings::ISettings* settings, const char* key, const char16_t* fallback = u"")
{
    return settings ? settings->GetSetting(key, false)->GetString(fallback) : fallback;
}

inline bool Flag(qmt_settings::ISettings* settings, const char* key, bool fallback)
{
    return settings ? settings->GetSetting(key, false)->GetBool(fallback) : fallback;
}

inline std::u16string ScheduleApiId(qmt_rest_api::IRestAPI* rest)
{
    qmt_rest_api::IApiSchedule* open = rest ? rest->GetOpenSchedule() : nullptr;
    return open && open->GetApiId() ? open->GetApiId() : u"";
}

// The open schedule's name, or its API id when it has no name.
inline std::u16string OpenScheduleName(qmt_rest_api::IRestAPI* rest)
{
    qmt_rest_api::IApiSchedule* open = rest ? rest->GetOpenSchedule() : nullptr;
    if (open != nullptr && open->GetName() != nullptr && *open->GetName() != u'\0')
        return open->GetName();
    return ScheduleApiId(rest);
}

template <std::size_t N> std::u16string_view Field(const char16_t (&field)[N])
{
    return {field, std::size_t(std::find(field, field + N, u'\0') - field)};
}

} // namespace qmt_frame
