#pragma once
// Which configuration files are read at start-up, in which order, and the
// writing of the configuration file on close.
//
// Read order: the per-user folder's files, the program folder's "Config"
// files, the files of the "-cd" folders, then the "-cf" files, later values
// overriding earlier ones; then the automatic import and report files; then
// the "-s" setting lines.

#include <functional>
#include <string>
#include <string_view>

namespace qmt_settings {
class ISettings;
}
class CCommandLineInfoEx;
class CMessageLogger;
class CSettings;

// $XDG_CONFIG_HOME (or ~/.config) joined with "QMT/Velmora 6"; empty when
// neither can be found. Reading it creates nothing.
std::u16string GetUserDataFolder();

// The folder of the running program file.
std::u16string GetProgramFolder();

struct ConfigurationFolders
{
    std::u16string userFolder;    // may be empty: then no per-user folder
    std::u16string programFolder; // its "Config" folder is searched
};

// What was wrong with the files of the automatic runs (switches "i" and
// "r"): for each, empty when its switch names none or its file was read
// whole; otherwise why not (missing, refused, or lines left out or values
// replaced), one line each. A run whose file was not read whole does not
// run: it would do a job other than the one its file describes.
struct AutomaticRunFiles
{
    std::u16string importProblems;
    std::u16string reportProblems;
};

// Reads the configuration at start-up, applies the command line's setting
// lines, settles "ConfigFileOutput" and sets the log's maximum from
// "MessageLoggerMaxSize".
AutomaticRunFiles LoadConfiguration(CSettings& settings, const CCommandLineInfoEx& commandLine, CMessageLogger& log,
                                    const ConfigurationFolders& folders);

// What runs before the file is written: the save-settings callbacks mark
// their keys (and may write values first); the plug-in hooks follow the keys
// of "ConfigSaveKeys".
struct SaveHooks
{
    std::function<void(qmt_settings::ISettings*)> runSaveCallbacks;
    std::function<void(qmt_settings::ISettings*)> runPluginHooks;
};

// Writes the marked keys to the file, creating its folder when missing; true
// when the file was written. An empty path writes nothing.
bool SaveConfiguration(std::u16string_view path, CSettings& settings, CMessageLogger& log,
                       const SaveHooks& hooks = {});
