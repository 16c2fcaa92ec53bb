#pragma once
// CReportPage: the base of a report's settings page, a modeless child dialog
// that the host's reports dialog asks the report's registration record to
// create. The page is built from its dialog template; its parent (the host's
// dialog) owns it and destroys it with itself.

#include <Dialog.h>
#include <qmt_app_api_host.h>

namespace qmt_app_api {
class CPluginApp;
}

namespace qmt_reports {

class CReportPage : public CDialog
{
    Q_OBJECT
public:
    CReportPage(int templateId, qmt_app_api::CPluginApp& app) : CDialog(templateId), m_app(app) {}

protected:
    qmt_app_api::CPluginApp& App() const { return m_app; }

private:
    qmt_app_api::CPluginApp& m_app;
};

// Writes the texts of the two string ids into the host's buffer: the group
// name at character 0, the page name at character 256, each cut to 255.
void WriteReportPageNames(char16_t names[512], int groupStringId, int pageStringId);

// Creates the page as a child of parent and writes its names; null (and no
// page left behind) when the page cannot be built from its template.
template <typename Page>
qmt_app_api::WindowHandle CreateReportPage(qmt_app_api::CPluginApp& app, qmt_app_api::WindowHandle parent, char16_t names[512],
                                           int groupStringId, int pageStringId)
{
    auto* page = new Page(app);
    if (!page->CreateChild(static_cast<QWidget*>(parent))) {
        delete page;
        return nullptr;
    }
    if (names != nullptr)
        WriteReportPageNames(names, groupStringId, pageStringId);
    return static_cast<QWidget*>(page);
}

} // namespace qmt_reports
