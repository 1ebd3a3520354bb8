#pragma once

#include "core/DatabaseSchema.h"
#include "core/LogKindRegistry.h"

#include <QString>
#include <QtGlobal>

// The letters of the Data page's node keys ("<id> <letter>"); the log kinds behind the type-folder and
// entry letters are found in the kind table (LogKindRegistry::ByFolderLetter, ByItemLetter). Letters
// compare with case: "a", "b", "c" are log entries, "A", "B" type folders.
namespace LogKinds
{

// The image key of the kind's list icon (interval trends are keyed by sampling where they are listed);
// "" for a kind without one. A new kind adds its row to the table of icons.
QString IconKey(const LogKindRegistry::LogKind &kind);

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
