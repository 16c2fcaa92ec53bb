#pragma once
// CMapCtrl: the mapping grid of the import pages. Under a header row, each
// row shows a target field of the import kind (required ones in bold) and
// the file column assigned to it; the current row's column is chosen in a
// drop-down that opens over its cell (F4, Enter, Alt+Up or Alt+Down, a click
// on the cell or a double click). The choice is kept when the drop-down
// loses the focus (Enter, Tab, a click elsewhere) and dropped on Escape.
// All it knows is in its CMapModel, which the page reads and fills.

#include "MapModel.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QPointer>

namespace qmt_import {

// The drop-down over a row's source cell. When it loses the focus it tells
// the grid its chosen entry and whether the editing was cancelled, then
// closes itself.
class CInPlaceComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CInPlaceComboBox(QWidget* parent);
    bool IsCancelled() const { return m_cancelled; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QWidget* Grid() const;
    void Finish();

    bool m_cancelled = false;
    bool m_finished = false;
};

class CMapCtrl : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // The message the drop-down sends when the editing ends: wParam nonzero
    // when cancelled, lParam the chosen entry.
    static constexpr unsigned EndEditMessage = 2024;

    explicit CMapCtrl(QWidget* parent = nullptr);

    CMapModel& Model() { return m_model; }
    const CMapModel& Model() const { return m_model; }

    QString m_leftHeader;
    QString m_rightHeader;

    // The grid's model after a change the page made: scroll range and redraw.
    void UpdateScrollInfo();
    // Opens the drop-down for the row (nothing without sources, for a row
    // that does not exist, or while one is open).
    void ShowInPlaceCombo(int row);
    // The open drop-down, or null.
    CInPlaceComboBox* InPlaceCombo() const { return m_combo; }

signals:
    // Before the drop-down offers the sources: the page reads the file's
    // columns again when the file changed.
    void SourcesWanted();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void SyncScrollBar();
    void EndEdit(bool cancelled, int chosen);

    CMapModel m_model;
    QFont m_boldFont;
    QPointer<CInPlaceComboBox> m_combo;
    bool m_syncing = false;
};

// Registers the grid as the "MapCtrl" control class of dialog templates.
void RegisterMapCtrlClass();

} // namespace qmt_import
