#pragma once
// The rules of the change-log dialog, apart from its widgets: which tables
// it shows and by which names, the order of the records, the paging, the
// time cell and the readable description of a logged item.

#include <DayNumber.h>
#include <StringFormatter.h>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qmt_data {
class IData;
class IItem;
} // namespace qmt_data
namespace qmt_json {
class CJSONObject;
}
namespace qmt_rest_api {
class IApiScheduleChangeLogRecord;
class IApiScheduleCollaborator;
} // namespace qmt_rest_api

namespace qmt_account {

// The string id of the item kind's name of a table ("data_employee" 1303);
// 0 for a table whose records are not shown.
int ChangeLogTableStringId(std::u16string_view table);
// "create" 11020, "update" 11021, "delete" 11022, "undelete" 11023; 0 for
// any other text (an empty cell).
int ChangeLogOperationStringId(std::u16string_view operation);

// A loaded record with its sort key taken once.
struct ChangeLogEntry
{
    std::u16string createdAt;
    std::int32_t id = -1;
    qmt_rest_api::IApiScheduleChangeLogRecord* record = nullptr;
};
ChangeLogEntry MakeChangeLogEntry(qmt_rest_api::IApiScheduleChangeLogRecord* record);
// Newest first: the greater creation-time text (by character codes), then
// the greater id.
bool ChangeLogEntryBefore(const ChangeLogEntry& a, const ChangeLogEntry& b);

// Where the dialog stands in the log.
struct ChangeLogPaging
{
    std::int32_t pageSize = 100;
    std::int32_t offset = -1; // -1 until a page was loaded
    std::int32_t total = -1;  // -1 while the service gave none
    std::size_t loaded = 0;   // records loaded so far

    bool CanGoBack() const { return offset > 0; }
    bool CanGoForward() const;
    std::int32_t PreviousOffset() const;
    // The offset of the next page, and whether it must be asked for (it is
    // past the loaded records); records once loaded are never asked again.
    struct Step
    {
        std::int32_t offset = 0;
        bool load = false;
    };
    Step NextPage() const;
};

// The shown range [first, last) of the loaded records.
std::pair<std::size_t, std::size_t> ChangeLogPageRange(const ChangeLogPaging& paging);

// The time cell: the first 16 characters ("YYYY-MM-DD HH:MM") read as UTC,
// shown in local time, or in UTC with the suffix; empty when they do not
// read as a date and time.
std::u16string ChangeLogTimeText(std::u16string_view createdAt, std::u16string_view dateFormat,
                                 std::u16string_view timeFormat, bool utc, std::u16string_view utcSuffix);

// The readable description of a record: the date of the item and the names
// of the items it refers to, looked up by id in the open schedule.
class CChangeLogDescriber
{
public:
    // `text` gives the texts of string ids (labels and the missing-item text).
    CChangeLogDescriber(qmt_data::IData* data,
                        const std::vector<qmt_rest_api::IApiScheduleCollaborator*>& collaborators,
                        std::u16string_view employeeFormat, std::u16string dateFormat,
                        std::function<std::u16string(int)> text);

    std::u16string Describe(qmt_rest_api::IApiScheduleChangeLogRecord& record) const;
    // The collaborator's e-mail address; empty when no record has the id.
    std::u16string CollaboratorEmail(std::int32_t collaboratorId) const;

    // The item's current state in the open schedule; null when it is not
    // there. `details` (the logged JSON object, may be null) names the owner,
    // so that the look-up goes through the owner's index.
    static qmt_data::IItem* FindCurrentItem(qmt_data::IData* data, std::u16string_view table, std::int32_t id,
                                            const qmt_json::CJSONObject* details);

private:
    std::u16string DescribeObject(std::u16string_view table, std::int32_t recordId,
                                  const qmt_json::CJSONObject& object, qmt_data::IItem* current) const;
    std::u16string Label(int id) const;

    qmt_data::IData* m_data;
    std::unordered_map<std::int32_t, std::u16string> m_emails;
    stk::CStringFormatter m_employeeFormat;
    std::u16string m_dateFormat;
    std::function<std::u16string(int)> m_text;
    mutable std::unordered_map<int, std::u16string> m_labels;
};

} // namespace qmt_account
