#pragma once

#include <QList>
#include <QString>

#include <functional>

// Records what SQLite asks of the file system in this process, for tests of when the store is on
// disk. While one recorder lives it is SQLite's default file layer, so every connection opened
// meanwhile goes through it, the Qt driver's among them (it uses the same SQLite library); it hands
// every call on to the system's layer unchanged. Writes, syncs and deletions are recorded, the last
// with whether SQLite asked for the folder to be synced after the file's removal.
class StoreCallRecorder
{
  public:
    struct Call {
        enum class Kind { Write, Sync, Delete };
        Kind kind;
        QString path;
        bool folderSynced = false; // Delete: the folder was synced after the removal
    };

    StoreCallRecorder();
    ~StoreCallRecorder();
    StoreCallRecorder(const StoreCallRecorder &) = delete;
    StoreCallRecorder &operator=(const StoreCallRecorder &) = delete;

    // False when SQLite would not take the recorder as its file layer.
    bool Active() const { return m_active; }
    QList<Call> Calls() const;
    // Readable list of the calls on files whose names start with `prefix`, one a line.
    QString Describe(const QString &prefix) const;
    // The syncs asked for files whose names start with `prefix`: each file's own, and the folder's after
    // a file's removal.
    int Syncs(const QString &prefix) const;
    // Runs on every call as it is recorded, before it is handed on (a test's way to stop the process at
    // one); none once the recorder is gone.
    void Watch(std::function<void(const Call &call)> watch);

  private:
    bool m_active = false;
};
