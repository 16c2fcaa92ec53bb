#pragma once
// CDialog: the base of every dialog of the program. It builds itself from a
// dialog template of the resource library ("dialogs/<id>.ui", each control
// named "id" and its numeric control id), finds controls by id, moves data
// between controls and members (DoDataExchange with the DDX_ helpers),
// routes control notifications and menu commands (actions of the template
// named like controls) to handlers by id and notification code, and runs modally with DoModal, which returns
// the end code given to EndDialog (IDOK, IDCANCEL or any other).
//
// Tests drive modal dialogs without a user: a CModalScript answers the next
// DoModal calls in order (nested dialogs included) with a function that gets
// the initialised dialog and returns its end code.

#include "MessageBox.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <utility>

class CDialog;

// Notification codes routed with a control id.
enum NotificationCode : int
{
    BN_CLICKED = 0,     // a button, check box or radio button was clicked
    CBN_SELCHANGE = 1,  // a combo box's selection changed
    EN_CHANGE = 0x0300, // the user changed an edit's text
};

// One pass of data exchange: from the controls to the members (save) or the
// other way. A failed check ends the pass; the control that failed gets the
// focus.
class CDataExchange
{
public:
    CDataExchange(CDialog& dialog, bool save) : m_dialog(dialog), m_save(save) {}

    CDialog& Dialog() const { return m_dialog; }
    bool IsSaving() const { return m_save; }
    bool Failed() const { return m_failedControl != 0; }
    int FailedControl() const { return m_failedControl; }
    // Marks the pass failed at the control (the first failure counts).
    void Fail(int controlId);

private:
    CDialog& m_dialog;
    bool m_save;
    int m_failedControl = 0;
};

// Text of an edit (single or multiple lines), a label, an editable combo box
// or a button.
void DDX_Text(CDataExchange& dx, int controlId, QString& value);
void DDX_Text(CDataExchange& dx, int controlId, std::u16string& value);
// A check box: 0 unchecked, 1 checked, 2 partly checked.
void DDX_Check(CDataExchange& dx, int controlId, int& value);
void DDX_Check(CDataExchange& dx, int controlId, bool& value);
// A group of radio buttons with consecutive control ids starting at firstId:
// the index of the checked one, -1 for none.
void DDX_Radio(CDataExchange& dx, int firstId, int& value);
// A combo box's selected index, -1 for none.
void DDX_CBIndex(CDataExchange& dx, int controlId, int& value);
// The longest text an edit takes: set on the control when loading, checked
// when saving (a longer text fails the pass). A text loaded longer than that
// is kept whole: it is the edit's limit then, and saving it passes. Call it
// after the control's DDX_Text.
void DDV_MaxChars(CDataExchange& dx, int controlId, int maxChars);

class CDialog : public QDialog
{
    Q_OBJECT
public:
    using CommandHandler = std::function<void()>;

    // Builds the dialog from the template; a template that cannot be found
    // or read leaves an empty dialog and a log line (through the resource
    // module's sink, see LogSink).
    explicit CDialog(int templateId, QWidget* parent = nullptr);
    ~CDialog() override;

    int GetTemplateId() const { return m_templateId; }
    bool HasTemplate() const { return m_content != nullptr; }

    // The control with the id, or null (also when it is of another kind).
    QWidget* GetDlgItem(int controlId) const;
    template <typename T> T* Control(int controlId) const { return qobject_cast<T*>(GetDlgItem(controlId)); }

    // Runs OnInitDialog, then the dialog modally; the end code.
    int DoModal();
    // Makes the dialog a modeless child page inside parent (settings and
    // import pages), runs OnInitDialog and shows it; false when the template
    // could not be built.
    bool CreateChild(QWidget* parent);
    // Ends the dialog with the code (DoModal returns it).
    void EndDialog(int endCode);
    int GetEndCode() const { return m_endCode; }

    // Data exchange over every control (DoDataExchange); false when a check
    // failed while saving.
    bool UpdateData(bool save = true);

    // Registers the handler for a control's notification; a later handler for
    // the same pair replaces the earlier one.
    void OnCommand(int controlId, int notificationCode, CommandHandler handler);
    // Delivers a notification as if the control had sent it; true when a
    // handler (or the OK and cancel defaults) took it.
    bool RouteCommand(int controlId, int notificationCode);
    // Clicks the button with the id the way a user would (for tests and
    // scripts): routes BN_CLICKED when the control exists and is enabled.
    bool ClickControl(int controlId);

    // Message box with this dialog as parent.
    int MessageBox(int stringId, qmt_platform::MessageIcon icon,
                   qmt_platform::MessageButtons buttons = qmt_platform::MessageButtons::Ok,
                   const QStringList& arguments = {});

    // The control id of a widget named "id<number>", else 0.
    static int ControlId(const QObject* control);

    // Keeps the dialog within `room` (the screen's available area less the
    // frame): when its controls need more, they scroll inside the dialog
    // from then on, all but the row of the buttons that end it (OK, Cancel),
    // which stays in view; a minimum size of the dialog's own is held to the
    // room.
    // The dialog base does this whenever it shows the dialog.
    void FitContentInto(const QSize& room);
    // True once the controls scroll.
    bool ScrollsContent() const { return m_scrolledContent != nullptr; }

    // Where the dialog base reports what goes wrong (exceptions caught at a
    // handler, unreadable templates). Defaults to standard error.
    static void SetLogSink(std::function<void(const QString&)> sink);
    static void Log(const QString& text);

protected:
    // Fills the controls; the default loads the members (UpdateData(false)).
    virtual bool OnInitDialog();
    // The default saves the members and ends with IDOK when that succeeds.
    virtual void OnOK();
    // The default ends with IDCANCEL.
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange& dx);

    // Escape and the close button: OnCancel; on a page placed inside
    // another dialog, that dialog's.
    void reject() override;
    void accept() override;

private:
    void Build();
    void ConnectControls();

    int m_templateId;
    QWidget* m_content = nullptr;
    // The scroll area around the content, once the content needs more room
    // than the screen has.
    QWidget* m_scrolledContent = nullptr;
    int m_endCode = 0;
    std::map<std::pair<int, int>, CommandHandler> m_handlers;
};

namespace qmt_platform {

// Makes a control of a class that dialog templates place by its class name
// (the toolkit's owner-drawn controls); the parent is the template's widget.
using ControlFactory = std::function<QWidget*(QWidget* parent)>;
// Registers the class for every template built afterwards; a later
// registration of the same name replaces the earlier one.
void RegisterControlClass(const QString& className, ControlFactory factory);

// Answers DoModal calls in place of the user, in order: each function gets
// the initialised dialog and returns the end code. A DoModal with no script
// left fails the test that installed the script (it logs and returns
// IDCANCEL) rather than block. Restores the previous script when destroyed.
class CModalScript
{
public:
    using Step = std::function<int(CDialog& dialog)>;

    explicit CModalScript(std::vector<Step> steps);
    ~CModalScript();
    CModalScript(const CModalScript&) = delete;
    CModalScript& operator=(const CModalScript&) = delete;

    // Steps not yet used.
    std::size_t Remaining() const { return m_steps.size() - m_next; }
    // Dialogs that asked for a step when none was left.
    int Overruns() const { return m_overruns; }

    // The script in use, or null.
    static CModalScript* Active();
    // The next step, or null when the script is used up.
    const Step* Next();

private:
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    int m_overruns = 0;
    CModalScript* m_previous;
};

} // namespace qmt_platform
