#include "core/EmptyStoreFile.h"

#include "core/BesideStore.h"
#include "core/FileSave.h"
#include "core/FileSystemCalls.h"
#include "core/Messages.h"
#include "core/UnsharedFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <initializer_list>

namespace
{
// What the start and a download say of an empty store file left as it is, each with what to do.
constexpr int EmptyStoreHeld = 9991;
constexpr int EmptyStoreUnasked = 9912;
constexpr int EmptyStoreNotWritable = 9914;
constexpr int JournalBesideNewStore = 9916;

DatabaseSchema::EmptyFileOutcome Said(DatabaseSchema::EmptyFileOutcome outcome, QString *why, const QString &text)
{
    if (why)
        *why = text;
    return outcome;
}
} // namespace

QString EmptyStoreFile::JournalBeside(const QString &path)
{
    for (const QLatin1String suffix : {QLatin1String("-journal"), QLatin1String("-wal")}) {
        const QString beside = path + suffix;
        struct stat status {};
        if (FileSystemCalls::Current().lstat(QFile::encodeName(beside).constData(), &status) == 0)
            return beside;
    }
    return {};
}

std::optional<DatabaseSchema::EmptyFileOutcome> EmptyStoreFile::WhyLeft(const UnsharedFile &file, const QString &path,
                                                                       QString *why)
{
    using Outcome = DatabaseSchema::EmptyFileOutcome;
    // Held comes first: a journal beside a file another program holds is that program's live journal,
    // and moving it away from under its writer would damage that store.
    const UnsharedFile::State state = file.Now();
    if (state == UnsharedFile::State::NotThere)
        return Outcome::NotEmpty;
    if (state == UnsharedFile::State::Shared)
        return Said(Outcome::HeldByOther, why, modMain::LoadMessage(EmptyStoreHeld));
    // A file made read-only is left so, as every save of the program leaves it.
    errno = 0;
    if (FileSystemCalls::Current().mayWrite(QFile::encodeName(path).constData()) != 0)
        return Said(Outcome::NotWritable, why, modMain::LoadMessage(EmptyStoreNotWritable, FileSave::SystemReason(errno)));
    // Not known to be free: a journal beside it may be live, so it is not said to be moved.
    if (state == UnsharedFile::State::Unasked)
        return Said(Outcome::Unasked, why, modMain::LoadMessage(EmptyStoreUnasked, FileSave::SystemReason(file.Error())));
    if (RefuseJournalBeside(path, why))
        return Outcome::JournalBeside;
    return std::nullopt;
}

bool EmptyStoreFile::RefuseJournalBeside(const QString &path, QString *why)
{
    // SQLite takes a journal or write-ahead log beside a store file as that store's own at its first
    // open. Beside a file nobody holds it was left by another store (a crash, a copy): a store made there
    // would be overwritten by it, and it may hold the only remains of that other store. Anything but a plain
    // file there is said as it is: SQLite would open it too.
    if (const QString standing = BesideStore::Obstacle(path); !standing.isEmpty()) {
        Said(DatabaseSchema::EmptyFileOutcome::JournalBeside, why, standing);
        return true;
    }
    const QString journal = JournalBeside(path);
    if (journal.isEmpty())
        return false;
    Said(DatabaseSchema::EmptyFileOutcome::JournalBeside, why,
         modMain::LoadMessage(JournalBesideNewStore, QDir::toNativeSeparators(journal)));
    return true;
}
