/*
 * Runs a forked child process that holds a file and answers the test over a Unix socket pair, one
 * byte per answer. The child opens the file as the chosen Hold asks and reports '+' or '-'. It
 * then loops on commands: 'q', or the socket closing, ends it; 'w' followed by a native 32-bit
 * size and that many bytes makes it write them and answer. The order of use is construct, Write
 * while Holding, then LetGo, or let the destructor do it. Write splits data into chunks that fit
 * the child's static buffer.
 */
#include "testsupport/FileHolderProcess.h"

#include <QFile>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The one-byte commands and answers of the socket protocol; both sides are this same program, so
// the bytes only need to agree here.
constexpr char HolderWrites = 'w';
constexpr char HolderLetsGo = 'q';
constexpr char HolderDone = '+';
constexpr char HolderFailed = '-';
// The size of the child's static buffer: Write never sends a larger chunk, and the child answers
// '-' to a larger size.
constexpr size_t HolderLargestWrite = 1 << 16;

// Moves `count` bytes through `step` (a read, a write or a send), again after a short or interrupted one.
template <typename Byte, typename Step>
bool MoveWhole(Byte *at, size_t count, Step step)
{
    while (count > 0) {
        const ssize_t n = step(at, count);
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 counts as failure as well as an error, so a closed peer or a step that
        // moves nothing ends the loop instead of spinning.
        if (n <= 0)
            return false;
        at += n;
        count -= size_t(n);
    }
    return true;
}

bool ReceiveFromOtherSide(int fd, void *into, size_t count)
{
    return MoveWhole(static_cast<char *>(into), count, [fd](char *at, size_t n) { return ::read(fd, at, n); });
}

// Over the socket to the other side; a side that ended makes it fail, never raise SIGPIPE.
bool SendToOtherSide(int fd, const void *from, size_t count)
{
    return MoveWhole(static_cast<const char *>(from), count,
                     [fd](const char *at, size_t n) { return ::send(fd, at, n, MSG_NOSIGNAL); });
}

int OpenAsHeld(const char *path, FileHolderProcess::Hold how)
{
    switch (how) {
    case FileHolderProcess::Hold::Open:
        return ::open(path, O_RDONLY | O_CLOEXEC);
    case FileHolderProcess::Hold::Write:
        return ::open(path, O_WRONLY | O_CLOEXEC);
    case FileHolderProcess::Hold::Flock: {
        const int fd = ::open(path, O_RDWR | O_CLOEXEC);
        // LOCK_NB makes a lock that someone else already holds fail at once, so the constructor
        // reports failure instead of blocking on it.
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    case FileHolderProcess::Hold::RecordLock: {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        struct flock lock {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0x40000002; // the bytes SQLite locks for a reader
        lock.l_len = 510;
        // F_SETLK does not wait either; when the open failed, fd is negative and no lock is tried.
        if (fd >= 0 && ::fcntl(fd, F_SETLK, &lock) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    }
    // Reached only for a value outside the listed Hold cases.
    return -1;
}

// The child's whole life: system calls on its descriptors alone, as is safe after a fork of a process with
// threads.
[[noreturn]] void HoldInChild(const char *path, FileHolderProcess::Hold how, int parent)
{
    // Static storage rather than the stack or the heap, so the child allocates nothing after the
    // fork.
    static char bytes[HolderLargestWrite];
    const int fd = OpenAsHeld(path, how);
    const char opened = fd >= 0 ? HolderDone : HolderFailed;
    // The child reports before taking any command, so the constructor knows whether it holds; a
    // child that failed to open exits with status 1 after reporting.
    if (!SendToOtherSide(parent, &opened, 1) || fd < 0)
        ::_exit(1);
    for (;;) {
        char command = HolderLetsGo;
        // The command starts as let-go, so a parent that closed its end (the read returns 0) also
        // ends the loop and the child exits with 0.
        if (!ReceiveFromOtherSide(parent, &command, 1) || command == HolderLetsGo)
            break;
        std::uint32_t size = 0;
        // An oversized size or a short receive makes the answer '-', and the loop goes on to the
        // next command.
        bool written = ReceiveFromOtherSide(parent, &size, sizeof size) && size <= sizeof bytes &&
                       ReceiveFromOtherSide(parent, bytes, size);
        // The descriptor's offset moves with each write, so successive chunks follow one another
        // in the file.
        written = written &&
                  MoveWhole(bytes, size, [fd](const char *at, size_t n) { return ::write(fd, at, n); });
        const char answer = written ? HolderDone : HolderFailed;
        if (!SendToOtherSide(parent, &answer, 1))
            ::_exit(1);
    }
    ::close(fd);
    ::_exit(0);
}
} // namespace

FileHolderProcess::FileHolderProcess(const QString &path, Hold how)
{
    // The path is encoded before the fork, so the child only reads bytes that already exist.
    const QByteArray native = QFile::encodeName(path);
    int ends[2];
    // If the socket pair cannot be made, m_child stays -1, so Holding is false and LetGo returns
    // false.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    // A failed fork gives -1: the parent still keeps ends[0], but m_holding stays false because
    // m_child > 0 fails.
    m_child = ::fork();
    if (m_child == 0) {
        ::close(ends[0]);
        // HoldInChild never returns, so the child never reaches the parent's lines below.
        HoldInChild(native.constData(), how, ends[1]);
    }
    ::close(ends[1]);
    m_toChild = ends[0];
    char opened = HolderFailed;
    // Blocks until the child's first answer; a child that died before answering makes the read
    // fail.
    m_holding = m_child > 0 && ReceiveFromOtherSide(m_toChild, &opened, 1) && opened == HolderDone;
}

FileHolderProcess::~FileHolderProcess()
{
    // Does nothing when the test already let go, because LetGo reset m_child.
    LetGo();
    if (m_toChild >= 0)
        ::close(m_toChild);
}

bool FileHolderProcess::Write(const QByteArray &bytes)
{
    // For example, 150000 bytes go as 65536, 65536 and 18864. It stops at the first refused chunk,
    // and earlier chunks stay written. Empty bytes skip the loop and return true without asking
    // the child.
    for (qsizetype at = 0; at < bytes.size(); at += qsizetype(HolderLargestWrite)) {
        if (!Ask(HolderWrites, bytes.mid(at, qsizetype(HolderLargestWrite))))
            return false;
    }
    return true;
}

bool FileHolderProcess::Ask(char command, const QByteArray &bytes)
{
    if (!m_holding)
        return false;
    const std::uint32_t size = std::uint32_t(bytes.size());
    char answer = HolderFailed;
    // The command, size and payload go in that order, matching the child's reads, and then the
    // call waits for the one-byte answer.
    return SendToOtherSide(m_toChild, &command, 1) && SendToOtherSide(m_toChild, &size, sizeof size) &&
           SendToOtherSide(m_toChild, bytes.constData(), size) && ReceiveFromOtherSide(m_toChild, &answer, 1) &&
           answer == HolderDone;
}

bool FileHolderProcess::LetGo()
{
    if (m_child <= 0)
        return false;
    const char command = HolderLetsGo;
    // The send result is ignored, so a child that already ended is still reaped below.
    SendToOtherSide(m_toChild, &command, 1);
    int status = 0;
    pid_t ended;
    do
        ended = ::waitpid(m_child, &status, 0);
    while (ended < 0 && errno == EINTR);
    // Resetting m_child makes a second LetGo, or the destructor's call, return false without
    // waiting.
    m_child = -1;
    const bool held = m_holding;
    m_holding = false;
    // True only if the child had been holding and exited normally with status 0.
    return held && ended > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
