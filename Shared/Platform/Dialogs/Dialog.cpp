#include "Dialog.h"

#include "DialogUnits.h"
#include "ResourceLibrary.h"
#include "ScreenFit.h"

#include <QAbstractButton>
#include <QAction>
#include <QBoxLayout>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTextEdit>
#include <QUiLoader>
#include <QVBoxLayout>
#include <QtText.h>
#include <algorithm>
#include <cstdio>
#include <exception>

using namespace qmt_platform;

namespace {

std::function<void(const QString&)>& Sink()
{
    static std::function<void(const QString&)> sink;
    return sink;
}

CModalScript*& ActiveScript()
{
    static CModalScript* script = nullptr;
    return script;
}

// The control id of an object named "id<number>", else 0.
int ControlIdOf(const QObject* object)
{
    const QString name = object->objectName();
    if (!name.startsWith(QLatin1String("id")))
        return 0;
    bool ok = false;
    const int id = name.mid(2).toInt(&ok);
    return ok ? id : 0;
}

// Whether the layout item holds the button that confirms or cancels the
// dialog: the row (or column) of the buttons that end it.
bool HoldsEndButton(QLayoutItem* item)
{
    if (item == nullptr)
        return false;
    const auto ends = [](const QObject* control) {
        const int id = ControlIdOf(control);
        return id == IDOK || id == IDCANCEL;
    };
    if (QWidget* widget = item->widget()) {
        if (ends(widget))
            return true;
        const QList<QAbstractButton*> buttons = widget->findChildren<QAbstractButton*>();
        return std::any_of(buttons.begin(), buttons.end(), ends);
    }
    if (QLayout* layout = item->layout())
        for (int i = 0; i < layout->count(); ++i)
            if (HoldsEndButton(layout->itemAt(i)))
                return true;
    return false;
}

// Whether the outer layout's items before `first` and from `end` on (the
// rows of buttons) fit the room with its margins, and leave some of it to
// the controls that scroll: a row of buttons wider than the room scrolls with
// them rather than being squeezed.
bool KeptRowsFit(const QBoxLayout& outer, int first, int end, const QSize& room)
{
    const bool vertical = outer.direction() == QBoxLayout::TopToBottom || outer.direction() == QBoxLayout::BottomToTop;
    const QMargins margins = outer.contentsMargins();
    int along = vertical ? margins.top() + margins.bottom() : margins.left() + margins.right();
    int across = 0;
    for (int i = 0; i < outer.count(); ++i) {
        if (i >= first && i < end)
            continue;
        const QSize needed = outer.itemAt(i)->minimumSize();
        along += (vertical ? needed.height() : needed.width()) + std::max(outer.spacing(), 0);
        across = std::max(across, vertical ? needed.width() : needed.height());
    }
    across += vertical ? margins.left() + margins.right() : margins.top() + margins.bottom();
    return vertical ? across <= room.width() && along < room.height() / 2
                    : across <= room.height() && along < room.width() / 2;
}

// Moves the items [first, end) of the outer layout into a widget of their
// own, laid out as they were.
QWidget* TakeItemsIntoWidget(QBoxLayout& outer, int first, int end)
{
    auto* controls = new QWidget;
    auto* inner = new QBoxLayout(outer.direction(), controls);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(outer.spacing());
    for (int n = end - first; n > 0; --n) {
        const int stretch = outer.stretch(first);
        QLayoutItem* item = outer.takeAt(first);
        if (QWidget* widget = item->widget()) {
            inner->addWidget(widget, stretch, item->alignment());
            delete item;
        } else if (QLayout* layout = item->layout()) {
            inner->addLayout(layout, stretch);
        } else {
            inner->addItem(item);
            inner->setStretch(inner->count() - 1, stretch);
        }
    }
    return controls;
}

std::map<QString, qmt_platform::ControlFactory>& ControlClasses()
{
    static std::map<QString, qmt_platform::ControlFactory> classes;
    return classes;
}

// The template loader that also makes the registered control classes.
class CTemplateLoader : public QUiLoader
{
public:
    using QUiLoader::QUiLoader;
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override
    {
        const auto found = ControlClasses().find(className);
        if (found == ControlClasses().end())
            return QUiLoader::createWidget(className, parent, name);
        QWidget* widget = found->second(parent);
        if (widget != nullptr)
            widget->setObjectName(name);
        return widget;
    }
};

// Keeps a dialog on its screen when it is shown: never larger than the
// screen's available area (without the panels), and moved inside it. A
// dialog whose controls need more room than that scrolls them. The window
// system tells the dialog's own frame only once it is on the screen: the
// first time it is known the dialog is fitted again with it (the frame it
// borrowed before may be thinner).
class CScreenFit final : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<CDialog*>(watched);
        if (dialog == nullptr || !dialog->isWindow())
            return false;
        switch (event->type()) {
        case QEvent::Show:
            FitToScreen(*dialog);
            m_ownFrameFitted = HasOwnFrame(*dialog);
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (!m_ownFrameFitted && dialog->isVisible() && HasOwnFrame(*dialog)) {
                m_ownFrameFitted = true;
                FitToScreen(*dialog);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    static void FitToScreen(CDialog& dialog)
    {
        const QScreen* display = dialog.screen();
        if (display == nullptr)
            return;
        const QMargins frame = WindowDecoration(dialog);
        const QRect area = display->availableGeometry();
        dialog.FitContentInto(area.size().shrunkBy(frame));
        const FittedWindow fitted =
            FitFrameInto(area, dialog.pos(), dialog.size(), dialog.minimumSize(), frame);
        if (fitted.size != dialog.size())
            dialog.resize(fitted.size);
        if (fitted.framePos != dialog.pos())
            dialog.move(fitted.framePos);
    }

    bool m_ownFrameFitted = true;
};

// Runs a handler at the boundary to Qt: nothing may escape into the event loop.
template <typename Function> bool Guarded(const char* where, Function&& function)
{
    try {
        function();
        return true;
    } catch (const std::exception& e) {
        CDialog::Log(QStringLiteral("%1 failed: %2").arg(QLatin1String(where), QString::fromUtf8(e.what())));
    } catch (...) {
        CDialog::Log(QStringLiteral("%1 failed with an unknown exception").arg(QLatin1String(where)));
    }
    return false;
}

} // namespace

void CDataExchange::Fail(int controlId)
{
    if (m_failedControl == 0)
        m_failedControl = controlId;
}

void DDX_Text(CDataExchange& dx, int controlId, QString& value)
{
    QWidget* control = dx.Dialog().GetDlgItem(controlId);
    if (control == nullptr) {
        CDialog::Log(QStringLiteral("Dialog %1 has no text control %2")
                         .arg(dx.Dialog().GetTemplateId())
                         .arg(controlId));
        return;
    }
    const bool save = dx.IsSaving();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        save ? void(value = edit->text()) : edit->setText(value);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        save ? void(value = plain->toPlainText()) : plain->setPlainText(value);
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        save ? void(value = rich->toPlainText()) : rich->setPlainText(value);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        save ? void(value = combo->currentText()) : combo->setCurrentText(value);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        save ? void(value = label->text()) : label->setText(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        save ? void(value = button->text()) : button->setText(value);
    } else {
        CDialog::Log(QStringLiteral("Control %1 holds no text").arg(controlId));
    }
}

void DDX_Text(CDataExchange& dx, int controlId, std::u16string& value)
{
    QString text = ToQString(value);
    DDX_Text(dx, controlId, text);
    if (dx.IsSaving())
        value = FromQString(text);
}

void DDX_Check(CDataExchange& dx, int controlId, int& value)
{
    auto* box = dx.Dialog().Control<QCheckBox>(controlId);
    if (box == nullptr) {
        CDialog::Log(
            QStringLiteral("Dialog %1 has no check box %2").arg(dx.Dialog().GetTemplateId()).arg(controlId));
        return;
    }
    if (dx.IsSaving()) {
        value = box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
    } else {
        if (value == 2)
            box->setTristate(true);
        box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    }
}

void DDX_Check(CDataExchange& dx, int controlId, bool& value)
{
    int state = value ? 1 : 0;
    DDX_Check(dx, controlId, state);
    if (dx.IsSaving())
        value = state == 1;
}

void DDX_Radio(CDataExchange& dx, int firstId, int& value)
{
    // The group runs over consecutive ids and ends at the first id that is
    // no radio button of the same group: Qt groups radio buttons by their
    // parent (or by a button group), so a neighbour in another box with the
    // next id belongs to another group.
    std::vector<QRadioButton*> group;
    for (int id = firstId;; ++id) {
        auto* radio = dx.Dialog().Control<QRadioButton>(id);
        if (radio == nullptr)
            break;
        if (!group.empty() && (radio->parentWidget() != group.front()->parentWidget() ||
                               radio->group() != group.front()->group()))
            break;
        group.push_back(radio);
    }
    if (group.empty()) {
        CDialog::Log(
            QStringLiteral("Dialog %1 has no radio button %2").arg(dx.Dialog().GetTemplateId()).arg(firstId));
        return;
    }
    if (dx.IsSaving()) {
        value = -1;
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (group[i]->isChecked()) {
                value = static_cast<int>(i);
                break;
            }
        }
        return;
    }
    for (std::size_t i = 0; i < group.size(); ++i) {
        // Auto-exclusive buttons refuse to uncheck themselves one by one.
        group[i]->setAutoExclusive(false);
        group[i]->setChecked(static_cast<int>(i) == value);
        group[i]->setAutoExclusive(true);
    }
}

void DDX_CBIndex(CDataExchange& dx, int controlId, int& value)
{
    auto* combo = dx.Dialog().Control<QComboBox>(controlId);
    if (combo == nullptr) {
        CDialog::Log(
            QStringLiteral("Dialog %1 has no combo box %2").arg(dx.Dialog().GetTemplateId()).arg(controlId));
        return;
    }
    if (dx.IsSaving())
        value = combo->currentIndex();
    else
        combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
}

void DDV_MaxChars(CDataExchange& dx, int controlId, int maxChars)
{
    QWidget* control = dx.Dialog().GetDlgItem(controlId);
    auto* edit = qobject_cast<QLineEdit*>(control);
    auto* plain = qobject_cast<QPlainTextEdit*>(control);
    // A text loaded longer than the limit (stored by an import or another
    // client) stays whole and may be saved so; typing stops at the limit.
    static const char* const loadedLength = "vmLoadedLength";
    if (!dx.IsSaving()) {
        if (edit) {
            const int loaded = static_cast<int>(edit->text().size());
            edit->setProperty(loadedLength, loaded);
            edit->setMaxLength(std::max(maxChars, loaded));
        }
        return;
    }
    const qsizetype length = edit ? edit->text().size() : plain ? plain->toPlainText().size() : 0;
    const int allowed = edit ? std::max(maxChars, edit->property(loadedLength).toInt()) : maxChars;
    if (length > allowed)
        dx.Fail(controlId);
}

CDialog::CDialog(int templateId, QWidget* parent) : QDialog(parent), m_templateId(templateId)
{
    installEventFilter(new CScreenFit(this));
    Build();
    ConnectControls();
}

CDialog::~CDialog() = default;

void CDialog::SetLogSink(std::function<void(const QString&)> sink)
{
    Sink() = std::move(sink);
}

void CDialog::Log(const QString& text)
{
    if (Sink())
        Sink()(text);
    else
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

void CDialog::Build()
{
    const QString path = ResourceEntryPath("dialogs", m_templateId, "ui");
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        Log(QStringLiteral("Dialog template %1 not found").arg(m_templateId));
        return;
    }
    // The template gives its sizes in dialog units of the dialog's font.
    const CDialogUnits units(font());
    bool ownMargins = false;
    QByteArray text = TemplateInPixels(file.readAll(), units, &ownMargins);
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    CTemplateLoader loader;
    QWidget* content = loader.load(&buffer, this);
    if (content == nullptr) {
        Log(QStringLiteral("Dialog template %1 unreadable: %2").arg(m_templateId).arg(loader.errorString()));
        return;
    }
    // The template's top widget becomes the dialog's only child; its title
    // and size become the dialog's.
    content->setWindowFlags(Qt::Widget);
    if (QLayout* outer = content->layout(); outer != nullptr && !ownMargins)
        outer->setContentsMargins(units.DialogMargins(*this));
    setWindowTitle(content->windowTitle());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    resize(content->size());
    m_content = content;
}

void CDialog::ConnectControls()
{
    if (m_content == nullptr)
        return;
    const QList<QWidget*> controls = m_content->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        const int id = ControlIdOf(control);
        if (id == 0)
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            if (auto* push = qobject_cast<QPushButton*>(button))
                push->setAutoDefault(id == IDOK);
            connect(button, &QAbstractButton::clicked, this, [this, id] { RouteCommand(id, BN_CLICKED); });
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            connect(combo, &QComboBox::activated, this, [this, id] { RouteCommand(id, CBN_SELCHANGE); });
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            connect(edit, &QLineEdit::textEdited, this, [this, id] { RouteCommand(id, EN_CHANGE); });
        }
    }
    // Menu commands of the template (actions named like controls) arrive as
    // commands of their id, with the notification code of a click.
    const QList<QAction*> actions = m_content->findChildren<QAction*>();
    for (QAction* action : actions) {
        const int id = ControlIdOf(action);
        if (id != 0)
            connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id, BN_CLICKED); });
    }
}

void CDialog::FitContentInto(const QSize& room)
{
    if (room.isEmpty() || m_content == nullptr)
        return;
    if (m_scrolledContent == nullptr) {
        QLayout* own = layout();
        if (own == nullptr)
            return;
        const QSize needed = own->totalMinimumSize().expandedTo(minimumSize());
        if (needed.width() <= room.width() && needed.height() <= room.height())
            return;
        // The controls keep the room they need and scroll inside the
        // dialog, so that the dialog stays on the screen. The row of the
        // buttons that end the dialog (OK and Cancel, below or above the
        // controls, or a column of them beside) stays outside the scrolled
        // part, in view; a template without one scrolls whole.
        // Moving the controls takes the focus from them: the control that
        // held it gets it back.
        QWidget* focused = focusWidget();
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto* outer = qobject_cast<QBoxLayout*>(m_content->layout());
        const int rows = outer != nullptr ? outer->count() : 0;
        const int first = rows > 1 && HoldsEndButton(outer->itemAt(0)) ? 1 : 0;
        const int end = rows > 1 && HoldsEndButton(outer->itemAt(rows - 1)) ? rows - 1 : rows;
        if (end - first >= 1 && end - first < rows && KeptRowsFit(*outer, first, end, room)) {
            scroll->setWidget(TakeItemsIntoWidget(*outer, first, end));
            outer->insertWidget(first, scroll, 1);
        } else {
            delete own->replaceWidget(m_content, scroll);
            scroll->setWidget(m_content);
        }
        m_scrolledContent = scroll;
        own->activate();
        if (focused != nullptr && m_content->isAncestorOf(focused))
            focused->setFocus(Qt::OtherFocusReason);
    }
    // A minimum of its own (a resizable dialog's template size) no larger
    // than the room.
    setMinimumSize(minimumSize().boundedTo(room));
}

QWidget* CDialog::GetDlgItem(int controlId) const
{
    if (m_content == nullptr)
        return nullptr;
    const QString name = QStringLiteral("id%1").arg(controlId);
    if (m_content->objectName() == name)
        return m_content;
    return m_content->findChild<QWidget*>(name);
}

int CDialog::DoModal()
{
    m_endCode = 0;
    // The result only tells whether the dialog set the focus itself.
    Guarded("OnInitDialog", [&] { OnInitDialog(); });
    // A dialog that ends itself while it initialises (nothing to show, a
    // failed check) is never shown: its end code is the result.
    if (m_endCode != 0)
        return m_endCode;
    if (CModalScript* script = CModalScript::Active()) {
        const CModalScript::Step* step = script->Next();
        if (step == nullptr) {
            Log(QStringLiteral("Dialog %1 opened with no scripted answer left").arg(m_templateId));
            return IDCANCEL;
        }
        int code = IDCANCEL;
        if (!Guarded("Scripted dialog", [&] { code = (*step)(*this); }))
            code = IDCANCEL;
        m_endCode = code;
        return code;
    }
    const int result = exec();
    return m_endCode != 0 ? m_endCode : result;
}

bool CDialog::CreateChild(QWidget* parent)
{
    if (m_content == nullptr)
        return false;
    setParent(parent, Qt::Widget);
    Guarded("OnInitDialog", [&] { OnInitDialog(); });
    show();
    return true;
}

void CDialog::EndDialog(int endCode)
{
    m_endCode = endCode;
    done(endCode);
}

bool CDialog::UpdateData(bool save)
{
    CDataExchange dx(*this, save);
    if (!Guarded("DoDataExchange", [&] { DoDataExchange(dx); }))
        return false;
    if (dx.Failed()) {
        if (QWidget* control = GetDlgItem(dx.FailedControl()))
            control->setFocus();
        return false;
    }
    return true;
}

void CDialog::OnCommand(int controlId, int notificationCode, CommandHandler handler)
{
    m_handlers[{controlId, notificationCode}] = std::move(handler);
}

int CDialog::ControlId(const QObject* control)
{
    return control != nullptr ? ControlIdOf(control) : 0;
}

bool CDialog::RouteCommand(int controlId, int notificationCode)
{
    auto found = m_handlers.find({controlId, notificationCode});
    if (found != m_handlers.end()) {
        Guarded("Command handler", [&] { found->second(); });
        return true;
    }
    if (notificationCode == BN_CLICKED && controlId == IDOK) {
        Guarded("OnOK", [&] { OnOK(); });
        return true;
    }
    if (notificationCode == BN_CLICKED && controlId == IDCANCEL) {
        Guarded("OnCancel", [&] { OnCancel(); });
        return true;
    }
    return false;
}

bool CDialog::ClickControl(int controlId)
{
    auto* button = Control<QAbstractButton>(controlId);
    if (button == nullptr || !button->isEnabled())
        return false;
    if (button->isCheckable()) {
        // A click on a radio button checks it; on a check box it toggles.
        if (qobject_cast<QRadioButton*>(button))
            button->setChecked(true);
        else
            button->toggle();
    }
    return RouteCommand(controlId, BN_CLICKED);
}

int CDialog::MessageBox(int stringId, MessageIcon icon, MessageButtons buttons, const QStringList& arguments)
{
    return MessageBoxById(stringId, icon, buttons, this, arguments);
}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::OnOK()
{
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange&) {}

void CDialog::reject()
{
    // A page placed inside another dialog hands Escape on to the dialog it
    // lives in (the edits of a page pass the key up to it): that dialog is
    // cancelled, the page is never closed on its own.
    if (!isWindow()) {
        for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
            if (auto* owner = qobject_cast<CDialog*>(up)) {
                owner->reject();
                return;
            }
        }
        return;
    }
    // Escape and the window's close button act as the cancel button.
    Guarded("OnCancel", [&] { OnCancel(); });
}

void CDialog::accept()
{
    Guarded("OnOK", [&] { OnOK(); });
}

namespace qmt_platform {

CModalScript::CModalScript(std::vector<Step> steps) : m_steps(std::move(steps)), m_previous(ActiveScript())
{
    ActiveScript() = this;
}

CModalScript::~CModalScript()
{
    ActiveScript() = m_previous;
}

CModalScript* CModalScript::Active()
{
    return ActiveScript();
}

const CModalScript::Step* CModalScript::Next()
{
    if (m_next >= m_steps.size()) {
        ++m_overruns;
        return nullptr;
    }
    return &m_steps[m_next++];
}

} // namespace qmt_platform

void qmt_platform::RegisterControlClass(const QString& className, ControlFactory factory)
{
    ControlClasses()[className] = std::move(factory);
}
