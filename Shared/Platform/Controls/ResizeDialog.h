#pragma once
// CResizeDialog: the base of every dialog the user may resize. The size the
// template gives is the smallest size; a dialog may forbid resizing in one
// direction; a size grip sits in the bottom-right corner; the size turns
// into a short text and back so that each dialog remembers its last size
// (under its own "...LastSize" key) and comes back at it, centred on the
// screen. Controls follow the dialog through the template's Qt layouts.

#include "Dialog.h"

#include <string>

namespace qmt_settings {
class ISettings;
}

class CResizeDialog : public CDialog
{
    Q_OBJECT
public:
    explicit CResizeDialog(int templateId, QWidget* parent = nullptr);

    // Cleared by a dialog that may only grow in the other direction, in its
    // own OnInitDialog right after the base's.
    bool m_allowHorizontal = true;
    bool m_allowVertical = true;

    // "width height": the current size once the dialog was initialised (the
    // window keeps its size after it closed, so a dialog stores it after
    // DoModal), else the minimum size, 0 0.
    std::u16string GetSizeText() const;
    // Restores a size from GetSizeText, clamped and centred on the primary
    // screen; nothing for an empty or unreadable text or before OnInitDialog.
    void SetSizeText(std::u16string_view text);

    // The remembered size under `key` (user override allowed), and storing
    // it back; settings may be null.
    void RestoreSize(qmt_settings::ISettings* settings, const char* key);
    void StoreSize(qmt_settings::ISettings* settings, const char* key) const;

    int MinimumWidth() const { return m_minimumWidth; }
    int MinimumHeight() const { return m_minimumHeight; }

protected:
    // Fixes the minimum size from the template (or larger, when the layout
    // needs more) and turns on the size grip.
    bool OnInitDialog() override;
    // Called after every size change; does nothing here.
    virtual void OnResize() {}

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The tracking limits of the two flags and the screen.
    void ApplyLimits();

    int m_minimumWidth = 0;
    int m_minimumHeight = 0;
    bool m_initialised = false;
};
