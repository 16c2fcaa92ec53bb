#pragma once
// For message-box hooks that answer as a user pressing Enter: the box's
// default button, or its first button when the box names none (that is the
// one the shown box makes the default).

#include "MessageBox.h"

namespace qmt_platform {

inline int EnterAnswer(const MessageBoxRequest& request)
{
    if (request.defaultCode != 0)
        return request.defaultCode;
    switch (request.buttons) {
    case MessageButtons::Ok:
    case MessageButtons::OkCancel:
        return IDOK;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return IDYES;
    case MessageButtons::RetryCancel:
        return IDRETRY;
    }
    return IDOK;
}

// In a table of answers: the answer that stands for pressing Enter.
inline constexpr int kPressEnter = -1;

// The answer, or the default button when the answer is kPressEnter.
inline int AnswerAs(int answer, const MessageBoxRequest& request)
{
    return answer == kPressEnter ? EnterAnswer(request) : answer;
}

} // namespace qmt_platform
