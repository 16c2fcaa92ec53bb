#pragma once
// Fills the open schedule of a client with a generated schedule through the
// client's own change documents.
//
// Only the data types that the data module reads today are posted
// (workplaces, groups, employees, memberships, employment periods): the
// others (shift types, absences, fixed shifts, ...) would fail the load of
// the schedule in the client until the data module reads them.

#include <RestAPI.h>

namespace qmt_rest::test {

// Posts the items in the service's id order (ids are given per type in the
// order of creation, from 1), so that the generator's references hold.
// Returns the first non-zero result of a post, or 0.
int PostGeneratedSchedule(CRestAPI& client, int employees, int days);

} // namespace qmt_rest::test
