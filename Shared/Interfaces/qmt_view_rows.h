#pragma once
// The row record of the views' row messages, as it crosses the boundary
// between the host and the views plug-in: 6125 asks the staff view for its
// current row, 6126 makes a row current there, 6134 and 6135 do the same in
// the upper pane's view. A group row has the group set; an employee row has
// the employee set, with the group it is listed under (or none). The
// pointers are the data module's and valid only during the message.

namespace qmt_data {
class IEmployee;
class IGroup;
} // namespace qmt_data

namespace qmt_app_api {

struct ViewRowRecord
{
    qmt_data::IGroup* group = nullptr;
    qmt_data::IEmployee* employee = nullptr;
    qmt_data::IGroup* rowGroup = nullptr;
};

} // namespace qmt_app_api
