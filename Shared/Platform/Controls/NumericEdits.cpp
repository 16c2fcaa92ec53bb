#include "NumericEdits.h"

#include "QtText.h"

#include <QToolButton>
#include <QVBoxLayout>

using qmt_platform::FromQString;
using qmt_platform::ToQString;

std::u16string CIntEdit::GetWindowText() const
{
    return FromQString(text());
}

void CIntEdit::SetWindowText(const std::u16string& text)
{
    setText(ToQString(text));
}

std::u16string CDoubleEdit::GetWindowText() const
{
    return FromQString(text());
}

void CDoubleEdit::SetWindowText(const std::u16string& text)
{
    setText(ToQString(text));
}

std::u16string CDurationEdit::GetWindowText() const
{
    return FromQString(text());
}

void CDurationEdit::SetWindowText(const std::u16string& text)
{
    setText(ToQString(text));
}

CCustomSpinButtonCtrl::CCustomSpinButtonCtrl(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* button : {m_up, m_down}) {
        button->setAutoRepeat(true);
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
    if (auto* edit = qobject_cast<CCustomEdit*>(m_buddy))
        edit->Step(-delta);
    return 1;
}
