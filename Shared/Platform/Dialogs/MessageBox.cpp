#include "MessageBox.h"
#include "UnattendedMessageBox.h"

#include "ResourceLibrary.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>
#include <vector>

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

int& UnattendedDepth()
{
    static int depth = 0;
    return depth;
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

struct Choice
{
    QMessageBox::StandardButton button;
    int code;
};

std::vector<Choice> Choices(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return {{QMessageBox::Ok, IDOK}};
    case MessageButtons::OkCancel:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MessageButtons::YesNo:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MessageButtons::YesNoCancel:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MessageButtons::RetryCancel:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    }
    return {{QMessageBox::Ok, IDOK}};
}

void Fill(QMessageBox& box, const MessageBoxRequest& request)
{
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
    QMessageBox::StandardButtons buttons;
    for (const Choice& c : Choices(request.buttons))
        buttons |= c.button;
    box.setStandardButtons(buttons);
    // Enter presses the button the request names, else the first. Named
    // always: left to itself the box takes the first button of the desktop's
    // order, which puts No before Yes on some desktops.
    const std::vector<Choice> choices = Choices(request.buttons);
    QMessageBox::StandardButton pressed = choices.front().button;
    for (const Choice& c : choices) {
        if (c.code == request.defaultCode)
            pressed = c.button;
    }
    box.setDefaultButton(pressed);
}

// Whether a box can be shown: under the offscreen platform nobody can see or
// answer one, and waiting for it would hang the program.
bool CanShowBoxes()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

// Shows the box and returns at once: the box stays until the user closes it
// or its parent goes. A hook sees it like any other box.
void ShowWithoutWaiting(const MessageBoxRequest& request, QWidget* parent)
{
    if (Hook()) {
        Hook()(request);
        return;
    }
    if (!CanShowBoxes())
        return;
    ShowWindowWithoutWaiting(MakeMessageBox(request, parent).release());
}

// The answer of an unattended run: the default button, else what closing
// the box gives (No or Cancel), so that a question never goes on with Yes
// that nobody chose, even one that takes Yes on Enter.
int UnattendedAnswer(const MessageBoxRequest& request)
{
    for (const Choice& c : Choices(request.buttons))
        if (c.code == request.defaultCode && c.code != IDYES)
            return c.code;
    return ClosedAnswer(request.buttons);
}

} // namespace

int ShowMessageBox(MessageBoxRequest request, QWidget* parent)
{
    request.caption = Caption().isEmpty() ? QGuiApplication::applicationDisplayName() : Caption();
    if (IsUnattendedRun()) {
        WriteToStandardError(request.text);
        const int answer = UnattendedAnswer(request);
        // Nobody answers the box: it only says its text.
        request.buttons = MessageButtons::Ok;
        request.defaultCode = 0;
        ShowWithoutWaiting(request, parent);
        return answer;
    }
    if (Hook())
        return Hook()(request);
    if (!CanShowBoxes())
        return ClosedAnswer(request.buttons);
    const std::unique_ptr<QMessageBox> box = MakeMessageBox(request, parent);
    const std::vector<Choice> choices = Choices(request.buttons);
    const int clicked = box->exec();
    for (const Choice& c : choices) {
        if (clicked == c.button)
            return c.code;
    }
    // Closed without a button: the last choice is cancel or no.
    return choices.back().code;
}

std::unique_ptr<QMessageBox> MakeMessageBox(const MessageBoxRequest& request, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    Fill(*box, request);
    return box;
}

int MessageBoxById(int stringId, MessageIcon icon, MessageButtons buttons, QWidget* parent,
                   const QStringList& arguments)
{
    return ShowMessageBox({stringId, FormatResString(stringId, arguments), icon, buttons, {}}, parent);
}

int MessageBoxText(const QString& text, MessageIcon icon, MessageButtons buttons, QWidget* parent)
{
    return ShowMessageBox({0, text, icon, buttons, {}}, parent);
}

CUnattendedRun::CUnattendedRun()
{
    ++UnattendedDepth();
}

CUnattendedRun::~CUnattendedRun()
{
    --UnattendedDepth();
}

bool IsUnattendedRun()
{
    return UnattendedDepth() > 0;
}

void ShowWindowWithoutWaiting(QWidget* window)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setAttribute(Qt::WA_QuitOnClose, false);
    window->setWindowModality(Qt::NonModal);
    // A window left open when the program ends goes before the program
    // unloads its plug-ins, whose code a plug-in's window may run.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    window->show();
}

void WriteToStandardError(const QString& text)
{
    QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (program.isEmpty())
        program = QCoreApplication::applicationName();
    QByteArray lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1); // a line break written CR LF
        // What a text carries from outside (a cell of a file read in another
        // encoding brings NULs) stays text in the job's log: every control
        // character is written as \xNN (\u00NN from 0x80).
        QString escaped;
        escaped.reserve(line.size());
        for (const QChar c : line) {
            if (c.category() != QChar::Other_Control)
                escaped += c;
            else if (c.unicode() < 0x80)
                escaped += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        }
        lines += (program + QStringLiteral(": ") + escaped).toUtf8() + '\n';
    }
    std::fwrite(lines.constData(), 1, static_cast<std::size_t>(lines.size()), stderr);
    std::fflush(stderr);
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
