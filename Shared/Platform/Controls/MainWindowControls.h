#pragma once
// The two window classes of the main window: CDialogBarEx, the host's bar of
// ten image-and-text combo boxes (CImageTextComboBox) that the views plug-in takes, fills and
// arranges, then asks the bar to grow to fit; and CEmptyView, the plain
// window that fills a pane while it shows no view.

#include "qmt_drawing.h"

#include <QComboBox>
#include <QWidget>
#include <array>

namespace qmt_settings {
class ISettings;
}

class CDialogBarEx : public QWidget
{
    Q_OBJECT
public:
    // Messages of the bar.
    static constexpr unsigned kGetComboBoxMessage = 6096; // wParam id 600..609, lParam QComboBox**
    static constexpr unsigned kFitHeightMessage = 6095;
    static constexpr int kFirstComboBoxId = 600;
    static constexpr int kComboBoxCount = 10;

    // The ten combo boxes, controls 600 to 609, owned by the bar. Settings
    // may be null ("DialogBarHeight", "DialogBarVerticalPadding").
    CDialogBarEx(qmt_settings::ISettings* settings, QWidget* parent = nullptr);

    QComboBox* GetComboBox(int controlId) const;
    // The height at the next layout: "DialogBarHeight" when above 0, else
    // the default height (raised by FitHeight).
    int LayoutHeight() const;
    int DefaultHeight() const { return m_defaultHeight; }
    // Grows the bar so that its visible combo boxes fit with the padding
    // above and below, and centres them; never shrinks it.
    void FitHeight();

    QSize sizeHint() const override;

signals:
    // The bar's height changed: the main frame lays itself out anew.
    void heightChanged();

protected:
    bool event(QEvent* event) override;

private:
    qmt_settings::ISettings* m_settings;
    std::array<QComboBox*, kComboBoxCount> m_comboBoxes{};
    int m_defaultHeight;
};

class CEmptyView : public QWidget
{
    Q_OBJECT
public:
    explicit CEmptyView(qmt_draw::COLORREF background, QWidget* parent = nullptr);
    // Makes the view a hidden child of the parent with control id 1000.
    bool Create(QWidget* parent);

    qmt_draw::COLORREF m_backgroundColor;

protected:
    void paintEvent(QPaintEvent* event) override;
};
