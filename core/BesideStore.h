#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

// The files SQLite opens beside a store: its rollback journal (-journal), its write-ahead log (-wal) and that
// log's shared-memory index (-shm), beside the file the store's links lead to. SQLite opens whatever stands at
// those names as that file: a named pipe or a device there holds its first statement for good, and a link
// leads it into a file the program did not make. The store's folder may be another account's too, so those
// names are looked at (lstat, never opened or followed) before SQLite is handed the store, on every road that
// opens it, as a port's lock folder is.
namespace BesideStore
{

// The names SQLite opens beside the store at path: beside path itself and, where its links lead elsewhere,
// beside the file they lead to.
QStringList Names(const QString &store);

// Why the store at path is not handed to SQLite: anything but a plain file standing at one of those names,
// said as it is (its kind, whose it is, which of SQLite's files it stands in place of and the command that
// removes it). "" when nothing or plain files stand there. Nothing is opened, followed or removed.
QString Obstacle(const QString &store);

} // namespace BesideStore
