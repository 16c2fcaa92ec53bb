#pragma once
// CSimpleTaskDialog: one message with an OK button under the application's
// name, with links. The message is a text of the resource library, which
// may mark links as <a href="...">text</a>; its placeholders
// "{contact_url}" (string 152), "{homepage_url}" (string 150) and
// "{custom}" (the caller's text, usually the service's message) are filled
// in one pass. The caller's text is shown as plain text, never as markup.
// Only links whose address begins with "http:" or "https:" open.

#include <QDialog>
#include <QString>

class QLabel;

class CSimpleTaskDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Icon
    {
        None,
        Information,
        Warning,
        Error,
    };
    static constexpr int kHomepageStringId = 150;
    static constexpr int kContactStringId = 152;
    static constexpr int kAppNameStringId = 57344;

    CSimpleTaskDialog(const QString& message, const QString& custom, QWidget* parent = nullptr);

    void SetMainIcon(Icon icon);
    // The content as shown (rich text).
    QString GetContent() const;
    // Runs the dialog modally: IDOK, or IDCANCEL when it was closed.
    int DoModal();
    // A click on a link: opens http and https addresses through the
    // program's one link opener; the dialog stays open. True when opened.
    bool OnHyperlinkClick(const QString& address);

private:
    QLabel* m_icon;
    QLabel* m_content;
};
