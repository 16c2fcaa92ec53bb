#pragma once
// The plug-in's copy of the display helpers (dates, times, numbers) and the
// host's preferences: VM6Plugin_OnStart installs the host's configuration
// and the profile of the host's logged-in user as their sources, as the host
// does for its own copy; VM6Plugin_OnExit lets go of them.

namespace qmt_settings {
class ISettings;
}

namespace qmt_app_api {

class CVM6AppAPI;

void InstallHostDisplaySources(CVM6AppAPI* api, qmt_settings::ISettings* settings);
void RemoveHostDisplaySources();

} // namespace qmt_app_api
