#pragma once

#include "core/FileSystemCalls.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// Every system call of a save or a removal (FileSystemCalls) recorded in order, for the lifetime of the
// object, each with the path it concerns (a call on a descriptor: the path it was opened with) and a
// note the test takes at that moment (what the store holds then, say). The note's own calls (its opening
// of the store) reach the system unrecorded. A rule may make a call fail with an error instead of
// reaching the system.
class RecordingFileCalls
{
  public:
    struct Call {
        QString name; // open, write, fdatasync, fsync, close, rename, unlink
        QString path; // rename: the new name
        QString note;
    };
    using Rule = std::function<bool(const Call &call)>;

    explicit RecordingFileCalls(std::function<QString()> note = {});
    RecordingFileCalls(const RecordingFileCalls &) = delete;
    RecordingFileCalls &operator=(const RecordingFileCalls &) = delete;

    // Calls the rule picks fail with `error` from now on (the call is recorded all the same).
    void FailWhen(Rule rule, int error);
    const QList<Call> &Calls() const { return m_calls; }

  private:
    FileSystemCalls::Table Table();
    // Records the call; true when it is to fail (errno set).
    bool Record(const QString &name, const QString &path);
    QString PathOf(int fd) const { return m_open.value(fd); }

    std::function<QString()> m_note;
    bool m_noting = false; // the note is being taken
    QList<Call> m_calls;
    QHash<int, QString> m_open;
    Rule m_rule;
    int m_error = 0;
    FileSystemCalls::Override m_override;
};
