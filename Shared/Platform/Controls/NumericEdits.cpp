/*
 * Stacks two arrow buttons without gaps and passes their clicks through OnDeltaPos to the buddy
 * edit.
 */
#include "NumericEdits.h"

#include <QToolButton>
#include <QVBoxLayout>

CCustomSpinButtonCtrl::CCustomSpinButtonCtrl(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* button : {m_up, m_down}) {
        button->setAutoRepeat(true);
        // The buttons take no focus, so a click leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        layout->addWidget(button);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, [this] { OnDeltaPos(-1); });
    connect(m_down, &QToolButton::clicked, this, [this] { OnDeltaPos(1); });
}

int CCustomSpinButtonCtrl::OnDeltaPos(int delta)
{
    // The cast gives null for an unset buddy as well as for another kind of widget. The up arrow's
    // -1 becomes Step(1).
    if (auto* edit = qobject_cast<CCustomEdit*>(m_buddy))
        edit->Step(-delta);
    return 1;
}
