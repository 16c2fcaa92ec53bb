#pragma once
// The language resource library: a Qt binary resource file (VM6Res.rcc) that
// holds every user-visible text, dialog template, menu and icon by numeric
// id. The host loads it once at start-up and hands it to each plug-in as its
// resource module; every lookup by id in this process goes through the
// current resource module (see CurrentResources below).
//
// Layout inside the file: "strings.tsv" (id TAB text, with the escapes
// backslash-n, backslash-t and a doubled backslash), "dialogs/<id>.ui", "menus/<id>.json", "icons/<id>.png",
// "bitmaps/<id>.png".

#include <QString>
#include <functional>
#include <map>
#include <qmt_app_api_host.h>
#include <string>
#include <string_view>

class QByteArray;

namespace qmt_platform {

// Receives the log lines of the resource access (missing ids).
using ResourceLogSink = std::function<void(std::u16string_view text)>;

class CResourceLibrary final : public qmt_app_api::IResourceModule
{
public:
    explicit CResourceLibrary(ResourceLogSink log = {});
    ~CResourceLibrary() override;
    CResourceLibrary(const CResourceLibrary&) = delete;
    CResourceLibrary& operator=(const CResourceLibrary&) = delete;

    // Maps the file at an absolute path and reads its string table. False
    // with a reason in error when the path is relative, the file cannot be
    // mapped or holds no string table. Loading again first unloads.
    bool Load(std::u16string_view path, std::u16string* error = nullptr);
    void Unload();
    bool IsLoaded() const { return !m_path.isEmpty(); }

    // "#<id>" for a missing id, logged once per id.
    const char16_t* GetString(int id) override;
    const char16_t* GetRoot() override { return m_root.c_str(); }
    int Reserved() override { return 0; }

    bool HasString(int id) const { return m_strings.count(id) != 0; }
    const std::map<int, std::u16string>& GetStrings() const { return m_strings; }
    void SetLogSink(ResourceLogSink log) { m_log = std::move(log); }

    // Parses a string table; lines that are not "id<TAB>text" are reported
    // through bad (line number, from 1) and skipped. A later id replaces an
    // earlier one and is reported as well.
    static std::map<int, std::u16string> ParseStringTable(const QByteArray& text,
                                                          const std::function<void(int line)>& bad = {});
    // Resolves the \n, \t and \\ escapes of one text.
    static std::u16string Unescape(std::u16string_view text);

private:
    QString m_path;
    std::u16string m_root;
    std::map<int, std::u16string> m_strings;
    std::map<int, std::u16string> m_missing;
    ResourceLogSink m_log;
};

// The resource module that the lookups below use; null until the host (or a
// plug-in's VM6Plugin_Init) sets it.
void SetCurrentResources(qmt_app_api::IResourceModule* module);
qmt_app_api::IResourceModule* CurrentResources();

// The text of a string id from the current module ("#<id>" when missing or
// when no module is set).
QString LoadResString(int id);
// The same as wide text, for code that is not Qt UI code.
std::u16string ResString(int id);
// The same, but empty when the id is missing, for callers that fall back on
// a text of their own.
std::u16string ResStringOrEmpty(int id);

// The text of a string id with "%1" to "%9" replaced by the arguments in
// order; nothing else in the text is interpreted.
QString FormatResString(int id, const QStringList& arguments);
QString ExpandPlaceholders(const QString& format, const QStringList& arguments);

// The Qt resource path of an entry of the current module ("dialogs", 1459,
// "ui" gives ":/vm6res/dialogs/1459.ui"); empty without a module.
QString ResourceEntryPath(const char* folder, int id, const char* extension);

} // namespace qmt_platform
