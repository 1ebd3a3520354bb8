/*
 * Creates a pseudo-terminal pair, keeps its terminal side open and reachable through a link in a
 * private temporary folder, and watches the non-blocking controlling side with two socket
 * notifiers. Each read notification drains everything waiting into one received signal. Writes
 * pass through a queue: writeNextDelivery moves one delivery into the pending buffer and flushes
 * it, and the single-shot gap timer brings the next one. Bytes the descriptor refuses stay pending
 * until the write notifier fires. unplug sets every handle back to -1 or null, so a second call,
 * or the one from the destructor, does nothing more.
 */
#include "testsupport/PtyPort.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

PtyPort::PtyPort(QObject *parent) : QObject(parent), m_gapTimer(new QTimer(this))
{
    m_gapTimer->setSingleShot(true);
    connect(m_gapTimer, &QTimer::timeout, this, &PtyPort::writeNextDelivery);
}

PtyPort::~PtyPort()
{
    unplug();
}

void PtyPort::unplug()
{
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    m_gapTimer->stop();
    m_queue.clear();
    m_pending.clear();
    if (m_slaveKeeper >= 0)
        ::close(m_slaveKeeper);
    if (m_master >= 0)
        ::close(m_master);
    m_slaveKeeper = -1;
    m_master = -1;
    m_linkFolder.reset();
}

bool PtyPort::open()
{
    // An open pair is kept as it is; open() never makes a second one on top of it.
    if (m_master >= 0)
        return true;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    char name[256] = {};
    // If any step fails, the errno text is kept for errorString() and the controlling side is
    // closed again.
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
        ::ptsname_r(master, name, sizeof name) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        if (master >= 0)
            ::close(master);
        return false;
    }
    // Holding the terminal side open keeps the pair alive while the program has its port closed.
    const int keeper = ::open(name, O_RDWR | O_NOCTTY);
    if (keeper < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(master);
        return false;
    }
    // Raw mode keeps the terminal from echoing or editing the bytes. The controlling side is then
    // made non-blocking, so the loops in readAvailable and flushPending stop at an empty or full
    // buffer instead of waiting.
    termios raw{};
    if (::tcgetattr(keeper, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(keeper, TCSANOW, &raw);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    // The link goes through /proc to the descriptor this process holds. If it fails, both
    // descriptors are closed and the folder is deleted with its unique_ptr.
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid() || !QFile::link(QStringLiteral("/proc/%1/fd/%2").arg(::getpid()).arg(keeper),
                                           folder->filePath(QStringLiteral("tty")))) {
        m_error = QStringLiteral("no link to the terminal could be made in %1").arg(folder->path());
        ::close(keeper);
        ::close(master);
        return false;
    }
    // Nothing is stored in the members until every step has succeeded, so a failed open leaves
    // isOpen() false.
    m_linkFolder = std::move(folder);
    m_master = master;
    m_slaveKeeper = keeper;
    m_slavePath = QString::fromLocal8Bit(name);
    m_readNotifier = new QSocketNotifier(master, QSocketNotifier::Read);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyPort::readAvailable);
    m_writeNotifier = new QSocketNotifier(master, QSocketNotifier::Write);
    // The write notifier is enabled only while flushPending leaves bytes behind; a writable
    // descriptor would otherwise trigger it on every loop turn.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PtyPort::flushPending);
    return true;
}

QString PtyPort::privatePath() const
{
    return m_linkFolder ? m_linkFolder->filePath(QStringLiteral("tty")) : QString();
}

void PtyPort::readAvailable()
{
    QByteArray bytes;
    char buffer[4096];
    // Reads until read returns 0 or -1 (nothing more waiting, since the descriptor is
    // non-blocking).
    while (true) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    if (!bytes.isEmpty())
        emit received(bytes);
}

void PtyPort::write(const QList<QByteArray> &deliveries)
{
    if (m_master < 0)
        return;
    // Only an idle port writes at once. Otherwise the running timer picks up the new deliveries.
    // For example, write({a, b}) when idle sends a now and b after m_gapMs (20 ms by default).
    const bool idle = m_queue.isEmpty() && !m_gapTimer->isActive();
    m_queue += deliveries;
    if (idle)
        writeNextDelivery();
}

void PtyPort::writeNextDelivery()
{
    if (m_queue.isEmpty())
        return;
    // Appended, so any bytes left over from the delivery before go out first.
    m_pending += m_queue.takeFirst();
    flushPending();
    // The timer restarts only while deliveries remain, and its timeout calls this method again.
    if (!m_queue.isEmpty())
        m_gapTimer->start(m_gapMs);
}

void PtyPort::flushPending()
{
    while (!m_pending.isEmpty()) {
        // A partial write removes only the bytes written. A refused write (-1 on a full buffer)
        // ends the loop with the rest still pending.
        const ssize_t n = ::write(m_master, m_pending.constData(), size_t(m_pending.size()));
        if (n <= 0)
            break;
        m_pending.remove(0, int(n));
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(!m_pending.isEmpty());
}
