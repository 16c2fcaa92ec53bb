#pragma once
// The print preview of a report: CPrintPreviewWnd draws the current page of
// a preview's document (ReportPrinting.h), and only that page (documents of
// thousands of pages open and turn pages at once), whole or zoomed, with the
// wheel and keys turning pages; CPrintPreviewDlg puts it under a bar with the
// page text ("3/10"), first, previous, next and last page, zoom, Print and
// Close.
//
// The document stays the caller's; it must outlive the window.

#include "PrintPreviewRules.h"

#include <Dialog.h>
#include <QCursor>
#include <QImage>
#include <QPageLayout>
#include <QWidget>

namespace qmt_app_api {
class IAppEvents;
}
namespace qmt_settings {
class ISettings;
}

namespace vm_filters {

class CPreviewDocument;

class CPrintPreviewWnd : public QWidget
{
    Q_OBJECT
public:
    CPrintPreviewWnd(CPreviewDocument& document, const QPageLayout& layout, QWidget* parent = nullptr);

    CPrintPreviewState& State() { return m_state; }
    // How many times a page was drawn from its record (tests).
    int PagesDrawn() const { return m_pagesDrawn; }
    // Redraws after the state changed and tells the listeners.
    void StateChanged();

    // The cursor over the page: the magnifier while a click zooms in, the
    // arrow at the largest zoom, where a click goes back to the whole page.
    static constexpr int MagnifierCursorId = 30978;

signals:
    void pageChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The page's rectangle in the window at the current zoom (before the
    // scroll), in pixels.
    QRectF PageRect() const;
    // The current page at the size, in the window's pixels, drawn for the
    // device's pixels.
    const QImage& PageImage(const QSizeF& logicalSize, double devicePixelRatio);
    void UpdateCursor();

    CPreviewDocument& m_document;
    QCursor m_magnifier;
    QPageLayout m_layout;
    CPrintPreviewState m_state;
    QImage m_image; // the current page as last drawn
    int m_imagePage = 0;
    QSize m_imageSize;
    int m_pagesDrawn = 0;
};

class CPrintPreviewDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1502;
    static constexpr int FirstPageId = 50020;
    static constexpr int PreviousPageId = 58115;
    static constexpr int NextPageId = 58114;
    static constexpr int LastPageId = 50021;
    static constexpr int PageTextId = 50022;
    static constexpr int ZoomInId = 58117;
    static constexpr int ZoomOutId = 58118;
    static constexpr int PrintId = 58116;
    // The bar's icons, 32 x 32, shown in place of the buttons' texts.
    static constexpr int FirstPageIconId = 166;
    static constexpr int PreviousPageIconId = 158;
    static constexpr int NextPageIconId = 151;
    static constexpr int LastPageIconId = 165;
    static constexpr int ZoomInIconId = 161;
    static constexpr int ZoomOutIconId = 162;
    static constexpr int PrintIconId = 150;
    // Ends the dialog after Print (the caller then prints); Close ends with 2.
    static constexpr int PrintChosenEndCode = 58116;

    // events: fires "report output ended" when the preview closes.
    CPrintPreviewDlg(CPreviewDocument& document, const QPageLayout& layout, qmt_settings::ISettings* settings,
                     qmt_app_api::IAppEvents* events, QWidget* parent = nullptr);
    ~CPrintPreviewDlg() override;

    CPrintPreviewWnd& Preview() { return *m_preview; }
    // True after the user chose Print.
    bool PrintChosen() const { return m_printChosen; }

protected:
    bool OnInitDialog() override;

private:
    void UpdateBar();

    CPrintPreviewWnd* m_preview;
    qmt_settings::ISettings* m_settings;
    qmt_app_api::IAppEvents* m_events;
    std::u16string m_pageFormat;
    bool m_printChosen = false;
};

} // namespace vm_filters
