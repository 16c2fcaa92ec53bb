#include "CustomEdit.h"

#include "ControlHelpers.h"
#include "Dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <exception>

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
    // (Ctrl+C, Ctrl+V ...) carry no printable text. A key may type several
    // characters (a dead key before one it does not combine with) or one
    // outside the basic plane as a surrogate pair: each of them is tested,
    // as each would be typed.
    const bool command = (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
    const bool typed =
        !command && !text.isEmpty() && std::none_of(text.begin(), text.end(), [](QChar character) {
            return character.category() == QChar::Other_Control;
        });
    if (typed && std::any_of(text.begin(), text.end(), [&](QChar character) {
            return !IsValidChar(char16_t(character.unicode()), event->count(), event->modifiers());
        })) {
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
