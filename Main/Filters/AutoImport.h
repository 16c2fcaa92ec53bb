#pragma once
// The unattended import of a run, without windows: the import kind named by
// "ImportAutoName" is run once with automatic = true, and the outcome tells
// the main window what to log, what to show and whether the service's
// answer needs its handling. The import kind reads its file, checks it and
// posts its change itself; a run that fails posts nothing, so a bad file
// changes no data. Only a run that answers 0 (or 6) has posted, and only a
// request result of 0 means the service took the change; after result 9 the
// change left but no answer came, so that nobody knows whether it was taken.

#include <qmt_app_api_host.h>
#include <qmt_rest_api.h>
#include <string>
#include <string_view>
#include <vector>

namespace vm_filters {

struct AutoImportOutcome
{
    enum class Kind
    {
        UnknownName, // no import kind of that name (or none that can run)
        RunFailed,   // the import kind stopped before posting
        Posted,      // the change was posted; see requestResult
    };
    Kind kind = Kind::UnknownName;
    int runResult = 0;
    // The service's answer to the post; meaningful only for Posted. A run
    // that posted without writing it counts as a failure.
    int requestResult = kNoRequestResult;
    // The line for the program's log, with the reason of a failure.
    std::u16string logText;
    // The text is also shown to the user (error icon).
    bool showError = false;

    bool Succeeded() const { return kind == Kind::Posted && requestResult == 0; }
    // The change was sent and no answer came: it may be stored or not.
    bool OutcomeUnknown() const
    {
        return kind == Kind::Posted && requestResult == qmt_rest_api::RestOutcomeUnknown;
    }
    // The service's answer goes to the main window's handling of request
    // results (a lost login, a schedule to reopen, ...); a post without an
    // answer has none to hand on.
    bool HandsOnRequestResult() const { return kind == Kind::Posted && requestResult != kNoRequestResult; }

    static constexpr int kNoRequestResult = -1;
};

// Runs the first import kind whose name equals `name` exactly.
AutoImportOutcome RunAutoImport(std::u16string_view name,
                                const std::vector<qmt_app_api::DataImportRegistration*>& imports);

} // namespace vm_filters
