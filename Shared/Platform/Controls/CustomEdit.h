#pragma once
// CCustomEdit: the base of the application's custom edits (integer, decimal,
// date, time and duration edits). Every typed character is put to the
// edit's character test first: an accepted character is typed, a refused
// one beeps and is dropped. Pasted text and control keys are not filtered.
// When the edit loses the focus it validates itself (rewriting its text in
// canonical form) and then tells its parent dialog with CEN_VALIDATED.

#include <QLineEdit>
#include <cstdint>

// The notification of a custom edit that validated itself on losing the focus.
inline constexpr int CEN_VALIDATED = 0x590;

class CCustomEdit : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    // Moves the value by count steps; the spin button calls it. The base
    // has no value and does nothing.
    virtual void Step(std::int32_t count);
    // Rewrites the text in canonical form; false when the value had to
    // change. The base has nothing to check and answers true.
    virtual bool Validate();

protected:
    // Whether the character may be typed; the repeat count and the key's
    // modifiers as the key event gives them. The base accepts everything.
    virtual bool IsValidChar(char16_t character, int repeatCount, Qt::KeyboardModifiers modifiers);
    // The sound of a refused character.
    virtual void Beep();

    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
