/*
 * Looks up an import kind by name, runs it without a user and turns its two answers into one
 * outcome. The run result tells whether the change was posted at all, and the request result,
 * looked at only after that, tells what the service made of it. Each way out sets a log text, but
 * only the unknown name also asks for an error shown to the user.
 */
#include "AutoImport.h"

#include "PageHost.h"

#include <string>

namespace vm_filters {
namespace {

std::u16string Number(int value)
{
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

} // namespace

AutoImportOutcome RunAutoImport(std::u16string_view name,
                                const std::vector<qmt_app_api::DataImportRegistration*>& imports)
{
    AutoImportOutcome outcome;
    const std::u16string quoted = u"\"" + std::u16string(name) + u"\"";
    qmt_app_api::DataImportRegistration* found = nullptr;
    for (qmt_app_api::DataImportRegistration* record : imports) {
        if (record != nullptr && FixedText(record->name, std::size(record->name)) == name) {
            found = record;
            break;
        }
    }
    // A record without a run function is reported like an unknown name. The kind is still
    // UnknownName here, the default of the outcome.
    if (found == nullptr || found->run == nullptr) {
        outcome.logText = u"Unknown auto import name " + quoted + u".";
        outcome.showError = true;
        return outcome;
    }

    // Starts as "no answer", so that a run which posts but leaves the value alone cannot pass for
    // a success, which is 0.
    int requestResult = AutoImportOutcome::kNoRequestResult;
    outcome.runResult = found->run(&requestResult, true);
    if (outcome.runResult != 0 && outcome.runResult != 6) {
        outcome.kind = AutoImportOutcome::Kind::RunFailed;
        outcome.logText = u"Automatic import " + quoted + u" stopped with code " + Number(outcome.runResult) +
                          u"; nothing was posted.";
        return outcome;
    }
    // The kind has to be set along with requestResult before OutcomeUnknown() is asked below,
    // because that method tests both.
    outcome.kind = AutoImportOutcome::Kind::Posted;
    outcome.requestResult = requestResult;
    if (requestResult == 0)
        outcome.logText = u"Automatic import " + quoted + u" done.";
    else if (requestResult == AutoImportOutcome::kNoRequestResult)
        outcome.logText =
            u"Automatic import " + quoted + u" gave no answer of the service; it counts as failed.";
    else if (outcome.OutcomeUnknown())
        outcome.logText = u"Automatic import " + quoted +
                          u" sent its change, but the service did not answer in time: whether the change was "
                          u"stored is not known. Open the schedule to see whether it is there; the same job run "
                          u"again within 24 hours does not store it twice.";
    else
        outcome.logText = u"Automatic import " + quoted + u" was not taken: the service answered " +
                          Number(requestResult) + u".";
    return outcome;
}

} // namespace vm_filters
