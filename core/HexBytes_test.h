#pragma once
// Bytes written out in hex in the core tests, blanks between groups allowed: "0000c8c2 abab".

#include <QByteArray>

inline QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', QByteArray()));
}
