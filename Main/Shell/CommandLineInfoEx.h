#pragma once
// The start-up options of the command line: configuration folders and files,
// plug-ins, the start-up login and schedule, automatic import and report,
// how to show the main window, the language resource library and whether a
// second instance may run. Parsed once at start-up; the fields never change
// afterwards and are read directly by the components that need them.
//
// A switch is a parameter that begins with "-" ("/" begins a path here); its
// name is compared without regard to case, values keep their case. A value
// switch takes the next plain parameter as its value; flags in between do not
// interrupt it, another value switch takes its place. A later single value
// replaces an earlier one; list switches append. A switch that is not known
// has no effect; it is kept so that start-up can report it.
//
// "--help" (or "-?") and "--version" ask for the program's help and version
// texts instead of a start.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The program's exit codes, as its help describes them.
inline constexpr int ExitCodeDone = 0;
// The program could not start (its resources, data module or main window),
// or it ended by an error.
inline constexpr int ExitCodeFailed = 1;
// An automatic import ("-i") or report ("-r") of the run did not do its
// work: it was refused, a file was missing or could not be written, rows
// were refused, or the service did not take the change. The reason is on
// standard error.
inline constexpr int ExitCodeAutomaticRunFailed = 2;
// An automatic import sent its change, but the service did not answer in
// time: whether the change was stored is not known. The import sends the
// same change again when the job runs it again, and the service stores it
// once within a day.
inline constexpr int ExitCodeAutomaticRunOutcomeUnknown = 3;
// An automatic report was written, but not whole: its range was longer than
// the report's bound and was cut to it (the output and standard error say
// how many days it covers). Codes 2 and 3 go before it.
inline constexpr int ExitCodeAutomaticReportNotWhole = 4;
// The default of the time-outs "ConnectTimeout", "SendTimeout" and
// "ReceiveTimeout" in milliseconds, as the help describes them.
inline constexpr int DefaultServiceTimeoutMs = 900000;

class CCommandLineInfoEx
{
public:
    // Parses every parameter in order (the program name not included).
    void ParseCommandLine(const std::vector<std::u16string>& arguments);

    // One parameter, with the leading "-" of a switch removed.
    void ParseParam(std::u16string_view param, bool isSwitch, bool isLast);

    std::u16string m_pendingSwitch;                // lower-cased value switch waiting for its value
    bool m_noConfiguration = false;                // "ci"
    bool m_noDefaultConfigFolders = false;         // "cdi"
    bool m_noUserConfigFolder = false;             // "cdui"
    bool m_noProgramConfigFolder = false;          // "cdai"
    std::vector<std::u16string> m_configFiles;     // "cf"
    std::vector<std::u16string> m_configFolders;   // "cd"
    std::u16string m_configOutput;                 // "co"
    bool m_noOptionalPlugins = false;              // "pi"
    bool m_noDefaultPluginFolder = false;          // "pdi"
    std::vector<std::u16string> m_pluginFiles;     // "pf"
    std::vector<std::u16string> m_pluginFolders;   // "pd"
    bool m_noLogin = false;                        // "nologin"
    std::u16string m_token;                        // "ts"
    std::u16string m_user;                         // "u"
    std::u16string m_password;                     // "p"
    std::int32_t m_rememberMe = -1;                // "reme": -1 not given, else 1 or 0
    bool m_noSchedule = false;                     // "nos"
    std::u16string m_scheduleId;                   // "sid"
    std::u16string m_reportConfig;                 // "r"
    std::u16string m_importConfig;                 // "i"
    bool m_hidden = false;                         // "h"
    bool m_maximized = false;                      // "max"
    bool m_multipleInstances = false;              // "mu"
    std::vector<std::u16string> m_settingLines;    // "s"
    std::u16string m_resourceLibrary;              // "res"
    bool m_showHelp = false;                       // "-help" or "?"
    bool m_showVersion = false;                    // "-version"
    std::vector<std::u16string> m_unknownSwitches; // as given, with their "-"

    // Whether the switch (lower case, without its "-") takes a value.
    static bool IsValueSwitch(std::u16string_view name);

    // The help text: a usage line, one line per switch, then what automatic
    // runs say and the exit codes.
    static std::string HelpText();

private:
    void ParseSwitch(std::u16string_view name);
    void ParseValue(std::u16string_view value);
};
