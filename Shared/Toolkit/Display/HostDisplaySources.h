#pragma once
// The display preferences' sources of a process that reaches the
// configuration and the REST client through the host. The host and every
// plug-in install these (each holds its own copy of the display helpers),
// so that all of them show dates, times and numbers alike.

#include "UserFormats.h"

#include <functional>
#include <optional>

namespace qmt_rest_api {
class IApiUser;
}

namespace qmt_toolkit {

// The display fields of a user of the REST client (empty fields keep the
// defaults); nothing for no user.
std::optional<UserProfileFormats> ProfileFormatsOf(qmt_rest_api::IApiUser* user);

// The store, and the profile of whoever the REST client has logged in at the
// moment of asking (loggedInUser gives null for nobody).
DisplaySources HostDisplaySources(qmt_settings::ISettings* settings,
                                  std::function<qmt_rest_api::IApiUser*()> loggedInUser);

} // namespace qmt_toolkit
