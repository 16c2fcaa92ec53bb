#pragma once
// Every message box of the program goes through MessageBoxById: the text is
// a string id of the resource library (with %1-style arguments), the caption
// the application name. Tests install an answer hook instead of clicking.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace qmt_platform {

// End codes of dialogs and message boxes.
enum EndCode : int
{
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

enum class MessageIcon
{
    None,
    Information,
    Question,
    Warning,
    Error
};
enum class MessageButtons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    RetryCancel
};

struct MessageBoxRequest
{
    int stringId = 0; // 0 for a built-in text
    QString text;     // the formatted text
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    QString caption; // the box's title: the application name
    // The button that Enter presses (IDYES, IDNO, ...); 0 for the first one.
    // An unattended run never answers Yes for it.
    int defaultCode = 0;
};

// Answers a message box in place of the user; returns an end code.
using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;

// Shows the string's text formatted with the arguments; returns the button
// chosen (IDOK, IDYES, ...); closing the box counts as cancel (or no when the
// box has no cancel button). Under the offscreen platform (no user to
// answer) and without a hook no box is shown: it counts as closed. In an
// unattended run (UnattendedMessageBox.h) no box waits.
int MessageBoxById(int stringId, MessageIcon icon, MessageButtons buttons = MessageButtons::Ok,
                   QWidget* parent = nullptr, const QStringList& arguments = {});
// Questions with Yes and No are asked through AskQuestion (Questions.h),
// whose table gives each its icon and the answer Enter gives.
// The same for a text built into the program (the resource library may be
// missing).
int MessageBoxText(const QString& text, MessageIcon icon, MessageButtons buttons = MessageButtons::Ok,
                   QWidget* parent = nullptr);

// Shows a request as the functions above do (its caption is filled in);
// the end code.
int ShowMessageBox(MessageBoxRequest request, QWidget* parent);

// The box that shows a request on the screen, not yet shown: its buttons,
// icon and plain text, and the request's default button as the one Enter
// presses (the first button when the request names none).
std::unique_ptr<QMessageBox> MakeMessageBox(const MessageBoxRequest& request, QWidget* parent);

// Installs a hook for a scope; the previous one is restored after.
class CScopedMessageBoxHook
{
public:
    explicit CScopedMessageBoxHook(MessageBoxHook hook);
    ~CScopedMessageBoxHook();
    CScopedMessageBoxHook(const CScopedMessageBoxHook&) = delete;
    CScopedMessageBoxHook& operator=(const CScopedMessageBoxHook&) = delete;

private:
    MessageBoxHook m_previous;
};

// The caption of message boxes (the application name). Without one, the
// application's display name is used, which the host sets to the name in
// use; a plug-in's boxes therefore carry the host's application name.
void SetMessageBoxCaption(const QString& caption);

} // namespace qmt_platform
