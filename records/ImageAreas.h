#pragma once

#include <QString>
#include <QtGlobal>

// How the memory image is divided among the log kinds (image offsets; memory offset n is file byte n).
namespace ImageArea
{
inline constexpr qint64 ImageSize = 0x80000;
inline constexpr int BlockSize = 0x100; // pages and blocks of every area but the alarm trends

struct Range {
    qint64 first; // offset of the first byte
    qint64 last;  // offset of the last byte
};

inline constexpr Range PowerEvents{0x00000, 0x0FFFF};    // one event per block; no block header
inline constexpr Range AlarmTrends{0x10000, 0x2DFFF};    // ten blocks of 0x3000 bytes, a ring
inline constexpr Range SnapShots{0x30000, 0x3FFFF};      // one snap shot per page
inline constexpr Range IntervalTrends{0x40000, 0x4FFFF}; // pages of sections, a ring
inline constexpr Range AlarmEvents{0x50000, 0x5FFFF};
inline constexpr Range TroubleEvents{0x60000, 0x6FFFF};
inline constexpr Range History{0x70000, 0x7FFFF}; // calibration history and bump tests

inline constexpr qint64 AlarmTrendBlockSize = 0x3000;

// The key of the item decoded from the block or page at the image offset: the offset in decimal and " L".
inline QString BlockKey(qint64 offset)
{
    return QString::number(offset) + QStringLiteral(" L");
}
} // namespace ImageArea
