#pragma once

#include "testsupport/ImageBuilder.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <vector>

// A memory image holding chosen logs: snap-shot pages, power-event blocks and the common log block
// header of the other kinds, laid out as the instrument writes them.
class LogImageBuilder : public ImageBuilder
{
  public:
    using ImageBuilder::ImageBuilder;

    static constexpr qint32 SnapShotArea = 0x30000;
    static constexpr qint32 PageSize = 0x100;

    // Six date bytes: year - 2000, month, day, hour, minute, second, as given (unchecked).
    static QByteArray Date(int year, int month, int day, int hour, int minute, int second);
    // A big-endian IEEE single.
    static QByteArray Single(float value);
    // Four equal bytes: DD DD DD DD, FE FE FE FE, FF FF FF FF as the image's markers.
    static QByteArray Marker4(quint8 byte) { return QByteArray(4, char(byte)); }

    // One snap shot as its page holds it. Four-byte fields are raw, so markers can be laid in.
    struct SnapShot {
        quint16 logNo = 1;
        QString userID = QStringLiteral("USER");
        QString stationID = QStringLiteral("STATION");
        QByteArray serialNo = "SN0001"; // 20 bytes, padded with blanks
        quint16 interval = 60;
        quint8 gasCode = 0x02; // 02-07, 22-27, 32, 42-47 start a gas block
        quint16 spe = 100;
        QString name = QStringLiteral("CH4");
        QString name1 = QStringLiteral("N1");
        QString name2 = QStringLiteral("N2");
        QString name3 = QStringLiteral("N3");
        float dispLimitUpper = 100.0f;
        float dispLimitLower = 0.0f;
        float digit1 = 1.0f;
        QString unit1 = QStringLiteral("%LEL");
        float digit2 = 0.1f;
        QString unit2 = QStringLiteral("vol%");
        QByteArray warning = Single(10.0f);
        QByteArray alarm = Single(50.0f);
        QByteArray changeAt = Single(100.0f);
        QByteArray date = Date(2024, 5, 6, 7, 8, 9);
        QByteArray value = Single(12.5f);
        quint8 status = 0;
        quint8 range = 0;

        bool HasGasBlock() const;
        // Page offsets of the date and of the value record that follow from the code byte.
        int DateAt() const { return HasGasBlock() ? 184 : 60; }
        int ValueAt() const { return DateAt() + 8; }
    };
    // Writes the snap shot into page `page` (0 to 255) of the snap-shot area.
    LogImageBuilder &PutSnapShot(int page, const SnapShot &shot);

    // One power event in block `block` (0 to 255) of the power-event area.
    LogImageBuilder &PutPowerEvent(int block, quint16 logCnt, const QByteArray &date, quint8 powerType);

    // The common header of a log block, as the trend, event and history kinds share it.
    struct GasBlock {
        quint8 code = 0x02;
        QString name = QStringLiteral("CH4");
        quint16 full = 1000;
        quint16 desit = 1;
        quint8 pointAndUnit = 0x11; // unit code in the high four bits, decimal places in the low
        QByteArray warning = QByteArray::fromHex("00C8");
        QByteArray alarm = QByteArray::fromHex("01F4");
        QByteArray stel = QByteArray::fromHex("FFFF");
        QByteArray twa = QByteArray::fromHex("FFFF");
        QByteArray ratio = QByteArray::fromHex("0064");
    };
    struct Header {
        quint16 logNo = 1;
        quint8 sectionKind = 0x00;
        QString userID = QStringLiteral("USER");
        QString stationID = QStringLiteral("STATION");
        QByteArray serialNo = "SN0001";
        quint16 interval = 60;
        std::vector<GasBlock> gases{GasBlock{}};
        quint8 endCode = 0x09; // 08, 28 and 48 put the range block after it
        std::vector<quint16> range{0, 0, 0, 0, 0, 0};
        QByteArray date = Date(2024, 12, 31, 23, 59, 59);
        quint8 lunchBreak = 0;
    };
    // Writes the header at offset; returns the offset just after its lunch-break byte.
    qint32 PutLogBlockHeader(qint32 offset, const Header &header);
};
