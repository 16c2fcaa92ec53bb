#pragma once
// The outside world as dialogs meet it: file and colour choosers, opening
// links, and the clock. Each goes through a replaceable function so that
// tests answer without a desktop; the defaults use Qt's standard dialogs,
// QDesktopServices and the system clock.

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class QUrl;

namespace qmt_platform {

struct FileChooserRequest
{
    QWidget* parent = nullptr;
    QString title;
    QString folder;    // the folder or file to start in
    QString filter;    // "Text files (*.txt);;All files (*)"
    bool save = false; // save dialog instead of open dialog
    // Added by the save dialog to a name without one ("txt"), before it asks
    // whether to replace an existing file, so the question is about the
    // file that will be written.
    QString defaultSuffix;
    // Save dialogs with several file types: the suffix each type of `filter`
    // adds instead, in the filter's order (an empty one or a type past the
    // list adds defaultSuffix), so that a bare name gets the extension of
    // the type chosen when the dialog closes.
    QStringList filterSuffixes;
    // The 1-based file type shown first (0: the first).
    int filterIndex = 0;
    // When set, receives the 1-based file type chosen (0 when cancelled).
    int* chosenFilterIndex = nullptr;
};

struct PlatformServices
{
    // The chosen path; empty when the user cancelled.
    std::function<QString(const FileChooserRequest&)> chooseFile;
    // The chosen colour; invalid when the user cancelled.
    std::function<QColor(QWidget* parent, const QColor& initial)> chooseColor;
    // Hands a checked URL to the desktop; false when nothing could open it.
    std::function<bool(const QUrl& url)> openUrl;
    std::function<QDateTime()> now;
};

// The services in use (defaults until replaced).
PlatformServices& Services();
// Puts the defaults back.
void ResetServices();

// Replaces the services for a scope and restores the previous ones after.
class CScopedServices
{
public:
    explicit CScopedServices(PlatformServices services);
    ~CScopedServices();
    CScopedServices(const CScopedServices&) = delete;
    CScopedServices& operator=(const CScopedServices&) = delete;

private:
    PlatformServices m_previous;
};

QString ChooseFile(const FileChooserRequest& request);
QColor ChooseColor(QWidget* parent, const QColor& initial);
QDateTime CurrentDateTime();

// Opens a link from data, settings or the service: only http and https URLs
// with a host (and mailto when allowMailto is set) are handed on; anything
// else (files, programs, other schemes) is refused and gives false.
bool OpenLink(const QString& link, bool allowMailto = false);
bool IsOpenableLink(const QString& link, bool allowMailto);

} // namespace qmt_platform
