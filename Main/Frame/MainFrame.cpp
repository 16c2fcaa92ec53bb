/*
 * Runs the application's main window: two stacked view panes under a dialog bar, with menus, a
 * toolbar, keyboard dispatch, a composed title and stored placement. MakeMainFrame constructs the
 * frame and calls Create, which builds the widgets and lets the plug-ins add to them at set
 * points; ShowOnStartup then places the window, restores the views and queues the login. Once
 * running, application events, window messages and filtered key presses all end in the frame's own
 * update, view or command methods. Services and settings arrive in one FrameServices object that
 * the methods share, and closeEvent saves the configuration before it closes the schedule and
 * empties the panes.
 */
#include "MainFrame.h"
#include "ReportCreation.h"
#include "ReportsDlgRules.h"

#include "ExtendedInfoDlg.h"
#include "FrameHelpers.h"
#include "MainView.h"
#include "SettingDlg.h"
#include "Shortcuts.h"

#include <ControlWrappers.h>
#include <CommandLineInfoEx.h>
#include <Configuration.h>
#include <GroupDisplay.h>
#include <LoginDlg.h>
#include <MainWindowControls.h>
#include <MessageLogger.h>
#include <OrganisationDialogs.h>
#include <StaffDialogs.h>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <RestAPI.h>
#include <SchedulesDlg.h>
#include <Settings.h>
#include <StringFormatter.h>
#include <UserFormats.h>
#include <UnattendedMessageBox.h>
#include <WindowMessage.h>
#include <algorithm>
#include <cstring>
#include <optional>
#include <qmt_app_api.h>
#include <qmt_app_api_host.h>
#include <qmt_data.h>
#include <qmt_rest_api.h>
#include <qmt_settings.h>

using namespace qmt_platform;
using namespace qmt_frame;
using qmt_app_api::ViewRegistration;

namespace {

// Set by the constructor and cleared by the destructor. KeyMarker needs it because a save callback
// receives the settings but no frame.
CMainFrame* g_frame = nullptr;

constexpr int TitleTemplateStringId = 2000;
constexpr int TitleNoScheduleStringId = 2001;
constexpr int TitleNoUserStringId = 2002;

constexpr unsigned kViewOfPaneMessage = 6024;
constexpr unsigned kShowPaneViewMessage = 6025;
constexpr unsigned kDialogBarRelayMessage = 6094;
// A command sent to the main window (WM_COMMAND).
constexpr unsigned kCommandMessage = 0x0111;

// Serves both as the default for the user format setting and as the fallback when the configured
// format throws. It gives the name with the e-mail in brackets, or the e-mail alone when the name
// is empty.
constexpr const char16_t* kUserTitleFormat = u"${name!=\"\";\"%{name} (%{email})\";\"%{email}\"}";

// Save callback that has the living frame write its placement and then marks the keys. For a
// window started hidden SaveWindowPlacement writes nothing, so the marked placement keys keep the
// values the settings already hold.
void KeyMarker(qmt_settings::ISettings* settings)
{
    if (settings == nullptr)
        return;
    settings->MarkKeyToSave("ViewEvaluationPeriodStart");
    settings->MarkKeyToSave("ViewEvaluationPeriodEnd");
    if (g_frame != nullptr)
        g_frame->SaveWindowPlacement(settings);
    for (const char* key : {"MainWindowIconic", "MainWindowMaximized", "MainWindowRect",
                            "MainWindowTopHeight", "SortEmployeesCriteria"})
        settings->MarkKeyToSave(key);
}

// The colour dialog's custom colours from "CustomColors"; an empty value
// leaves them as they are.
void RestoreCustomColors(qmt_settings::ISettings* settings)
{
    const std::u16string text = Text(settings, "CustomColors");
    if (text.empty())
        return;
    const CustomColors colors = ParseCustomColors(text);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const std::uint32_t c = colors[i];
        // Red sits in the lowest byte and blue in the third: 0x00FF8000 gives red 0x00, green 0x80
        // and blue 0xFF.
        QColorDialog::setCustomColor(int(i), QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    }
}

// Stores the custom colours up to the last one that is not white; nothing
// when all are white.
void CustomColorWriter(qmt_settings::ISettings* settings)
{
    if (settings == nullptr)
        return;
    CustomColors colors;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const QColor c = QColorDialog::customColor(int(i));
        // Packs in the byte order that RestoreCustomColors unpacks: red 255, green 128, blue 0
        // becomes 0x000080FF. Both sides must change together, or red and blue swap at the next
        // start.
        colors[i] = std::uint32_t(c.red()) | std::uint32_t(c.green()) << 8 | std::uint32_t(c.blue()) << 16;
    }
    const std::u16string text = FormatCustomColors(colors);
    if (text.empty())
        return;
    settings->SetString("CustomColors", text.c_str());
    settings->MarkKeyToSave("CustomColors");
}

} // namespace

// The three shortcuts to services are read from m_services because the parameter has already been
// moved from. Members initialise in declaration order, so m_services must stay declared ahead of
// them.
CMainFrame::CMainFrame(FrameServices services)
    : m_services(std::move(services)), m_undoList(m_services.undoList), m_rest(m_services.rest),
      m_settings(m_services.settings)
{
    g_frame = this;
    setObjectName(QStringLiteral("MainFrame"));
    // A filter on the application sees a key before the focused child widget does, which lets
    // frame shortcuts work wherever the focus is. eventFilter narrows this down to widgets of this
    // window.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
    // Closing only hides the window; the object stays alive until it is deleted explicitly.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // queryKeyboardModifiers asks the platform for the keys held at this moment, whereas
    // keyboardModifiers would report the state as of the last event received.
    keyboardModifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
    if (Flag(m_settings, "InitShortcuts", true)) {
        AddDefaultShortcuts();
        AddConfiguredShortcuts();
    }
    SubscribeEvents();
    qmt_controls::SetApplicationControlTexts(m_settings);
    qmt_controls::SetApplicationDecimalRange(m_settings);
    RestoreCustomColors(m_settings);
    // closeEvent runs the callbacks in the order they are added here. They go into a list that
    // belongs to the services, and AddSaveCallback drops repeats, so a second frame on the same
    // list does not make them run twice.
    AddSaveCallback(&CustomColorWriter);
    AddSaveCallback(&KeyMarker);
    AddSaveCallback(&MarkLoginSettingsToSave);
    AddSaveCallback(&MarkSchedulesDlgSettingsToSave);
    AddSaveCallback(&MarkSettingDlgSettingsToSave);
    AddSaveCallback(&MarkExtendedInfoDlgSettingsToSave);
    AddSaveCallback(&vm_filters::MarkReportsDlgSettingsToSave);
}

// Undoes the application filter and each subscription made in SubscribeEvents. The events hold
// this object as a raw pointer, so an id added there must be removed here too, or a later event
// would call into a destroyed frame.
CMainFrame::~CMainFrame()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
    if (qmt_app_api::IAppEvents* events = m_services.events) {
        for (int id : {2, 5, 10})
            events->Unsubscribe(id, &CMainFrame::OnTitleEvent);
        events->Unsubscribe(3, &CMainFrame::OnOpenedEvent);
        events->Unsubscribe(8, &CMainFrame::OnCommandEvent);
        events->Unsubscribe(22, &CMainFrame::OnCommandEvent);
        events->Unsubscribe(13, &CMainFrame::OnSettingsEvent);
        events->Unsubscribe(4, &CMainFrame::OnClosingEvent);
    }
    // The test keeps the pointer of a frame that was constructed later and has already replaced
    // this one.
    if (g_frame == this)
        g_frame = nullptr;
}

// Returns null before a frame is constructed and after the registered one is destroyed, so callers
// must check it.
CMainFrame* CMainFrame::Get()
{
    return g_frame;
}

// Without an event service the frame gets neither its subscriptions nor the temporary report
// settings object. The title, the command states and the dialog bar then change only through
// direct calls.
void CMainFrame::SubscribeEvents()
{
    qmt_app_api::IAppEvents* events = m_services.events;
    if (events == nullptr)
        return;
    m_temporaryReportSettings = std::make_unique<vm_filters::CTemporaryReportSettings>(m_settings, events);
    for (int id : {2, 5, 10})
        events->Subscribe(id, &CMainFrame::OnTitleEvent, this, 0);
    events->Subscribe(3, &CMainFrame::OnOpenedEvent, this, 0);
    events->Subscribe(8, &CMainFrame::OnCommandEvent, this, 0);
    events->Subscribe(22, &CMainFrame::OnCommandEvent, this, 0);
    events->Subscribe(13, &CMainFrame::OnSettingsEvent, this, 0);
    events->Subscribe(4, &CMainFrame::OnClosingEvent, this, 0);
}

void CMainFrame::OnTitleEvent(void* user)
{
    // The void pointer is the this that SubscribeEvents passed along; the handlers are static so
    // that they fit a plain callback.
    auto* frame = static_cast<CMainFrame*>(user);
    frame->UpdateTitle();
    frame->UpdateCommandStates();
}

void CMainFrame::OnOpenedEvent(void* user)
{
    static_cast<CMainFrame*>(user)->OnScheduleOpened();
}

void CMainFrame::OnClosingEvent(void* user)
{
    static_cast<CMainFrame*>(user)->ClearScheduleSelections();
}

void CMainFrame::OnCommandEvent(void* user)
{
    auto* frame = static_cast<CMainFrame*>(user);
    frame->UpdateCommandStates();
    frame->UpdateDialogBar();
}

void CMainFrame::OnSettingsEvent(void* user)
{
    auto* frame = static_cast<CMainFrame*>(user);
    frame->UpdateTitle();
    frame->UpdateDialogBar();
    // The filter's mark, the order's radio mark and find next follow settings.
    frame->UpdateCommandStates();
}

// Builds the window in an order the plug-ins depend on: each of their hooks runs after the part it
// receives exists. Returns false when an empty view cannot be created, and the caller must then
// discard the frame, whose child widgets Qt deletes with it.
bool CMainFrame::Create()
{
    const QString icon = ResourceEntryPath("icons", 128, "png");
    if (!icon.isEmpty())
        setWindowIcon(QIcon(icon));

    // Client area: the dialog bar above two panes stacked vertically.
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_splitter = new QSplitter(Qt::Vertical, client);
    m_upperPane = new CMainView(true, m_splitter);
    m_lowerPane = new CMainView(false, m_splitter);
    m_splitter->addWidget(m_upperPane);
    m_splitter->addWidget(m_lowerPane);
    m_splitter->setChildrenCollapsible(true);
    // The upper pane keeps its height when the window is resized (shown,
    // maximised, restored); the lower pane takes what is left. Resizing both
    // in proportion would change the stored height at every start.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    setCentralWidget(client);

    IFramePlugins& plugins = *m_services.plugins;
    plugins.CallOnMainWindowInit(this, m_upperPane, m_lowerPane);
    for (bool upper : {true, false}) {
        CMainView* pane = GetPane(upper);
        // The empty view shows the workspace colour of the desktop's palette.
        const QColor workspace = palette().color(QPalette::Dark);
        auto* empty = new CEmptyView(
            qmt_draw::COLORREF(workspace.red() | (workspace.green() << 8) | (workspace.blue() << 16)), pane);
        if (!empty->Create(pane))
            return false;
        auto record = std::make_unique<ViewRegistration>();
        // Zeroing leaves the identifier empty and every field not set below at zero. The record is
        // then kept in a member, because closeEvent shows the empty view again through it.
        std::memset(record.get(), 0, sizeof(ViewRegistration));
        record->upperPane = upper;
        record->window = empty;
        (upper ? m_upperEmpty : m_lowerEmpty) = std::move(record);
        InsertViews(upper);
    }
    BuildMenus();
    plugins.CallOnMenuInit(this);
    // Comes after the plug-ins' menu hook, so the shortcut texts are written on the menu as the
    // plug-ins leave it.
    UpdateMenuShortcutTexts();

    BuildToolBar();
    AddViewButtons(true);
    AddViewButtons(false);
    plugins.CallOnToolBarInit(m_toolBar);

    m_dialogBar = new CDialogBarEx(m_settings, client);
    m_dialogBar->setObjectName(QStringLiteral("id1470"));
    // The order of these two calls, not the order of creation, puts the bar above the panes. The
    // stretch of 1 gives the splitter all the spare height.
    layout->addWidget(m_dialogBar);
    layout->addWidget(m_splitter, 1);
    for (int id = CDialogBarEx::kFirstComboBoxId;
         id < CDialogBarEx::kFirstComboBoxId + CDialogBarEx::kComboBoxCount; ++id) {
        if (QComboBox* box = m_dialogBar->GetComboBox(id)) {
            // Qt emits activated only for a choice made by the user, so filling or setting a box
            // from code sends nothing. The view is looked up when the choice is made, so the
            // message goes to whichever view the upper pane shows by then.
            connect(box, qOverload<int>(&QComboBox::activated), this, [this, id] {
                if (QWidget* view = GetActiveView(true)) {
                    qmt_controls::SendWindowMessage(view, kDialogBarRelayMessage, id, 1);
                    // The keyboard goes back to the view, not the combo box.
                    view->setFocus();
                }
            });
        }
    }
    plugins.CallOnDialogBarInit(m_dialogBar);
    if (Flag(m_settings, "HideToolbar", false))
        m_toolBar->hide();

    UpdateDialogBar();
    UpdateCommandStates();
    return true;
}

// Window messages arrive as a custom event, and the answer travels back to the sender in the
// event's result field. Exceptions are turned into a result of 0 here because they must not pass
// through Qt's event delivery.
bool CMainFrame::event(QEvent* event)
{
    if (event->type() == qmt_controls::CWindowMessageEvent::EventType()) {
        auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
        try {
            message->result = OnWindowMessage(message->message, message->wParam, message->lParam);
        } catch (...) {
            message->result = 0;
        }
        message->accept();
        return true;
    }
    return QMainWindow::event(event);
}

// Returns the sender's answer; 0 stands for an unknown message, a request that found nothing or a
// command that did not run. For the pane messages a wParam other than 0 means the upper pane.
std::intptr_t CMainFrame::OnWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
    case qmt_organisation::kMessageEditShiftType:
    case qmt_organisation::kMessageEditLeaveType:
        return OpenViewItemDialog(message, wParam);
    case qmt_staff::kMessageEditGroup:
        return OpenViewGroupDialog(wParam);
    case qmt_staff::kMessageEditEmployee:
        return OpenViewEmployeeDialog(wParam);
    case kViewOfPaneMessage: {
        // lParam is the address of a pointer that receives the record. The message answers 1 even
        // if no registered view matches the one on display, so the sender has to test the pointer,
        // which is null in that case.
        auto** out = reinterpret_cast<ViewRegistration**>(lParam);
        if (out != nullptr) {
            *out = nullptr;
            QWidget* current = GetActiveView(wParam != 0);
            for (ViewRegistration* view : ViewSet(wParam != 0)) {
                if (view->window == current)
                    *out = view;
            }
        }
        return 1;
    }
    case kShowPaneViewMessage: {
        const auto* wanted = reinterpret_cast<const ViewRegistration*>(lParam);
        if (wanted == nullptr)
            return 0;
        // Reading stops at the first zero or after 256 characters, so a completely filled array is
        // not read past its end.
        const std::u16string identifier(wanted->identifier,
                                        std::find(wanted->identifier, wanted->identifier + 256, u'\0'));
        if (identifier.empty() && wanted->window == nullptr)
            return 0;
        for (ViewRegistration* view : ViewSet(wParam != 0)) {
            // An identifier takes precedence, and the window pointer counts only when the
            // identifier is empty. The first match decides the answer, even when showing that view
            // fails.
            const bool match =
                identifier.empty() ? view->window == wanted->window : identifier == view->identifier;
            if (match)
                return ShowPaneView(wParam != 0, view) ? 1 : 0;
        }
        return 0;
    }
    // Passed on unchanged to the view on display in the lower pane, as the next pair is to the
    // upper one. The view's own result is dropped and the sender gets 1.
    case 6125:
    case 6126:
        qmt_controls::SendWindowMessage(GetActiveView(false), message, wParam, lParam);
        return 1;
    case 6134:
    case 6135:
        qmt_controls::SendWindowMessage(GetActiveView(true), message, wParam, lParam);
        return 1;
    case kCommandMessage:
        // A window of a plug-in asks for a command of the menu (the staff
        // title's double click for the evaluation period); the command's
        // own rule decides whether it runs.
        return RunCommand(int(wParam & 0xFFFF)) ? 1 : 0;
    default:
        return 0;
    }
}

// Qt first offers a key as ShortcutOverride and, if that is accepted, sends the same key again as
// KeyPress. The command runs on the first of the two, and m_takenKey makes the second one
// disappear so that the command does not run twice.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // A dialog is a window of its own, so keys typed there pass through untouched even if the
    // frame is its parent.
    if (widget == nullptr || widget->window() != this)
        return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    try {
        if (type == QEvent::KeyPress && m_takenKey) {
            // The record is used up by the next key press whether it matches or not. The timestamp
            // ties it to one stroke: an override at 500 swallows the press at 500, while a press
            // of the same key at 530 is dispatched as a new one.
            const TakenKey taken = *m_takenKey;
            m_takenKey.reset();
            if (taken.key == key->key() && taken.modifiers == key->modifiers() &&
                taken.timestamp == key->timestamp()) {
                key->accept();
                return true;
            }
        }
        // A new stroke begins, so a record whose key press never came must not swallow a later
        // one.
        if (type == QEvent::ShortcutOverride)
            m_takenKey.reset();
        if (!DispatchKeyEvent(widget, *key))
            return false;
        if (type == QEvent::ShortcutOverride)
            m_takenKey = TakenKey{key->key(), key->modifiers(), key->timestamp()};
        key->accept();
        return true;
    } catch (...) {
        // After a failure the key goes on to the widget as if no shortcut had existed.
        return false;
    }
}

// Tries the configured shortcuts first and the platform's undo and redo keys second. A true result
// means that the key is used up and must not reach the receiver.
bool CMainFrame::DispatchKeyEvent(QWidget* receiver, const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    const bool alt = modifiers & Qt::AltModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const int virtualKey = VirtualKeyFromQtKey(key.key());
    // A negative value means that the key has no virtual key code to look up.
    if (virtualKey < 0)
        return false;
    if (DispatchShortcut(virtualKey, alt, ctrl, shift))
        return true;
    // The platform's undo and redo keys, unless the shortcut set binds the
    // key to a command of its own or a text field keeps them for its text.
    if (receiver->testAttribute(Qt::WA_InputMethodEnabled))
        return false;
    // Reached only when DispatchShortcut did not take the key. A key that is bound but whose
    // command did not run therefore does not turn into undo or redo.
    if (m_services.shortcuts != nullptr && m_services.shortcuts->FindKeyCount(virtualKey, alt, ctrl, shift) > 0)
        return false;
    // Only the four main modifiers are compared, so others such as the keypad flag do not matter.
    // Ctrl+Y counts as redo even where the platform's own key differs; Ctrl+Shift+Y does not.
    const bool ctrlOnly = (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier |
                                        Qt::MetaModifier)) == Qt::ControlModifier;
    int command = 0;
    if (key.matches(QKeySequence::Undo))
        command = CommandUndo;
    else if (key.matches(QKeySequence::Redo) || (ctrlOnly && key.key() == Qt::Key_Y))
        command = CommandRedo;
    if (command == 0)
        return false;
    // The key counts as used even if the command refuses to run, so it does not fall through to
    // the widget.
    RunCommand(command);
    return true;
}

// ---- title, dialog bar, placement

void CMainFrame::UpdateTitle()
{
    TitleParts parts;
    // An empty setting counts as unset and falls back to the resource string.
    parts.titleTemplate = Text(m_settings, "ViewCustomMainWindowTitle");
    if (parts.titleTemplate.empty())
        parts.titleTemplate = FromQString(LoadResString(TitleTemplateStringId));
    parts.appName = m_services.appName;
    parts.scheduleTemplate = Text(m_settings, "ViewMainWindowTitleScheduleNameFormat", u"%1");
    parts.noScheduleText = FromQString(LoadResString(TitleNoScheduleStringId));
    parts.noUserText = FromQString(LoadResString(TitleNoUserStringId));
    // With no schedule open the schedule fields keep their initial values. Null strings from the
    // interface become empty ones before they are copied.
    if (qmt_rest_api::IApiSchedule* open = m_rest ? m_rest->GetOpenSchedule() : nullptr) {
        parts.scheduleOpen = true;
        parts.scheduleName = open->GetName() ? open->GetName() : u"";
        parts.scheduleId = open->GetID();
        parts.scheduleApiId = open->GetApiId() ? open->GetApiId() : u"";
    }
    if (m_rest != nullptr && m_rest->GetLogin() != nullptr) {
        qmt_rest_api::IApiUser* user = m_rest->GetUser();
        stk::CStringFormatter formatter;
        try {
            // A format from the settings may be malformed and throw; the built-in one then
            // replaces it, so the title is still built.
            formatter.SetFormat(
                Text(m_settings, "ViewMainWindowTitleUserDisplayNameFormat", kUserTitleFormat),
                kUserTitleFormat);
        } catch (...) {
            formatter.SetFormat(kUserTitleFormat, kUserTitleFormat);
        }
        parts.userText = user ? qmt_toolkit::FormatUserName(formatter, user->GetID(),
                                                            user->GetEmail() ? user->GetEmail() : u"",
                                                            user->GetName() ? user->GetName() : u"")
                              : std::u16string();
    }
    setWindowTitle(ToQString(BuildMainWindowTitle(parts)));
}

void CMainFrame::UpdateDialogBar()
{
    // Events are subscribed in the constructor, so one may arrive before Create has made the bar.
    if (m_dialogBar == nullptr)
        return;
    qmt_data::IData* data = m_services.data;
    // Any one of three conditions hides the bar: the setting itself, loaded data that the user may
    // only read, or the context menu mode.
    const bool hide = Flag(m_settings, "HideDialogBar", false) ||
                      (data && data->IsLoaded() && data->IsCurrentUserReadOnly()) ||
                      Flag(m_settings, "ShowContextMenuAlwaysAfterSelection", false);
    m_dialogBar->setVisible(!hide);
    m_dialogBar->update();
}

void CMainFrame::RestoreWindowPlacement()
{
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect(0, 0, 1280, 800);
    // The rectangle's right and bottom lie outside it, as the stored ones do.
    const QRect fallback(QPoint(int(screen.width() * 0.1), int(screen.height() * 0.1)),
                         QPoint(int(screen.width() * 0.9) - 1, int(screen.height() * 0.9) - 1));
    QRect normal;
    // Left, top, right and bottom, parted by any white space.
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList parts = ToQString(Text(m_settings, "MainWindowRect")).split(space, Qt::SkipEmptyParts);
    if (parts.size() == 4) {
        bool ok[4] = {};
        const int left = parts[0].toInt(&ok[0]), top = parts[1].toInt(&ok[1]);
        const int right = parts[2].toInt(&ok[2]), bottom = parts[3].toInt(&ok[3]);
        // QRect's corner points are inclusive, hence the minus one: "100 50 900 650" gives a
        // window of 800 by 600. Text without exactly four integers, or with edges out of order,
        // leaves the rectangle empty, and the fallback is used.
        if (ok[0] && ok[1] && ok[2] && ok[3] && right > left && bottom > top)
            normal = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }
    if (normal.isEmpty())
        normal = fallback;
    // A rectangle that no screen shows (saved on a monitor that is gone) is
    // moved onto the primary screen, as large as it fits there: the window
    // is never restored where nobody can reach it.
    const QList<QScreen*> screens = QGuiApplication::screens();
    // A partial overlap with one screen's available area is enough to leave the rectangle where it
    // is.
    const bool shown = std::any_of(screens.begin(), screens.end(),
                                   [&normal](const QScreen* s) { return s->availableGeometry().intersects(normal); });
    if (!shown && QGuiApplication::primaryScreen() != nullptr) {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Width and height are limited separately: 2500 by 800 on an area of 1920 by 1040 becomes
        // 1920 by 800.
        normal.setSize(normal.size().boundedTo(area.size()));
        normal.moveCenter(area.center());
    }
    setGeometry(normal);
    // The default is 67.5 percent of the fallback window's height: for a screen 1080 high, 0.675
    // times 864 gives 583.
    const int topHeight =
        m_settings ? m_settings->GetSetting("MainWindowTopHeight", false)
                         ->GetInt(int(0.675 * (int(screen.height() * 0.9) - int(screen.height() * 0.1))))
                   : 400;
    // The splitter scales these sizes to the space it really gets, so they act as proportions.
    // Both are kept from going negative, for instance when the stored height exceeds the window's.
    m_splitter->setSizes({std::max(0, topHeight), std::max(0, normal.height() - topHeight)});

    const bool iconic = Flag(m_settings, "MainWindowIconic", false);
    // The command line can force a maximised window but not prevent one; without a stored value
    // the window starts maximised.
    const bool maximized =
        m_services.commandLine->m_maximized || Flag(m_settings, "MainWindowMaximized", true);
    if (m_services.commandLine->m_hidden) {
        // Makes SaveWindowPlacement skip this session, so a hidden run does not overwrite the
        // placement of the last visible one.
        m_startedHidden = true;
        hide();
    } else if (iconic) {
        // Keeping the maximised flag beside the minimised one lets the window return to full size
        // when it is opened from the task bar.
        setWindowState(maximized ? (Qt::WindowMinimized | Qt::WindowMaximized) : Qt::WindowMinimized);
        show();
    } else if (maximized) {
        showMaximized();
    } else {
        showNormal();
    }
}

void CMainFrame::SaveWindowPlacement(qmt_settings::ISettings* settings)
{
    if (m_startedHidden || settings == nullptr)
        return;
    const Qt::WindowStates state = windowState();
    const bool iconic = state & Qt::WindowMinimized;
    const bool maximized = state & Qt::WindowMaximized;
    settings->SetBool("MainWindowIconic", iconic);
    settings->SetBool("MainWindowMaximized", maximized);
    // For a maximised or minimised window this is the rectangle it returns to, so the full-screen
    // size is not stored as the normal one.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    // Adding one turns QRect's inclusive right and bottom into the outer edges that
    // RestoreWindowPlacement expects; a right of 899 is stored as 900.
    const QString rect = QStringLiteral("%1 %2 %3 %4")
                             .arg(normal.left())
                             .arg(normal.top())
                             .arg(normal.right() + 1)
                             .arg(normal.bottom() + 1);
    settings->SetString("MainWindowRect", FromQString(rect).c_str());
    if (m_splitter != nullptr && !m_splitter->sizes().isEmpty())
        settings->SetInt("MainWindowTopHeight", m_splitter->sizes().front());
}

// ---- close

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Qt can deliver more than one close event. The flag is set before the work starts, so a
    // repeat, even one arriving during the save, is accepted without saving or closing again.
    if (m_closed) {
        event->accept();
        return;
    }
    m_closed = true;
    try {
        // Saving comes first, while the schedule and the views are still in place for the
        // callbacks and plug-in hooks to read from.
        if (Flag(m_settings, "ConfigSaveSettingsOnExit", true)) {
            const std::u16string path = Text(m_settings, "ConfigFileOutput");
            SaveHooks hooks;
            hooks.runSaveCallbacks = [this](qmt_settings::ISettings* settings) {
                for (FrameSaveSettingsCallback callback : *m_services.saveSettingsCallbacks)
                    callback(settings);
            };
            hooks.runPluginHooks = [this](qmt_settings::ISettings* settings) {
                m_services.plugins->CallOnSaveSettings(settings);
            };
            SaveConfiguration(path, *m_services.settings, *m_services.messageLog, hooks);
        }
        if (m_rest != nullptr)
            m_rest->CloseSchedule();
        // The empty views replace the plug-ins' views before the closing event is fired, so its
        // subscribers find both panes already switched.
        ShowPaneView(true, m_upperEmpty.get());
        ShowPaneView(false, m_lowerEmpty.get());
        if (qmt_app_api::IAppEvents* events = m_services.events)
            events->Fire(qmt_app_api::AppEventMainFrameClosing, false);
    } catch (const std::exception& e) {
        // An exception skips the steps that remain but does not keep the window open.
        m_services.messageLog->Log(u"Closing the main window failed: " +
                                   FromQString(QString::fromUtf8(e.what())));
    }
    event->accept();
}

// Repeats are recognised by comparing the callbacks themselves, so each one runs once per save.
void CMainFrame::AddSaveCallback(FrameSaveSettingsCallback callback)
{
    auto& callbacks = *m_services.saveSettingsCallbacks;
    if (std::find(callbacks.begin(), callbacks.end(), callback) == callbacks.end())
        callbacks.push_back(callback);
}

// Returns a frame that is built but not yet shown, or null when services are missing or Create
// fails. Completeness is tested first because the constructor and Create use the callback list and
// the plug-ins without a null check. The caller takes over the pointer.
CMainFrame* MakeMainFrame(FrameServices services)
{
    if (!services.IsComplete())
        return nullptr;
    auto* frame = new CMainFrame(std::move(services));
    if (!frame->Create()) {
        delete frame;
        return nullptr;
    }
    return frame;
}

void CMainFrame::ShowOnStartup()
{
    // Placement comes before the views, so they are restored into panes that already have their
    // sizes.
    RestoreWindowPlacement();
    RestoreStartView(true);
    RestoreStartView(false);
    UpdateTitle();
    // The start-up login and schedule run once the event loop runs, after
    // start-up has sent the settings' change notification.
    QTimer::singleShot(0, this, [this] {
        // An unattended job's start-up waits for nobody either: its
        // messages go to standard error and into boxes that do not wait.
        std::optional<CUnattendedRun> unattended;
        // The optional lives until the end of the lambda, so unattended mode covers all three
        // calls below and ends with them.
        if (AutomaticRunsUnattended())
            unattended.emplace();
        StartupLogin();
        OpenScheduleOnStartup();
        EndAutomaticRunsWithoutSchedule();
    });
}
