#include "MessageBox.h"

#include "ResourceLibrary.h"

#include <QApplication>
#include <QMessageBox>

namespace qmt_platform {

namespace {

MessageBoxHook& Hook()
{
    static MessageBoxHook hook;
    return hook;
}

QString& Caption()
{
    static QString caption;
    return caption;
}

// The answer of a box closed without a button: cancel, or no when the box
// has no cancel button.
int ClosedAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return IDOK;
    case MessageButtons::YesNo:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

int Show(MessageBoxRequest request, QWidget* parent)
{
    request.caption = Caption().isEmpty() ? QGuiApplication::applicationDisplayName() : Caption();
    if (Hook())
        return Hook()(request);
    // Under the offscreen platform nobody can see or answer a box: waiting
    // for one would hang the program. It counts as closed.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return ClosedAnswer(request.buttons);
    QMessageBox box(parent);
    box.setWindowTitle(request.caption);
    // Texts are never read as markup: they carry file names, e-mail
    // addresses and the service's own texts.
    box.setTextFormat(Qt::PlainText);
    box.setText(request.text);
    switch (request.icon) {
    case MessageIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    struct Choice
    {
        QMessageBox::StandardButton button;
        int code;
    };
    std::vector<Choice> choices;
    switch (request.buttons) {
    case MessageButtons::Ok:
        choices = {{QMessageBox::Ok, IDOK}};
        break;
    case MessageButtons::OkCancel:
        choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MessageButtons::YesNo:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    case MessageButtons::YesNoCancel:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MessageButtons::RetryCancel:
        choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Choice& c : choices)
        buttons |= c.button;
    box.setStandardButtons(buttons);
    for (const Choice& c : choices) {
        if (c.code == request.defaultCode)
            box.setDefaultButton(c.button);
    }
    const int clicked = box.exec();
    for (const Choice& c : choices) {
        if (clicked == c.button)
            return c.code;
    }
    // Closed without a button: the last choice is cancel or no.
    return choices.back().code;
}

} // namespace

int MessageBoxById(int stringId, MessageIcon icon, MessageButtons buttons, QWidget* parent,
                   const QStringList& arguments)
{
    return Show({stringId, FormatResString(stringId, arguments), icon, buttons, {}}, parent);
}

bool AskYesNoDefaultNo(int stringId, QWidget* parent, const QStringList& arguments, MessageIcon icon)
{
    return Show({stringId, FormatResString(stringId, arguments), icon, MessageButtons::YesNo, {}, IDNO},
                parent) == IDYES;
}

int MessageBoxText(const QString& text, MessageIcon icon, MessageButtons buttons, QWidget* parent)
{
    return Show({0, text, icon, buttons, {}}, parent);
}

CScopedMessageBoxHook::CScopedMessageBoxHook(MessageBoxHook hook) : m_previous(std::move(Hook()))
{
    Hook() = std::move(hook);
}

CScopedMessageBoxHook::~CScopedMessageBoxHook()
{
    Hook() = std::move(m_previous);
}

void SetMessageBoxCaption(const QString& caption)
{
    Caption() = caption;
}

} // namespace qmt_platform
