/*
 * Turns the program's arguments into option fields and builds the help text. Each argument is
 * sorted into switch or plain value by its first character. Flags set their field at once, while a
 * switch that takes a value is only remembered in m_pendingSwitch until the next plain value
 * arrives and is stored under that name. Parsing thus depends on the order of the arguments, and
 * the pending name carries over from one ParseParam call to the next.
 */
#include "CommandLineInfoEx.h"

#include <algorithm>

namespace {

// Changes only A to Z and leaves other characters alone, so the result does not depend on the
// locale.
std::u16string ToLowerAscii(std::u16string_view text)
{
    std::u16string result(text);
    for (char16_t& c : result) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return result;
}

// Decimal integer prefix with optional blanks and sign, as the C runtime
// reads it: text that does not start with a number gives 0.
bool IsPositiveNumber(std::u16string_view text)
{
    // Skips spaces and the characters from tab to carriage return.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // Only the presence of a digit other than 0 matters. No value is computed, so a number of any
    // length cannot overflow. " +007x" is positive, while "0", "-5" and "yes" are not.
    bool nonZeroDigit = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        nonZeroDigit = nonZeroDigit || text[i] != u'0';
    return nonZeroDigit && !negative;
}

// One line of the switch list in the help text.
struct SwitchHelp
{
    const char* name; // with its argument
    const char* text;
};

// This table serves the help text only. The parser has its own name lists in IsValueSwitch,
// ParseSwitch and ParseValue, so a new switch must be added there as well as here.
constexpr SwitchHelp Switches[] = {
    {"-ci", "read no configuration file"},
    {"-cdi", "search neither the per-user nor the program's configuration folder"},
    {"-cdui", "do not search the per-user configuration folder"},
    {"-cdai", "do not search the program's configuration folder"},
    {"-cf FILE", "read this configuration file too (repeatable)"},
    {"-cd FOLDER", "search this configuration folder too (repeatable)"},
    {"-co FILE", "write the configuration to this file on close"},
    {"-pi", "load no optional plug-ins"},
    {"-pdi", "do not search the default plug-in folder"},
    {"-pd FOLDER", "load the plug-ins of this folder too (repeatable)"},
    {"-pf FILE", "load this plug-in too (repeatable)"},
    {"-nologin", "do not log in automatically"},
    {"-u EMAIL", "log in automatically with this e-mail address"},
    {"-p PASSWORD", "the password of the automatic login"},
    {"-ts TOKEN", "log in automatically with this login token"},
    {"-reme 1|0", "remember the automatic login, or not"},
    {"-nos", "open no schedule at start-up"},
    {"-sid ID", "open this schedule at start-up"},
    {"-i FILE", "run the automatic import that this configuration file describes"},
    {"-r FILE", "create the report that this configuration file describes"},
    {"-h", "start with the main window hidden"},
    {"-max", "start with the main window maximised"},
    {"-mu", "allow a further instance on this desktop (an automatic run always has its own)"},
    {"-s \"KEY = VALUE\"", "apply this setting line (repeatable)"},
    {"-res FILE", "load the resource library from this file"},
    {"--help, -?", "show this help and end"},
    {"--version", "show the version and end"},
};

} // namespace

std::string CCommandLineInfoEx::HelpText()
{
    std::string text = "Usage: Velmora6 [switch [value]]...\n"
                       "Switches begin with \"-\"; their names are not case-sensitive.\n";
    for (const SwitchHelp& entry : Switches) {
        std::string line = "  ";
        line += entry.name;
        // Pads the name so that the descriptions start in column 24, and keeps at least one blank
        // after a longer name. "-ci" with its indent takes 5 characters and gets 19 blanks.
        line.resize(std::max<std::size_t>(line.size() + 1, 24), ' ');
        text += line + entry.text + "\n";
    }
    // The time-out and the exit codes are inserted from the constants in the header, so these
    // numbers follow a change there. 900000 ms is shown as 15 minutes by the division by 60000.
    // The sentences around the numbers are fixed text and must be kept in step by hand.
    text += "Automatic runs (\"-i\", \"-r\") never wait for a click: every message goes to standard\n"
            "error and to a box that does not wait; \"ImportAutomaticQuit\" and \"ReportsAutomaticQuit\"\n"
            "end the program after the run. They log in only with \"-u\" and \"-p\", \"-ts\" or the\n"
            "configuration's automatic login (never with the login dialog), also when the login is\n"
            "lost during the run, and never show the schedule list. Two roads wait on purpose: a\n"
            "report sent to the print preview, and a report printed without \"ReportsPrintDirect\",\n"
            "which opens the print dialog first.\n"
            "A run whose configuration file is missing or was not read whole (refused, or a line\n"
            "left out or a value set twice, as the log and standard error say) is not run: it would\n"
            "do another job than its file describes.\n"
            "A run waits for the schedule service as long as its time-outs allow, in milliseconds:\n"
            "\"ConnectTimeout\" to connect, \"SendTimeout\" and \"ReceiveTimeout\" without a byte moving;\n" +
            std::to_string(DefaultServiceTimeoutMs) + " (" + std::to_string(DefaultServiceTimeoutMs / 60000) +
            " minutes) each by default, so that a service that stops answering keeps a job\n"
            "waiting that long. A job sets shorter ones in its configuration file or with\n"
            "-s \"ReceiveTimeout=60000\".\n"
            "Exit codes:\n"
            "  " + std::to_string(ExitCodeDone) + "  ended normally; every automatic run did its work\n"
            "  " + std::to_string(ExitCodeFailed) + "  could not start, or ended by an error\n"
            "  " + std::to_string(ExitCodeAutomaticRunFailed) +
            "  an automatic import or report did not do its work (refused, not run because no\n"
            "     schedule opened or its configuration file was not read whole, a file missing or\n"
            "     not written, rows refused, the change not taken); the reason is on standard error\n"
            "  " + std::to_string(ExitCodeAutomaticRunOutcomeUnknown) +
            "  an automatic import sent its change, but the service did not answer in time: whether\n"
            "     it was stored is not known (open the schedule to see); the same job run again within\n"
            "     24 hours does not store it twice\n"
            "  " + std::to_string(ExitCodeAutomaticReportNotWhole) +
            "  an automatic report was written, but not whole: its range was cut to the report's\n"
            "     bound (\"...MaximumDays\"); standard error and the output say how many days it covers\n"
            "Where several apply, the first of 2, 3 and 4 is given.\n";
    return text;
}

void CCommandLineInfoEx::ParseCommandLine(const std::vector<std::u16string>& arguments)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::u16string_view argument = arguments[i];
        // The test for an empty argument must come first, as front() on an empty view is
        // undefined. An empty argument counts as a plain value and can fill a pending switch with
        // an empty text.
        const bool isSwitch = !argument.empty() && argument.front() == u'-';
        // Only one dash is removed, so "--help" arrives as "-help". A lone "-" becomes a switch
        // with an empty name, which ends up among the unknown ones.
        ParseParam(isSwitch ? argument.substr(1) : argument, isSwitch, i + 1 == arguments.size());
    }
}

// Switches and values take separate paths that meet only in m_pendingSwitch. Whether the parameter
// is the last one makes no difference.
void CCommandLineInfoEx::ParseParam(std::u16string_view param, bool isSwitch, bool /*isLast*/)
{
    if (isSwitch)
        ParseSwitch(param);
    else
        ParseValue(param);
}

bool CCommandLineInfoEx::IsValueSwitch(std::u16string_view name)
{
    // Each name here needs its target in ParseValue. Without one, the switch would be accepted and
    // its value dropped without a report.
    static constexpr std::u16string_view valueSwitches[] = {
        u"cf", u"co", u"cd", u"pd", u"pf", u"ts", u"u", u"p", u"reme", u"sid", u"i", u"r", u"s", u"res"};
    return std::find(std::begin(valueSwitches), std::end(valueSwitches), name) != std::end(valueSwitches);
}

// Tries the flags first, then the switches with a value, then help and version; what is left is
// recorded as unknown. Names must match as a whole, so "cd" and "cdi" do not get in each other's
// way.
void CCommandLineInfoEx::ParseSwitch(std::u16string_view param)
{
    const std::u16string name = ToLowerAscii(param);
    // Pairs each name with a pointer to the member it sets, so a further flag needs only one more
    // row.
    const std::pair<std::u16string_view, bool CCommandLineInfoEx::*> flags[] = {
        {u"ci", &CCommandLineInfoEx::m_noConfiguration},
        {u"cdi", &CCommandLineInfoEx::m_noDefaultConfigFolders},
        {u"cdui", &CCommandLineInfoEx::m_noUserConfigFolder},
        {u"cdai", &CCommandLineInfoEx::m_noProgramConfigFolder},
        {u"pi", &CCommandLineInfoEx::m_noOptionalPlugins},
        {u"pdi", &CCommandLineInfoEx::m_noDefaultPluginFolder},
        {u"nologin", &CCommandLineInfoEx::m_noLogin},
        {u"nos", &CCommandLineInfoEx::m_noSchedule},
        {u"h", &CCommandLineInfoEx::m_hidden},
        {u"max", &CCommandLineInfoEx::m_maximized},
        {u"mu", &CCommandLineInfoEx::m_multipleInstances},
    };
    for (const auto& [flagName, field] : flags) {
        if (name == flagName) {
            // The pending switch is left alone. With "-u -nos NAME", m_noSchedule is set and NAME
            // still goes to m_user.
            this->*field = true;
            return;
        }
    }
    if (IsValueSwitch(name)) {
        // Replaces a switch still waiting, which then gets no value: "-u -p X" leaves m_user as it
        // was and stores X in m_password.
        m_pendingSwitch = name;
        return;
    }
    // These names still carry the second dash of "--help" and "--version". An unknown switch is
    // stored from param, not from the lower-cased name, so that it can be reported as it was
    // typed.
    if (name == u"-help" || name == u"?")
        m_showHelp = true;
    else if (name == u"-version")
        m_showVersion = true;
    else // no effect, but start-up says so
        m_unknownSwitches.push_back(u"-" + std::u16string(param));
}

// Stores the value under the pending switch. The names in the two tables and "reme" do not
// overlap, so one value goes to one field, and the loops need no early exit.
void CCommandLineInfoEx::ParseValue(std::u16string_view value)
{
    if (m_pendingSwitch.empty())
        return; // a plain parameter without a switch has no effect

    // Switches that may be repeated: each value is appended, in the order of the command line.
    const std::pair<std::u16string_view, std::vector<std::u16string> CCommandLineInfoEx::*> lists[] = {
        {u"cf", &CCommandLineInfoEx::m_configFiles},   {u"cd", &CCommandLineInfoEx::m_configFolders},
        {u"pd", &CCommandLineInfoEx::m_pluginFolders}, {u"pf", &CCommandLineInfoEx::m_pluginFiles},
        {u"s", &CCommandLineInfoEx::m_settingLines},
    };
    // Switches with a single text: a later value overwrites the earlier one.
    const std::pair<std::u16string_view, std::u16string CCommandLineInfoEx::*> texts[] = {
        {u"co", &CCommandLineInfoEx::m_configOutput}, {u"sid", &CCommandLineInfoEx::m_scheduleId},
        {u"ts", &CCommandLineInfoEx::m_token},        {u"u", &CCommandLineInfoEx::m_user},
        {u"p", &CCommandLineInfoEx::m_password},      {u"i", &CCommandLineInfoEx::m_importConfig},
        {u"r", &CCommandLineInfoEx::m_reportConfig},  {u"res", &CCommandLineInfoEx::m_resourceLibrary},
    };
    for (const auto& [name, field] : lists) {
        if (m_pendingSwitch == name)
            (this->*field).emplace_back(value);
    }
    for (const auto& [name, field] : texts) {
        if (m_pendingSwitch == name)
            this->*field = value;
    }
    // Any value that is not a positive number, including plain words, gives 0, so -1 remains only
    // if no value was given.
    if (m_pendingSwitch == u"reme")
        m_rememberMe = IsPositiveNumber(value) ? 1 : 0;
    // A switch takes exactly one value. In "-cf A B", A is added to the files and B is ignored, so
    // a list needs its switch before every item.
    m_pendingSwitch.clear();
}
