#pragma once

#include <QString>

namespace modHexSingle
{

// The IEEE 754 single whose bytes are the digit pairs 1-2, 3-4, 5-6, 7-8, most significant first
// ("3F800000" is 1.0). Characters after the eighth are ignored. Fewer than eight characters or a pair
// that is not hexadecimal sets *ok false and gives 0.
float HexToSingle(const QString &hex, bool *ok = nullptr);

// The value of one hexadecimal digit (either case); -1 for any other character.
int HexDigit(QChar c);

} // namespace modHexSingle
