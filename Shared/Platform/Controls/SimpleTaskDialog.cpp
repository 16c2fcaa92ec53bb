/*
 * Builds and runs a message dialog whose text may contain links. The constructor turns the message
 * into rich text, fills its placeholders and lays out the icon and text above an OK button. The
 * icon stays hidden until SetMainIcon picks one. A click on a link reaches OnHyperlinkClick
 * through the label's signal, where the address is tested before it goes to OpenLink.
 */
#include "SimpleTaskDialog.h"

#include "MessageBox.h"
#include "PlatformServices.h"
#include "QtText.h"
#include "ResourceLibrary.h"
#include "TaskDialogText.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The caller's text as plain text inside rich text: markup characters
// escaped, line breaks kept.
QString PlainToRich(const QString& text)
{
    // Escaping has to come before the line breaks are replaced; the other way round, the inserted
    // breaks would be escaped too and show up as text.
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// The resource text's own line breaks become breaks of the rich text.
QString ResourceToRich(const QString& text)
{
    QString rich = text;
    return rich.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

} // namespace

CSimpleTaskDialog::CSimpleTaskDialog(const QString& message, const QString& custom, QWidget* parent)
    : QDialog(parent), m_icon(new QLabel(this)), m_content(new QLabel(this))
{
    QString title = QApplication::applicationDisplayName();
    if (title.isEmpty())
        title = qmt_platform::LoadResString(kAppNameStringId);
    setWindowTitle(title);

    // The message keeps its markup so that its links work, while the inserted values are escaped
    // first and so cannot add markup of their own.
    const std::u16string content = qmt_toolkit::ReplacePlaceholders(
        qmt_platform::FromQString(ResourceToRich(message)),
        {{u"{contact_url}",
          qmt_platform::FromQString(qmt_platform::LoadResString(kContactStringId).toHtmlEscaped())},
         {u"{homepage_url}",
          qmt_platform::FromQString(qmt_platform::LoadResString(kHomepageStringId).toHtmlEscaped())},
         {u"{custom}", qmt_platform::FromQString(PlainToRich(custom)), !custom.isEmpty()}});
    m_content->setTextFormat(Qt::RichText);
    m_content->setText(qmt_platform::ToQString(content));
    m_content->setWordWrap(true);
    // With this on, QLabel would open links itself and not emit linkActivated, and the address
    // test in OnHyperlinkClick would be bypassed.
    m_content->setOpenExternalLinks(false);
    m_content->setTextInteractionFlags(Qt::TextBrowserInteraction);
    connect(m_content, &QLabel::linkActivated, this, [this](const QString& link) { OnHyperlinkClick(link); });
    m_icon->setVisible(false);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_content, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

void CSimpleTaskDialog::SetMainIcon(Icon icon)
{
    // Information is the starting value, so its case only breaks; None returns before a pixmap is
    // set.
    QStyle::StandardPixmap pixmap = QStyle::SP_MessageBoxInformation;
    switch (icon) {
    case Icon::None:
        m_icon->setVisible(false);
        return;
    case Icon::Information:
        break;
    case Icon::Warning:
        pixmap = QStyle::SP_MessageBoxWarning;
        break;
    case Icon::Error:
        pixmap = QStyle::SP_MessageBoxCritical;
        break;
    }
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    m_icon->setPixmap(style()->standardIcon(pixmap, nullptr, this).pixmap(size, size));
    m_icon->setVisible(true);
}

QString CSimpleTaskDialog::GetContent() const
{
    // This is the text after the placeholders were filled, not the message passed to the
    // constructor.
    return m_content->text();
}

int CSimpleTaskDialog::DoModal()
{
    // Escape and the window's close button reject the dialog, so both come back as IDCANCEL.
    return exec() == QDialog::Accepted ? qmt_platform::IDOK : qmt_platform::IDCANCEL;
}

bool CSimpleTaskDialog::OnHyperlinkClick(const QString& address)
{
    if (!qmt_toolkit::IsTaskDialogLink(qmt_platform::FromQString(address)))
        return false;
    return qmt_platform::OpenLink(address);
}
