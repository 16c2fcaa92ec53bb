#pragma once
// The host's own entries of the two callback registries: the save-settings
// callbacks of the host's dialogs and windows (each marks the keys that it
// owns so that they are written to the user's configuration file) and the
// start-up callbacks of the host's settings pages (each registers its page
// as a setting set and appends its own save-settings callback).

// Appends them once per process, before the application object starts.
void RegisterHostSettingsCallbacks();

// Names of the host's settings pages, in start-up order.
inline constexpr int HostReportSettingsPageCount = 6;
inline constexpr int HostViewSettingsPageCount = 7;
