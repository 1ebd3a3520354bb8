/*
 * Builds a file-system call table in which each call is recorded with its path and the test's
 * note, and then either fails with the chosen errno or goes on to the system. The table is handed
 * to the FileSystemCalls::Override member at construction. Descriptors opened through the table
 * are mapped to their paths, so later write, sync and close calls can be recorded by path.
 */
#include "testsupport/RecordingFileCalls.h"

#include <QFile>

#include <cerrno>

// Table() runs in the initializer. Its lambdas use m_open, m_note and m_rule, which are declared
// before m_override and so already exist.
RecordingFileCalls::RecordingFileCalls(std::function<QString()> note) : m_note(std::move(note)), m_override(Table())
{
}

void RecordingFileCalls::FailWhen(Rule rule, int error)
{
    m_rule = std::move(rule);
    m_error = error;
}

bool RecordingFileCalls::Record(const QString &name, const QString &path)
{
    // Calls made while the note is being taken are neither recorded nor failed, and the note
    // callback is never entered again from inside itself.
    if (m_noting)
        return false;
    QString note;
    if (m_note) {
        m_noting = true;
        note = m_note();
        m_noting = false;
    }
    m_calls << Call{name, path, note};
    // The call is appended before the rule is asked, so a failed call is recorded too.
    if (!m_rule || !m_rule(m_calls.last()))
        return false;
    errno = m_error;
    return true;
}

FileSystemCalls::Table RecordingFileCalls::Table()
{
    const FileSystemCalls::Table system = FileSystemCalls::System();
    // The calls it does not record are the system's own.
    FileSystemCalls::Table t = system;
    // Only an open that succeeds enters the descriptor-to-path map.
    t.open = [this, system](const char *path, int flags, mode_t mode) {
        if (Record(QStringLiteral("open"), QFile::decodeName(path)))
            return -1;
        const int fd = system.open(path, flags, mode);
        if (fd >= 0)
            m_open.insert(fd, QFile::decodeName(path));
        return fd;
    };
    t.write = [this, system](int fd, const void *bytes, size_t count) -> ssize_t {
        return Record(QStringLiteral("write"), PathOf(fd)) ? -1 : system.write(fd, bytes, count);
    };
    t.fdatasync = [this, system](int fd) {
        return Record(QStringLiteral("fdatasync"), PathOf(fd)) ? -1 : system.fdatasync(fd);
    };
    t.fsync = [this, system](int fd) { return Record(QStringLiteral("fsync"), PathOf(fd)) ? -1 : system.fsync(fd); };
    t.close = [this, system](int fd) {
        // The mapping is dropped before the system close. errno is set again afterwards, because
        // the system close may overwrite the value Record set.
        const bool fails = Record(QStringLiteral("close"), PathOf(fd));
        m_open.remove(fd);
        // A failed close still closes the descriptor, as the system does.
        const int result = system.close(fd);
        if (fails)
            errno = m_error;
        return fails ? -1 : result;
    };
    // A rename is recorded under its destination path.
    t.rename = [this, system](const char *from, const char *to) {
        return Record(QStringLiteral("rename"), QFile::decodeName(to)) ? -1 : system.rename(from, to);
    };
    t.unlink = [this, system](const char *path) {
        return Record(QStringLiteral("unlink"), QFile::decodeName(path)) ? -1 : system.unlink(path);
    };
    return t;
}
