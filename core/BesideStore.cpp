/*
 * Lists the names SQLite would open beside a store and reports the first of them where anything
 * other than a regular file stands. Obstacle walks the list from Names in order, looks at each
 * with lstat through the FileSystemCalls table, and builds one message from StandingInPlace's view
 * of that entry: how it is shown, its owner and its removal command.
 */
#include "core/BesideStore.h"

#include "core/FileSystemCalls.h"
#include "core/Messages.h"
#include "core/StandingInPlace.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The number of the whole sentence; each Companion's role is the number of the nested message that
// names SQLite's file.
constexpr int NotAFileBesideStore = 9231;

struct Companion {
    const char *suffix;
    int role; // the message that names the file SQLite keeps there
};
constexpr std::array<Companion, 3> Companions{{{"-journal", 9232}, {"-wal", 9233}, {"-shm", 9234}}};
} // namespace

QStringList BesideStore::Names(const QString &store)
{
    QStringList names;
    if (store.isEmpty())
        return names;
    // SQLite names its files after the file the store's links lead to.
    QStringList stores{store};
    // This is empty when nothing stands at store, and equal to the absolute path when no link is
    // involved; both cases leave only store. For a link to real/VQ3500.mdb it yields six names,
    // three beside each path.
    const QString led = QFileInfo(store).canonicalFilePath();
    if (!led.isEmpty() && led != QFileInfo(store).absoluteFilePath())
        stores.append(led);
    for (const QString &at : stores) {
        for (const Companion &companion : Companions)
            names.append(at + QLatin1String(companion.suffix));
    }
    return names;
}

QString BesideStore::Obstacle(const QString &store)
{
    const FileSystemCalls::Table &calls = FileSystemCalls::Current();
    for (const QString &name : Names(store)) {
        struct stat status {};
        // A failed lstat (nothing there) or a regular file is passed over; lstat does not follow
        // links, so a link to a regular file is still reported.
        if (calls.lstat(QFile::encodeName(name).constData(), &status) != 0 || S_ISREG(status.st_mode))
            continue;
        int role = 0;
        // None of the three suffixes ends another, so at most one of them matches and sets role.
        for (const Companion &companion : Companions) {
            if (name.endsWith(QLatin1String(companion.suffix)))
                role = companion.role;
        }
        const StandingInPlace::Said at = StandingInPlace::At(name, status, ::geteuid());
        return modMain::LoadMessage(NotAFileBesideStore, at.shown, StandingInPlace::KindSaid(status.st_mode), at.owner,
                                    at.removal, modMain::LoadMessage(role));
    }
    return QString();
}
