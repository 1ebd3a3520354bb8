#pragma once

#include <QString>

#include <functional>

// One copy of the program at a time through a read, change and write of a small file of its own: an
// exclusive lock on a lock file beside it, held while the object lives. The lock file is a plain file of
// one name, made when missing and never written nor removed (a removal would let a second copy lock a
// new file while the first still holds the old one); anything else in its place (a link, a second name,
// a folder, a pipe) is refused and left as it is. A lock another process holds is tried again after each
// pause, at most `Pauses` times.
class FileTurnLock
{
  public:
    static constexpr int Pauses = 40;
    static constexpr int PauseMs = 50;

    // The lock file of the file at `path`.
    static QString PathFor(const QString &path);

    // Takes the lock of `lockPath`; `pause` is given PauseMs at each wait.
    FileTurnLock(const QString &lockPath, const std::function<void(int)> &pause);
    ~FileTurnLock();
    FileTurnLock(const FileTurnLock &) = delete;
    FileTurnLock &operator=(const FileTurnLock &) = delete;

    bool Held() const { return m_fd >= 0; }
    // Why it is not held; "" when it is.
    QString Failure() const { return m_failure; }

  private:
    bool Open(const QString &lockPath);
    void Wait(const std::function<void(int)> &pause);

    int m_fd = -1;
    QString m_failure;
};
