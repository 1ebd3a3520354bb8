#pragma once

#include "records/LogFields.h"

#include <QByteArray>
#include <QString>
#include <array>

// The common header of a log block in the memory image: EE EE, log number, identity, interval, a list
// of 26-byte gas blocks, an optional range block, the date and the lunch-break byte.
namespace LogBlockHeader
{
// What a kind takes from the header besides the common part.
struct Options {
    bool serial03Rule = true;      // a 13th serial character of code 3 cuts the serial number to 12
    bool samplingFromCode = false; // gas codes 02-07 set Sampling 0, 42-47 set it 1
    bool rangeMarkers = false;     // a range value DD DD reads as NoDataValue (else a plain number)
};

// The serial number cut to its first 12 characters and 8 blanks when its 13th character has code 3.
QString ApplySerial03Rule(const QString &serialNo);
// Unit of the unit code in the high four bits of a gas block's point byte.
QString UnitText(int code);

// LogNo, UserID, StationID, SerialNo and Interval of the header that starts at st (the first EE).
// False (why set) when the array ends before them.
bool DecodeIdentity(const QByteArray &block, qsizetype st, LogHeaderFields &header, bool serial03Rule,
                    QString *why);
// One gas block (its code byte at `at`) into the entry; Enable becomes true.
bool DecodeGasInfoBlock(const QByteArray &block, qsizetype at, GasListEntry &gas, QString *why);

// The whole header from st, leaving st just after the lunch-break byte. A gas block for a slot the
// gas list does not have, or a header that runs past the end of the array, fails: false with why set;
// what was decoded before stays.
bool Decode(const QByteArray &block, qint16 &st, LogHeaderFields &header, std::array<GasListEntry, 2> &gases,
            const Options &options, QString *why);
} // namespace LogBlockHeader
