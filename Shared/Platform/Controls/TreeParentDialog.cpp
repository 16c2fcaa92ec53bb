/*
 * Shows one of several child windows, the pages, over a placeholder control, with a tree choosing
 * which. Pages are added first, then FillTree lists, places and loads them and selects one. From
 * then on a change of the tree's current item runs OnSelectionChanged, which lets the switcher
 * work out the hide, show and notify steps and carries them out. A page can also ask to be shown
 * by a window message, which arrives in event() and ends in SelectPage. The position of a page in
 * m_pages is its number throughout: in the layout, the tree items and the steps.
 */
#include "TreeParentDialog.h"

#include "Collation.h"
#include "ControlHelpers.h"
#include "UserFormats.h"
#include "WindowMessage.h"

#include <QFontMetrics>
#include <QLayout>
#include <QTreeWidget>

using namespace qmt_controls;

namespace {
constexpr int kPageRole = Qt::UserRole + 1; // index of the page; absent on group items
}

CParentDialog::CParentDialog(int templateId, QWidget* parent) : CDialog(templateId, parent) {}

void CParentDialog::SelectPage(QWidget*) {}

bool CParentDialog::OnInitDialog()
{
    const bool result = CDialog::OnInitDialog();
    QWidget* placeholder = GetDlgItem(m_placeholderId);
    if (placeholder == nullptr)
        return result;
    // The template's layouts place the controls only when first shown;
    // place them now so that the placeholder has its real position.
    ensurePolished();
    // The dialog's own layout goes first, because it sets the sizes that the nested layouts then
    // divide among their controls.
    if (QLayout* layout = this->layout())
        layout->activate();
    for (QWidget* child : findChildren<QWidget*>())
        if (QLayout* layout = child->layout())
            layout->activate();
    m_placeholderRect = QRect(placeholder->mapTo(this, QPoint(0, 0)), placeholder->size());
    // Four horizontal dialog units are the average character width, eight
    // vertical ones the font's height.
    const QFontMetrics metrics(font());
    // With an average character width of 6 pixels, a placeholder 300 pixels wide comes to 300 * 4
    // / 6 = 200 horizontal units.
    const DialogUnitSize size = PlaceholderDialogUnits(m_placeholderRect.width(), m_placeholderRect.height(),
                                                       metrics.averageCharWidth(), metrics.height());
    m_placeholderWidth = size.width;
    m_placeholderHeight = size.height;
    placeholder->installEventFilter(this);
    return result;
}

bool CParentDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The event is passed on to the base class in any case, so following the placeholder does not
    // stop it from handling its own move or resize.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && watched == GetDlgItem(m_placeholderId))
        PlacePages();
    return CDialog::eventFilter(watched, event);
}

void CParentDialog::PlacePages()
{
    if (QWidget* placeholder = GetDlgItem(m_placeholderId))
        m_placeholderRect = QRect(placeholder->mapTo(this, QPoint(0, 0)), placeholder->size());
    // An empty rectangle would shrink the pages to nothing, so they keep the geometry they have.
    if (m_placeholderRect.isEmpty())
        return;
    for (const QPointer<QWidget>& page : m_pages)
        if (page != nullptr)
            page->setGeometry(m_placeholderRect);
}

bool CParentDialog::event(QEvent* event)
{
    if (event->type() == CWindowMessageEvent::EventType())
    {
        auto* message = static_cast<CWindowMessageEvent*>(event);
        if (message->message == WM_PAGE_TO_PARENT)
        {
            SelectPage(reinterpret_cast<QWidget*>(message->lParam));
            // SendWindowMessage returns the result only for an accepted event, so both lines are
            // needed for the sender to get 1. The answer is 1 even if SelectPage did not find the
            // page.
            message->result = 1;
            message->accept();
            return true;
        }
    }
    return CDialog::event(event);
}

CTreeParentDialog::CTreeParentDialog(int templateId, QWidget* parent) : CParentDialog(templateId, parent)
{
    m_placeholderId = PlaceholderId;
    m_emptySelectionId = EmptySelectionId;
    // The switcher has to exist before the tree's signal is connected, since OnSelectionChanged
    // uses it without a test.
    m_switcher = std::make_unique<CPageSwitcher>(m_emptySelectionId != 0);
    if (QTreeWidget* tree = Tree()) {
        connect(tree, &QTreeWidget::currentItemChanged, this, [this] { OnSelectionChanged(); });
        // The tree is narrow beside its pages: a page name it cuts is shown
        // whole on hover.
        ShowCutItemTextsAsToolTips(*tree);
    }
}

// Deleting a page also takes it out of the dialog's children, so it is not deleted twice. A page
// already destroyed has left a null pointer here, and deleting null does nothing.
CTreeParentDialog::~CTreeParentDialog()
{
    // The pages go first, in the order added, before the dialog's own end.
    for (QPointer<QWidget>& page : m_pages)
        delete page.data();
}

QTreeWidget* CTreeParentDialog::Tree() const
{
    return Control<QTreeWidget>(TreeId);
}

// The page list and the layout grow together, even for a null page; skipping one of them would
// shift the numbers of the pages that follow.
void CTreeParentDialog::AddPage(QWidget* page, std::u16string group, std::u16string name)
{
    m_pages.emplace_back(page);
    m_layout.AddPage(std::move(group), std::move(name));
    if (page != nullptr)
        page->hide();
}

void CTreeParentDialog::FillTree(QWidget* initialPage)
{
    QTreeWidget* tree = Tree();
    if (tree == nullptr)
        return;
    const std::u16string locale = qmt_toolkit::GetConfiguredLocaleNameW();
    const auto groups = m_layout.Build(locale.empty() ? nullptr : locale.c_str());

    // Stays -1 when the wanted page is not listed. The null test matters because the entry of a
    // destroyed page also compares equal to null.
    int wanted = -1;
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        if (initialPage != nullptr && m_pages[i] == initialPage)
            wanted = static_cast<int>(i);
    const int chosen = CPageTreeLayout::InitialPage(groups, wanted);

    QTreeWidgetItem* select = nullptr;
    // Setting the current item below would otherwise run OnSelectionChanged through the signal as
    // well as through the call at the end.
    const QSignalBlocker blocker(tree);
    for (const CPageTreeLayout::Group& group : groups)
    {
        auto* groupItem = new QTreeWidgetItem(tree, QStringList(QString::fromStdU16String(group.text)));
        for (const CPageTreeLayout::Page& entry : group.pages)
        {
            auto* item = new QTreeWidgetItem(groupItem, QStringList(QString::fromStdU16String(entry.text)));
            item->setData(0, kPageRole, entry.index);
            // A page window that is gone stays listed but is neither moved
            // nor told anything.
            if (QWidget* page = m_pages[static_cast<std::size_t>(entry.index)])
            {
                // Placing comes before loading, so a page handles WM_PAGE_LOAD at its final size.
                if (!m_placeholderRect.isEmpty())
                    page->setGeometry(m_placeholderRect);
                page->setEnabled(true);
                SendWindowMessage(page, WM_PAGE_LOAD, 0, 0);
            }
            if (entry.index == chosen)
                select = item;
        }
        groupItem->setExpanded(true);
    }
    if (select != nullptr)
    {
        tree->setCurrentItem(select);
        tree->scrollToItem(select);
    }
    // Called even if nothing was selected, so that the switcher also gets to handle an empty
    // selection.
    OnSelectionChanged();
}

void CTreeParentDialog::SelectPage(QWidget* page)
{
    if (page == nullptr)
        return;
    int index = -1;
    for (std::size_t i = 0; i < m_pages.size() && index < 0; ++i)
        if (m_pages[i] == page)
            index = static_cast<int>(i);
    if (index < 0)
        return;
    QTreeWidget* tree = Tree();
    if (tree == nullptr)
        return;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
    {
        // Group items carry no number. Without the validity test their missing value would read as
        // 0 and be taken for the first page.
        const QVariant data = (*it)->data(0, kPageRole);
        if (data.isValid() && data.toInt() == index)
        {
            tree->setCurrentItem(*it);
            tree->scrollToItem(*it);
            break;
        }
    }
    // The focus moves to the tree even when the page was already the current one and no signal was
    // sent.
    tree->setFocus();
}

void CTreeParentDialog::OnSelectionChanged()
{
    int page = -1;
    if (QTreeWidget* tree = Tree())
        if (QTreeWidgetItem* item = tree->currentItem())
            if (const QVariant data = item->data(0, kPageRole); data.isValid())
                page = data.toInt();
    // The steps run before m_currentPage changes, so a page handling WM_PAGE_SHOWN still finds the
    // previous page in CurrentPage(), while OnPageChanged finds the new one, or null on a group.
    RunSteps(m_switcher->Select(page));
    m_currentPage = page >= 0 ? m_pages[static_cast<std::size_t>(page)] : nullptr;
    OnPageChanged();
}

void CTreeParentDialog::RunSteps(const std::vector<PageStep>& steps)
{
    for (const PageStep& step : steps)
    {
        QWidget* page = step.page >= 0 ? m_pages[static_cast<std::size_t>(step.page)].data() : nullptr;
        switch (step.kind)
        {
        case PageStep::NotifyHiding:
            SendWindowMessage(page, WM_PAGE_SHOWN, 0, 0);
            break;
        case PageStep::Hide:
            if (page != nullptr)
                page->hide();
            break;
        case PageStep::Show:
            if (page != nullptr)
            {
                page->show();
                // Paints the page at once instead of waiting for the event loop, so it is visible
                // before the next step runs.
                page->repaint();
            }
            break;
        case PageStep::NotifyShown:
            SendWindowMessage(page, WM_PAGE_SHOWN, 1, 0);
            break;
        case PageStep::HideEmptyNote:
        case PageStep::ShowEmptyNote:
            if (QWidget* note = GetDlgItem(m_emptySelectionId))
                note->setVisible(step.kind == PageStep::ShowEmptyNote);
            break;
        }
    }
}
