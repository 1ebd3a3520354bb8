#pragma once

#include "core/DatabaseSchema.h"
#include "core/LogKindRegistry.h"

#include <QString>
#include <QtGlobal>

#include <span>

// The letters of the Data page's node keys ("<id> <letter>") and the log kinds behind them. Letters
// compare with case: "a", "b", "c" are log entries, "A", "B" type folders.
namespace LogKinds
{

// A kind's type folder and list entry, from the one table of log kinds.
using Kind = LogKindRegistry::LogKind;

// The type folders in tree order; power events appear only with the -3500 switch.
std::span<const Kind> TypeFolders();

// The kind of a type-folder letter or of an entry letter; nullptr for any other letter.
const Kind *ByFolderLetter(QChar letter);
const Kind *ByItemLetter(QChar letter);
const Kind *ByType(qint32 type);

// The image key of the kind's list icon (interval trends are keyed by sampling where they are listed).
QString IconKey(const Kind &kind);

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
