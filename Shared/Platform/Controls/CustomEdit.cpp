#include "CustomEdit.h"

#include <QApplication>
#include <QKeyEvent>

bool CCustomEdit::IsValidChar(char16_t, int, Qt::KeyboardModifiers)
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
