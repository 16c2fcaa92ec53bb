/*
 * Serves every import kind through one page class, which takes its setting keys and its import
 * object from the kind it was given. Listing the columns, checking and previewing each create an
 * import object for that one call. CheckBeforeImport passes it nothing of the page, so
 * SavePageSettings has to run first; RefusedCells hands over the grid's mapping and header flag
 * itself and needs no save.
 */
#include "ImportKindPages.h"

#include <qmt_settings.h>

namespace qmt_import {

// Needs at least one registered kind, because an unknown name falls back to front(). The page
// keeps the returned reference for its whole life.
const ImportKind& ImportKindNamed(std::u16string_view name)
{
    const std::vector<ImportKind>& kinds = GetImportKinds();
    for (const ImportKind& kind : kinds)
        if (name == kind.name)
            return kind;
    return kinds.front();
}

// The base is initialised before m_services, so services() is called while the parameter still
// holds its function.
CImportKindDlg::CImportKindDlg(const ImportKind& kind, ImportServicesFactory services, QWidget* parent)
    : CImportChildBaseDlg(services ? services().settings : nullptr, parent), m_kind(kind),
      m_services(std::move(services))
{
}

void CImportKindDlg::FillMapping()
{
    CMapCtrl* grid = Grid();
    if (grid == nullptr || !m_services)
        return;
    const std::unique_ptr<CImportBase> import = m_kind.create(false, m_services());
    for (const ImportColumn& column : import->GetColumns())
        grid->Model().AddTarget(column.caption, column.required);
    grid->UpdateScrollInfo();
}

void CImportKindDlg::LoadPageSettings()
{
    if (m_settings != nullptr) {
        // The page's present values serve as defaults for settings not yet stored.
        const char16_t* path = m_settings->GetSetting(Key("Path").c_str(), true)->GetString(m_path.c_str());
        m_path = path != nullptr ? path : u"";
        m_headerRow = m_settings->GetSetting(Key("ColumnHeader").c_str(), true)->GetBool(m_headerRow != 0) ? 1 : 0;
        if (InitMappingWanted(Key("DlgInitMapping").c_str()))
            LoadGridMapping(Key("Mapping").c_str());
    }
    UpdateData(false);
    UpdateControls();
}

void CImportKindDlg::SavePageSettings()
{
    // Runs even without settings, so that m_path and m_headerRow follow the controls.
    UpdateData(true);
    if (m_settings == nullptr)
        return;
    m_settings->SetString(Key("Path").c_str(), m_path.c_str());
    m_settings->SetBool(Key("ColumnHeader").c_str(), m_headerRow != 0);
    SaveGridMapping(Key("Mapping").c_str());
}

bool CImportKindDlg::CheckBeforeImport()
{
    if (!m_services)
        return false;
    const std::unique_ptr<CImportBase> import = m_kind.create(false, m_services());
    return import->CheckImport(false) == ImportSucceeded;
}

std::vector<ImportError> CImportKindDlg::RefusedCells(std::vector<ImportRow> rows)
{
    CMapCtrl* grid = Grid();
    if (grid == nullptr || !m_services)
        return {};
    const std::unique_ptr<CImportBase> import = m_kind.create(false, m_services());
    return import->PreviewErrors(std::move(rows), grid->Model().Mapping(), m_headerRow != 0);
}

} // namespace qmt_import
