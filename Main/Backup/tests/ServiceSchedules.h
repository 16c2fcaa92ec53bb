#pragma once
// Schedules on the test service for the backup tests.

#include <RestTestSupport.h>
#include <string>

namespace backup_test {

// Creates a schedule (with the service's sample data when asked: 20
// employees over a year), opens it in the rig's client and returns its api id.
std::u16string CreateAndOpenSchedule(qmt_rest::test::ClientRig& rig, const std::u16string& name,
                                     bool sampleData);

} // namespace backup_test
