#pragma once
// Names shown in less room than they need (a narrow tree of groups, a list
// of employees, the dialog bar's combos) are cut in their middle: their
// start and their end around "…", the end long enough to tell the name from
// every other name of its list ("Intensive care…north 1" and "Intensive
// care…north 2", where a cut at the end would show "Intensive care unit …"
// twice). The cut itself is the toolkit's MiddleCutForm (ShortForms.h); this
// file puts it where the program's controls draw names.
//
// A view or combo box is told once (TellNamesApart); it then cuts every
// text that does not fit so, the names of a list being the texts of the
// same column of its model (all levels of a tree), read again whenever the
// model changes. A text that fits is shown whole, and the item's text
// itself is never changed.

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <map>
#include <memory>

class QAbstractItemView;
class QFontMetrics;

namespace qmt_controls {

// The ends that tell the names of one list apart: for each name the fewest
// characters at its end that no other name of the list ends with.
class CNameEnds
{
public:
    CNameEnds() = default;
    explicit CNameEnds(const QStringList& names);
    // 1 for a name the list does not hold.
    std::size_t EndLength(const QString& name) const;

private:
    std::map<QString, std::size_t> m_lengths;
};

// The name as shown in `room` pixels of the font: the name itself when it
// fits, else cut in its middle keeping its distinguishing end.
QString ShownName(const QString& name, const CNameEnds& ends, const QFontMetrics& metrics, int room);

// Draws an item whose text its cell cuts in the middle form above; every
// other item as the styled delegate draws it. A cell that wraps its text or
// whose elide mode is none is left alone. Delegates of their own (a list's
// colours and grid lines) derive from it.
class CDistinguishingCutDelegate : public QStyledItemDelegate
{
public:
    explicit CDistinguishingCutDelegate(QAbstractItemView& view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The text drawn for the item of the view where the view shows it now.
    QString ShownText(const QModelIndex& index) const;

protected:
    // The text drawn in the option's rectangle (its text prepared by
    // initStyleOption).
    QString ShownText(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    const CNameEnds& EndsOfColumn(const QModelIndex& index) const;
    void Forget() const;

    QAbstractItemView& m_view;
    mutable const QAbstractItemModel* m_watched = nullptr;
    mutable std::map<int, CNameEnds> m_ends; // by column, made when first needed
};

// Gives the view the delegate above, unless its delegate is one already. A
// list (whose items are as wide as their texts) then cuts its names where
// the view ends rather than scrolling them, and shows a cut name whole on
// hover.
void TellNamesApart(QAbstractItemView& view);
// Cuts the combo's current item in its closed field so, among its items
// (CImageTextComboBox draws its own items and needs no telling).
void TellNamesApart(QComboBox& combo);

// What the planner reads: the text the view draws for the item now, and
// the text of the combo's closed field.
QString ShownItemText(const QAbstractItemView& view, const QModelIndex& index);
QString ShownComboText(const QComboBox& combo);

} // namespace qmt_controls
