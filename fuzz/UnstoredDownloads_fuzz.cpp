// Any bytes in the two records of downloads not stored (beside the store and in the user's data folder),
// or a folder in either place, and anything in the place of either record's lock (a folder, a link, a
// second name, or a lock another copy holds). Checked against a model of the rules: a mark goes into
// every record that can take it (so the user's record always holds it when it can be written), into
// memory when none can; an unmark takes it out of every record that can be written, so a stored
// download or a clear ends the warning unless the input holds what keeps every clear warned; a new
// serial number written to the instrument moves its marks; nothing is written through a lock that is
// refused, and no entry the input held whole is lost. The expectations come from the model and a reading
// of the input's whole lines, never from the records' own reader.
#include "download/UnstoredDownloads.h"
#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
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

// One record as the model has it. `known`: the input was read line by line as the program writes lines
// (the heading, then `serial` lines of letters, digits and dashes and `unidentified` lines, each ending
// in a line break), so its entries are known; anything else is only searched for whole lines.
struct ModelRecord {
    QString path;
    bool folder = false;
    bool writable = false;
    bool known = false;
    QByteArray input; // as placed (none: `exists` false)
    bool exists = false;
    QList<QByteArray> serials; // as written, in order
    QList<QByteArray> unidentified;
    QList<QByteArray> addedSince; // marks made since, still there: listed whatever else the record holds
    bool rewritten = false;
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

// The record read as the program writes it; false when the input is not such a record.
bool ReadModelRecord(ModelRecord &record)
{
    if (!record.exists)
        return true;
    if (!record.input.startsWith(FuzzHeading) || !record.input.endsWith('\n'))
        return false;
    QList<QByteArray> lines = record.input.mid(FuzzHeading.size()).split('\n');
    lines.removeLast();
    for (const QByteArray &line : lines) {
        QByteArray serial;
        if (FuzzSerialLine(line, &serial))
            record.serials << serial;
        else if (FuzzUnidentifiedLine(line))
            record.unidentified << line;
        else
            return false;
    }
    return true;
}

// The record as the program writes it anew: its entries, then the lines of earlier versions.
QByteArray ModelText(const ModelRecord &record)
{
    QByteArray text = FuzzHeading;
    for (const QByteArray &serial : record.serials)
        text += "serial " + serial + "\n";
    for (const QByteArray &line : record.unidentified)
        text += line + "\n";
    return text;
}

// Whether the input holds the line of `encoded` whole (after a line, ended as written or after a CR of
// a copy): the records must go on warning of it.
bool HoldsWholeLine(const QByteArray &content, const QByteArray &encoded)
{
    const QByteArray line = "\nserial " + encoded;
    return content.contains(line + "\n") || content.contains(line + "\r\n");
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
    QList<QByteArray> memory;

    void Remember(const QByteArray &encoded)
    {
        bool taken = false;
        for (ModelRecord &record : records) {
            if (!record.writable)
                continue;
            taken = true;
            if (!record.addedSince.contains(encoded))
                record.addedSince << encoded;
            // A record in which it is listed already is written again only when it holds foreign lines.
            if (record.known && record.serials.contains(encoded))
                continue;
            record.serials << encoded;
            record.rewritten = true;
        }
        if (!taken && !memory.contains(encoded))
            memory << encoded;
    }
    void Forget(const QByteArray &encoded)
    {
        memory.removeAll(encoded);
        for (ModelRecord &record : records) {
            if (!record.writable)
                continue;
            record.addedSince.removeAll(encoded);
            if (record.serials.removeAll(encoded) > 0)
                record.rewritten = true;
        }
    }
    void Move(const QByteArray &before, const QByteArray &after, bool certain)
    {
        if (before == after)
            return;
        const bool inMemory = memory.contains(before);
        if (inMemory) {
            if (!memory.contains(after))
                memory << after;
            if (certain)
                memory.removeAll(before);
        }
        bool listedWritable = false;
        bool listedRefusing = false;
        for (ModelRecord &record : records) {
            const bool lists =
                record.addedSince.contains(before) || (record.known && record.serials.contains(before));
            if (!record.writable && !record.folder && lists)
                listedRefusing = true;
            if (!record.writable || !(record.serials.contains(before) || record.addedSince.contains(before)))
                continue;
            listedWritable = true;
            if (!record.serials.contains(after))
                record.serials << after;
            if (!record.addedSince.contains(after))
                record.addedSince << after;
            if (certain) {
                record.serials.removeAll(before);
                record.addedSince.removeAll(before);
            }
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
            if (!record.folder &&
                (record.addedSince.contains(encoded) || (record.known && record.serials.contains(encoded))))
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
};

QByteArray FuzzContentOf(const QString &path, bool *exists)
{
    QFile file(path);
    *exists = file.open(QIODevice::ReadOnly);
    return *exists ? file.readAll() : QByteArray();
}

// Every record the model knows is as the model has it, byte for byte; every instrument is warned as the
// model says.
void CheckAgainstModel(const UnstoredDownloads &records, const UnstoredModel &model, bool withMemory,
                       const QList<FuzzSerial> &probes)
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
        if (record.known)
            FuzzCheck(now == ModelText(record));
        for (const QByteArray &encoded : record.addedSince)
            FuzzCheck(HoldsWholeLine("\n" + now, encoded));
    }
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
}

// A mark's changes: each record that refused it says so and names the record that took it, or, when
// none did, they end in memory.
void CheckMarkChanges(const Changes &changes, const UnstoredModel &model)
{
    QString takenBy;
    for (const ModelRecord &record : model.records) {
        if (record.writable && takenBy.isEmpty())
            takenBy = record.path;
    }
    for (const ModelRecord &record : model.records) {
        if (!record.writable)
            FuzzCheck(
                std::any_of(changes.begin(), changes.end(), [&](const UnstoredDownloads::Change &change) {
                    return change.path == record.path && !change.kept && change.keptIn == takenBy;
                }));
    }
    const bool inMemory = !changes.isEmpty() && changes.last().onlyInMemory && changes.last().path.isEmpty();
    FuzzCheck(inMemory == takenBy.isEmpty());
    FuzzCheck(std::count_if(changes.begin(), changes.end(), [](const UnstoredDownloads::Change &change) {
                  return change.onlyInMemory;
              }) == (inMemory ? 1 : 0));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::Bytes(data, size);
    // The first byte lays the places out: bit 0 and 1 a folder in a record's place, bits 2-3 and 4-5
    // what stands in each lock's place, bit 6 the user's record's lock held by another copy, bit 7 a
    // new serial number written for certain. The rest is the record beside the store, then after a NUL
    // the user's record.
    const quint8 layout = bytes.isEmpty() ? 0 : quint8(bytes[0]);
    const QByteArray rest = bytes.mid(1);
    const qsizetype split = rest.indexOf('\0');
    const LockPlace lockPlaces[2] = {LockPlace((layout >> 2) & 3), LockPlace((layout >> 4) & 3)};
    const bool userLockHeld = (layout & 64) && lockPlaces[1] == LockPlace::Nothing;
    const bool certain = layout & 128;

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
        record.exists = !record.folder && inputs[i].has_value();
        record.input = record.exists ? *inputs[i] : QByteArray();
        record.known = !record.folder && ReadModelRecord(record);
        record.writable = !record.folder && lockPlaces[i] == LockPlace::Nothing && !(i == 1 && userLockHeld);
        PlaceRecord(record.path, record.folder, record.exists ? inputs[i] : std::nullopt);
        PlaceLock(record.path + ".lock", lockPlaces[i]);
    }
    int holder = -1;
    if (userLockHeld) {
        holder = ::open(QFile::encodeName(model.records[1].path + ".lock").constData(),
                        O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        FuzzCheck(holder >= 0 && ::flock(holder, LOCK_EX | LOCK_NB) == 0);
    }
    int pauses = 0;
    const auto newStart = [&pauses] {
        UnstoredDownloads records([] { return FuzzStorePath(); }, [] { return FuzzUserRecordPath(); });
        records.PauseForLock = [&pauses](int ms) {
            FuzzCheck(ms == 50);
            ++pauses;
        };
        return records;
    };

    const FuzzSerial notStored{QStringLiteral("3500-0001"), "3500-0001"};
    const FuzzSerial cutOff{QStringLiteral("A\nserial B"), "A%0Aserial%20B"};
    const FuzzSerial stored{QStringLiteral("3500-0002"), "3500-0002"};
    const FuzzSerial cleared{QStringLiteral("3500-0004"), "3500-0004"};
    const FuzzSerial movedFrom{QStringLiteral("3500-0005"), "3500-0005"};
    const FuzzSerial movedTo{QStringLiteral("3500-0006"), "3500-0006"};
    const FuzzSerial unlisted{QStringLiteral("3500-0098"), "3500-0098"};
    const FuzzSerial unlistedTo{QStringLiteral("3500-0097"), "3500-0097"};
    QList<FuzzSerial> probes{notStored, cutOff,     stored,
                             cleared,   movedFrom,  movedTo,
                             unlisted,  unlistedTo, {QStringLiteral("3500-0099"), "3500-0099"}};
    // What the input's records name whole, in any record that is read: warned of to the end, unless the
    // run itself unmarks it.
    QList<FuzzSerial> inputListed;
    for (const ModelRecord &record : model.records) {
        if (record.folder)
            continue;
        QList<QByteArray> lines = record.input.split('\n');
        for (QByteArray line : lines) {
            if (line.endsWith('\r'))
                line.chop(1);
            QByteArray serial;
            if (FuzzSerialLine(line, &serial) && HoldsWholeLine(record.input, serial)) {
                const FuzzSerial listed{QString::fromLatin1(serial), serial};
                probes << listed;
                const bool ownedByTheRun =
                    std::any_of(probes.begin(), probes.begin() + 9,
                                [&serial](const FuzzSerial &p) { return p.encoded == serial; });
                if (!ownedByTheRun)
                    inputListed << listed;
            }
        }
    }
    const auto expectListedWarned = [&inputListed](const UnstoredDownloads &records) {
        for (const FuzzSerial &listed : std::as_const(inputListed))
            FuzzCheck(records.BeforeClear(listed.serialNo).kind != Kind::NothingKept);
    };

    UnstoredDownloads records = newStart();
    CheckAgainstModel(records, model, true, probes);
    expectListedWarned(records);

    // A download not stored, and one the program's end cut off.
    Changes changes;
    UnstoredDownloads::Mark mark = records.DownloadStarts(notStored.serialNo, &changes);
    model.Remember(notStored.encoded);
    CheckMarkChanges(changes, model);
    FuzzCheck(mark.recorded == (model.records[0].writable || model.records[1].writable));
    changes = records.DownloadEnded(mark, false);
    FuzzCheck(mark.recorded == changes.isEmpty());
    if (!mark.recorded) {
        model.Remember(notStored.encoded); // tried again when no record took it
        CheckMarkChanges(changes, model);
    }
    records.DownloadStarts(cutOff.serialNo, &changes);
    model.Remember(cutOff.encoded);
    CheckAgainstModel(records, model, true, probes);

    // A download stored whole ends its warning; so does a clear of a logger.
    mark = records.DownloadStarts(stored.serialNo, &changes);
    model.Remember(stored.encoded);
    records.DownloadEnded(mark, true);
    model.Forget(stored.encoded);
    mark = records.DownloadStarts(cleared.serialNo, &changes);
    records.DownloadEnded(mark, false);
    model.Remember(cleared.encoded);
    records.LoggerCleared(cleared.serialNo);
    model.Forget(cleared.encoded);
    CheckAgainstModel(records, model, true, probes);

    // A new serial number written: the marks go with the logger; one of an unlisted number moves nothing.
    mark = records.DownloadStarts(movedFrom.serialNo, &changes);
    records.DownloadEnded(mark, false);
    model.Remember(movedFrom.encoded);
    records.SerialNoWritten(movedFrom.serialNo, movedTo.serialNo, certain);
    model.Move(movedFrom.encoded, movedTo.encoded, certain);
    records.SerialNoWritten(unlisted.serialNo, unlistedTo.serialNo, true);
    model.Move(unlisted.encoded, unlistedTo.encoded, true);
    CheckAgainstModel(records, model, true, probes);
    expectListedWarned(records);

    // A new start knows what the records hold.
    const UnstoredDownloads next = newStart();
    CheckAgainstModel(next, model, false, probes);
    expectListedWarned(next);

    // Nothing was made or written through a lock that is refused; a pause only for a lock held.
    FuzzCheck(userLockHeld == (pauses > 0));
    bool exists = false;
    FuzzCheck(FuzzContentOf(FuzzLockTarget(), &exists) == lockTargetContent);
    for (int i = 0; i < 2; ++i) {
        const QFileInfo lock(model.records[i].path + ".lock");
        if (lockPlaces[i] == LockPlace::Folder)
            FuzzCheck(lock.isDir());
        if (lockPlaces[i] == LockPlace::Link)
            FuzzCheck(lock.isSymLink());
    }
    if (holder >= 0)
        ::close(holder);
    return 0;
}
