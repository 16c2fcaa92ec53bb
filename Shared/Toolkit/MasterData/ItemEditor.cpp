/*
 * Holds the parts of the item dialogs that do not depend on the kind of item: naming a copy,
 * posting a change document and turning the result code into a dialog reaction. Saves and
 * deletions go through the same post. A duplicate result needs a second step, in which the user's
 * answer decides between staying and ending.
 */
#include "ItemEditor.h"

#include <RequestResults.h>
#include <qmt_rest_api.h>

namespace qmt_masterdata {

std::u16string CopyName(std::u16string_view name, std::u16string_view suffix, std::size_t maxLength)
{
    if (suffix.size() >= maxLength)
        return CutToLength(suffix, maxLength);
    // With a limit of 10 and a suffix of 7 units, 3 remain for the name. The check above keeps
    // this unsigned subtraction from wrapping round.
    return CutToLength(name, maxLength - suffix.size()) + std::u16string(suffix);
}

SaveReaction ReactToSaveResult(int result)
{
    switch (result) {
    case qmt_results::kSuccess:
        return {SaveOutcome::End, 1};
    case qmt_results::kDuplicate:
        return {SaveOutcome::AskConflict, 0};
    default: {
        const qmt_results::ResultRule rule = qmt_results::RuleForResult(result);
        // A rule without an end code leaves the dialog open.
        if (rule.dialogEndCode != 0)
            return {SaveOutcome::End, rule.dialogEndCode};
        return {SaveOutcome::StayOpen, 0};
    }
    }
}

SaveReaction ReactToConflictAnswer(bool goBack)
{
    return goBack ? SaveReaction{SaveOutcome::StayOpen, 0} : SaveReaction{SaveOutcome::End, kEndCodeDuplicateRefused};
}

int PostChanges(qmt_rest_api::IRestAPI* rest, const qmt_rest::CScheduleDataChanges& changes,
                std::u16string_view description)
{
    if (rest == nullptr)
        return qmt_results::kOtherFailure;
    std::u16string json;
    changes.ToJSON(json);
    // A string view need not end in a null character, so the text is copied before its pointer is
    // passed on.
    const std::u16string text(description);
    return rest->PostScheduleData(json.c_str(), text.c_str(), nullptr);
}

int PostDeletion(qmt_rest_api::IRestAPI* rest, qmt_data::IItem* item, std::u16string_view description)
{
    if (item == nullptr)
        return qmt_results::kOtherFailure;
    qmt_rest::CScheduleDataChanges changes(true);
    qmt_rest::CScheduleDataChanges::AddItem(changes.deleted, item);
    return PostChanges(rest, changes, description);
}

} // namespace qmt_masterdata
