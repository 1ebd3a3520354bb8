#pragma once

#include "core/DatabaseSchema.h"
#include "core/LogKindRegistry.h"

#include <QString>
#include <QtGlobal>

#include <QRgb>

#include <optional>
#include <span>

class Db;
namespace LogPreview
{
struct Result;
}

// The Data page's row of each log kind (its icons, how its logs are listed and previewed), and the
// letters of the page's node keys ("<id> <letter>"); the log kinds behind the type-folder and entry
// letters are found in the kind table (LogKindRegistry::ByFolderLetter, ByItemLetter). Letters compare
// with case: "a", "b", "c" are log entries, "A", "B" type folders.
namespace LogKinds
{

// An icon of the list: a framed sheet with a mark in the kind's colour, over a line for trends.
struct Icon {
    const char *key;
    QRgb colour;
    const char *mark;
    bool trend;
};

struct Row {
    qint32 type;
    // The kind's icons: the first is its own, the others those of the samplings its logs name
    // (interval trends).
    std::span<const Icon> icons;
    // The icon of a listed log by the sampling it stored (none when NULL); nothing leaves the log out
    // of the kind's folder. nullptr: every log with the kind's own icon.
    std::optional<QString> (*entryIcon)(std::optional<qint64> sampling);
    // The preview of one log of the kind: a property table, or the newest rows of its detail table.
    void (*preview)(Db &db, const LogKindRegistry::LogKind &kind, const QString &id, LogPreview::Result &result);
    // The type folder previews as "Type" | "Folder" with the buttons off; otherwise its heading row alone.
    bool folderStub;
    // Choosing an entry makes its log the page's selection (the "View Data" button's log).
    bool selects;
    // The tree offers the kind's folders only with the -3500 switch.
    bool onlyWithModelSwitch;
};

// Every row, and the row of a stored type (nullptr for anything else).
std::span<const Row> All();
const Row *Find(qint32 type);
// The icon of an image key of a kind; nullptr for a key no kind has.
const Icon *IconOf(const QString &key);
// The image key of a listed log of the kind, by the sampling it stored ("" for a kind without a row);
// nothing leaves it out of the list.
std::optional<QString> EntryIconKey(const LogKindRegistry::LogKind &kind, std::optional<qint64> sampling);

// Group and month folder letters, root included.
bool IsGroupLetter(QChar letter); // # S T U M
bool IsTypeLetter(QChar letter);
inline bool IsFolderLetter(QChar letter) { return IsGroupLetter(letter) || IsTypeLetter(letter); }
bool IsItemLetter(QChar letter);

// The letter of a key (its last character after the last blank); a null QChar when there is none.
QChar LetterOf(const QString &key);
// The id of a key: the key without blank and letter.
QString IdOf(const QString &key);

inline const QString RootKey = QStringLiteral("0 #");

} // namespace LogKinds
