#include "SortBaseDlg.h"

#include <Collation.h>
#include <DialogHelpers.h>
#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QListWidget>
#include <QtText.h>
#include <algorithm>
#include <qmt_settings.h>

namespace qmt_masterdata {

namespace {

constexpr int kDataRole = Qt::UserRole;

} // namespace

CSortBaseDlg::CSortBaseDlg(qmt_settings::ISettings* settings, QWidget* parent)
    : CResizeDialog(TemplateId, parent), m_settings(settings)
{
    OnCommand(SortByNameId, BN_CLICKED, [this] { OnSortByName(); });
    OnCommand(MoveUpId, BN_CLICKED, [this] { OnMoveUp(); });
    OnCommand(MoveDownId, BN_CLICKED, [this] { OnMoveDown(); });
}

bool CSortBaseDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_settings, m_sizeKey.c_str());
    UpdateData(false);
    m_list = Control<QListWidget>(ListId);
    if (m_list != nullptr) {
        m_list->setDragDropMode(QAbstractItemView::InternalMove);
        m_list->setDefaultDropAction(Qt::MoveAction);
        m_list->installEventFilter(this);
        connect(m_list, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
        connect(m_list->model(), &QAbstractItemModel::rowsMoved, this, [this] { UpdateButtons(); });
    }
    FillList();
    UpdateButtons();
    return true;
}

void CSortBaseDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, LabelId, m_labelText);
}

void CSortBaseDlg::done(int code)
{
    StoreSize(m_settings, m_sizeKey.c_str());
    CResizeDialog::done(code);
}

bool CSortBaseDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Alt and the up or down arrow move the selected entry.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers().testFlag(Qt::AltModifier) && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            if (key->key() == Qt::Key_Up)
                OnMoveUp();
            else
                OnMoveDown();
            return true;
        }
    }
    return CResizeDialog::eventFilter(watched, event);
}

void CSortBaseDlg::AddEntry(const std::u16string& text, void* data)
{
    if (m_list == nullptr)
        return;
    auto* item = new QListWidgetItem(qmt_platform::ToQString(text), m_list);
    item->setData(kDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
}

std::vector<void*> CSortBaseDlg::EntryData() const
{
    std::vector<void*> data;
    if (m_list == nullptr)
        return data;
    for (int row = 0; row < m_list->count(); ++row)
        data.push_back(reinterpret_cast<void*>(m_list->item(row)->data(kDataRole).value<quintptr>()));
    return data;
}

int CSortBaseDlg::SelectedIndex() const
{
    return m_list != nullptr ? m_list->currentRow() : -1;
}

void CSortBaseDlg::SelectIndex(int index)
{
    if (m_list != nullptr && index >= 0 && index < m_list->count())
        m_list->setCurrentRow(index);
}

void CSortBaseDlg::UpdateButtons()
{
    const int count = m_list != nullptr ? m_list->count() : 0;
    const int selected = SelectedIndex();
    const std::pair<int, bool> states[] = {
        {SortByNameId, count > 1},
        {MoveUpId, selected > 0},
        {MoveDownId, selected >= 0 && selected < count - 1},
    };
    for (const auto& [id, enabled] : states) {
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(enabled);
    }
    qmt_controls::FocusIfNoControlFocused(*this, qmt_platform::IDCANCEL);
}

void CSortBaseDlg::MoveEntry(int from, int to)
{
    QListWidgetItem* item = m_list->takeItem(from);
    m_list->insertItem(to, item);
    m_list->setCurrentRow(to);
}

void CSortBaseDlg::OnMoveUp()
{
    const int selected = SelectedIndex();
    if (selected > 0)
        MoveEntry(selected, selected - 1);
    UpdateButtons();
}

void CSortBaseDlg::OnMoveDown()
{
    const int selected = SelectedIndex();
    if (selected >= 0 && m_list != nullptr && selected < m_list->count() - 1)
        MoveEntry(selected, selected + 1);
    UpdateButtons();
}

void CSortBaseDlg::OnSortByName()
{
    if (m_list == nullptr)
        return;
    std::u16string locale;
    if (m_settings != nullptr) {
        const char16_t* value = m_settings->GetSetting("LocaleName", true)->GetString(u"");
        locale = value != nullptr ? value : u"";
    }
    std::vector<QListWidgetItem*> items;
    while (m_list->count() > 0)
        items.push_back(m_list->takeItem(0));
    std::stable_sort(items.begin(), items.end(), [&](QListWidgetItem* a, QListWidgetItem* b) {
        return qmt_collation::CompareIgnoreCase(locale.empty() ? nullptr : locale.c_str(),
                                                qmt_platform::FromQString(a->text()),
                                                qmt_platform::FromQString(b->text())) < 0;
    });
    for (QListWidgetItem* item : items)
        m_list->addItem(item);
    m_list->setCurrentRow(0);
    UpdateButtons();
}

} // namespace qmt_masterdata
