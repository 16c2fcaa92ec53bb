/*
 * Holds one process-wide set of functions for choosing files and colours, opening links and
 * reading the clock, and sends the free functions below through it. The set starts as Qt's
 * defaults, built on first use. A scoped object saves the whole set, overlays the functions it was
 * given and puts the saved set back at its end. OpenLink checks a link before the replaceable
 * opener gets it, so the check holds for a test's opener too.
 */
#include "PlatformServices.h"
#include "ProposedFolder.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace qmt_platform {

QString ProposedFolder(const QString& remembered)
{
    // A remembered path that was deleted since, or that names a file, fails isDir and falls
    // through to the next choice.
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

namespace {

PlatformServices DefaultServices()
{
    PlatformServices services;
    services.chooseFile = [](const FileChooserRequest& r) {
        // A save dialog asks before it replaces a file (Qt's default), after
        // it added the default suffix to a bare name: the question is about
        // the file that will be written.
        QFileDialog dialog(r.parent, r.title, r.folder, r.filter);
        dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        const QStringList types = dialog.nameFilters();
        if (r.filterIndex >= 1 && r.filterIndex <= types.size())
            dialog.selectNameFilter(types[r.filterIndex - 1]);
        // With two types and filterSuffixes {"txt"}, the second type has index 1, past the list,
        // and gets defaultSuffix.
        const auto suffixOf = [&r, types](const QString& type) {
            const qsizetype index = types.indexOf(type);
            return index >= 0 && index < r.filterSuffixes.size() && !r.filterSuffixes[index].isEmpty()
                       ? r.filterSuffixes[index]
                       : r.defaultSuffix;
        };
        dialog.setDefaultSuffix(suffixOf(dialog.selectedNameFilter()));
        // The dialog holds a single default suffix, so it must follow each change of type while
        // the dialog is open.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, suffixOf](const QString& type) { dialog.setDefaultSuffix(suffixOf(type)); });
        // Cleared before exec, so that the cancelled path needs no write of its own.
        if (r.chosenFilterIndex != nullptr)
            *r.chosenFilterIndex = 0;
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        // indexOf counts from 0 and gives -1 when nothing matches; adding 1 yields the 1-based
        // type, or 0.
        if (r.chosenFilterIndex != nullptr)
            *r.chosenFilterIndex = static_cast<int>(types.indexOf(dialog.selectedNameFilter())) + 1;
        const QStringList files = dialog.selectedFiles();
        return files.isEmpty() ? QString() : files.first();
    };
    services.chooseColor = [](QWidget* parent, const QColor& initial) {
        return QColorDialog::getColor(initial, parent);
    };
    services.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    services.now = [] { return QDateTime::currentDateTime(); };
    return services;
}

PlatformServices& Current()
{
    static PlatformServices services = DefaultServices();
    return services;
}

} // namespace

PlatformServices& Services()
{
    return Current();
}

void ResetServices()
{
    Current() = DefaultServices();
}

// The copy in m_previous is taken before the overlay. Nested scopes must end in reverse order, or
// an older set overwrites a newer one.
CScopedServices::CScopedServices(PlatformServices services) : m_previous(Current())
{
    // A service left empty keeps the one in use.
    PlatformServices& current = Current();
    if (services.chooseFile)
        current.chooseFile = std::move(services.chooseFile);
    if (services.chooseColor)
        current.chooseColor = std::move(services.chooseColor);
    if (services.openUrl)
        current.openUrl = std::move(services.openUrl);
    if (services.now)
        current.now = std::move(services.now);
}

CScopedServices::~CScopedServices()
{
    Current() = std::move(m_previous);
}

QString ChooseFile(const FileChooserRequest& request)
{
    return Current().chooseFile(request);
}

QColor ChooseColor(QWidget* parent, const QColor& initial)
{
    return Current().chooseColor(parent, initial);
}

QDateTime CurrentDateTime()
{
    return Current().now();
}

bool IsOpenableLink(const QString& link, bool allowMailto)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    // A mailto URL has no host; its address is the path, so a bare "mailto:" is refused.
    return allowMailto && scheme == QLatin1String("mailto") && !url.path().isEmpty();
}

bool OpenLink(const QString& link, bool allowMailto)
{
    if (!IsOpenableLink(link, allowMailto))
        return false;
    // Parsed exactly as in the check, so the URL opened is the one that passed.
    return Current().openUrl(QUrl(link.trimmed(), QUrl::StrictMode));
}

} // namespace qmt_platform
