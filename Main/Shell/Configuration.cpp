/*
 * Fills the settings store at start-up from files and command-line lines, and writes chosen keys
 * back on close. Loading works on one CSettings object from the weakest source to the strongest,
 * so the order of the calls is the override order. The settings that steer the program itself,
 * such as the output path and the log size, are read after that, when their values are final.
 * Saving first collects the marks of the keys to write, then makes sure the target folder exists,
 * then writes. Failures go to the message log or into the returned texts; nothing here shows a
 * dialog.
 */
#include "Configuration.h"

#include "CommandLineInfoEx.h"
#include "MessageLogger.h"
#include "SettingValues.h"
#include "Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QtText.h>
#include <Unicode.h>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace values = setting_values;
using qmt_platform::FromQString;
using qmt_platform::ToQString;

namespace {

// An empty folder gives the bare name without a leading slash, so it does not turn into a path at
// the root. "/opt/app" and "/opt/app/" both give "/opt/app/Config".
std::u16string Join(std::u16string_view folder, std::u16string_view name)
{
    std::u16string path(folder);
    if (!path.empty() && path.back() != u'/')
        path += u'/';
    path += name;
    return path;
}

// The ".cfg" files of a folder (exact, case-sensitive extension), sorted by
// name so that the override order between them does not depend on the file
// system. A folder that is missing or cannot be read gives none.
std::vector<std::u16string> ConfigFilesIn(const std::u16string& folder)
{
    std::vector<std::u16string> files;
    const QDir dir(ToQString(folder));
    // Qt takes an empty path as the working directory, so without the first test an empty folder
    // name would read whatever ".cfg" files lie there.
    if (folder.empty() || !dir.exists())
        return files;
    // QDir::System also lets through entries such as pipes and broken links; the isFile test in
    // the loop drops them again.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (entry.isFile() && entry.fileName().endsWith(QStringLiteral(".cfg"), Qt::CaseSensitive))
            files.push_back(FromQString(entry.filePath()));
    }
    // Compares code units, so "10.cfg" is loaded before "9.cfg", and the latter wins for a key in
    // both.
    std::sort(files.begin(), files.end());
    return files;
}

void LoadConfigurationFolders(CSettings& settings, const CCommandLineInfoEx& commandLine,
                              const ConfigurationFolders& folders)
{
    std::vector<std::u16string> searched;
    if (!commandLine.m_noDefaultConfigFolders) {
        if (!commandLine.m_noUserConfigFolder && !folders.userFolder.empty())
            searched.push_back(folders.userFolder);
        if (!commandLine.m_noProgramConfigFolder)
            searched.push_back(Join(folders.programFolder, u"Config"));
    }
    // Outside the block above: folders given on the command line are searched even when the
    // default folders are switched off.
    searched.insert(searched.end(), commandLine.m_configFolders.begin(), commandLine.m_configFolders.end());

    std::u16string joined;
    for (const std::u16string& folder : searched) {
        // Compares addresses, not texts: a test for an empty "joined" would lose the separator
        // after an empty first folder.
        if (&folder != &searched.front())
            joined += qmt_settings::ListSeparator;
        joined += folder;
    }
    settings.SetString("ConfigDirectories", joined.c_str());

    std::vector<std::u16string> files;
    for (const std::u16string& folder : searched) {
        const std::vector<std::u16string> found = ConfigFilesIn(folder);
        files.insert(files.end(), found.begin(), found.end());
    }
    // Files named on the command line go last and need no ".cfg" extension.
    files.insert(files.end(), commandLine.m_configFiles.begin(), commandLine.m_configFiles.end());
    for (const std::u16string& file : files)
        settings.LoadFile(file.c_str());
}

// Reads the file of an automatic run; what was wrong with it, one line
// each (empty when it was read whole).
std::u16string LoadAutoRunFile(CSettings& settings, CMessageLogger& log, const std::u16string& path,
                               std::u16string_view description)
{
    if (path.empty())
        return {};
    if (!QFileInfo(ToQString(path)).isFile()) {
        const std::u16string line = std::u16string(description) + u"\"" + path + u"\" file not found.";
        log.Log(line);
        return line;
    }
    std::vector<std::u16string> problems;
    // Problems can be reported even when the file was read. Two problems then give "a\nb"; only a
    // refusal gets the description and path put in front.
    const bool read = settings.LoadFile(path.c_str(), problems);
    std::u16string text;
    for (const std::u16string& problem : problems) {
        if (!text.empty())
            text += u'\n';
        text += problem;
    }
    // A refusal's reason does not name the file; its log line does.
    if (!read)
        text = std::u16string(description) + u"\"" + path + u"\" cannot be read: " + text;
    return text;
}

// The folder part of a path: the text before the last separator, trailing
// separators removed. Only "/" separates here; a backslash is part of a name.
std::u16string FolderOf(std::u16string_view path)
{
    // "/a/b//c.cfg" gives "/a/b"; "c.cfg" and "/c.cfg" both give an empty text, which
    // SaveConfiguration takes as no folder to create.
    const std::size_t last = path.rfind(u'/');
    if (last == std::u16string_view::npos)
        return {};
    std::u16string_view folder = path.substr(0, last);
    while (!folder.empty() && folder.back() == u'/')
        folder.remove_suffix(1);
    return std::u16string(folder);
}

} // namespace

std::u16string GetUserDataFolder()
{
    // A relative $XDG_CONFIG_HOME is invalid and ignored.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        const QString home = qEnvironmentVariable("HOME");
        // Without a base there is no user folder; LoadConfiguration then skips it and sets no
        // default output path.
        if (home.isEmpty())
            return {};
        base = home + QStringLiteral("/.config");
    }
    return FromQString(base + QStringLiteral("/QMT/Velmora 6"));
}

std::u16string GetProgramFolder()
{
    std::error_code error;
    // Linux links this entry to the running binary, so the result depends neither on the working
    // directory nor on how the program was started. The error_code overload reports failure
    // without throwing.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return FromQString(QFileInfo(QString::fromStdString(program.string())).absolutePath());
}

AutomaticRunFiles LoadConfiguration(CSettings& settings, const CCommandLineInfoEx& commandLine, CMessageLogger& log,
                                    const ConfigurationFolders& folders)
{
    // The switch skips folders and named files alike, but the automatic run files and the setting
    // lines below still apply.
    if (!commandLine.m_noConfiguration)
        LoadConfigurationFolders(settings, commandLine, folders);

    AutomaticRunFiles runs;
    runs.importProblems = LoadAutoRunFile(settings, log, commandLine.m_importConfig, u"Auto import configuration ");
    runs.reportProblems = LoadAutoRunFile(settings, log, commandLine.m_reportConfig, u"Auto report configuration ");

    // These lines come after every file and before the two settings read below, so they can also
    // set the output path and the log size.
    for (const std::u16string& line : commandLine.m_settingLines)
        settings.ParseConfigLine(line);

    if (!commandLine.m_configOutput.empty()) {
        // The command line wins, then a non-empty value already loaded, then a file in the user
        // folder. With none of them the setting stays as it is.
        settings.SetString("ConfigFileOutput", commandLine.m_configOutput.c_str());
    } else if (std::u16string_view(settings.GetSetting("ConfigFileOutput", true)->GetString(u"")).empty() &&
               !folders.userFolder.empty()) {
        settings.SetString("ConfigFileOutput", Join(folders.userFolder, u"Velmora6.cfg").c_str());
    }

    // GetInt takes a 32-bit default, so the 64-bit maximum is capped first. Passing the current
    // maximum keeps it when the setting is missing.
    const auto current = static_cast<int>(std::min<std::uint64_t>(log.GetMaximum(), INT32_MAX));
    log.SetMaximum(CMessageLogger::MaximumFromSetting(
        settings.GetSetting("MessageLoggerMaxSize", true)->GetInt(current)));
    return runs;
}

bool SaveConfiguration(std::u16string_view path, CSettings& settings, CMessageLogger& log,
                       const SaveHooks& hooks)
{
    if (path.empty())
        return false;
    // Marks outlast a save, so without this step keys marked for an earlier one would be written
    // again.
    settings.ClearKeysToSave();
    if (hooks.runSaveCallbacks)
        hooks.runSaveCallbacks(&settings);
    // Read after the callbacks, so a list they have just changed counts. SplitList copies the
    // names, so marking does not depend on the setting's text staying in place.
    for (const std::u16string& key :
         values::SplitList(settings.GetSetting("ConfigSaveKeys", true)->GetString(u"")))
        settings.MarkKeyToSave(qmt_unicode_lib::WideToUtf8(key, false).c_str());
    if (hooks.runPluginHooks)
        hooks.runPluginHooks(&settings);

    const std::u16string folder = FolderOf(path);
    // mkpath creates missing parent folders too. An empty folder part means the path is relative
    // to the working directory or directly under the root, where nothing needs creating.
    if (!folder.empty() && !QFileInfo(ToQString(folder)).isDir() && !QDir().mkpath(ToQString(folder))) {
        log.Log(u"SaveSettings failed for path " + std::u16string(path));
        return false;
    }
    return settings.SaveFile(std::u16string(path).c_str());
}
