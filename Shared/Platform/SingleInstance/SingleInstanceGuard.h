#pragma once
// Keeps one instance of the program per desktop session. The first instance
// holds a lock file and listens on a local socket, both named from a fixed
// text and the session; a later start finds the lock held, hands its command
// line over to the first instance through the socket and ends. The first
// instance then brings its main window to the front (ActivationRequested).
//
// The lock and the socket live in the user's runtime folder
// ($XDG_RUNTIME_DIR), or in the temporary folder under a name that holds the
// user id. Only a peer of the same user is listened to or talked to: the
// command line may hold a password.

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QLocalServer;
class QLockFile;

namespace qmt_platform {

// The fixed text that names the guard.
inline constexpr char InstanceNameText[] = "VM6-B71B9C4F-1A6A-48C0-8F51-65188E0D774E";

// The fixed text, "-" and the name of the desktop session (the login
// session, else the display; "Win9x" when none can be read), cut to 259
// characters.
QString MakeInstanceName();

} // namespace qmt_platform

class CSingleInstanceGuard : public QObject
{
    Q_OBJECT
public:
    enum class Role
    {
        First,  // this process holds the guard and listens for later starts
        Second, // another instance runs: this process should end
    };

    // The folder defaults to the user's runtime folder (see above).
    explicit CSingleInstanceGuard(QString name = qmt_platform::MakeInstanceName(),
                                  QString folder = DefaultFolder(), QObject* parent = nullptr);
    ~CSingleInstanceGuard() override;

    // Claims the guard once per run. When another instance holds it, the
    // arguments are handed over to that instance (waiting at most about a
    // second for it) and the result is Second, unless that instance ended
    // meanwhile and the guard could be taken after all. When the lock cannot be made
    // at all (an unwritable folder), the result is First without a guard, so
    // that the program still starts.
    Role Claim(const QStringList& arguments);

    // Whether the last Claim that gave Second delivered the arguments.
    bool HandedOver() const { return m_handedOver; }

    // The user's runtime folder, else the temporary folder.
    static QString DefaultFolder();

signals:
    // A later start handed over its command line (program name excluded).
    void ActivationRequested(const QStringList& arguments);

private:
    void Listen();
    void Accept();
    bool HandOver(const QStringList& arguments);

    QString m_basePath; // folder and file name without extension
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    bool m_handedOver = false;
};
