#include "ImportBase.h"

#include <MessageBox.h>
#include <PluginApp.h>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <ScheduleDataChanges.h>
#include <Unicode.h>
#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <filesystem>
#include <qmt_app_api.h>
#include <qmt_rest_api.h>
#include <qmt_settings.h>
#include <system_error>
#include <utility>

namespace qmt_import {

ImportServices HostImportServices(qmt_app_api::CPluginApp& app)
{
    ImportServices services;
    qmt_app_api::CVM6AppAPI* api = app.GetApi();
    services.settings = app.GetSettings();
    services.events = api && api->GetAppEvents ? api->GetAppEvents() : nullptr;
    qmt_rest_api::IRestAPI* rest = api && api->GetRestAPI ? api->GetRestAPI() : nullptr;
    if (rest != nullptr) {
        services.post = [rest](const std::u16string& changes, const std::u16string& description) {
            return rest->PostScheduleData(changes.c_str(), description.c_str(), nullptr);
        };
    }
    // The delimited-text reader joins with the import pages; until then no
    // file can be read.
    services.readRows = [](const std::u16string&, char16_t, char16_t, std::vector<ImportRow>&) { return false; };
    return services;
}

std::size_t ParseIntegerList(std::vector<int>& list, const std::u16string& text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(u',', start);
        if (end == std::u16string::npos)
            end = text.size();
        std::size_t i = start;
        while (i < end && std::iswspace(static_cast<wint_t>(text[i])))
            ++i;
        bool negative = false;
        if (i < end && (text[i] == u'+' || text[i] == u'-'))
            negative = text[i++] == u'-';
        long long value = 0;
        for (; i < end && text[i] >= u'0' && text[i] <= u'9'; ++i)
            value = std::min<long long>(value * 10 + (text[i] - u'0'), 1LL << 31);
        list.push_back(static_cast<int>(std::clamp<long long>(negative ? -value : value, INT32_MIN, INT32_MAX)));
        start = end + 1;
    }
    return list.size();
}

CImportBase::CImportBase(bool automatic, ImportServices services)
    : m_automatic(automatic), m_services(std::move(services))
{
    LoadImportSettings();
}

void CImportBase::LoadImportSettings()
{
    qmt_settings::ISettings* settings = Settings();
    if (settings == nullptr)
        return;
    auto readBool = [settings](const char* key, bool defaultValue) {
        return settings->GetSetting(key, true)->GetBool(defaultValue);
    };
    auto readCharacter = [settings](const char* key, char16_t current) {
        const char16_t* value = settings->GetSetting(key, true)->GetString(u"");
        return value != nullptr && value[0] != 0 ? value[0] : current;
    };
    m_headerRow = readBool("ImportFileColumnHeader", false);
    m_delimiter = readCharacter("ImportFileDelimiter", m_delimiter);
    m_quotation = readCharacter("ImportFileQuotationCharacter", m_quotation);
    m_showErrors = readBool("ImportShowErrorMessages", true);
    m_showWarnings = readBool("ImportShowErrorMessages", m_showErrors);
    m_showSuccess = readBool("ImportShowSuccess", true);
    if (m_automatic) {
        m_showErrors = readBool("ImportAutoShowErrorMessages", m_showErrors);
        m_showWarnings = readBool("ImportAutoShowWarnings", m_showWarnings);
        m_showSuccess = readBool("ImportAutoShowSuccess", m_showSuccess);
    }
}

int CImportBase::AddColumn(int id, std::u16string caption, bool required)
{
    m_columns.push_back({id, std::move(caption), required});
    return static_cast<int>(m_columns.size()) - 1;
}

int CImportBase::AddColumn(int id, int captionStringId, bool required)
{
    return AddColumn(id, qmt_platform::FromQString(qmt_platform::LoadResString(captionStringId)), required);
}

void CImportBase::LoadMapping(const char* key)
{
    m_mapping.clear();
    if (Settings() != nullptr) {
        const char16_t* text = Settings()->GetSetting(key, true)->GetString(u"");
        ParseIntegerList(m_mapping, text ? text : u"");
    }
    m_mapping.resize(m_columns.size(), 0);
}

void CImportBase::ShowImportMessage(int stringId, const std::u16string& argument) const
{
    QStringList arguments;
    if (!argument.empty())
        arguments << qmt_platform::ToQString(argument);
    qmt_platform::MessageBoxById(stringId, qmt_platform::MessageIcon::Error, qmt_platform::MessageButtons::Ok,
                                 nullptr, arguments);
}

bool CImportBase::CheckFile()
{
    if (m_path.empty()) {
        if (m_showErrors)
            ShowImportMessage(ImportPathEmptyStringId, {});
        return false;
    }
    std::error_code error;
    const std::filesystem::path path(qmt_unicode_lib::WideToUtf8(m_path, false));
    if (std::filesystem::is_regular_file(path, error))
        return true;
    if (m_showErrors)
        ShowImportMessage(ImportFileNotFoundStringId, m_path);
    return false;
}

std::vector<std::pair<int, ImportRow>> CImportBase::ReadRows(bool& failed)
{
    failed = false;
    std::vector<ImportRow> rows;
    if (!m_services.readRows || !m_services.readRows(m_path, m_delimiter, m_quotation, rows)) {
        if (m_showErrors)
            ShowImportMessage(ImportFileUnreadableStringId, m_path);
        failed = true;
        return {};
    }
    std::vector<std::pair<int, ImportRow>> kept;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const ImportRow& row = rows[index];
        if ((index == 0 && m_headerRow) || row.empty() || (row.size() == 1 && row[0].empty()))
            continue;
        kept.emplace_back(static_cast<int>(index), row);
    }
    return kept;
}

std::u16string CImportBase::Cell(const ImportRow& row, std::size_t column) const
{
    const int field = column < m_mapping.size() ? m_mapping[column] : 0;
    return field > 0 && static_cast<std::size_t>(field) <= row.size() ? row[field - 1] : std::u16string();
}

int CImportBase::CheckImport(bool quiet)
{
    m_errors.clear();
    if (!HasImportRights()) {
        if (m_showErrors)
            ShowImportMessage(ImportNotAllowedStringId, {});
        return ImportNotAllowed;
    }
    if (!CheckFile())
        return ImportFileMissing;
    if (!PrepareImport(quiet))
        return ImportPrepareFailed;
    bool failed = false;
    const auto rows = ReadRows(failed);
    if (failed)
        return ImportFileMissing;
    for (const auto& [index, row] : rows) {
        for (std::size_t column = 0; column < m_columns.size(); ++column) {
            const std::u16string cell = Cell(row, column);
            if (m_columns[column].required && cell.empty())
                m_errors.push_back({index, m_columns[column].caption, cell, ImportCellRequiredStringId});
            else
                ValidateCell(m_columns[column], cell, index, m_errors);
        }
    }
    if (!FinishCheck(m_errors, quiet))
        return ImportCheckFailed;
    // The error list is shown by the import page's error dialog, which
    // reads GetErrors; the pass itself only reports the failure.
    return m_errors.empty() ? ImportSucceeded : ImportCheckFailed;
}

int CImportBase::RunImport(const std::u16string& description, int* requestResult)
{
    if (requestResult != nullptr)
        *requestResult = RequestNotSent;
    const int checked = CheckImport(true);
    if (checked != ImportSucceeded)
        return checked;
    bool failed = false;
    const auto rows = ReadRows(failed);
    if (failed)
        return ImportFileMissing;
    if (!m_services.post)
        return ImportPostFailed; // no REST client to post through: nothing was sent
    if (m_services.events)
        m_services.events->Fire(qmt_app_api::AppEventImportBegins, false);
    BeforeAddRows();
    qmt_rest::CScheduleDataChanges document(true);
    for (const auto& [index, row] : rows) {
        std::map<int, std::u16string> cells;
        for (std::size_t column = 0; column < m_columns.size(); ++column)
            cells[m_columns[column].id] = Cell(row, column);
        AddRow(document, cells);
    }
    std::u16string json;
    document.ToJSON(json);
    const int posted = m_services.post(json, description);
    if (requestResult != nullptr)
        *requestResult = posted;
    if (Settings() != nullptr)
        Settings()->SetBool("ImportLastResult", posted == 0);
    if (m_services.events)
        m_services.events->Fire(qmt_app_api::AppEventImportEnded, false);
    if (posted == 0 && m_showSuccess)
        qmt_platform::MessageBoxById(ImportSucceededStringId, qmt_platform::MessageIcon::Information,
                                     qmt_platform::MessageButtons::Ok, nullptr,
                                     {QString::number(rows.size())});
    return posted == 0 ? ImportSucceeded : ImportPostFailed;
}

} // namespace qmt_import
