#pragma once
// CProgressWnd: the small modeless window that a long operation on the
// user-interface thread shows while it runs (writing or restoring a backup,
// uploads and downloads): a line of text, a progress bar and, when the
// operation can be stopped, a cancel button. While it is shown its owner
// window is disabled; the operation keeps the window alive by calling
// PeekAndPump between its steps and stops when m_cancelled is set.
//
// The layout and the title are plain functions (ComputeProgressLayout,
// ProgressCaption), tested without a window.

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qmt_controls {

struct ProgressLayout
{
    QSize client;
    QRect text;
    QRect bar;
    // Both cancel buttons sit here; empty without buttons.
    QRect buttons;
};

// The layout from the height of one line of text, the window edge sizes
// and the width of the cancel text: 600 pixels wide overall, the text line
// one line in from the top, the bar two lines below it and 1.5 lines high,
// the buttons right of the bar with one line between.
ProgressLayout ComputeProgressLayout(int lineHeight, int edgeX, int edgeY, int cancelTextWidth, bool hasButtons);

// The window title: the caption, or with the percentage "caption [42%]".
// The percentage is (position - lower) * 100 / (upper - lower) rounded half
// up, 0 for an empty range.
QString ProgressCaption(const QString& caption, bool withPercentage, int position, int lower, int upper);

} // namespace qmt_controls

class CProgressWnd : public QWidget
{
    Q_OBJECT
public:
    // Control ids of the children.
    static constexpr int kCancelButton = 10;
    static constexpr int kDisabledCancelButton = 11;
    static constexpr int kText = 12;
    static constexpr int kProgressBar = 13;

    // An empty cancel text makes a window without buttons. No window yet.
    CProgressWnd(const QString& caption, const QString& cancelText);
    // Enables the owner again when this window disabled it.
    ~CProgressWnd() override;

    // Makes the window over the owner (or the application's main window),
    // lays it out, centres it over the owner and shows it without taking
    // the activation. False when there is nothing to make it with.
    bool Create(QWidget* owner = nullptr);
    // Creates the window when needed, then disables the top-most enabled
    // window of the owner chain and keeps this one enabled. False when the
    // window could not be made.
    bool Show();
    // Moves the bar (held within its range; the title shows where it
    // stands); the previous position given. Without a window only the
    // stored position is answered.
    int SetPos(int position);
    void UpdateText();
    // Lets waiting events through (a click on cancel among them).
    void PeekAndPump();
    // Cancelling allowed: the enabled button shows, else the disabled one.
    void SetCancelAllowed(bool allowed);
    // Enables the owner again (with the focus when asked) and closes.
    void DestroyWindow();

    bool IsCreated() const { return m_created; }
    QLabel* TextControl() const { return m_text; }
    QProgressBar* ProgressBar() const { return m_bar; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* DisabledCancelButton() const { return m_disabledCancel; }
    QWidget* DisabledOwner() const { return m_disabledOwner; }

    // Set when the user pressed cancel.
    bool m_cancelled = false;
    // The title shows the percentage.
    bool m_percentageInCaption = true;
    // The owner gets the focus back when the window goes.
    bool m_focusOwnerOnClose = true;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnCancel();
    void Layout();
    void EnableOwner();

    QString m_caption;
    QString m_cancelText;
    bool m_cancelAllowed;
    bool m_hasCancelButton;
    bool m_created = false;
    bool m_ownerDisabled = false;
    int m_position = 0;
    QPointer<QWidget> m_disabledOwner;
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_disabledCancel = nullptr;
};
