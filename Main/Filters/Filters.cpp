/*
 * Rebuilds the saved-filter list from the user settings of the current data object and keeps the
 * two working filters in step with the data events. Lookups by id and by name both go through
 * GetFilters, so each call parses the settings again and hands the caller one object out of a list
 * that is then dropped. Events come in through static thunks that carry the store as their user
 * pointer. The service callbacks may be empty, and the small wrappers near the end decide what
 * happens then.
 */
#include "Filters.h"

#include <qmt_app_api.h>
#include <qmt_data.h>
#include <Uuid.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vm_filters {

std::string CreateSavedFilterKey()
{
    // The key is never refused: a failed UUID gives the nil UUID's digits, so
    // the filter is still saved and listed (only not unique among keys).
    const std::string uuid = qmt_uuid::NewUuid();
    std::string key = SavedFilterKeyPrefix;
    for (char c : uuid.empty() ? std::string(32, '0') : uuid) {
        // Dropping the four hyphens of a 36-character UUID text leaves the 32 digits. The cast
        // through unsigned char keeps toupper defined where char is signed.
        if (c != '-')
            key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return key;
}

// Both filters receive a reference to a store still being built. m_services and m_events are
// declared before them and so are already set at that point; keep that member order.
CFilters::CFilters(FilterServices services, qmt_app_api::IAppEvents* events)
    : m_services(std::move(services)), m_events(events), m_active(std::make_unique<CFilter>(*this, true)),
      m_reports(std::make_unique<CFilter>(*this, true))
{
    if (m_events != nullptr) {
        m_events->Subscribe(qmt_app_api::AppEventDataCleared, &CFilters::DataClearedThunk, this,
                            qmt_app_api::AppEventPrioritySavedFilters);
        m_events->Subscribe(qmt_app_api::AppEventDataUpdated, &CFilters::DataUpdatedThunk, this,
                            qmt_app_api::AppEventPrioritySavedFilters);
    }
}

CFilters::~CFilters()
{
    // The event source is held as a raw pointer and used here, so it must outlive the store.
    if (m_events != nullptr) {
        m_events->Unsubscribe(qmt_app_api::AppEventDataCleared, &CFilters::DataClearedThunk);
        m_events->Unsubscribe(qmt_app_api::AppEventDataUpdated, &CFilters::DataUpdatedThunk);
    }
}

void CFilters::DataClearedThunk(void* user)
{
    static_cast<CFilters*>(user)->OnDataCleared();
}

void CFilters::DataUpdatedThunk(void* user)
{
    static_cast<CFilters*>(user)->OnDataUpdated();
}

void CFilters::OnDataCleared()
{
    m_active->Reset();
    m_reports->Reset();
}

void CFilters::OnDataUpdated()
{
    m_active->Refresh();
    m_reports->Refresh();
}

std::unique_ptr<CFilter> CFilters::CreateFilter()
{
    return std::make_unique<CFilter>(*this);
}

// The list is empty without a data object, without user settings or without a login; a
// collaborator id of 0 still counts as logged in.
std::vector<std::unique_ptr<CFilter>> CFilters::GetFilters()
{
    std::vector<std::unique_ptr<CFilter>> filters;
    qmt_data::IData* data = Data();
    qmt_data::IUserSettings* settings = data != nullptr ? data->GetUserSettings() : nullptr;
    if (settings == nullptr)
        return filters;
    const std::int32_t collaborator = data->GetCurrentCollaboratorID();
    if (collaborator < 0)
        return filters; // nobody is logged in to this schedule
    const std::int32_t count = settings->GetCountWithKeyPrefix(SavedFilterKeyPrefix, collaborator);
    if (count <= 0)
        return filters;
    std::vector<qmt_data::IUserSetting*> items(static_cast<std::size_t>(count));
    const std::int32_t got = settings->GetItemsWithKeyPrefix(items.data(), SavedFilterKeyPrefix, collaborator);
    // The fill may answer another number than the count did. With a count of 5, a result of 3
    // keeps three items, -1 keeps none and 9 keeps five.
    items.resize(static_cast<std::size_t>(std::clamp(got, 0, count)));
    for (qmt_data::IUserSetting* setting : items) {
        if (setting == nullptr)
            continue;
        const char* key = setting->GetKey();
        const char16_t* value = setting->GetValue();
        std::unique_ptr<CFilter> filter = CreateFilter();
        if (!filter->FromJSON(value != nullptr ? std::u16string_view(value) : std::u16string_view(),
                              key != nullptr ? key : ""))
            continue;
        filter->SetSavedAs(setting->GetID(), key != nullptr ? key : "");
        filters.push_back(std::move(filter));
    }
    return filters;
}

std::unique_ptr<CFilter> CFilters::FindByID(std::int32_t id)
{
    if (id <= 0)
        return nullptr;
    // The temporary list lives until the loop ends. The match is moved out of it and the remaining
    // filters are freed on return.
    for (std::unique_ptr<CFilter>& filter : GetFilters())
        if (filter->GetID() == id)
            return std::move(filter);
    return nullptr;
}

std::unique_ptr<CFilter> CFilters::FindByName(std::u16string_view name)
{
    for (std::unique_ptr<CFilter>& filter : GetFilters())
        if (filter->GetName() == name)
            return std::move(filter);
    return nullptr;
}

qmt_data::IData* CFilters::Data() const
{
    return m_services.data ? m_services.data() : nullptr;
}

// Without a text service the id itself is shown: 9600 gives "#9600".
std::u16string CFilters::Text(int id) const
{
    if (m_services.text)
        return m_services.text(id);
    const std::string digits = "#" + std::to_string(id);
    return std::u16string(digits.begin(), digits.end());
}

void CFilters::Log(std::u16string_view line) const
{
    if (m_services.log)
        m_services.log(line);
}

std::string CFilters::NewKey() const
{
    return m_services.newKey ? m_services.newKey() : CreateSavedFilterKey();
}

} // namespace vm_filters
