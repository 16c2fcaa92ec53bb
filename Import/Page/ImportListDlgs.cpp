/*
 * Fills a list dialog from captions and rows of text, then adds what the preview and the error
 * list need on top. Captions and rows have to be set before OnInitDialog runs, since the list is
 * built there once. The derived dialogs call the base's OnInitDialog first and then decorate the
 * finished items. Both ways of showing a dialog, modal and without waiting, store its size under
 * the same key when it closes.
 */
#include "ImportListDlgs.h"

#include "ImportPageModel.h"

#include <ControlHelpers.h>
#include <CustomListCtrl.h>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <UnattendedMessageBox.h>

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QTreeWidgetItem>
#include <algorithm>

namespace qmt_import {
namespace {

constexpr int ErrorColumnStringIds[] = {42250, 42251, 42252, 42253};
constexpr int ErrorLineStringId = 42254;
constexpr int RowErrorLineStringId = 42255;
constexpr int IconSize = 32;
// A refused cell of the preview: dark red on light red, readable in light
// and dark palettes alike.
const QColor RefusedBackground(0xFF, 0xD7, 0xD7);
const QColor RefusedText(0x9C, 0x00, 0x06);

} // namespace

// The comma expression registers the control classes before the base receives the template id, so
// they are known by the time the base is constructed. Only the pointer sizeKey is kept, so it must
// outlive the dialog; both derived classes pass a string literal.
CImportListDlg::CImportListDlg(int templateId, qmt_settings::ISettings* settings, const char* sizeKey,
                               QWidget* parent)
    : CResizeDialog((qmt_controls::RegisterControlClasses(), templateId), parent), m_settings(settings),
      m_sizeKey(sizeKey)
{
}

int CImportListDlg::Run()
{
    const int result = DoModal();
    // Stored whatever the result was, so a cancelled dialog also keeps its new size.
    StoreSize(m_settings, m_sizeKey);
    return result;
}

void CImportListDlg::ShowWithoutWaiting()
{
    // DoModal is not used on this path, so the list is filled by a direct call. The connection is
    // made before the window appears, so that no closing is missed.
    OnInitDialog();
    connect(this, &QDialog::finished, this, [this] { StoreSize(m_settings, m_sizeKey); });
    qmt_platform::ShowWindowWithoutWaiting(this);
}

bool CImportListDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_settings, m_sizeKey);
    auto* list = Control<CCustomListCtrl>(ListControl);
    if (list == nullptr)
        return true;
    // Repainting stays off until all rows are in and the columns are sized.
    list->setUpdatesEnabled(false);
    list->DeleteAllColumns();
    for (std::size_t column = 0; column < m_captions.size(); ++column)
        list->InsertColumn(list->GetColumnCount(), qmt_platform::ToQString(m_captions[column]),
                           column == 0 ? Qt::AlignRight : Qt::AlignLeft, 100);
    for (const std::vector<std::u16string>& texts : m_rows) {
        const int row = list->InsertItem(list->GetItemCount());
        // A row longer than the captions is cut and a shorter one leaves its last cells blank: 5
        // texts under 4 captions show 4.
        const std::size_t columns = std::min(texts.size(), m_captions.size());
        QTreeWidgetItem* item = list->topLevelItem(row);
        for (std::size_t column = 0; column < columns; ++column) {
            const QString text = qmt_platform::ToQString(texts[column]);
            // The list's column 0 is hidden, so text 0, the row number, goes to column 1.
            list->SetItemText(row, static_cast<int>(column) + 1, text);
            // A text cut by its column (a message with its format and
            // example) is read whole in the tool tip.
            if (item != nullptr && !text.isEmpty())
                item->setToolTip(static_cast<int>(column) + 1, text);
        }
    }
    list->AutoSizeColumns();
    // The last column holds the long texts (the error list's messages, the
    // preview's reasons): it takes the room left and wraps them, so that they
    // are read whole at any size of the dialog.
    list->WrapLastColumn();
    list->setUpdatesEnabled(true);
    list->update();
    return true;
}

CImportPreviewDlg::CImportPreviewDlg(qmt_settings::ISettings* settings, QWidget* parent)
    : CImportListDlg(TemplateId, settings, SizeKey, parent)
{
}

// Relies on m_refusals having the order of m_rows, as the list shows them unsorted here: refusal
// row 2 colours list item 2.
bool CImportPreviewDlg::OnInitDialog()
{
    CImportListDlg::OnInitDialog();
    auto* list = Control<CCustomListCtrl>(ListControl);
    if (list == nullptr)
        return true;
    const std::size_t rows = std::min(m_refusals.size(), static_cast<std::size_t>(list->topLevelItemCount()));
    for (std::size_t row = 0; row < rows; ++row) {
        QTreeWidgetItem* item = list->topLevelItem(static_cast<int>(row));
        for (std::size_t column = 0; column < m_refusals[row].size(); ++column) {
            if (m_refusals[row][column].empty())
                continue;
            const int listColumn = static_cast<int>(column) + 1; // after the hidden column
            item->setBackground(listColumn, RefusedBackground);
            item->setForeground(listColumn, RefusedText);
            // Replaces the tool tip with the cell's own text that the base has set.
            item->setToolTip(listColumn, qmt_platform::ToQString(m_refusals[row][column]));
        }
    }
    return true;
}

CImportErrorDlg::CImportErrorDlg(qmt_settings::ISettings* settings, const std::vector<ImportError>& errors,
                                 QWidget* parent)
    : CImportListDlg(TemplateId, settings, SizeKey, parent)
{
    // The four captions stand in the order of the texts ErrorListRows gives each error: row
    // number, caption, value, message.
    for (int stringId : ErrorColumnStringIds)
        m_captions.push_back(qmt_platform::FromQString(qmt_platform::LoadResString(stringId)));
    m_rows = ErrorListRows(errors, [](const ImportError& error) { return ImportErrorText(error); });
}

bool CImportErrorDlg::OnInitDialog()
{
    CImportListDlg::OnInitDialog();
    if (auto* icon = Control<QLabel>(IconControl))
        icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(IconSize, IconSize));
    return true;
}

void ShowImportErrors(qmt_settings::ISettings* settings, const std::vector<ImportError>& errors)
{
    // The unattended dialog lives on the heap because it outlasts this call, while the modal one
    // can stay on the stack. The lines are written from the dialog's own rows, already filled by
    // its constructor, so standard error has the same order as the list.
    if (qmt_platform::IsUnattendedRun()) {
        auto* dialog = new CImportErrorDlg(settings, errors);
        for (const std::vector<std::u16string>& row : dialog->m_rows)
            qmt_platform::WriteToStandardError(ImportErrorLine(row));
        dialog->ShowWithoutWaiting();
        return;
    }
    CImportErrorDlg dialog(settings, errors);
    dialog.Run();
}

QString ImportErrorLine(const std::vector<std::u16string>& errorRow)
{
    QStringList arguments;
    for (const std::u16string& text : errorRow)
        arguments << qmt_platform::ToQString(text);
    // An error of the whole row has no column and no value.
    if (arguments.size() == 4 && arguments[1].isEmpty() && arguments[2].isEmpty())
        return qmt_platform::FormatResString(RowErrorLineStringId, {arguments[0], arguments[3]});
    return qmt_platform::FormatResString(ErrorLineStringId, arguments);
}

} // namespace qmt_import
