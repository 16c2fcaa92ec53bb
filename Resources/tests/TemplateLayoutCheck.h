#pragma once
// The layout check of dialog templates: a template is built into a dialog
// as the program builds it (through the dialog base, so in dialog units of
// the dialog font and with the dialog margins), shown offscreen at the size
// its template and layouts give, and measured:
//   - a label, button, check box, radio button or group box narrower (or
//     lower) than its text;
//   - a column header narrower than its text;
//   - a date or time edit narrower than the longest text its format
//     produces (every day of a leap year and of the last year, every
//     minute of the day);
//   - two controls that overlap;
//   - a control closer to the dialog's edge than half the dialog margin
//     (templates that set their own outer margins are parts placed inside
//     another dialog, whose margins they get, and are not checked for this).

#include <DateTimeEdits.h>
#include <DayNumber.h>
#include <Dialog.h>
#include <DialogUnits.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTextDocument>
#include <QToolButton>
#include <vector>

namespace layout_check {

inline QString Name(const QWidget* widget)
{
    const QString name = widget->objectName();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()),
                                            name.isEmpty() ? QStringLiteral("(unnamed)") : name);
}

inline QString PlainText(QString text)
{
    // A mnemonic's ampersand takes no room; a doubled one is one character.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The widest line of the text in the widget's font.
inline int TextWidth(const QWidget* widget, const QString& text)
{
    int widest = 0;
    for (const QString& line : PlainText(text).split(QLatin1Char('\n')))
        widest = std::max(widest, widget->fontMetrics().horizontalAdvance(line));
    return widest;
}

// The room a push or tool button's text needs: the text, the button's
// margins and frame, and its icon.
inline int ButtonTextRoom(const QAbstractButton* button)
{
    const QStyle* style = button->style();
    int room = TextWidth(button, button->text()) + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    if (!button->icon().isNull() && !button->text().isEmpty())
        room += button->iconSize().width() + 4;
    return room;
}

// A widget that the user sees as one control (its inner parts are not).
inline bool IsControl(const QWidget* widget)
{
    return qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
           qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QAbstractScrollArea*>(widget) ||
           qobject_cast<const QGroupBox*>(widget) || CDialog::ControlId(widget) != 0;
}

// Containers hold controls; a control inside another control is a part of it.
inline bool IsContainer(const QWidget* widget)
{
    return qobject_cast<const QGroupBox*>(widget) != nullptr ||
           QByteArray(widget->metaObject()->className()) == "QWidget" ||
           QByteArray(widget->metaObject()->className()) == "QFrame";
}

inline std::vector<QWidget*> Controls(QWidget* dialog)
{
    std::vector<QWidget*> controls;
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(dialog) || !IsControl(widget))
            continue;
        // The scroll area the dialog base puts around the content of a dialog
        // that needs more room than the screen has: the content's margins lie
        // inside it.
        if (qobject_cast<QScrollArea*>(widget) != nullptr && widget->parentWidget() == dialog)
            continue;
        bool part = false;
        for (QWidget* up = widget->parentWidget(); up != nullptr && up != dialog; up = up->parentWidget()) {
            if (IsControl(up) && !IsContainer(up)) {
                part = true;
                break;
            }
        }
        if (!part)
            controls.push_back(widget);
    }
    return controls;
}

// The longest text (in the edit's font) that a date or time edit shows in
// its own format; empty for other edits.
inline QString LongestEditText(const QLineEdit* edit)
{
    QStringList texts;
    if (const auto* date = qobject_cast<const CDateEdit*>(edit)) {
        for (const std::uint32_t year : {2000u, 9999u}) {
            const DayNumber first = DateToDayNumber(1, 1, year);
            const DayNumber last = DateToDayNumber(12, 31, year);
            for (DayNumber day = first; day <= last; ++day)
                texts << QString::fromStdU16String(FormatDate(day, date->m_dateFormat.c_str()));
        }
    } else if (const auto* time = qobject_cast<const CTimeEdit*>(edit)) {
        for (int minute = 0; minute < 24 * 60; ++minute)
            texts << QString::fromStdU16String(qmt_controls::MakeTime(minute).Format(time->m_timeFormat.c_str()));
    }
    QString longest;
    int widest = -1;
    for (const QString& text : texts) {
        const int width = edit->fontMetrics().horizontalAdvance(text);
        if (width > widest) {
            widest = width;
            longest = text;
        }
    }
    return longest;
}

// The width a line edit shows its text in: inside its frame, its text
// margins and the edit's own side margins, with room for the cursor.
inline int EditTextRoom(const QLineEdit* edit)
{
    const QMargins margins = edit->textMargins();
    const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
    constexpr int sideMargin = 2; // QLineEdit's fixed inner margin on each side
    return edit->width() - 2 * frame - margins.left() - margins.right() - 2 * sideMargin - 1;
}

inline QRect RectIn(const QWidget* widget, const QWidget* dialog)
{
    return QRect(widget->mapTo(dialog, QPoint(0, 0)), widget->size());
}

// The problems of a dialog that is shown.
inline QStringList CheckShownDialog(QWidget* dialog, bool checkEdges, int edgeGap)
{
    QStringList problems;
    const std::vector<QWidget*> controls = Controls(dialog);
    for (QWidget* control : controls) {
        const QString name = Name(control);
        if (auto* label = qobject_cast<QLabel*>(control)) {
            if (label->text().isEmpty() || !label->pixmap().isNull())
                continue;
            if (label->wordWrap()) {
                if (label->height() < label->heightForWidth(label->width()))
                    problems << QStringLiteral("%1 is %2 px high, its wrapped text needs %3")
                                    .arg(name)
                                    .arg(label->height())
                                    .arg(label->heightForWidth(label->width()));
                continue;
            }
            const QSize needed = label->sizeHint();
            if (label->width() < needed.width() || label->height() < label->fontMetrics().height())
                problems << QStringLiteral("%1 is %2 px wide, its text needs %3")
                                .arg(name)
                                .arg(label->width())
                                .arg(needed.width());
        } else if (auto* box = qobject_cast<QGroupBox*>(control)) {
            if (box->title().isEmpty())
                continue;
            const int needed = TextWidth(box, box->title()) + 2 * box->fontMetrics().averageCharWidth();
            if (box->width() < needed)
                problems << QStringLiteral("%1 is %2 px wide, its title needs %3")
                                .arg(name)
                                .arg(box->width())
                                .arg(needed);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            if (button->text().isEmpty())
                continue;
            // A tool button that shows its icon only shows no text.
            if (auto* tool = qobject_cast<QToolButton*>(button);
                tool != nullptr && !tool->icon().isNull() && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
                continue;
            const bool check = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
            const int needed = check ? button->sizeHint().width() : ButtonTextRoom(button);
            if (button->width() < needed || button->height() < button->fontMetrics().height())
                problems << QStringLiteral("%1 is %2 px wide, its text needs %3")
                                .arg(name)
                                .arg(button->width())
                                .arg(needed);
        }
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            const QString longest = LongestEditText(edit);
            const int needed = edit->fontMetrics().horizontalAdvance(longest);
            if (!longest.isEmpty() && EditTextRoom(edit) < needed)
                problems << QStringLiteral("%1 shows %2 px of text, \"%3\" needs %4")
                                .arg(name)
                                .arg(EditTextRoom(edit))
                                .arg(longest)
                                .arg(needed);
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(control)) {
            QHeaderView* header = nullptr;
            if (auto* tree = qobject_cast<QAbstractScrollArea*>(view))
                header = tree->findChild<QHeaderView*>();
            if (header != nullptr && header->orientation() == Qt::Horizontal && header->isVisibleTo(dialog) &&
                header->model() != nullptr) {
                const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
                for (int section = 0; section < header->count(); ++section) {
                    if (header->isSectionHidden(section))
                        continue;
                    const QString text =
                        header->model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
                    if (text.isEmpty())
                        continue;
                    const int needed = header->fontMetrics().horizontalAdvance(text) + 2 * margin;
                    if (header->sectionSize(section) < needed)
                        problems << QStringLiteral("%1: column \"%2\" is %3 px wide, its header needs %4")
                                        .arg(name, text)
                                        .arg(header->sectionSize(section))
                                        .arg(needed);
                }
            }
        }
        if (checkEdges) {
            const QRect r = RectIn(control, dialog);
            const int gap = std::min({r.left(), r.top(), dialog->width() - 1 - r.right(),
                                      dialog->height() - 1 - r.bottom()});
            if (gap < edgeGap)
                problems << QStringLiteral("%1 is %2 px from the dialog's edge (at least %3)")
                                .arg(name)
                                .arg(gap)
                                .arg(edgeGap);
        }
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            QWidget* a = controls[i];
            QWidget* b = controls[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            if (RectIn(a, dialog).intersects(RectIn(b, dialog)))
                problems << QStringLiteral("%1 overlaps %2").arg(Name(a), Name(b));
        }
    }
    return problems;
}

// Builds the template into a dialog with the application's current font,
// shows it offscreen and checks it.
inline QStringList CheckTemplate(int templateId, bool ownMargins)
{
    CDialog dialog(templateId);
    if (!dialog.HasTemplate())
        return {QStringLiteral("cannot be built")};
    dialog.show();
    QApplication::processEvents();
    const qmt_platform::CDialogUnits units(dialog.font());
    const QMargins margins = units.DialogMargins(dialog);
    const int gap = std::min({margins.left(), margins.top(), margins.right(), margins.bottom()}) / 2;
    QStringList problems = CheckShownDialog(&dialog, !ownMargins, gap);
    // For looking at the dialogs: VM_TEMPLATE_SCREENSHOTS names a folder.
    const QString folder = qEnvironmentVariable("VM_TEMPLATE_SCREENSHOTS");
    if (!folder.isEmpty())
        dialog.grab().save(QStringLiteral("%1/%2-%3.png").arg(folder).arg(templateId).arg(dialog.font().pointSizeF()));
    dialog.hide();
    return problems;
}

} // namespace layout_check
