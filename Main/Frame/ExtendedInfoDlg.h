#pragma once
// CExtendedInfoDlg: what a support person needs to know about a running
// installation, by category (folders, system, modules, configuration, user,
// schedule, log). A row can be copied or shown in the file manager, and all
// categories saved as a text file.
//
// The values of password and token switches and of password and token
// settings on the command line are masked: the categories never hold them,
// so neither the screen, the clipboard nor the saved file shows them.

#include <ResizeDialog.h>
#include <cstdint>
#include <string>
#include <vector>

namespace qmt_rest_api {
class IRestAPI;
}
namespace qmt_settings {
class ISettings;
}
namespace qmt_data {
class IData;
}

namespace qmt_frame {

enum class InfoKind
{
    Plain,
    Folder, // the last text is a folder
    File,   // the last text is a file
};

struct InfoItem
{
    std::vector<std::u16string> texts; // one per column
    InfoKind kind = InfoKind::Plain;
};

struct InfoCategory
{
    std::u16string name;
    std::vector<std::u16string> headers;
    std::vector<InfoItem> items;
};

struct InfoLogEntry
{
    std::int64_t time; // seconds since 1970-01-01 00:00 UTC
    std::u16string text;
};

// What the categories are built from, beside the settings and the service.
struct InfoSources
{
    std::u16string programFolder;
    std::vector<std::u16string> arguments;   // the command line, program name excluded
    std::vector<std::u16string> modulePaths; // the program first
    std::vector<InfoLogEntry> log;           // newest first
    qmt_data::IData* data = nullptr;
};

// The command line as one text, the values of the password and token
// switches and of settings whose key names a password or token masked.
std::u16string MaskedCommandLine(const std::vector<std::u16string>& arguments);

// Every category in display order; the user and schedule categories only
// while logged in or a schedule is open.
std::vector<InfoCategory> BuildInfoCategories(qmt_settings::ISettings* settings, qmt_rest_api::IRestAPI* rest,
                                              const InfoSources& sources);

// The text of the saved file: the heading line, then per category its name
// in brackets, a line per row (each text after a TAB, line breaks as
// blanks) and an empty line; the extra text last when there is one.
std::u16string BuildInfoFileText(const std::u16string& heading, const std::vector<InfoCategory>& categories,
                                 const std::u16string& extraText);

} // namespace qmt_frame

class CExtendedInfoDlg : public CResizeDialog
{
    Q_OBJECT
public:
    CExtendedInfoDlg(qmt_settings::ISettings* settings, qmt_rest_api::IRestAPI* rest,
                     qmt_frame::InfoSources sources, QWidget* parent = nullptr);

    const std::vector<qmt_frame::InfoCategory>& Categories() const { return m_categories; }
    // Selects a category by position and fills its rows.
    void SelectCategory(int index);
    // Saves every category to the file; false (and message 9480) when it
    // cannot be written.
    bool SaveTo(const QString& path);
    void OnCopy();

protected:
    bool OnInitDialog() override;
    void done(int result) override;

private:
    void FillRows();
    void UpdateButtons();
    const qmt_frame::InfoItem* SelectedItem() const;
    void OnOpen();
    void OnSave();

    qmt_settings::ISettings* m_settings;
    qmt_rest_api::IRestAPI* m_rest;
    qmt_frame::InfoSources m_sources;
    std::vector<qmt_frame::InfoCategory> m_categories;
    bool m_filling = false;
};

// The save-settings callback of the dialog's size and last file.
void MarkExtendedInfoDlgSettingsToSave(qmt_settings::ISettings* settings);
