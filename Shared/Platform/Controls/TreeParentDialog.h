#pragma once
// CParentDialog: a modal dialog that hosts child dialogs (pages) in the area
// its template marks with a placeholder control. CTreeParentDialog adds a
// tree that lists the pages under group nodes and shows one page at a time.
// Derived dialogs create the pages as children of the dialog, sized from
// PlaceholderWidth/Height (dialog units), hand each to AddPage, call
// FillTree once and add their own buttons.
//
// Pages and the dialog talk through window messages (ParentDialogRules.h):
// every page gets WM_PAGE_LOAD once while the tree is filled and
// WM_PAGE_SHOWN (1 shown, 0 about to hide) as the selection moves; a page
// sends WM_PAGE_TO_PARENT with itself as lParam to be shown, for example
// when it refuses to let the dialog close.

#include "Dialog.h"
#include "ParentDialogRules.h"

#include <QPointer>
#include <QRect>
#include <memory>
#include <string>
#include <vector>

class QTreeWidget;

class CParentDialog : public CDialog
{
    Q_OBJECT
public:
    CParentDialog(int templateId, QWidget* parent = nullptr);

    // Shows the page; does nothing here.
    virtual void SelectPage(QWidget* page);

    QWidget* CurrentPage() const { return m_currentPage; }
    // The placeholder in the dialog's coordinates; empty until initialised
    // or without a placeholder.
    QRect PlaceholderRect() const { return m_placeholderRect; }
    int PlaceholderWidth() const { return m_placeholderWidth; }
    int PlaceholderHeight() const { return m_placeholderHeight; }

protected:
    // Measures the placeholder and from then on keeps every page on it.
    bool OnInitDialog() override;
    bool event(QEvent* event) override;
    // The placeholder moved or changed its size (the dialog was resized):
    // the pages follow it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Every page takes the placeholder's place and size.
    void PlacePages();

    QPointer<QWidget> m_currentPage;
    QRect m_placeholderRect;
    int m_placeholderWidth = 0;
    int m_placeholderHeight = 0;
    std::vector<QPointer<QWidget>> m_pages;
    int m_placeholderId = 0;
    int m_emptySelectionId = 0;
};

class CTreeParentDialog : public CParentDialog
{
    Q_OBJECT
public:
    static constexpr int TreeId = 1033;
    static constexpr int PlaceholderId = 1199;
    static constexpr int EmptySelectionId = 1277;

    explicit CTreeParentDialog(int templateId, QWidget* parent = nullptr);
    ~CTreeParentDialog() override;

    // The dialog owns the page from now on. Group and name may start with
    // a "[key]" that orders them and is not shown.
    void AddPage(QWidget* page, std::u16string group, std::u16string name);
    // Builds the tree, places and loads every page and selects the given
    // page, else the first page of the first group.
    void FillTree(QWidget* initialPage = nullptr);
    // Selects the page's tree item and gives the tree the focus; a window
    // that is not a page is ignored.
    void SelectPage(QWidget* page) override;

protected:
    // Called after every change of the selected tree item.
    virtual void OnPageChanged() {}

    QTreeWidget* Tree() const;

private:
    void OnSelectionChanged();
    void RunSteps(const std::vector<qmt_controls::PageStep>& steps);

    qmt_controls::CPageTreeLayout m_layout;
    std::unique_ptr<qmt_controls::CPageSwitcher> m_switcher;
};
