#pragma once
// CCustomEdit: the base of the application's custom edits (integer, decimal,
// date, time and duration edits). Every typed character is put to the
// edit's character test first: an accepted character is typed, a refused
// one beeps and is dropped. Pasted text and control keys are not filtered.

#include <QLineEdit>

class CCustomEdit : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    // Whether the character may be typed; the repeat count and the key's
    // modifiers as the key event gives them. The base accepts everything.
    virtual bool IsValidChar(char16_t character, int repeatCount, Qt::KeyboardModifiers modifiers);
    // The sound of a refused character.
    virtual void Beep();

    void keyPressEvent(QKeyEvent* event) override;
};
