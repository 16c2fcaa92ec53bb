#include "SingleInstanceGuard.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr quint32 HandOverMagic = 0x564D3601;
// A command line is small; anything larger is not one of ours.
constexpr qsizetype MaxHandOverBytes = 256 * 1024;
constexpr int MaxHandOverArguments = 4096;
// Each wait for the running instance (connect, write) is bounded like the
// original's 200 ms per window; the connect is retried briefly because the
// first instance may hold the lock a moment before it listens.
constexpr int StepTimeoutMs = 200;
constexpr int ConnectDeadlineMs = 1000;
// The longest socket path that fits sockaddr_un with room to spare.
constexpr qsizetype MaxSocketPath = 100;

QString SocketPath(const QString& basePath)
{
    return basePath + QStringLiteral(".sock");
}

// True when the other end of a connected local socket runs as our user.
bool PeerIsSameUser(qintptr descriptor)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (descriptor < 0 ||
        ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

QByteArray EncodeArguments(const QStringList& arguments)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << HandOverMagic << arguments;
    QByteArray frame;
    QDataStream header(&frame, QIODevice::WriteOnly);
    header << static_cast<quint32>(payload.size());
    return frame + payload;
}

// Complete frames only: false while more bytes are due.
bool DecodeArguments(const QByteArray& frame, QStringList& arguments, bool& valid)
{
    valid = false;
    if (frame.size() < 4)
        return false;
    QDataStream header(frame);
    quint32 size = 0;
    header >> size;
    if (size > MaxHandOverBytes)
        return true; // complete as far as we care: invalid
    if (frame.size() < 4 + qsizetype(size))
        return false;
    QDataStream in(frame.mid(4, size));
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    in >> magic >> arguments;
    valid =
        in.status() == QDataStream::Ok && magic == HandOverMagic && arguments.size() <= MaxHandOverArguments;
    return true;
}

QString SanitizedName(QString name)
{
    for (QChar& c : name) {
        if (c == u'/' || c.category() == QChar::Other_Control)
            c = u'_';
    }
    return name;
}

} // namespace

namespace qmt_platform {

QString MakeInstanceName()
{
    QString desktop;
    for (const char* variable : {"XDG_SESSION_ID", "WAYLAND_DISPLAY", "DISPLAY"}) {
        desktop = qEnvironmentVariable(variable);
        if (!desktop.isEmpty())
            break;
    }
    if (desktop.isEmpty())
        desktop = QStringLiteral("Win9x");
    return (QLatin1String(InstanceNameText) + u'-' + desktop).left(259);
}

} // namespace qmt_platform

QString CSingleInstanceGuard::DefaultFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QFileInfo info(runtime);
    if (!runtime.isEmpty() && info.isAbsolute() && info.isDir() && info.ownerId() == ::getuid())
        return runtime;
    return QDir::tempPath();
}

CSingleInstanceGuard::CSingleInstanceGuard(QString name, QString folder, QObject* parent) : QObject(parent)
{
    QString base = SanitizedName(name);
    // Outside the user's own runtime folder other users share the folder.
    if (folder != qEnvironmentVariable("XDG_RUNTIME_DIR"))
        base += QStringLiteral("-u") + QString::number(::getuid());
    m_basePath = QDir(folder).filePath(base);
    if (SocketPath(m_basePath).toLocal8Bit().size() > MaxSocketPath) {
        const QByteArray hash = QCryptographicHash::hash(base.toUtf8(), QCryptographicHash::Sha1).toHex();
        m_basePath = QDir(folder).filePath(QStringLiteral("VM6-") + QString::fromLatin1(hash));
    }
}

CSingleInstanceGuard::~CSingleInstanceGuard()
{
    if (m_server) {
        m_server->close();
        QLocalServer::removeServer(SocketPath(m_basePath));
    }
}

CSingleInstanceGuard::Role CSingleInstanceGuard::Claim(const QStringList& arguments)
{
    m_handedOver = false;
    if (m_lock && m_lock->isLocked())
        return Role::First;
    const QString lockPath = m_basePath + QStringLiteral(".lock");
    // In a folder shared with other users, a lock file of another user is
    // not ours to obey: it would keep the program from starting at all.
    if (const QFileInfo lockInfo(lockPath); lockInfo.exists() && lockInfo.ownerId() != ::getuid()) {
        qWarning("Single-instance lock %s belongs to another user; the guard is off", qPrintable(lockPath));
        return Role::First;
    }
    m_lock = std::make_unique<QLockFile>(lockPath);
    // Only a lock whose process is gone is stale, however old it is.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        Listen();
        return Role::First;
    }
    if (m_lock->error() != QLockFile::LockFailedError) {
        qWarning("Single-instance lock %s cannot be created; the guard is off",
                 qPrintable(m_lock->fileName()));
        return Role::First;
    }
    m_handedOver = HandOver(arguments);
    // The holder may have been ending while we waited for it.
    if (!m_handedOver && m_lock->tryLock(0)) {
        Listen();
        return Role::First;
    }
    return Role::Second;
}

void CSingleInstanceGuard::Listen()
{
    const QString path = SocketPath(m_basePath);
    // We hold the lock, so a socket file left behind belongs to an instance
    // that is gone.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &CSingleInstanceGuard::Accept);
    if (!m_server->listen(path))
        qWarning("Single-instance socket %s: %s", qPrintable(path), qPrintable(m_server->errorString()));
}

void CSingleInstanceGuard::Accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsSameUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        auto buffer = std::make_shared<QByteArray>();
        const auto read = [this, socket, buffer] {
            buffer->append(socket->readAll());
            QStringList arguments;
            bool valid = false;
            if (buffer->size() > MaxHandOverBytes + 4 || DecodeArguments(*buffer, arguments, valid)) {
                socket->disconnect(this);
                socket->abort();
                if (valid)
                    emit ActivationRequested(arguments);
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        if (socket->bytesAvailable() > 0)
            read();
    }
}

bool CSingleInstanceGuard::HandOver(const QStringList& arguments)
{
    const QString path = SocketPath(m_basePath);
    QLocalSocket socket;
    const QDeadlineTimer deadline(ConnectDeadlineMs);
    for (;;) {
        // A socket made by another user would receive our command line.
        const QFileInfo info(path);
        if (info.exists() && info.ownerId() != ::getuid())
            return false;
        socket.connectToServer(path);
        if (socket.waitForConnected(StepTimeoutMs))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    if (!PeerIsSameUser(socket.socketDescriptor())) {
        socket.abort();
        return false;
    }
    socket.write(EncodeArguments(arguments));
    bool written = true;
    while (written && socket.bytesToWrite() > 0)
        written = socket.waitForBytesWritten(StepTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(StepTimeoutMs);
    return written;
}
