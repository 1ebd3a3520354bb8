#pragma once

#include <QString>

// Run-length text form of trend words (the text-line form of log records): decoded into hexadecimal
// text, four digits per 16-bit word.
namespace modRunLength
{

// Two hexadecimal digits for a one-character byte code (" !" -> "00", "\"" -> "FF", "#" -> "D1",
// "$" -> "01", "%" -> "02", "&" -> "03", "'" -> "FE"); empty for any other character.
QString ShortByteCode(QChar c);

// Decodes the whole text; characters outside the coding are skipped, a part word at the end is dropped.
QString DecodeRunLength(const QString &text);

} // namespace modRunLength
