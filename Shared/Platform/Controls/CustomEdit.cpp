#include "CustomEdit.h"

#include "ControlHelpers.h"
#include "Dialog.h"

#include <exception>

#include <QApplication>
#include <QKeyEvent>

bool CCustomEdit::IsValidChar(char16_t, int, Qt::KeyboardModifiers)
{
    return true;
}

void CCustomEdit::Step(std::int32_t) {}

bool CCustomEdit::Validate()
{
    return true;
}

void CCustomEdit::Beep()
{
    QApplication::beep();
}

void CCustomEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    // Only typed characters are tested: navigation, deletion and shortcuts
    // (Ctrl+C, Ctrl+V ...) carry no printable text.
    const bool typed = text.size() == 1 && text[0].isPrint() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    if (typed && !IsValidChar(char16_t(text[0].unicode()), event->count(), event->modifiers())) {
        Beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CCustomEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // An event handler: nothing may escape into Qt's event loop.
    try {
        Validate();
        qmt_controls::NotifyParent(this, CEN_VALIDATED);
    } catch (const std::exception& error) {
        CDialog::Log(QStringLiteral("custom edit validation failed: %1").arg(QString::fromUtf8(error.what())));
    }
}
