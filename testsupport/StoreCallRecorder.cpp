/*
 * Builds, once per process, an SQLite file layer whose every call forwards to the system's "unix"
 * layer, which it reaches through pAppData. Its file objects wrap the system's file in the same
 * allocation. Writes and syncs of open files and deletions by name are appended with their path to
 * a list shared by the process under one mutex. A StoreCallRecorder registers the layer as the
 * default and turns recording on; its end turns recording off, drops list and watch, and restores
 * the system's layer.
 */
#include "testsupport/StoreCallRecorder.h"

#include <QMutex>
#include <QMutexLocker>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace
{

QMutex callsMutex;
QList<StoreCallRecorder::Call> recordedCalls;
bool recording = false;
std::function<void(const StoreCallRecorder::Call &)> callWatch;

// A null path (SQLite passes none for some temporary files) is recorded as empty. Calls made while
// not recording are dropped before any watch. The watch is copied under the lock and run after the
// lock is released, so a watch that calls Calls() or Watch() does not lock the mutex twice.
void RecordStoreCall(StoreCallRecorder::Call::Kind kind, const char *path, bool folderSynced = false)
{
    std::function<void(const StoreCallRecorder::Call &)> watch;
    StoreCallRecorder::Call call{kind, QString::fromUtf8(path ? path : ""), folderSynced};
    {
        QMutexLocker lock(&callsMutex);
        if (!recording)
            return;
        recordedCalls.append(call);
        watch = callWatch;
    }
    if (watch)
        watch(call);
}

sqlite3_vfs *SystemFileLayer(sqlite3_vfs *recorder)
{
    return static_cast<sqlite3_vfs *>(recorder->pAppData);
}

// A file opened through the recorder: the system layer's file follows it in the same allocation.
struct RecordedFile {
    sqlite3_file base;
    // Points just past this struct, into the space that szOsFile reserves for the system layer's
    // file.
    sqlite3_file *real;
    // The name SQLite opened the file with, reused for each write and sync recorded on it.
    const char *path;
};

// Every method below forwards to the wrapped file; only write and sync record first, so reads,
// locks and memory maps pass unrecorded.
sqlite3_file *RealStoreFile(sqlite3_file *file)
{
    return reinterpret_cast<RecordedFile *>(file)->real;
}

int RecordedClose(sqlite3_file *f)
{
    return RealStoreFile(f)->pMethods->xClose(RealStoreFile(f));
}
int RecordedRead(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    return RealStoreFile(f)->pMethods->xRead(RealStoreFile(f), buffer, amount, offset);
}
int RecordedWrite(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    // Recorded before it is handed on, so the call is listed and watched even when the write then
    // fails.
    RecordStoreCall(StoreCallRecorder::Call::Kind::Write, reinterpret_cast<RecordedFile *>(f)->path);
    return RealStoreFile(f)->pMethods->xWrite(RealStoreFile(f), buffer, amount, offset);
}
int RecordedTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    return RealStoreFile(f)->pMethods->xTruncate(RealStoreFile(f), size);
}
int RecordedSync(sqlite3_file *f, int flags)
{
    RecordStoreCall(StoreCallRecorder::Call::Kind::Sync, reinterpret_cast<RecordedFile *>(f)->path);
    return RealStoreFile(f)->pMethods->xSync(RealStoreFile(f), flags);
}
int RecordedFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return RealStoreFile(f)->pMethods->xFileSize(RealStoreFile(f), size);
}
int RecordedLock(sqlite3_file *f, int level)
{
    return RealStoreFile(f)->pMethods->xLock(RealStoreFile(f), level);
}
int RecordedUnlock(sqlite3_file *f, int level)
{
    return RealStoreFile(f)->pMethods->xUnlock(RealStoreFile(f), level);
}
int RecordedCheckReservedLock(sqlite3_file *f, int *out)
{
    return RealStoreFile(f)->pMethods->xCheckReservedLock(RealStoreFile(f), out);
}
int RecordedFileControl(sqlite3_file *f, int op, void *arg)
{
    return RealStoreFile(f)->pMethods->xFileControl(RealStoreFile(f), op, arg);
}
int RecordedSectorSize(sqlite3_file *f)
{
    return RealStoreFile(f)->pMethods->xSectorSize(RealStoreFile(f));
}
int RecordedDeviceCharacteristics(sqlite3_file *f)
{
    return RealStoreFile(f)->pMethods->xDeviceCharacteristics(RealStoreFile(f));
}
int RecordedShmMap(sqlite3_file *f, int region, int size, int extend, void volatile **out)
{
    return RealStoreFile(f)->pMethods->xShmMap(RealStoreFile(f), region, size, extend, out);
}
int RecordedShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return RealStoreFile(f)->pMethods->xShmLock(RealStoreFile(f), offset, n, flags);
}
void RecordedShmBarrier(sqlite3_file *f)
{
    RealStoreFile(f)->pMethods->xShmBarrier(RealStoreFile(f));
}
int RecordedShmUnmap(sqlite3_file *f, int deleteFlag)
{
    return RealStoreFile(f)->pMethods->xShmUnmap(RealStoreFile(f), deleteFlag);
}
int RecordedFetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **out)
{
    return RealStoreFile(f)->pMethods->xFetch(RealStoreFile(f), offset, amount, out);
}
int RecordedUnfetch(sqlite3_file *f, sqlite3_int64 offset, void *page)
{
    return RealStoreFile(f)->pMethods->xUnfetch(RealStoreFile(f), offset, page);
}

// Version 3 includes the shared-memory and memory-map methods, so write-ahead-log stores and
// mapped reads also pass through the wrapper.
const sqlite3_io_methods recordedMethods = {
    3,
    RecordedClose,
    RecordedRead,
    RecordedWrite,
    RecordedTruncate,
    RecordedSync,
    RecordedFileSize,
    RecordedLock,
    RecordedUnlock,
    RecordedCheckReservedLock,
    RecordedFileControl,
    RecordedSectorSize,
    RecordedDeviceCharacteristics,
    RecordedShmMap,
    RecordedShmLock,
    RecordedShmBarrier,
    RecordedShmUnmap,
    RecordedFetch,
    RecordedUnfetch,
};

// SQLite hands over szOsFile bytes at `file`: the wrapper takes the front, and the system layer
// opens its own file into the rest.
int RecordedOpen(sqlite3_vfs *vfs, const char *path, sqlite3_file *file, int flags, int *outFlags)
{
    auto *recorded = reinterpret_cast<RecordedFile *>(file);
    recorded->real = reinterpret_cast<sqlite3_file *>(recorded + 1);
    recorded->path = path; // SQLite keeps the name alive while the file is open
    const int rc = SystemFileLayer(vfs)->xOpen(SystemFileLayer(vfs), path, recorded->real, flags, outFlags);
    // A file the system layer did not open is never closed: it gets no methods either.
    recorded->base.pMethods = recorded->real->pMethods ? &recordedMethods : nullptr;
    return rc;
}

// Recorded by name, with whether SQLite asked for the folder sync, before the system layer removes
// the file.
int RecordedDelete(sqlite3_vfs *vfs, const char *path, int syncFolder)
{
    RecordStoreCall(StoreCallRecorder::Call::Kind::Delete, path, syncFolder != 0);
    return SystemFileLayer(vfs)->xDelete(SystemFileLayer(vfs), path, syncFolder);
}
int RecordedAccess(sqlite3_vfs *vfs, const char *path, int flags, int *out)
{
    return SystemFileLayer(vfs)->xAccess(SystemFileLayer(vfs), path, flags, out);
}
int RecordedFullPathname(sqlite3_vfs *vfs, const char *path, int size, char *out)
{
    return SystemFileLayer(vfs)->xFullPathname(SystemFileLayer(vfs), path, size, out);
}
void *RecordedDlOpen(sqlite3_vfs *vfs, const char *path)
{
    return SystemFileLayer(vfs)->xDlOpen(SystemFileLayer(vfs), path);
}
void RecordedDlError(sqlite3_vfs *vfs, int size, char *out)
{
    SystemFileLayer(vfs)->xDlError(SystemFileLayer(vfs), size, out);
}
void (*RecordedDlSym(sqlite3_vfs *vfs, void *handle, const char *symbol))(void)
{
    return SystemFileLayer(vfs)->xDlSym(SystemFileLayer(vfs), handle, symbol);
}
void RecordedDlClose(sqlite3_vfs *vfs, void *handle)
{
    SystemFileLayer(vfs)->xDlClose(SystemFileLayer(vfs), handle);
}
int RecordedRandomness(sqlite3_vfs *vfs, int size, char *out)
{
    return SystemFileLayer(vfs)->xRandomness(SystemFileLayer(vfs), size, out);
}
int RecordedSleep(sqlite3_vfs *vfs, int microseconds)
{
    return SystemFileLayer(vfs)->xSleep(SystemFileLayer(vfs), microseconds);
}
int RecordedCurrentTime(sqlite3_vfs *vfs, double *out)
{
    return SystemFileLayer(vfs)->xCurrentTime(SystemFileLayer(vfs), out);
}
int RecordedGetLastError(sqlite3_vfs *vfs, int size, char *out)
{
    return SystemFileLayer(vfs)->xGetLastError(SystemFileLayer(vfs), size, out);
}
int RecordedCurrentTimeInt64(sqlite3_vfs *vfs, sqlite3_int64 *out)
{
    return SystemFileLayer(vfs)->xCurrentTimeInt64(SystemFileLayer(vfs), out);
}

// Made once and never freed: a connection opened through it may outlive its recorder.
sqlite3_vfs *RecorderLayer()
{
    // Built on first use; without a "unix" layer it stays zeroed, pAppData is null, and null is
    // returned, so the constructor reports inactive.
    static sqlite3_vfs layer = [] {
        sqlite3_vfs v{};
        sqlite3_vfs *system = sqlite3_vfs_find("unix");
        if (!system)
            return v;
        // Version 2 ends at xCurrentTimeInt64, so none of the later system-call methods are
        // offered.
        v.iVersion = 2;
        // Example: a system file of 120 bytes gives each opened file sizeof(RecordedFile) + 120
        // bytes.
        v.szOsFile = int(sizeof(RecordedFile)) + system->szOsFile;
        v.mxPathname = system->mxPathname;
        v.zName = "vq3500-recorder";
        v.pAppData = system;
        v.xOpen = RecordedOpen;
        v.xDelete = RecordedDelete;
        v.xAccess = RecordedAccess;
        v.xFullPathname = RecordedFullPathname;
        v.xDlOpen = RecordedDlOpen;
        v.xDlError = RecordedDlError;
        v.xDlSym = RecordedDlSym;
        v.xDlClose = RecordedDlClose;
        v.xRandomness = RecordedRandomness;
        v.xSleep = RecordedSleep;
        v.xCurrentTime = RecordedCurrentTime;
        v.xGetLastError = RecordedGetLastError;
        v.xCurrentTimeInt64 = RecordedCurrentTimeInt64;
        return v;
    }();
    return layer.pAppData ? &layer : nullptr;
}

} // namespace

StoreCallRecorder::StoreCallRecorder()
{
    // The layer becomes the default before recording is switched on under the lock; when
    // registration fails recording stays off and RecordStoreCall drops everything.
    sqlite3_vfs *layer = RecorderLayer();
    m_active = layer && sqlite3_vfs_register(layer, 1) == SQLITE_OK;
    QMutexLocker lock(&callsMutex);
    recordedCalls.clear();
    recording = m_active;
}

// Recording stops and the watch is dropped before the default changes back; a connection opened
// meanwhile still routes through the layer, but its calls return early from RecordStoreCall.
StoreCallRecorder::~StoreCallRecorder()
{
    {
        QMutexLocker lock(&callsMutex);
        recording = false;
        recordedCalls.clear();
        callWatch = nullptr;
    }
    // The system's layer is the default again; connections still open keep the recorder's.
    if (m_active)
        sqlite3_vfs_register(SystemFileLayer(RecorderLayer()), 1);
}

QList<StoreCallRecorder::Call> StoreCallRecorder::Calls() const
{
    QMutexLocker lock(&callsMutex);
    return recordedCalls;
}

// With prefix "/tmp/x/", a deletion of "/tmp/x/s.db-journal" with folder sync reads "delete
// s.db-journal (folder synced)"; any kind other than Write or Sync prints as delete.
QString StoreCallRecorder::Describe(const QString &prefix) const
{
    QString text;
    for (const Call &call : Calls()) {
        if (!call.path.startsWith(prefix))
            continue;
        const char *kind = call.kind == Call::Kind::Write ? "write" : call.kind == Call::Kind::Sync ? "sync" : "delete";
        text += QStringLiteral("%1 %2%3\n")
                    .arg(QLatin1String(kind), call.path.mid(prefix.size()),
                         call.folderSynced ? QStringLiteral(" (folder synced)") : QString());
    }
    return text;
}

int StoreCallRecorder::Syncs(const QString &prefix) const
{
    const QList<Call> calls = Calls();
    // Counts on a copy taken under the lock; writes, and deletions without the folder sync, count
    // nothing.
    return int(std::count_if(calls.begin(), calls.end(), [&prefix](const Call &call) {
        return call.path.startsWith(prefix) &&
               (call.kind == Call::Kind::Sync || (call.kind == Call::Kind::Delete && call.folderSynced));
    }));
}

// Replaces any earlier watch; an empty function turns watching off.
void StoreCallRecorder::Watch(std::function<void(const Call &call)> watch)
{
    QMutexLocker lock(&callsMutex);
    callWatch = std::move(watch);
}
