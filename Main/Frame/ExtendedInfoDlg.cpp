/*
 * Gathers facts about the running program, its system, modules, configuration, account, open
 * schedule and log, and shows them by category in a dialog. BuildInfoCategories runs once, when
 * the dialog opens; FillRows then shows the chosen category and gives each row a pointer into
 * m_categories, which the copy and open buttons read back through SelectedItem. The vector must
 * therefore stay unchanged while rows are shown. Saving writes all categories, not just the one
 * shown, as UTF-8 text. The command line is masked before it enters a category, so the table, the
 * clipboard and the file get the same masked text.
 */
#include "ExtendedInfoDlg.h"

#include <Collation.h>
#include <CommandLineInfoEx.h>
#include <CustomListCtrl.h>
#include <DayNumber.h>
#include <PlatformServices.h>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <StringToolkit.h>
#include <Time.h>
#include <Unicode.h>
#include <UserFormats.h>
#include <VersionInfo.h>
#include <algorithm>
#include <dlfcn.h>
#include <qmt_data.h>
#include <qmt_rest_api.h>
#include <qmt_settings.h>

using namespace qmt_platform;
using qmt_toolkit::GetUserDateFormat;
using qmt_toolkit::GetUserTimeFormat;

namespace qmt_frame {

namespace {

constexpr int InfoTemplateId = 1455;
// The mask has the same length for every value, so it does not give away how long the secret is.
constexpr const char16_t* kMask = u"********";

// Expects the switch in lower case and without its "-", as MaskedCommandLine prepares it.
bool IsSecretSwitch(std::u16string_view name)
{
    return name == u"p" || name == u"ts";
}

// The words may stand anywhere in the key and in any case, so "ProxyPassword" and "+apiToken "
// both count as secret.
bool IsSecretKey(std::u16string_view key)
{
    const std::u16string lower = stk::ToLowerAscii(key);
    return lower.find(u"password") != std::u16string::npos || lower.find(u"token") != std::u16string::npos;
}

// "key=value" with the value masked when the key names a secret; the line
// syntax of configuration files ("+key=...", blanks around the key).
std::u16string MaskSettingLine(std::u16string_view line)
{
    // The first "=" ends the key, and any later one belongs to the value and is masked with it.
    // "+apiToken=a=b" becomes "+apiToken=********". A line without "=" comes back as it is.
    const std::size_t equals = line.find(u'=');
    if (equals == std::u16string_view::npos)
        return std::u16string(line);
    if (!IsSecretKey(line.substr(0, equals)))
        return std::u16string(line);
    return std::u16string(line.substr(0, equals + 1)) + kMask;
}

std::u16string Number(long long value)
{
    return FromQString(QString::number(value));
}

// The size check keeps a lone "/" from becoming empty, while "/opt/app//" becomes "/opt/app".
std::u16string StripTrailingSlash(std::u16string path)
{
    while (path.size() > 1 && (path.back() == u'/' || path.back() == u'\\'))
        path.pop_back();
    return path;
}

// A list setting is one text with its elements separated by the character U+E000. Empty elements
// are dropped, and without settings the list is empty.
std::vector<std::u16string> ListSetting(qmt_settings::ISettings* settings, const char* key)
{
    std::vector<std::u16string> out;
    if (settings == nullptr)
        return out;
    const QString text = ToQString(std::u16string(settings->GetSetting(key, false)->GetString(u"")));
    for (const QString& element : text.split(QChar(0xE000), Qt::SkipEmptyParts))
        out.push_back(FromQString(element));
    return out;
}

// Rows labelled from a list: the bare label for one element, numbered from 1
// for more.
void AddListRows(InfoCategory& category, int labelId, const std::vector<std::u16string>& values,
                 InfoKind kind)
{
    // One value gives a row with the bare label, two give "label 1" and "label 2", and an empty
    // list adds no row at all.
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::u16string label = ResString(labelId);
        if (values.size() > 1)
            label += u" " + Number(static_cast<long long>(i + 1));
        category.items.push_back(
            {{label, kind == InfoKind::Folder ? StripTrailingSlash(values[i]) : values[i]}, kind});
    }
}

// Gives date and time in the user's formats, or an empty text for an invalid time. An empty format
// is passed on as null.
std::u16string FormatLocal(const QDateTime& time, const std::u16string& dateFormat,
                           const std::u16string& timeFormat)
{
    if (!time.isValid())
        return {};
    // Converted before it is taken apart, so that day and clock time belong to the same time zone.
    const QDateTime local = time.toLocalTime();
    const DayNumber day =
        DateToDayNumber(std::uint32_t(local.date().month()), std::uint32_t(local.date().day()),
                        std::uint32_t(local.date().year()));
    qmt_date_time::TTime clock;
    // The clock counts minutes from midnight, so 14:05 becomes 845 and the seconds are lost.
    clock.minutes = local.time().hour() * 60 + local.time().minute();
    return FormatDate(day, dateFormat.empty() ? nullptr : dateFormat.c_str()) + u" " +
           clock.Format(timeFormat.empty() ? nullptr : timeFormat.c_str());
}

// The program is asked through a null module. Other files need a module handle, and one that is
// not loaded gives an empty version.
std::u16string FileVersion(const std::u16string& path, bool program)
{
    char16_t buffer[128] = {};
    if (program)
        return GetVersionInfoString(u"FileVersion", buffer, std::size(buffer), nullptr);
    // Only a module that is loaded already is asked; nothing is loaded here.
    void* module = dlopen(qmt_unicode_lib::WideToUtf8(path, false).c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (module == nullptr)
        return {};
    // Copied into a string before the handle is given back.
    std::u16string version = GetVersionInfoString(u"FileVersion", buffer, std::size(buffer), module);
    // A successful dlopen counts a reference even with RTLD_NOLOAD, and this gives it back.
    dlclose(module);
    return version;
}

// Builds one row per module. The path goes into the last column because copying and opening both
// use a row's last text.
InfoCategory ModulesCategory(qmt_settings::ISettings* settings, const InfoSources& sources)
{
    InfoCategory category{
        ResString(9303),
        {ResString(9313), ResString(9314), ResString(9315), ResString(9316), ResString(9317)},
        {}};
    const std::u16string dateFormat = GetUserDateFormat();
    const std::u16string timeFormat = GetUserTimeFormat();
    for (std::size_t i = 0; i < sources.modulePaths.size(); ++i) {
        const std::u16string& path = sources.modulePaths[i];
        const QFileInfo file(ToQString(path));
        // The first path is taken to be the program. Date and size stay empty when the file no
        // longer exists.
        InfoItem item{{FromQString(file.fileName()), FileVersion(path, i == 0), {}, {}, path},
                      InfoKind::File};
        if (file.exists()) {
            item.texts[2] = FormatLocal(file.lastModified(), dateFormat, timeFormat);
            // The size is shown in KB, rounded to the nearest, and in bytes: 1535 bytes give 1 KB
            // and 1536 give 2 KB.
            item.texts[3] = FromQString(FormatResString(
                9420, {QString::number((file.size() + 512) / 1024), QString::number(file.size())}));
        }
        category.items.push_back(std::move(item));
    }
    // The program first, then the program's own modules (named like the data
    // module), then the rest; each group by name in the user's locale.
    const std::u16string program = sources.modulePaths.empty()
                                       ? std::u16string()
                                       : FromQString(QFileInfo(ToQString(sources.modulePaths[0])).fileName());
    const std::u16string prefix = u"vm6";
    const std::u16string locale =
        settings ? std::u16string(settings->GetSetting("LocaleName", false)->GetString(u""))
                 : std::u16string();
    // Goes by file name, since the sort moves the rows and their index no longer tells which is
    // the program. The prefix is compared ignoring case, and a name shorter than the prefix falls
    // into the last group.
    const auto group = [&](const InfoItem& item) {
        if (item.texts[0] == program)
            return 0;
        return stk::ToLowerAscii(item.texts[0]).compare(0, prefix.size(), prefix) == 0 ? 1 : 2;
    };
    // The group decides before the name. Names that compare equal keep the order in which the
    // modules were listed.
    std::stable_sort(category.items.begin(), category.items.end(), [&](const InfoItem& a, const InfoItem& b) {
        if (group(a) != group(b))
            return group(a) < group(b);
        return qmt_collation::CompareIgnoreCase(locale.empty() ? nullptr : locale.c_str(), a.texts[0],
                                                b.texts[0]) < 0;
    });
    return category;
}

// Adds a row for each fact of the schedule. Owner and collaborator rows appear only when the
// schedule has them, while the role row is there even when its text is empty.
InfoCategory ScheduleCategory(qmt_rest_api::IApiSchedule& schedule, qmt_data::IData* data)
{
    InfoCategory category{ResString(9301), {ResString(9310), ResString(9312)}, {}};
    const auto add = [&](int label, std::u16string value) {
        category.items.push_back({{ResString(label), std::move(value)}, InfoKind::Plain});
    };
    add(9370, Number(schedule.GetID()));
    // A std::u16string must not be built from a null pointer, so a missing text becomes an empty
    // one, here and for the name and e-mail.
    add(9371, schedule.GetApiId() ? schedule.GetApiId() : u"");
    add(9372, schedule.GetName() ? schedule.GetName() : u"");
    add(9378, ResString(schedule.IsSelfHosted() ? 9380 : 9379));
    if (qmt_rest_api::IApiScheduleOwner* owner = schedule.GetOwner()) {
        add(9373, Number(owner->GetID()));
        add(9374, owner->GetEmail() ? owner->GetEmail() : u"");
    }
    if (qmt_rest_api::IApiScheduleCollaborator* collaborator = schedule.GetCollaborator())
        add(9375, Number(collaborator->GetID()));
    // The first match wins, so an owner is shown as owner even if a later test would hold too.
    // Without data only the first two tests can give a role.
    std::u16string role;
    if (schedule.IsOwnedByCurrentUser())
        role = ResString(858);
    else if (schedule.IsCurrentUserOwnerOrAdmin())
        role = ResString(850);
    else if (data != nullptr && data->IsCurrentUserFull())
        role = ResString(851);
    else if (data != nullptr && data->IsCurrentUserReadOnlyRights())
        role = ResString(852);
    else if (data != nullptr && data->IsCurrentUserRestricted())
        role = ResString(853);
    add(9377, role);
    return category;
}

// The log uses a fixed format down to the second, in local time, unlike the module dates, which
// follow the user's formats.
std::u16string LogTime(std::int64_t seconds)
{
    const QDateTime time = QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
    return time.isValid() ? FromQString(time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                          : std::u16string();
}

} // namespace

// Joins the arguments with blanks for reading and hides secret values. With p and s as value
// switches, "-p", "abc", "-s", "token=x" becomes "-p ******** -s token=********". No quotes are
// added, so an argument with blanks in it cannot be told from several.
std::u16string MaskedCommandLine(const std::vector<std::u16string>& arguments)
{
    std::u16string line;
    std::u16string pending; // the value switch waiting for its value
    for (const std::u16string& argument : arguments) {
        std::u16string shown = argument;
        const bool isSwitch = !argument.empty() && argument.front() == u'-';
        if (isSwitch) {
            const std::u16string name = stk::ToLowerAscii(std::u16string_view(argument).substr(1));
            // A fresh parser for each argument, so that its list of unknown switches speaks of
            // this argument alone.
            CCommandLineInfoEx parsed;
            parsed.ParseParam(std::u16string_view(argument).substr(1), true, false);
            // A value switch replaces the one that was waiting. Any other argument with a "-"
            // leaves it waiting, so after "-p" an unknown "-abc" is masked and the next plain
            // argument is masked as well.
            if (CCommandLineInfoEx::IsValueSwitch(name))
                pending = name;
            else if (IsSecretSwitch(pending) && !parsed.m_unknownSwitches.empty())
                // A password that begins with "-" is not read as the value,
                // but it is surely meant as one.
                shown = kMask;
        } else {
            // A plain argument is the value of the waiting switch. A secret is hidden whole, while
            // after "s" only the part behind the "=" can be hidden.
            if (IsSecretSwitch(pending))
                shown = kMask;
            else if (pending == u"s")
                shown = MaskSettingLine(argument);
            // A switch takes one value only: in "-p abc def" the text "def" is shown.
            pending.clear();
        }
        if (!line.empty())
            line += u' ';
        line += shown;
    }
    return line;
}

// The order of the calls here is the order of the dialog's list and of the saved file. Account and
// schedule are left out when nobody is logged in or no schedule is open; the other categories are
// there even without settings or rows.
std::vector<InfoCategory> BuildInfoCategories(qmt_settings::ISettings* settings, qmt_rest_api::IRestAPI* rest,
                                              const InfoSources& sources)
{
    std::vector<InfoCategory> categories;

    InfoCategory folders{ResString(9300), {ResString(9310), ResString(9311)}, {}};
    AddListRows(folders, 9350, {sources.programFolder}, InfoKind::Folder);
    AddListRows(folders, 9353, {FromQString(QDir::currentPath())}, InfoKind::Folder);
    AddListRows(folders, 9351, ListSetting(settings, "ConfigDirectories"), InfoKind::Folder);
    AddListRows(folders, 9352, ListSetting(settings, "PluginDirectories"), InfoKind::Folder);
    categories.push_back(std::move(folders));

    InfoCategory system{ResString(9302), {ResString(9310), ResString(9312)}, {}};
    const std::u16string os =
        FromQString(QSysInfo::prettyProductName() + QStringLiteral(" - ") + QSysInfo::productVersion() +
                    QStringLiteral(" - ") + QSysInfo::kernelVersion());
    const QLocale locale = QLocale::system();
    // Without a language name the text stays empty instead of showing bare parentheses.
    const QString localeName = locale.nativeLanguageName().isEmpty()
                                   ? QString()
                                   : locale.nativeLanguageName() + QStringLiteral(" (") +
                                         locale.nativeTerritoryName() + QStringLiteral(")");
    system.items.push_back({{ResString(9400), os}, InfoKind::Plain});
    system.items.push_back({{ResString(9402), FromQString(localeName.left(1024))}, InfoKind::Plain});
    system.items.push_back({{ResString(9403), MaskedCommandLine(sources.arguments)}, InfoKind::Plain});
    categories.push_back(std::move(system));

    categories.push_back(ModulesCategory(settings, sources));

    InfoCategory configuration{ResString(9304), {ResString(9310), ResString(9312)}, {}};
    const std::u16string output =
        settings ? std::u16string(settings->GetSetting("ConfigFileOutput", false)->GetString(u"")) : u"";
    // This row is added even when no output file is set, whereas the list below adds rows only for
    // files that exist in the setting.
    configuration.items.push_back({{ResString(9440), output}, InfoKind::File});
    AddListRows(configuration, 9441, ListSetting(settings, "ConfigFiles"), InfoKind::File);
    categories.push_back(std::move(configuration));

    // Being logged in does not spare the test for a null user, since the rows below dereference
    // it.
    if (rest != nullptr && rest->IsLoggedIn() && rest->GetUser() != nullptr) {
        qmt_rest_api::IApiUser* user = rest->GetUser();
        InfoCategory account{ResString(9308), {ResString(9310), ResString(9312)}, {}};
        account.items.push_back({{ResString(9360), Number(user->GetID())}, InfoKind::Plain});
        account.items.push_back(
            {{ResString(9361), user->GetEmail() ? user->GetEmail() : u""}, InfoKind::Plain});
        categories.push_back(std::move(account));
    }
    if (rest != nullptr && rest->IsScheduleOpen() && rest->GetOpenSchedule() != nullptr)
        categories.push_back(ScheduleCategory(*rest->GetOpenSchedule(), sources.data));

    InfoCategory log{ResString(9306), {ResString(9320), ResString(9321)}, {}};
    // A negative maximum means no limit, and 0 shows no entry. Without settings the limit is 100.
    const int maximum =
        settings ? settings->GetSetting("ExtendedInfoDlgMaxLogItemCount", false)->GetInt(100) : 100;
    // The limit counts from the start of the log. The sign is tested before the cast, which would
    // turn a negative number into a huge one.
    for (std::size_t i = 0; i < sources.log.size() && (maximum < 0 || i < std::size_t(maximum)); ++i)
        log.items.push_back({{LogTime(sources.log[i].time), sources.log[i].text}, InfoKind::Plain});
    categories.push_back(std::move(log));
    return categories;
}

// Writes the heading, then for each category its name in brackets, a line per row with a tab
// before each cell, and a blank line. The extra text comes last, if there is one.
std::u16string BuildInfoFileText(const std::u16string& heading, const std::vector<InfoCategory>& categories,
                                 const std::u16string& extraText)
{
    std::u16string text = heading + u"\n";
    for (const InfoCategory& category : categories) {
        text += u"[" + category.name + u"]\n";
        for (const InfoItem& item : category.items) {
            for (const std::u16string& cell : item.texts) {
                text += u'\t';
                // A row must stay on one line, so a line feed inside a cell becomes a blank and a
                // carriage return is dropped: "a\r\nb" is written as "a b".
                for (char16_t c : cell) {
                    if (c == u'\n')
                        text += u' ';
                    else if (c != u'\r')
                        text += c;
                }
            }
            text += u'\n';
        }
        text += u'\n';
    }
    if (!extraText.empty())
        text += extraText + u"\n";
    return text;
}

} // namespace qmt_frame

using namespace qmt_frame;

// Only connects the controls; the data is gathered in OnInitDialog. The handlers do nothing while
// m_filling is set, because filling the lists changes their current row too.
CExtendedInfoDlg::CExtendedInfoDlg(qmt_settings::ISettings* settings, qmt_rest_api::IRestAPI* rest,
                                   InfoSources sources, QWidget* parent)
    : CResizeDialog(InfoTemplateId, parent), m_settings(settings), m_rest(rest), m_sources(std::move(sources))
{
    if (auto* list = Control<QListWidget>(1023)) {
        connect(list, &QListWidget::currentRowChanged, this, [this] {
            if (!m_filling)
                FillRows();
        });
    }
    if (auto* rows = Control<CCustomListCtrl>(1019)) {
        connect(rows, &QTreeWidget::currentItemChanged, this, [this] {
            if (!m_filling)
                UpdateButtons();
        });
    }
    OnCommand(1003, BN_CLICKED, [this] { OnCopy(); });
    OnCommand(1004, BN_CLICKED, [this] { OnOpen(); });
    OnCommand(1147, BN_CLICKED, [this] { OnSave(); });
}

// Gathers the categories, fills the list and opens the remembered category. The facts are not
// gathered again while the dialog is open.
bool CExtendedInfoDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_settings, "ExtendedInfoDlgLastSize");
    if (auto* copy = Control<QPushButton>(1003))
        copy->setToolTip(LoadResString(9330));
    if (auto* open = Control<QPushButton>(1004))
        open->setToolTip(LoadResString(9331));
    m_categories = BuildInfoCategories(m_settings, m_rest, m_sources);
    auto* list = Control<QListWidget>(1023);
    if (list == nullptr)
        return true;
    // Adding items and setting the row would otherwise call FillRows through the signal. It is
    // held back here and called once at the end, which also covers the case that the row did not
    // change.
    m_filling = true;
    for (const InfoCategory& category : m_categories)
        list->addItem(ToQString(category.name));
    const QString wanted =
        m_settings ? ToQString(std::u16string(
                         m_settings->GetSetting("ExtendedInfoDlgSelectedCategory", false)->GetString(u"")))
                   : QString();
    int selected = 0;
    // The category is remembered by its shown name, not its index, since account and schedule may
    // be missing and shift the others. If no name matches, the first category opens.
    for (int i = 0; i < list->count() && !wanted.isEmpty(); ++i) {
        if (list->item(i)->text().compare(wanted, Qt::CaseInsensitive) == 0) {
            selected = i;
            break;
        }
    }
    list->setCurrentRow(selected);
    m_filling = false;
    FillRows();
    return true;
}

// The table follows through the list's currentRowChanged signal, so choosing the row that is
// already current does not fill it again.
void CExtendedInfoDlg::SelectCategory(int index)
{
    if (auto* list = Control<QListWidget>(1023))
        list->setCurrentRow(index);
}

// Rebuilds the table from nothing, columns included, because the categories have different
// headers.
void CExtendedInfoDlg::FillRows()
{
    auto* list = Control<QListWidget>(1023);
    auto* rows = Control<CCustomListCtrl>(1019);
    if (list == nullptr || rows == nullptr)
        return;
    // Keeps the buttons from being updated for every change of the current row while the table is
    // half built. UpdateButtons runs once at the end.
    m_filling = true;
    rows->setUpdatesEnabled(false);
    rows->DeleteAllItems();
    rows->DeleteAllColumns();
    const int index = list->currentRow();
    // The row is -1 when the list has no current item, and the table then stays empty.
    if (index >= 0 && std::size_t(index) < m_categories.size()) {
        const InfoCategory& category = m_categories[std::size_t(index)];
        // Column 0 of the list is its hidden one.
        for (std::size_t column = 0; column < category.headers.size(); ++column)
            rows->InsertColumn(int(column) + 1, ToQString(category.headers[column]), Qt::AlignLeft, 100);
        for (std::size_t row = 0; row < category.items.size(); ++row) {
            const InfoItem& item = category.items[row];
            rows->InsertItem(int(row));
            // The row points into m_categories and does not own the item. The const is cast away
            // only because item data is a plain pointer, and SelectedItem gives it back as const.
            rows->SetItemData(int(row), const_cast<InfoItem*>(&item));
            for (std::size_t column = 0; column < item.texts.size(); ++column)
                rows->SetItemText(int(row), int(column) + 1, ToQString(item.texts[column]));
        }
        rows->AutoSizeColumns();
        rows->FitColumnsToClient();
        // The first row is chosen at once, so the buttons have something to act on.
        if (!category.items.empty())
            rows->setCurrentItem(rows->topLevelItem(0));
    }
    rows->setUpdatesEnabled(true);
    m_filling = false;
    UpdateButtons();
}

// Returns null when the table is missing or no row is selected, which all callers test for.
const InfoItem* CExtendedInfoDlg::SelectedItem() const
{
    auto* rows = Control<CCustomListCtrl>(1019);
    const int row = rows ? rows->GetSelectedIndex() : -1;
    return row < 0 ? nullptr : static_cast<const InfoItem*>(rows->GetItemData(row));
}

void CExtendedInfoDlg::UpdateButtons()
{
    const InfoItem* item = SelectedItem();
    if (auto* copy = Control<QPushButton>(1003))
        copy->setEnabled(item != nullptr);
    // Only files and folders can be opened, so the button stays off for plain texts.
    if (auto* open = Control<QPushButton>(1004))
        open->setEnabled(item != nullptr && item->kind != InfoKind::Plain);
    // Disabling the button that has the focus can take the focus out of the dialog. The save
    // button, which is not disabled here, then takes it, so the keyboard keeps working.
    if (QApplication::focusWidget() == nullptr || !isAncestorOf(QApplication::focusWidget())) {
        if (auto* save = Control<QPushButton>(1147))
            save->setFocus();
    }
}

// Copies the last column alone: the value of a labelled row, the path of a module or the text of a
// log entry.
void CExtendedInfoDlg::OnCopy()
{
    const InfoItem* item = SelectedItem();
    if (item != nullptr && !item->texts.empty())
        QGuiApplication::clipboard()->setText(ToQString(item->texts.back()));
}

void CExtendedInfoDlg::OnOpen()
{
    const InfoItem* item = SelectedItem();
    // Repeats the test behind the button's state, so the method holds up when it is called in
    // another way. One-column rows have no path next to their label.
    if (item == nullptr || item->kind == InfoKind::Plain || item->texts.size() < 2)
        return;
    const QString path = ToQString(item->texts.back());
    const QFileInfo info(path);
    // The file may be gone since the dialog opened, and the row of the output file may be empty.
    // Both are reported instead of being handed to the file manager.
    if (path.isEmpty() || !info.exists()) {
        MessageBox(9340, MessageIcon::Error, MessageButtons::Ok, {path});
        return;
    }
    // The file manager opens the folder; a file is shown by its folder.
    const QString folder = item->kind == InfoKind::Folder ? info.absoluteFilePath() : info.absolutePath();
    Services().openUrl(QUrl::fromLocalFile(folder));
}

// Writes all categories as they were gathered when the dialog opened, while the heading has the
// date and time of saving. Returns false after telling the user of a failure.
bool CExtendedInfoDlg::SaveTo(const QString& path)
{
    const std::u16string dateFormat = GetUserDateFormat();
    const std::u16string timeFormat = GetUserTimeFormat();
    // The order matters, as these fill the numbered inserts of the heading: program name, date,
    // time.
    const QStringList arguments = {
        QCoreApplication::applicationName(),
        ToQString(FormatDate(GetToday(), dateFormat.empty() ? nullptr : dateFormat.c_str())),
        ToQString(qmt_date_time::TTime().Format(timeFormat.empty() ? nullptr : timeFormat.c_str()))};
    const std::u16string heading = FromQString(FormatResString(9470, arguments));
    const std::u16string extra =
        m_settings
            ? std::u16string(m_settings->GetSetting("ExtendedInfoDlgSaveExtraText", false)->GetString(u""))
            : std::u16string();
    const std::string bytes =
        qmt_unicode_lib::WideToUtf8(BuildInfoFileText(heading, m_categories, extra), false);
    // QSaveFile writes to a temporary file and replaces the target only in commit(). When a write
    // falls short, the function returns without a commit, and a file that was already there keeps
    // its old content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !file.commit()) {
        MessageBox(9480, MessageIcon::Error, MessageButtons::Ok, {path});
        if (auto* save = Control<QPushButton>(1147))
            save->setFocus();
        return false;
    }
    // Remembered only after a successful save, so a path that failed is not proposed next time.
    if (m_settings != nullptr)
        m_settings->SetString("ExtendedInfoDlgSaveLastPath", FromQString(path).c_str());
    return true;
}

// Proposes the last saved path, file name included, so saving again aims at the same file.
void CExtendedInfoDlg::OnSave()
{
    QString proposed =
        m_settings ? ToQString(std::u16string(
                         m_settings->GetSetting("ExtendedInfoDlgSaveLastPath", false)->GetString(u"")))
                   : QString();
    // On the first save a program named "My App" gets "MyApp-Info.txt" on the desktop. If there is
    // no desktop folder, the proposal stays empty.
    if (proposed.isEmpty()) {
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        if (!desktop.isEmpty())
            proposed = desktop + QLatin1Char('/') +
                       QCoreApplication::applicationName().remove(QLatin1Char(' ')) +
                       QStringLiteral("-Info.txt");
    }
    FileChooserRequest request;
    request.parent = this;
    request.title = LoadResString(9462);
    request.folder = proposed;
    request.filter = LoadResString(9461);
    request.save = true;
    request.defaultSuffix = LoadResString(9460);
    const QString path = ChooseFile(request);
    // An empty path means that the user cancelled.
    if (path.isEmpty())
        return;
    // The result is not needed here, because SaveTo has already shown any error.
    SaveTo(path);
}

// Qt ends a dialog through done() for accepting and rejecting alike, so size and category are
// stored however it is closed. The base class comes last, after the list has been read.
void CExtendedInfoDlg::done(int result)
{
    StoreSize(m_settings, "ExtendedInfoDlgLastSize");
    // The category is remembered unless the setting turns this off, as the fallback is true.
    if (m_settings != nullptr &&
        m_settings->GetSetting("ExtendedInfoDlgRememberLastCategory", false)->GetBool(true)) {
        auto* list = Control<QListWidget>(1023);
        if (list != nullptr && list->currentItem() != nullptr)
            m_settings->SetString("ExtendedInfoDlgSelectedCategory",
                                  FromQString(list->currentItem()->text()).c_str());
    }
    CResizeDialog::done(result);
}

// Marks the window size and the last save path as keys to be saved. Without settings it does
// nothing.
void MarkExtendedInfoDlgSettingsToSave(qmt_settings::ISettings* settings)
{
    if (settings == nullptr)
        return;
    settings->MarkKeyToSave("ExtendedInfoDlgLastSize");
    settings->MarkKeyToSave("ExtendedInfoDlgSaveLastPath");
}
