/*
 * Cuts names that are too wide for their place in the middle, so that the end which tells each
 * from its neighbours stays readable. CNameEnds works out those ends for a list of names, and
 * ShownName() applies them to one name and a width in pixels. Item views get this through a
 * delegate that caches the ends per column until the model changes; combo boxes get it through a
 * proxy style that works them out at each drawing. ShownItemText() and ShownComboText() take the
 * same path without painting.
 */
#include "NameCuts.h"

#include "ControlHelpers.h"
#include "ImageTextComboBox.h"
#include "QtText.h"

#include <QAbstractItemView>
#include <QListView>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <ShortForms.h>
#include <algorithm>
#include <string>
#include <vector>

namespace qmt_controls {

CNameEnds::CNameEnds(const QStringList& names)
{
    std::vector<std::u16string> list;
    list.reserve(static_cast<std::size_t>(names.size()));
    for (const QString& name : names)
        list.push_back(qmt_platform::FromQString(name));
    const std::vector<std::size_t> lengths = qmt_toolkit::DistinguishingEndLengths(list);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        // A name listed twice keeps the longer end either place needs.
        std::size_t& length = m_lengths[names[static_cast<qsizetype>(i)]];
        // A new entry starts at 0, so the first length is taken as it is; lengths 3 and 5 for the
        // same name leave 5.
        length = std::max(length, lengths[i]);
    }
}

std::size_t CNameEnds::EndLength(const QString& name) const
{
    const auto found = m_lengths.find(name);
    // A name that was not in the list still keeps an end of length 1.
    return found != m_lengths.end() ? found->second : 1;
}

QString ShownName(const QString& name, const CNameEnds& ends, const QFontMetrics& metrics, int room)
{
    // A name exactly as wide as the room still fits and stays whole.
    if (metrics.horizontalAdvance(name) <= room)
        return name;
    // The callback measures each proposed form in the font of the drawing, so the cut follows real
    // pixel widths and not character counts.
    return qmt_platform::ToQString(qmt_toolkit::MiddleCutForm(
        qmt_platform::FromQString(name), ends.EndLength(name), [&](const std::u16string& form) {
            return metrics.horizontalAdvance(qmt_platform::ToQString(form)) <= room;
        }));
}

// The view is also the delegate's parent, so the delegate is deleted with the view that m_view
// refers to.
CDistinguishingCutDelegate::CDistinguishingCutDelegate(QAbstractItemView& view)
    : QStyledItemDelegate(&view), m_view(view)
{
}

void CDistinguishingCutDelegate::Forget() const
{
    m_ends.clear();
}

// The index must be valid, as its model is used unchecked. The reference points into m_ends and
// holds only until the next Forget(), so use it at once and do not store it.
const CNameEnds& CDistinguishingCutDelegate::EndsOfColumn(const QModelIndex& index) const
{
    const QAbstractItemModel* model = index.model();
    if (model != m_watched) {
        // The names are read again whenever the model changes.
        auto* self = const_cast<CDistinguishingCutDelegate*>(this);
        // Otherwise changes in the former model would go on clearing the ends of the new one.
        if (m_watched != nullptr)
            QObject::disconnect(m_watched, nullptr, self, nullptr);
        m_watched = model;
        m_ends.clear();
        const auto forget = [self] { self->Forget(); };
        QObject::connect(model, &QAbstractItemModel::modelReset, self, forget);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, self, forget);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, self, forget);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, self, forget);
        QObject::connect(model, &QAbstractItemModel::rowsMoved, self, forget);
        QObject::connect(model, &QAbstractItemModel::dataChanged, self, forget);
        // Without this reset m_watched would dangle, and a new model created at the same address
        // would pass for the watched one and never get its connections.
        QObject::connect(model, &QObject::destroyed, self, [self] {
            self->m_watched = nullptr;
            self->Forget();
        });
    }
    const int column = index.column();
    auto found = m_ends.find(column);
    if (found == m_ends.end()) {
        // Every text of the column, at every level of a tree.
        QStringList names;
        // A stack of parents still to visit replaces recursion; the invalid index stands for the
        // top level. The order of the visits does not matter, as the names are only compared with
        // each other.
        std::vector<QModelIndex> parents{QModelIndex()};
        while (!parents.empty()) {
            const QModelIndex parent = parents.back();
            parents.pop_back();
            for (int row = 0; row < model->rowCount(parent); ++row) {
                names << model->index(row, column, parent).data(Qt::DisplayRole).toString();
                // By Qt's convention child rows hang from column 0, whichever column the texts are
                // read from.
                const QModelIndex first = model->index(row, 0, parent);
                if (model->hasChildren(first))
                    parents.push_back(first);
            }
        }
        found = m_ends.emplace(column, CNameEnds(names)).first;
    }
    return found->second;
}

QString CDistinguishingCutDelegate::ShownText(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Text that the view wraps or must not elide is left whole. The validity check also guards
    // EndsOfColumn(), which needs the index's model.
    if (option.textElideMode == Qt::ElideNone || (option.features & QStyleOptionViewItem::WrapText) != 0 ||
        option.text.isEmpty() || !index.isValid())
        return option.text;
    const QWidget* widget = option.widget;
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // The style draws the text inside its rectangle less a margin on each
    // side (its focus frame's and one pixel).
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget);
    // A list's item is as wide as its text: the room ends where the view
    // does.
    const int right = std::min(text.right(), m_view.viewport()->rect().right());
    // QRect::right() is the last pixel inside, hence the + 1. With text from 20 to 219, a viewport
    // ending at 149 and a margin of 3, the room is 149 - 20 + 1 - 6 = 124.
    const int room = right - text.left() + 1 - 2 * margin;
    return ShownName(option.text, EndsOfColumn(index), QFontMetrics(option.font), room);
}

// Rebuilds by hand the option a view would pass to paint(), so that the answer matches what is
// drawn.
QString CDistinguishingCutDelegate::ShownText(const QModelIndex& index) const
{
    QStyleOptionViewItem option;
    option.initFrom(&m_view);
    option.widget = &m_view;
    option.font = m_view.font();
    // visualRect() answers in viewport coordinates, which the comparison with the viewport's right
    // edge relies on.
    option.rect = m_view.visualRect(index);
    const int icon = m_view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &m_view);
    option.decorationSize = m_view.iconSize().isValid() ? m_view.iconSize() : QSize(icon, icon);
    // Comes after the font and the icon size are set, because it completes them with the item's
    // own font, icon and text from the model.
    initStyleOption(&option, index);
    return ShownText(option, index);
}

void CDistinguishingCutDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    QStyleOptionViewItem shown = option;
    initStyleOption(&shown, index);
    shown.text = ShownText(shown, index);
    const QWidget* widget = shown.widget;
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // The style is called directly: QStyledItemDelegate::paint() would fill the option from the
    // model again and bring back the full text.
    style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, widget);
}

void TellNamesApart(QAbstractItemView& view)
{
    if (dynamic_cast<CDistinguishingCutDelegate*>(view.itemDelegate()) != nullptr)
        return;
    // setItemDelegate() does not take ownership; the delegate lives on as a child of the view.
    view.setItemDelegate(new CDistinguishingCutDelegate(view));
    // A list would run its long names off under a scroll bar, where two of
    // them read the same: they are cut in view instead, and show whole on
    // hover.
    if (auto* list = qobject_cast<QListView*>(&view); list != nullptr && !list->isWrapping()) {
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        ShowCutItemTextsAsToolTips(*list);
    }
}

QString ShownItemText(const QAbstractItemView& view, const QModelIndex& index)
{
    const auto* delegate = dynamic_cast<const CDistinguishingCutDelegate*>(view.itemDelegate());
    if (delegate == nullptr || !index.isValid())
        return index.data(Qt::DisplayRole).toString();
    return delegate->ShownText(index);
}

namespace {

// The room the style gives the closed field's text: the edit field less
// the icon and a pixel at each side.
int ComboLabelRoom(const QStyleOptionComboBox& option, const QStyle& style, const QWidget* widget)
{
    QRect field = style.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, widget);
    // setLeft() keeps the right edge, so the field shrinks: 120 pixels with a 16 pixel icon leave
    // 100, and 98 after the side pixels.
    if (!option.currentIcon.isNull())
        field.setLeft(field.left() + option.iconSize.width() + 4);
    return field.width() - 2;
}

QStringList ComboTexts(const QComboBox& combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    return texts;
}

QString ShownLabel(const QComboBox& combo, const QStyleOptionComboBox& option, const QStyle& style)
{
    // The ends are made anew for each call, so added or renamed items count at the next drawing
    // without any signal, at the price of reading all items.
    return ShownName(option.currentText, CNameEnds(ComboTexts(combo)), option.fontMetrics,
                     ComboLabelRoom(option, style, &combo));
}

// The style of a combo box told to tell its names apart: its closed field's
// text in the middle cut form; everything else the application's style.
class CComboNameStyle final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* combo = qobject_cast<const QComboBox*>(widget);
        const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        // An editable combo shows its text in a line edit, so there is no label to cut. The option
        // is copied because the caller's is const.
        if (element == CE_ComboBoxLabel && combo != nullptr && box != nullptr && !box->editable) {
            QStyleOptionComboBox shown = *box;
            shown.currentText = ShownLabel(*combo, shown, *this);
            QProxyStyle::drawControl(element, &shown, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

void TellNamesApart(QComboBox& combo)
{
    // Image combos cut their texts in their own drawing, and a combo that already has the style
    // needs no second one.
    if (dynamic_cast<CImageTextComboBox*>(&combo) != nullptr ||
        dynamic_cast<const CComboNameStyle*>(combo.style()) != nullptr)
        return;
    // QProxyStyle takes ownership of its base style, so it gets a fresh instance of the
    // application's style; given the shared one, it would delete that along with the combo.
    auto* style = new CComboNameStyle(QStyleFactory::create(QApplication::style()->name()));
    // setStyle() leaves ownership with the caller; as a child of the combo the style is deleted
    // with it.
    style->setParent(&combo);
    combo.setStyle(style);
}

QString ShownComboText(const QComboBox& combo)
{
    if (const auto* image = dynamic_cast<const CImageTextComboBox*>(&combo))
        return image->ShownText(combo.currentIndex());
    const int current = combo.currentIndex();
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    option.currentText = combo.currentText();
    // Without a current item the index is -1 and the empty icon takes no room from the text.
    option.currentIcon = current >= 0 ? combo.itemIcon(current) : QIcon();
    option.iconSize = combo.iconSize();
    // Only the style made by TellNamesApart() cuts the label, and only when the combo is not
    // editable; otherwise the full text is the answer.
    if (dynamic_cast<const CComboNameStyle*>(combo.style()) == nullptr || option.editable)
        return option.currentText;
    return ShownLabel(combo, option, *combo.style());
}

} // namespace qmt_controls
