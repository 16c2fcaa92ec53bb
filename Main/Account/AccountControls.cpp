/*
 * Adds behaviour to dialog controls and to REST error reporting for the account dialogs. The
 * password toggle and the length limit work through handlers attached once to the controls, and
 * the limit keeps its state in a property on the edit itself. DDX_LimitedText writes that same
 * property when it loads text, so it belongs with edits prepared by LimitTypedLength.
 */
#include "AccountControls.h"

#include <Dialog.h>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QtText.h>
#include <ResourceImages.h>
#include <ResourceLibrary.h>
#include <algorithm>
#include <cstdint>

using namespace qmt_platform;

namespace qmt_account {

namespace {

constexpr int ShowPasswordTipStringId = 3000;
constexpr int ShowPasswordStringId = 3001;
constexpr int HidePasswordStringId = 3002;
// The button's image while the password is hidden and while it shows.
constexpr int PasswordHiddenIconId = 328;
constexpr int PasswordShownIconId = 327;
// The last text of a limited edit that passed the limit.
constexpr const char* kAcceptedText = "vmAcceptedText";

} // namespace

void SetUpPasswordField(CDialog& dialog, int editId, int buttonId)
{
    auto* edit = dialog.Control<QLineEdit>(editId);
    auto* button = dialog.Control<QPushButton>(buttonId);
    if (edit != nullptr)
        edit->setEchoMode(QLineEdit::Password);
    // A dialog without the button still gets a masked edit, because the echo mode is set before
    // this return.
    if (button == nullptr)
        return;
    const QIcon hiddenIcon = LoadResIcon(PasswordHiddenIconId);
    const QIcon shownIcon = LoadResIcon(PasswordShownIconId);
    // The images, or the words when the library has no images.
    auto show = [button, hiddenIcon, shownIcon](bool passwordHidden) {
        const QIcon& icon = passwordHidden ? hiddenIcon : shownIcon;
        button->setIcon(icon);
        button->setText(icon.isNull() ? LoadResString(passwordHidden ? ShowPasswordStringId : HidePasswordStringId)
                                      : QString());
    };
    show(true);
    button->setToolTip(LoadResString(ShowPasswordTipStringId));
    button->setAutoDefault(false);
    // The handler holds the edit through a QPointer, which turns null when the widget is
    // destroyed, so a late click does nothing.
    dialog.OnCommand(buttonId, BN_CLICKED, [edit = QPointer<QLineEdit>(edit), show] {
        if (edit == nullptr)
            return;
        const bool hidden = edit->echoMode() == QLineEdit::Password;
        edit->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
        // The flag was read before the switch: a masked edit has hidden true, becomes Normal, and
        // show(false) then picks the shown image.
        show(!hidden);
    });
}

void WipeSecret(std::u16string& text)
{
    std::fill(text.begin(), text.end(), u'\0');
    text.clear();
}

void LimitTypedLength(CDialog& dialog, int editId, int maxChars)
{
    auto* edit = dialog.Control<QPlainTextEdit>(editId);
    if (edit == nullptr)
        return;
    edit->setProperty(kAcceptedText, edit->toPlainText());
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maxChars] {
        const QString text = edit->toPlainText();
        const QString accepted = edit->property(kAcceptedText).toString();
        // Text over the limit is refused only if it also grew. With a limit of 100 and 120
        // characters loaded, deleting down to 119 is accepted, but typing back to 120 is undone.
        if (text.size() > maxChars && text.size() > accepted.size()) {
            // Blocks the edit's signals so that restoring the text does not run this handler
            // again.
            const QSignalBlocker block(edit);
            // Read before setPlainText, which moves the cursor to the start, and capped so it
            // stays within the shorter restored text.
            const int position = int(std::min<qsizetype>(accepted.size(), edit->textCursor().position()));
            edit->setPlainText(accepted);
            QTextCursor cursor = edit->textCursor();
            cursor.setPosition(position);
            edit->setTextCursor(cursor);
            return;
        }
        edit->setProperty(kAcceptedText, text);
    });
}

void DDX_LimitedText(CDataExchange& dx, int editId, std::u16string& value)
{
    auto* edit = dx.Dialog().Control<QPlainTextEdit>(editId);
    if (edit == nullptr || dx.IsSaving()) {
        DDX_Text(dx, editId, value);
        return;
    }
    const QString text = ToQString(value);
    // Set before the text, because setPlainText triggers the limit handler. The handler then sees
    // no growth and lets a loaded text above the limit stand.
    edit->setProperty(kAcceptedText, text);
    edit->setPlainText(text);
}

CScopedRequestErrorHook::CScopedRequestErrorHook(qmt_rest::CRestAPI& rest, qmt_rest::RequestErrorHandler handler,
                                                 const void* context)
    : m_rest(rest)
{
    // The handler gets the context as an integer and has to cast it back; the pointed-to object
    // must outlive this hook.
    m_rest.requestErrorHandler = handler;
    m_rest.requestErrorContext = reinterpret_cast<std::uintptr_t>(context);
}

CScopedRequestErrorHook::~CScopedRequestErrorHook()
{
    // Clears the handler instead of putting an earlier one back, so hooks on one CRestAPI should
    // not be nested.
    m_rest.requestErrorHandler = nullptr;
    m_rest.requestErrorContext = 0;
}

std::u16string ServiceErrorCode(const CRequestError* error)
{
    // Other kinds of error yield an empty string, as does a null one, so callers can compare codes
    // without checking first.
    if (error == nullptr || error->kind != RequestErrorService)
        return {};
    return error->serviceCode;
}

} // namespace qmt_account
