/*
 * Registers a resource file under a fixed root in Qt's resource tree, reads its string table into
 * memory and answers lookups by numeric id. The free functions ask whichever module was last set
 * as current, so a library must be loaded and then made current before they find its texts.
 * Unloading takes the library out of that place again. Formatting runs on top of the lookup, and
 * entry paths for images and dialogs are built from the module's root.
 */
#include "ResourceLibrary.h"

#include <QByteArray>
#include <QFile>
#include <QResource>
#include <QStringList>
#include <QtText.h>

namespace qmt_platform {

namespace {

// The folder under which the library's entries appear in Qt's resource tree.
constexpr char16_t ResourceRoot[] = u"/vm6res";

// Not owned: a module set here must stay alive until another one or null is set. A
// CResourceLibrary withdraws itself in Unload, which its destructor calls.
qmt_app_api::IResourceModule* g_current = nullptr;

} // namespace

CResourceLibrary::CResourceLibrary(ResourceLogSink log) : m_log(std::move(log)) {}

CResourceLibrary::~CResourceLibrary()
{
    Unload();
}

bool CResourceLibrary::Load(std::u16string_view path, std::u16string* error)
{
    // The old library goes first, even when the new path then proves bad, so a failed Load leaves
    // nothing loaded. If this library was current, the caller must set it again after a successful
    // Load.
    Unload();
    auto fail = [&](std::u16string reason) {
        if (error)
            *error = std::move(reason);
        return false;
    };
    if (path.empty() || path.front() != u'/')
        return fail(u"not an absolute path");
    const QString file = ToQString(path);
    if (!QFile::exists(file))
        return fail(u"file not found");
    if (!QResource::registerResource(file, QString::fromUtf16(ResourceRoot)))
        return fail(u"not a resource file");
    // Set before the string table is opened: Unload does nothing while m_path is empty, so the
    // failure below could not unregister the file without it.
    m_path = file;
    m_root = std::u16string(u":") + ResourceRoot;
    QFile strings(ToQString(m_root) + QStringLiteral("/strings.tsv"));
    if (!strings.open(QIODevice::ReadOnly)) {
        Unload();
        return fail(u"the resource file holds no string table");
    }
    m_strings = ParseStringTable(strings.readAll(), [this](int line) {
        if (m_log)
            m_log(u"Resource string table: line " + FromQString(QString::number(line)) + u" skipped");
    });
    return true;
}

void CResourceLibrary::Unload()
{
    if (m_path.isEmpty())
        return;
    if (g_current == this)
        g_current = nullptr;
    // Qt needs the same file and root as at registration, so this comes before m_path is cleared.
    QResource::unregisterResource(m_path, QString::fromUtf16(ResourceRoot));
    m_path.clear();
    m_root.clear();
    m_strings.clear();
    m_missing.clear();
}

// The pointer returned stays valid until Unload or the next Load, since map entries do not move
// when others are added. Texts for missing ids are kept in m_missing for the same reason, and
// their presence there keeps the log to one line per id.
const char16_t* CResourceLibrary::GetString(int id)
{
    auto found = m_strings.find(id);
    if (found != m_strings.end())
        return found->second.c_str();
    auto missing = m_missing.find(id);
    if (missing == m_missing.end()) {
        std::u16string text = u"#" + FromQString(QString::number(id));
        if (m_log)
            m_log(u"Missing resource string " + text);
        missing = m_missing.emplace(id, std::move(text)).first;
    }
    return missing->second.c_str();
}

std::u16string CResourceLibrary::Unescape(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    // One pass from left to right, so a doubled backslash followed by n gives a backslash and the
    // letter n, not a line break. An unknown escape or a lone backslash at the end is kept as it
    // stands.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            const char16_t next = text[i + 1];
            if (next == u'n' || next == u't' || next == u'\\') {
                out += next == u'n' ? u'\n' : next == u't' ? u'\t' : u'\\';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::map<int, std::u16string> CResourceLibrary::ParseStringTable(const QByteArray& text,
                                                                 const std::function<void(int line)>& bad)
{
    std::map<int, std::u16string> strings;
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        bool ok = false;
        // A tab at position 0 means there is no id, and a line without a tab gives -1; both leave
        // ok false and are reported as bad.
        const int id = tab > 0 ? line.left(tab).toInt(&ok) : 0;
        if (!ok || id < 0) {
            if (bad)
                bad(i + 1);
            continue;
        }
        if (strings.count(id) != 0 && bad)
            bad(i + 1);
        // The first tab alone separates id and text, so later tabs remain part of the text.
        strings[id] = Unescape(FromQString(line.mid(tab + 1)));
    }
    return strings;
}

void SetCurrentResources(qmt_app_api::IResourceModule* module)
{
    g_current = module;
}

qmt_app_api::IResourceModule* CurrentResources()
{
    return g_current;
}

QString LoadResString(int id)
{
    if (g_current == nullptr)
        return QStringLiteral("#%1").arg(id);
    return QString::fromUtf16(g_current->GetString(id));
}

// Besides "%1" to "%9", "%1{one|more}" gives the first word when argument 1
// is "1", else the second, so that "%1 %1{collaborator|collaborators}" reads
// right for every count; nothing else in the text is interpreted.
QString ExpandPlaceholders(const QString& format, const QStringList& arguments)
{
    QString out;
    out.reserve(format.size());
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('%') && i + 1 < format.size()) {
            const QChar next = format[i + 1];
            if (next >= QLatin1Char('1') && next <= QLatin1Char('9')) {
                // One digit is read, so "%12" is argument 1 followed by "2". An argument that was
                // not passed expands to nothing.
                const int index = next.digitValue() - 1;
                const QString argument = index < arguments.size() ? arguments[index] : QString();
                // "%1{one|more}": the word that agrees with the number.
                const qsizetype close = format.indexOf(QLatin1Char('}'), i + 2);
                const qsizetype bar = format.indexOf(QLatin1Char('|'), i + 2);
                // For "%1{one|more}" at i = 0, bar is 6 and close is 11: mid(3, 3) gives "one" and
                // mid(7, 4) gives "more". Setting i to close lets the loop go on after the brace.
                if (i + 2 < format.size() && format[i + 2] == QLatin1Char('{') && bar > i && close > bar) {
                    out += argument.trimmed() == QLatin1String("1") ? format.mid(i + 3, bar - i - 3)
                                                                     : format.mid(bar + 1, close - bar - 1);
                    i = close;
                    continue;
                }
                // The argument goes straight to the output and is not scanned again, so a "%2"
                // inside a name stays as typed.
                out += argument;
                ++i;
                continue;
            }
            if (next == QLatin1Char('%')) {
                out += c;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::u16string ResString(int id)
{
    return FromQString(LoadResString(id));
}

std::u16string ResStringOrEmpty(int id)
{
    const QString text = LoadResString(id);
    // A missing id is recognised by its "#<id>" text, so this must match the form that GetString
    // and LoadResString produce.
    if (text.isEmpty() || text == QStringLiteral("#%1").arg(id))
        return {};
    return FromQString(text);
}

QString FormatResString(int id, const QStringList& arguments)
{
    return ExpandPlaceholders(LoadResString(id), arguments);
}

QString ResourceEntryPath(const char* folder, int id, const char* extension)
{
    if (g_current == nullptr)
        return {};
    // The path is built without checking that the entry exists; callers notice a missing one when
    // they load it.
    return QStringLiteral("%1/%2/%3.%4")
        .arg(QString::fromUtf16(g_current->GetRoot()), QLatin1String(folder), QString::number(id),
             QLatin1String(extension));
}

} // namespace qmt_platform
