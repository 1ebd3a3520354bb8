// Any bytes in the two records of downloads not stored (beside the store and in the user's data folder),
// or a folder in either place, anything in the place of either record's lock (a folder, a link, a
// second name, or a lock another copy holds), and saves of a record that fail; each record can be made
// writable again between two steps. Checked against a model of the rules: a mark goes into every record
// that can take it (so the user's record always holds it when it can be written), into memory when none
// can, and from memory into the records at the first change, clear's question or end after one can take
// it; the end lists what memory still holds; an unmark takes it out of every record that can be written,
// so a stored download or a clear ends the warning unless the input holds what keeps every clear warned;
// a download whose instrument answers another serial number after the read than before keeps both
// marked; Update marks the new number before it writes and unmarks the old one only once the instrument
// answers with the new; nothing is written through a lock that is refused, and no entry the input held
// whole is lost. The expectations come from the model and a reading of the input's whole lines, never
// from the records' own reader.
#include "core/FileSystemCalls.h"
#include "download/UnstoredDownloads.h"
#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using Kind = UnstoredDownloads::Knowledge::Kind;
using Changes = UnstoredDownloads::Changes;

const QByteArray FuzzHeading = "VQ3500 downloads not stored\n";

QString FuzzStorePath()
{
    return FuzzSupport::ScratchPath(QStringLiteral("VQ3500.mdb"));
}

QString FuzzUserRecordPath()
{
    return FuzzSupport::ScratchPath(QStringLiteral("second/VQ3500.unstored"));
}

QString FuzzLockTarget()
{
    return FuzzSupport::ScratchPath(QStringLiteral("lock-target"));
}

void FuzzCheck(bool holds)
{
    if (!holds)
        std::abort();
}

// What the input puts in a lock's place.
enum class LockPlace { Nothing, Folder, Link, SecondName };

// A folder, the given bytes, or nothing at a record's place.
void PlaceRecord(const QString &path, bool folder, const std::optional<QByteArray> &bytes)
{
    QDir(path).removeRecursively();
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (folder) {
        FuzzCheck(QDir().mkdir(path));
        return;
    }
    QFile file(path);
    if (bytes)
        FuzzCheck(file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size());
}

void PlaceLock(const QString &path, LockPlace place)
{
    QDir(path).removeRecursively();
    QFile::remove(path);
    switch (place) {
    case LockPlace::Nothing:
        break;
    case LockPlace::Folder:
        FuzzCheck(QDir().mkdir(path));
        break;
    case LockPlace::Link:
        FuzzCheck(QFile::link(FuzzLockTarget(), path));
        break;
    case LockPlace::SecondName:
        FuzzCheck(::link(QFile::encodeName(FuzzLockTarget()).constData(),
                         QFile::encodeName(path).constData()) == 0);
        break;
    }
}

// A serial number a record lists, as written. The marks one try of what memory holds writes at once go in
// an order of their own: those of one batch (above 0) may stand in any order among themselves.
struct ModelEntry {
    QByteArray serial;
    int batch = 0;
};

// One record as the model has it. `known`: the input was read line by line as the program writes lines
// (the heading, then `serial` lines of letters, digits and dashes and `unidentified` lines, each ending
// in a line break), so its entries are known in order; anything else is only searched for whole lines.
struct ModelRecord {
    QString path;
    bool folder = false;
    LockPlace lock = LockPlace::Nothing;
    bool lockHeld = false; // by another copy
    bool failing = false;  // its saves fail (only a record the model reads whole)
    int writableFrom = 0;  // the step before which all of that goes (0: never)
    bool known = false;
    QByteArray input; // as placed (none: `exists` false)
    bool exists = false;
    // Known: the entries in order. Otherwise the serial numbers it holds whole lines of (the run's, and
    // those of letters, digits and dashes), in no order.
    QList<ModelEntry> entries;
    QList<QByteArray> unidentified;
    bool rewritten = false;

    bool LockRefused() const { return lock != LockPlace::Nothing || lockHeld; }
    bool CanWrite() const { return !folder && !LockRefused() && !failing; }
    bool Lists(const QByteArray &encoded) const
    {
        return std::any_of(entries.begin(), entries.end(),
                           [&encoded](const ModelEntry &entry) { return entry.serial == encoded; });
    }
    // Whether it holds a mark after the mark is written: written, or listed already in a record read whole,
    // which is then not written again.
    bool Takes(const QByteArray &encoded) const
    {
        return CanWrite() || (!folder && !LockRefused() && known && Lists(encoded));
    }
    bool Remove(const QByteArray &encoded)
    {
        return entries.removeIf([&encoded](const ModelEntry &entry) { return entry.serial == encoded; }) > 0;
    }
    void Add(const QByteArray &encoded, int batch)
    {
        if (!Lists(encoded))
            entries << ModelEntry{encoded, batch};
    }
};

bool FuzzSerialLine(const QByteArray &line, QByteArray *serial)
{
    if (!line.startsWith("serial "))
        return false;
    *serial = line.mid(7);
    for (const char c : *serial) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    }
    return true;
}

bool FuzzUnidentifiedLine(const QByteArray &line)
{
    if (!line.startsWith("unidentified ") || line.size() != 13 + 16)
        return false;
    for (const char c : line.mid(13)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// Whether the input holds the line of `encoded` whole (after a line, ended as written or after a CR of
// a copy): the records must go on warning of it.
bool HoldsWholeLine(const QByteArray &content, const QByteArray &encoded)
{
    const QByteArray line = "\nserial " + encoded;
    return content.contains(line + "\n") || content.contains(line + "\r\n");
}

// The serial numbers `content` holds whole lines of: those of letters, digits and dashes, and of `also`.
QList<QByteArray> WholeSerialLines(const QByteArray &content, const QList<QByteArray> &also)
{
    QList<QByteArray> candidates = also;
    for (QByteArray line : content.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (QByteArray serial; FuzzSerialLine(line, &serial))
            candidates << serial;
    }
    QList<QByteArray> found;
    for (const QByteArray &serial : std::as_const(candidates)) {
        if (!found.contains(serial) && HoldsWholeLine(content, serial))
            found << serial;
    }
    return found;
}

// The record read as the program writes it; false (and nothing taken) when the input is not such a record.
bool ReadModelRecord(ModelRecord &record)
{
    if (!record.exists)
        return true;
    if (!record.input.startsWith(FuzzHeading) || !record.input.endsWith('\n'))
        return false;
    QList<QByteArray> lines = record.input.mid(FuzzHeading.size()).split('\n');
    lines.removeLast();
    QList<ModelEntry> entries;
    QList<QByteArray> unidentified;
    for (const QByteArray &line : lines) {
        QByteArray serial;
        if (FuzzSerialLine(line, &serial))
            entries << ModelEntry{serial, 0};
        else if (FuzzUnidentifiedLine(line))
            unidentified << line;
        else
            return false;
    }
    record.entries = entries;
    record.unidentified = unidentified;
    return true;
}

// Whether `now` is the record as the program writes it anew: the heading, its entries (a batch in any
// order among itself), then the lines of earlier versions.
bool WrittenAsModelled(const QByteArray &now, const ModelRecord &record)
{
    if (!now.startsWith(FuzzHeading) || !now.endsWith('\n'))
        return false;
    QList<QByteArray> lines = now.mid(FuzzHeading.size()).split('\n');
    lines.removeLast();
    if (lines.size() != record.entries.size() + record.unidentified.size())
        return false;
    for (qsizetype i = 0; i < record.entries.size();) {
        qsizetype end = i + 1;
        while (record.entries[i].batch > 0 && end < record.entries.size() &&
               record.entries[end].batch == record.entries[i].batch)
            ++end;
        QList<QByteArray> wanted;
        for (qsizetype k = i; k < end; ++k)
            wanted << "serial " + record.entries[k].serial;
        QList<QByteArray> written = lines.mid(i, end - i);
        std::sort(wanted.begin(), wanted.end());
        std::sort(written.begin(), written.end());
        if (wanted != written)
            return false;
        i = end;
    }
    return lines.mid(record.entries.size()) == record.unidentified;
}

// An instrument of the run: its serial number and its line as written (percent-encoded), literally.
struct FuzzSerial {
    QString serialNo;
    QByteArray encoded;
};

class UnstoredModel
{
  public:
    ModelRecord records[2];
    QList<QByteArray> memory; // marks no record took

    // What memory holds, into every record that can take it now: the first step of every change, clear's
    // question and end.
    void TryMemory()
    {
        const int batch = memory.size() > 1 ? ++m_batches : 0;
        const QList<QByteArray> marks = memory;
        for (const QByteArray &encoded : marks) {
            if (Write(encoded, batch))
                memory.removeAll(encoded);
        }
    }
    // A download's mark; false when it is kept in memory only.
    bool Remember(const QByteArray &encoded)
    {
        TryMemory();
        const bool taken = Write(encoded, 0);
        if (taken)
            memory.removeAll(encoded);
        else if (!memory.contains(encoded))
            memory << encoded;
        return taken;
    }
    void Forget(const QByteArray &encoded)
    {
        memory.removeAll(encoded);
        TryMemory();
        for (ModelRecord &record : records) {
            if (record.CanWrite() && record.Remove(encoded))
                record.rewritten = true;
        }
    }
    // A serial number written: the marks of the old one are kept under both.
    void Move(const QByteArray &before, const QByteArray &after)
    {
        if (before == after)
            return;
        TryMemory();
        const bool inMemory = memory.contains(before);
        if (inMemory && !memory.contains(after))
            memory << after;
        bool listedWritable = false;
        bool listedRefusing = false;
        for (ModelRecord &record : records) {
            if (record.folder || !record.Lists(before))
                continue;
            if (!record.CanWrite()) {
                listedRefusing = true;
                continue;
            }
            listedWritable = true;
            if (record.Lists(after))
                continue;
            record.Add(after, 0);
            record.rewritten = true;
        }
        // A record that lists the old number but cannot be written: the new one is warned of in memory.
        if (listedRefusing && !listedWritable && !inMemory && !memory.contains(after))
            memory << after;
    }
    // What a clear must learn of `encoded`; nullopt when the input leaves it open.
    std::optional<Kind> Expected(const QByteArray &encoded, bool withMemory, QString *path,
                                 QByteArray *line) const
    {
        if (withMemory && memory.contains(encoded))
            return Kind::NotStored;
        for (const ModelRecord &record : records) {
            if (!record.folder && record.Lists(encoded))
                return Kind::NotStored;
        }
        for (const ModelRecord &record : records) {
            if (!record.folder && !record.known)
                return std::nullopt;
        }
        for (const ModelRecord &record : records) {
            if (record.folder) {
                *path = record.path;
                return Kind::InDoubt;
            }
        }
        for (const ModelRecord &record : records) {
            if (!record.unidentified.isEmpty()) {
                *path = record.path;
                *line = record.unidentified.first();
                return Kind::Unidentified;
            }
        }
        return Kind::NothingKept;
    }

  private:
    // Into every record that takes it; false when none does.
    bool Write(const QByteArray &encoded, int batch)
    {
        bool taken = false;
        for (ModelRecord &record : records) {
            if (!record.Takes(encoded))
                continue;
            taken = true;
            // A record read whole that lists it already is not written again.
            if (record.known && record.Lists(encoded))
                continue;
            record.Add(encoded, batch);
            record.rewritten = true;
        }
        return taken;
    }

    int m_batches = 0;
};

QByteArray FuzzContentOf(const QString &path, bool *exists)
{
    QFile file(path);
    *exists = file.open(QIODevice::ReadOnly);
    return *exists ? file.readAll() : QByteArray();
}

// Every record is as the model has it: byte for byte when the model reads it whole, else by the whole
// lines of the run's serial numbers and of those it held.
void CheckRecords(const UnstoredModel &model, const QList<FuzzSerial> &run)
{
    for (const ModelRecord &record : model.records) {
        if (record.folder) {
            FuzzCheck(QFileInfo(record.path).isDir());
            continue;
        }
        bool exists = false;
        const QByteArray now = FuzzContentOf(record.path, &exists);
        if (!record.rewritten) {
            FuzzCheck(exists == record.exists && now == record.input);
            continue;
        }
        FuzzCheck(exists);
        if (record.known) {
            FuzzCheck(WrittenAsModelled(now, record));
            continue;
        }
        for (const ModelEntry &entry : record.entries)
            FuzzCheck(HoldsWholeLine("\n" + now, entry.serial));
        for (const FuzzSerial &serial : run)
            FuzzCheck(HoldsWholeLine("\n" + now, serial.encoded) == record.Lists(serial.encoded));
    }
}

// The serial numbers the model keeps in memory, sorted as the end says them.
QStringList ModelMemory(const UnstoredModel &model, const QList<FuzzSerial> &run)
{
    QStringList kept;
    for (const FuzzSerial &serial : run) {
        if (model.memory.contains(serial.encoded))
            kept << serial.serialNo;
    }
    kept.sort();
    return kept;
}

// The records as the model has them before and after the clear's questions (the first of which writes
// what memory holds once a record can take it); every instrument warned as the model says; what memory
// holds listed as kept only there (`withMemory` false: a new start, which holds nothing in memory).
void CheckAgainstModel(UnstoredDownloads &records, UnstoredModel &model, bool withMemory,
                       const QList<FuzzSerial> &probes, const QList<FuzzSerial> &run)
{
    CheckRecords(model, run);
    if (withMemory)
        model.TryMemory();
    for (const FuzzSerial &probe : probes) {
        QString path;
        QByteArray line;
        const std::optional<Kind> expected = model.Expected(probe.encoded, withMemory, &path, &line);
        const UnstoredDownloads::Knowledge known = records.BeforeClear(probe.serialNo);
        if (!expected)
            continue;
        FuzzCheck(known.kind == *expected);
        if (*expected == Kind::InDoubt || *expected == Kind::Unidentified)
            FuzzCheck(known.path == path);
        if (*expected == Kind::Unidentified)
            FuzzCheck(known.line == QString::fromLatin1(line));
    }
    CheckRecords(model, run);
    FuzzCheck(records.KeptOnlyInMemory() == (withMemory ? ModelMemory(model, run) : QStringList()));
}

// A mark's changes: each record that refused it says so, naming its lock file when the lock refused, and
// names the record that took it, or, when none did, they end in memory under its serial number.
void CheckMarkChanges(const Changes &changes, const UnstoredModel &model, const FuzzSerial &serial)
{
    QString takenBy;
    for (const ModelRecord &record : model.records) {
        if (record.Takes(serial.encoded) && takenBy.isEmpty())
            takenBy = record.path;
    }
    for (const ModelRecord &record : model.records) {
        if (record.Takes(serial.encoded))
            continue;
        const QString lockRefusal =
            QStringLiteral("its lock file %1.lock cannot be used: ").arg(record.path);
        FuzzCheck(std::any_of(changes.begin(), changes.end(), [&](const UnstoredDownloads::Change &change) {
            return change.path == record.path && !change.kept && change.keptIn == takenBy &&
                   (record.LockRefused() ? change.problem.startsWith(lockRefusal)
                                         : !change.problem.startsWith(QStringLiteral("its lock file ")));
        }));
    }
    const bool inMemory = !changes.isEmpty() && changes.last().onlyInMemory && changes.last().path.isEmpty();
    FuzzCheck(inMemory == takenBy.isEmpty());
    FuzzCheck(!inMemory || changes.last().serialNo == serial.serialNo);
    FuzzCheck(std::count_if(changes.begin(), changes.end(), [](const UnstoredDownloads::Change &change) {
                  return change.onlyInMemory;
              }) == (inMemory ? 1 : 0));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::Initialize(argc, argv);
    // The refusals are read in the program's English words.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::Bytes(data, size);
    // Byte 0 lays the places out: bit 0 and 1 a folder in a record's place, bits 2-3 and 4-5 what stands
    // in each lock's place, bit 6 the user's record's lock held by another copy, bit 7 the instrument
    // answering Update with the new serial number. Byte 1 names the step (1 to 15, 0 never) before which
    // each record can be written again, the low half the store's record, the high half the user's: what
    // stands in its place and its lock's, the lock held and failing saves are gone. Byte 2, bit 0 and 1:
    // the saves of the store's and the user's record fail (where the model reads the record whole). The
    // rest is the record beside the store, then after a NUL the user's record.
    const auto prefix = [&bytes](int at) { return bytes.size() > at ? quint8(bytes[at]) : quint8(0); };
    const quint8 layout = prefix(0);
    const quint8 steps = prefix(1);
    const quint8 failing = prefix(2);
    const QByteArray rest = bytes.mid(3);
    const qsizetype split = rest.indexOf('\0');
    const LockPlace lockPlaces[2] = {LockPlace((layout >> 2) & 3), LockPlace((layout >> 4) & 3)};
    const bool userLockHeld = (layout & 64) && lockPlaces[1] == LockPlace::Nothing;

    const FuzzSerial notStored{QStringLiteral("3500-0001"), "3500-0001"};
    const FuzzSerial cutOff{QStringLiteral("A\nserial B"), "A%0Aserial%20B"};
    const FuzzSerial stored{QStringLiteral("3500-0002"), "3500-0002"};
    const FuzzSerial cleared{QStringLiteral("3500-0004"), "3500-0004"};
    const FuzzSerial movedFrom{QStringLiteral("3500-0005"), "3500-0005"};
    const FuzzSerial movedTo{QStringLiteral("3500-0006"), "3500-0006"};
    const FuzzSerial readBefore{QStringLiteral("3500-0007"), "3500-0007"};
    const FuzzSerial readAfter{QStringLiteral("3500-0008"), "3500-0008"};
    const FuzzSerial unlisted{QStringLiteral("3500-0098"), "3500-0098"};
    const FuzzSerial unlistedTo{QStringLiteral("3500-0097"), "3500-0097"};
    const QList<FuzzSerial> run{notStored,  cutOff,    stored,   cleared,    movedFrom, movedTo,
                                readBefore, readAfter, unlisted, unlistedTo, {QStringLiteral("3500-0099"), "3500-0099"}};
    QList<QByteArray> runEncoded;
    for (const FuzzSerial &serial : run)
        runEncoded << serial.encoded;

    UnstoredModel model;
    model.records[0].path = UnstoredDownloads::PathFor(FuzzStorePath());
    model.records[1].path = FuzzUserRecordPath();
    const std::optional<QByteArray> inputs[2] = {split < 0 ? rest : rest.left(split),
                                                 split < 0 ? std::nullopt
                                                           : std::optional<QByteArray>(rest.mid(split + 1))};
    const QByteArray lockTargetContent = "not a lock\n";
    PlaceRecord(FuzzLockTarget(), false, lockTargetContent);
    for (int i = 0; i < 2; ++i) {
        ModelRecord &record = model.records[i];
        record.folder = layout & (1 << i);
        record.lock = lockPlaces[i];
        record.lockHeld = i == 1 && userLockHeld;
        record.exists = !record.folder && inputs[i].has_value();
        record.input = record.exists ? *inputs[i] : QByteArray();
        record.known = !record.folder && ReadModelRecord(record);
        if (!record.folder && !record.known) {
            for (const QByteArray &serial : WholeSerialLines(record.input, runEncoded))
                record.entries << ModelEntry{serial, 0};
        }
        record.failing = record.known && (failing & (1 << i));
        record.writableFrom = (steps >> (4 * i)) & 15;
        PlaceRecord(record.path, record.folder, record.exists ? inputs[i] : std::nullopt);
        PlaceLock(record.path + ".lock", lockPlaces[i]);
    }
    int holder = -1;
    if (userLockHeld) {
        holder = ::open(QFile::encodeName(model.records[1].path + ".lock").constData(),
                        O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        FuzzCheck(holder >= 0 && ::flock(holder, LOCK_EX | LOCK_NB) == 0);
    }
    // A failing save of a record: its new content never replaces the old.
    FileSystemCalls::Table calls = FileSystemCalls::System();
    calls.rename = [&model, rename = calls.rename](const char *from, const char *to) {
        for (const ModelRecord &record : model.records) {
            if (record.failing && QFile::encodeName(record.path) == to) {
                errno = ENOSPC;
                return -1;
            }
        }
        return rename(from, to);
    };
    const FileSystemCalls::Override failingSaves(calls);

    // Before step `step`, what keeps a record from being written goes.
    bool madeWritable = false;
    const auto writableFrom = [&model, &holder, &madeWritable](int step) {
        for (ModelRecord &record : model.records) {
            if (record.writableFrom != step)
                continue;
            madeWritable = true;
            if (record.folder) {
                // Nothing in its place now: a record that lists nothing.
                FuzzCheck(QDir(record.path).removeRecursively());
                record.folder = false;
                record.known = true;
            }
            PlaceLock(record.path + ".lock", LockPlace::Nothing);
            record.lock = LockPlace::Nothing;
            if (record.lockHeld)
                ::close(holder);
            record.lockHeld = false;
            record.failing = false;
        }
    };

    int pauses = 0;
    const auto newStart = [&pauses] {
        UnstoredDownloads records([] { return FuzzStorePath(); }, [] { return FuzzUserRecordPath(); });
        records.PauseForLock = [&pauses](int ms) {
            FuzzCheck(ms == 50);
            ++pauses;
        };
        return records;
    };

    // The serial numbers other than the run's that the input's records name whole: warned of to the end.
    QList<FuzzSerial> probes = run;
    QList<FuzzSerial> inputListed;
    for (const ModelRecord &record : model.records) {
        if (record.folder)
            continue;
        for (const QByteArray &serial : WholeSerialLines(record.input, {})) {
            if (runEncoded.contains(serial))
                continue;
            const FuzzSerial listed{QString::fromLatin1(serial), serial};
            probes << listed;
            inputListed << listed;
        }
    }
    const auto expectListedWarned = [&inputListed](UnstoredDownloads &records) {
        for (const FuzzSerial &listed : std::as_const(inputListed))
            FuzzCheck(records.BeforeClear(listed.serialNo).kind != Kind::NothingKept);
    };

    UnstoredDownloads records = newStart();
    // This run's object; then, once a record could be written again (the marks memory held are on disk
    // now) and at the end, a new start, which knows only what the records hold.
    const auto check = [&](bool newStartToo) {
        CheckAgainstModel(records, model, true, probes, run);
        expectListedWarned(records);
        if (!newStartToo && !madeWritable)
            return;
        madeWritable = false;
        UnstoredDownloads next = newStart();
        CheckAgainstModel(next, model, false, probes, run);
        expectListedWarned(next);
    };
    const auto expectMarked = [&](const FuzzSerial &serial) {
        model.TryMemory();
        FuzzCheck(records.BeforeClear(serial.serialNo).kind == Kind::NotStored);
    };
    Changes changes;
    const auto start = [&](const FuzzSerial &serial) {
        const UnstoredDownloads::Mark mark = records.DownloadStarts(serial.serialNo, &changes);
        const bool taken = model.Remember(serial.encoded);
        FuzzCheck(mark.serialNo == serial.serialNo && mark.recorded == taken);
        CheckMarkChanges(changes, model, serial);
        return mark;
    };
    // The mark stands; one kept in memory is tried again without a word more (said at the start).
    const auto endedNotStored = [&](const UnstoredDownloads::Mark &mark) {
        FuzzCheck(records.DownloadEnded(mark, false).isEmpty());
        model.TryMemory();
    };
    check(false);

    // A download not stored, and one the program's end cut off.
    UnstoredDownloads::Mark mark = start(notStored);
    writableFrom(1);
    endedNotStored(mark);
    writableFrom(2);
    start(cutOff);
    writableFrom(3);
    check(false);

    // The instrument answered another serial number after the read than before: nothing stored, both
    // marked, neither unmarked by its end.
    writableFrom(4);
    mark = start(readBefore);
    writableFrom(5);
    start(readAfter);
    writableFrom(6);
    endedNotStored(mark);
    writableFrom(7);
    check(false);
    expectMarked(readBefore);
    expectMarked(readAfter);

    // A download stored whole ends its warning and no other; so does a clear of a logger.
    writableFrom(8);
    mark = start(stored);
    records.DownloadEnded(mark, true);
    model.Forget(stored.encoded);
    writableFrom(9);
    mark = start(cleared);
    endedNotStored(mark);
    writableFrom(10);
    records.LoggerCleared(cleared.serialNo);
    model.Forget(cleared.encoded);
    writableFrom(11);
    check(false);
    expectMarked(readBefore);
    expectMarked(readAfter);

    // Update: both numbers marked before the write, and neither unmarked by it; one of a number the run
    // never marked moves nothing the records do not list.
    mark = start(movedFrom);
    endedNotStored(mark);
    writableFrom(12);
    records.SerialNoWritten(movedFrom.serialNo, movedTo.serialNo);
    model.Move(movedFrom.encoded, movedTo.encoded);
    writableFrom(13);
    expectMarked(movedFrom);
    expectMarked(movedTo);
    // Written again (a second Update): nothing ends, whatever the instrument answers afterwards.
    records.SerialNoWritten(movedFrom.serialNo, movedTo.serialNo);
    model.Move(movedFrom.encoded, movedTo.encoded);
    expectMarked(movedFrom);
    expectMarked(movedTo);
    records.SerialNoWritten(unlisted.serialNo, unlistedTo.serialNo);
    model.Move(unlisted.encoded, unlistedTo.encoded);
    writableFrom(14);
    check(false);

    // The end says what no record took, after one more try; a new start knows what the records hold.
    writableFrom(15);
    model.TryMemory();
    FuzzCheck(records.KeptOnlyInMemory() == ModelMemory(model, run));
    check(true);

    // Nothing was made or written through a lock that is refused; a pause only for a lock held.
    FuzzCheck(userLockHeld == (pauses > 0));
    bool exists = false;
    FuzzCheck(FuzzContentOf(FuzzLockTarget(), &exists) == lockTargetContent);
    for (const ModelRecord &record : model.records) {
        const QFileInfo lock(record.path + ".lock");
        if (record.lock == LockPlace::Folder)
            FuzzCheck(lock.isDir());
        if (record.lock == LockPlace::Link)
            FuzzCheck(lock.isSymLink());
    }
    if (model.records[1].lockHeld)
        ::close(holder);
    return 0;
}
