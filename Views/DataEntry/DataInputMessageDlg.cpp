/*
 * Fills two dialogs from their templates. In the first, the message's error flag alone picks the
 * template, icon, size key and whether the question line shows, while its rows go into a list. The
 * second turns each button into an end code. Both look their controls up by id in OnInitDialog and
 * pass over one that is absent.
 */
#include "DataInputMessageDlg.h"

#include <ControlHelpers.h>
#include <CustomListCtrl.h>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <algorithm>

namespace {

constexpr int kIconControl = 1248;
constexpr int kTextControl = 1245;
constexpr int kListControl = 1019;
constexpr int kQuestionControl = 1246;
constexpr int kIconSize = 32;

// Any code other than 1 and 2, negative ones included, gives left alignment.
Qt::Alignment ColumnAlignment(int alignment)
{
    switch (alignment) {
    case 1:
        return Qt::AlignRight;
    case 2:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

void SetSystemIcon(QLabel* label, QStyle::StandardPixmap icon)
{
    if (label != nullptr)
        label->setPixmap(QApplication::style()->standardIcon(icon).pixmap(kIconSize, kIconSize));
}

} // namespace

// The comma expression registers the control classes before the base constructor runs; the
// constructor body would be too late. The message is held by reference, so a temporary must not be
// passed.
CDataInputMessageDlg::CDataInputMessageDlg(const DataInputMessage& message, qmt_settings::ISettings* settings,
                                           QWidget* parent)
    : CResizeDialog(
          (qmt_controls::RegisterControlClasses(), message.error ? kErrorTemplate : kQuestionTemplate),
          parent),
      m_message(message), m_settings(settings)
{
}

const char* CDataInputMessageDlg::SizeKey() const
{
    return m_message.error ? "DataInputMessageDlgErrorLastSize" : "DataInputMessageDlgQuestionLastSize";
}

bool CDataInputMessageDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    // Comes before the list is filled, so that FitColumnsToClient below works with the restored
    // width.
    RestoreSize(m_settings, SizeKey());
    SetSystemIcon(Control<QLabel>(kIconControl),
                  m_message.error ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxQuestion);
    if (auto* text = Control<QLabel>(kTextControl))
        text->setText(qmt_platform::LoadResString(m_message.textId));
    if (auto* question = Control<QLabel>(kQuestionControl)) {
        question->setVisible(!m_message.error);
        // An error never reads questionId, so it needs no valid value there.
        if (!m_message.error)
            question->setText(qmt_platform::LoadResString(m_message.questionId));
    }
    auto* list = Control<CCustomListCtrl>(kListControl);
    if (list == nullptr)
        return true;
    // Column 0 is hidden: the first column of texts starts at the left edge
    // whatever its alignment.
    list->DeleteAllColumns();
    for (const auto& [headerId, alignment] : m_message.columns)
        list->InsertColumn(list->GetColumnCount(), qmt_platform::LoadResString(headerId),
                           ColumnAlignment(alignment), 100);
    for (const std::vector<std::u16string>& texts : m_message.rows) {
        const int row = list->InsertItem(list->GetItemCount());
        // A row with fewer texts than columns leaves the rest empty.
        const std::size_t columns = std::min(texts.size(), m_message.columns.size());
        // Text 0 goes into list column 1, past the hidden one. With three columns, a row of five
        // texts fills list columns 1 to 3 and its last two texts are dropped.
        for (std::size_t column = 0; column < columns; ++column)
            list->SetItemText(row, int(column) + 1, qmt_platform::ToQString(texts[column]));
    }
    list->AutoSizeColumns();
    list->FitColumnsToClient();
    // An empty list has no first item to select and does not take the focus.
    if (list->GetItemCount() > 0) {
        list->setCurrentItem(list->topLevelItem(0));
        list->setFocus();
    }
    return true;
}

int CDataInputMessageDlg::Run()
{
    const int result = DoModal();
    // Stored whatever the end code, so a cancelled dialog keeps its new size too.
    StoreSize(m_settings, SizeKey());
    return result;
}

namespace {
constexpr int ExistingItemsTemplateId = 373;
static_assert(ExistingItemsTemplateId == CDataInputExistingItemHandlingDlg::kTemplate);
} // namespace

CDataInputExistingItemHandlingDlg::CDataInputExistingItemHandlingDlg(QWidget* parent)
    : CDialog(ExistingItemsTemplateId, parent)
{
    OnCommand(1032, 0, [this] { EndDialog(kExistingItemsKeep); });
    OnCommand(1021, 0, [this] { EndDialog(kExistingItemsReplace); });
    // Goes through the override below, so this button ends with the same code as any other cancel.
    OnCommand(1243, 0, [this] { OnCancel(); });
}

bool CDataInputExistingItemHandlingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetSystemIcon(Control<QLabel>(1244), QStyle::SP_MessageBoxQuestion);
    // The two choices carry an icon of the resource library when it has one.
    const std::pair<int, int> buttons[] = {{1032, 375}, {1021, 376}};
    for (const auto& [controlId, iconId] : buttons) {
        auto* button = Control<QPushButton>(controlId);
        if (button == nullptr)
            continue;
        // The spaces keep the text clear of the icon; they are added even when no icon is found.
        button->setText(QStringLiteral("   ") + button->text());
        const QString path = qmt_platform::ResourceEntryPath("icons", iconId, "png");
        if (!path.isEmpty() && QFile::exists(path)) {
            button->setIcon(QIcon(path));
            button->setIconSize(QSize(16, 16));
        }
    }
    return true;
}

void CDataInputExistingItemHandlingDlg::OnCancel()
{
    // Ends with this dialog's own code instead of the base class's cancel result.
    EndDialog(kExistingItemsCancel);
}
