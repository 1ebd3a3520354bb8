/*
 * Checks LogBlockHeader::Decode against headers laid out by LogImageBuilder, then the naming and
 * folder rules of LogNames. DecodeHeader writes a spec into a builder image and slices 256 bytes
 * from the header's start, so positions count from 0. It can cut the slice short, and it collects
 * the result, final st, header, gases and reason in a Decoded. The cases cover where st ends for
 * each gas-list and end-code shape, gas block scaling and units, the per-kind Options, and
 * failures for unkept slots and truncated input.
 */
#include "records/LogBlockHeader.h"

#include "core/Globals.h"
#include "records/LogNames.h"
#include "testsupport/LogImageBuilder.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
using Header = LogImageBuilder::Header;

// st starts at 0, so after a failed decode it still reads 0.
struct Decoded {
    bool ok = false;
    qint16 st = 0;
    LogHeaderFields header;
    std::array<GasListEntry, 2> gases;
    QString why;
};

Decoded DecodeHeader(const Header &spec, const LogBlockHeader::Options &options = {}, int cut = 0)
{
    LogImageBuilder image;
    image.PutLogBlockHeader(0x50000, spec);
    Decoded d;
    QByteArray block = image.Slice(0x50000, 256);
    // Keeping only the first cut bytes makes the header run past the end of the array.
    if (cut > 0)
        block = block.left(cut);
    d.ok = LogBlockHeader::Decode(block, d.st, d.header, d.gases, options, &d.why);
    return d;
}
} // namespace

TEST(LogBlockHeader, PositionsFollowTheGasListAndEndCode)
{
    struct Case {
        int gases;
        quint8 endCode;
        qint16 end; // st after the lunch-break byte
    };
    // Worked ends: no gases and code 09 stop the list at 60, the code is skipped to 61, the date
    // fills 61-66 and the lunch break 67, giving 68. One gas and a range code: 60+26=86, values
    // 87-98, skip to 100, end 107. Two gases and 49: 112, skip to 113, plus 7 gives 120.
    const Case cases[] = {{0, 0x09, 68}, {1, 0x08, 107}, {1, 0x28, 107}, {2, 0x49, 120}, {0, 0xFF, 68}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.endCode);
        Header spec;
        spec.gases.resize(static_cast<size_t>(c.gases));
        // Slot 1 needs its own code; 0x23 also leaves Sampling alone.
        if (c.gases == 2)
            spec.gases[1].code = 0x23;
        spec.endCode = c.endCode;
        spec.range = {1, 2, 3, 4, 5, 0xDDDD};
        spec.lunchBreak = 9;
        const Decoded d = DecodeHeader(spec);
        ASSERT_TRUE(d.ok) << d.why.toStdString();
        EXPECT_EQ(d.st, c.end);
        EXPECT_EQ(d.header.Dates, *DateValue::fromParts(2024, 12, 31, 23, 59, 59));
        EXPECT_EQ(d.header.LunchBreak, 9);
        const bool range = c.endCode == 0x08 || c.endCode == 0x28;
        EXPECT_EQ(d.header.Range[0], range ? 1 : 0);
        // Without rangeMarkers DD DD stays the plain number 0xDDDD; without a range block Decode
        // writes nothing into Range.
        EXPECT_EQ(d.header.Range[5], range ? 0xDDDD : 0); // plain numbers unless the kind asks
        EXPECT_EQ(d.gases[1].Enable, c.gases == 2);
    }
}

TEST(LogBlockHeader, GasBlockValues)
{
    struct Case {
        QByteArray warning;
        quint8 pointAndUnit;
        QByteArray ratio;
        float warningValue;
        qint16 point;
        const char *unit;
        float ratioValue;
    };
    // Point-and-unit bytes: 0x11 is point 1 and %LEL, 0x3F point 15 and ppb, and 0x50 has unit
    // code 5, which UnitText turns into a blank.
    const Case cases[] = {
        {QByteArray::fromHex("FEFE"), 0x11, QByteArray::fromHex("DDDD"), -118.0f, 1, "%LEL", -121.0f},
        {QByteArray::fromHex("DDDD"), 0x00, QByteArray::fromHex("D001"), -121.0f, 0, "vol%", 50100.0f},
        {QByteArray::fromHex("FFFF"), 0x12, QByteArray::fromHex("0064"), -101.0f, 2, "%LEL", 1.0f},
        {QByteArray::fromHex("01F4"), 0x21, QByteArray::fromHex("D000"), 50.0f, 1, "ppm", 5324.8f},
        {QByteArray::fromHex("0001"), 0x3F, QByteArray::fromHex("0000"), 1e-15f, 15, "ppb", 0.0f},
        {QByteArray::fromHex("0001"), 0x50, QByteArray::fromHex("0000"), 1.0f, 0, " ", 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.unit);
        Header spec;
        spec.gases[0].warning = c.warning;
        spec.gases[0].pointAndUnit = c.pointAndUnit;
        spec.gases[0].ratio = c.ratio;
        // Full and Alarm are expected as raw values divided by 10 to the point, e.g. 1000 at point
        // 2 gives 10.
        spec.gases[0].full = 1000;
        const Decoded d = DecodeHeader(spec);
        ASSERT_TRUE(d.ok);
        const GasListEntry &gas = d.gases[0];
        EXPECT_FLOAT_EQ(gas.Warning, c.warningValue);
        EXPECT_EQ(gas.Point, c.point);
        EXPECT_EQ(gas.Unit, QLatin1String(c.unit));
        EXPECT_FLOAT_EQ(gas.Ratio, c.ratioValue);
        EXPECT_FLOAT_EQ(gas.Full, static_cast<float>(1000 / std::pow(10.0, c.point)));
        EXPECT_FLOAT_EQ(gas.Alarm, static_cast<float>(500 / std::pow(10.0, c.point)));
        EXPECT_EQ(gas.Name, QStringLiteral("CH4"));
        EXPECT_TRUE(gas.Enable);
    }
}

TEST(LogBlockHeader, KindOptions)
{
    Header spec;
    spec.gases[0].code = 0x42;
    spec.endCode = 0x48;
    spec.range = {0xDDDD, 7, 0, 0, 0, 0};
    // The 13th serial character has code 3, which the default serial03Rule cuts to 12 characters
    // and 8 blanks.
    spec.serialNo = QByteArray("123456789012") + char(3) + QByteArray("ABCDEFG");
    const Decoded plain = DecodeHeader(spec);
    EXPECT_EQ(plain.header.Sampling, 0);
    EXPECT_EQ(plain.header.Range[0], 0xDDDD);
    EXPECT_EQ(plain.header.SerialNo, QStringLiteral("123456789012        "));

    // Options in declaration order: serial03Rule, samplingFromCode, rangeMarkers. Code 0x42 then
    // sets Sampling 1, and the DD DD range value reads as NoDataValue.
    const Decoded trend = DecodeHeader(spec, {true, true, true});
    EXPECT_EQ(trend.header.Sampling, 1);
    EXPECT_EQ(trend.header.Range[0], -121);
    EXPECT_EQ(trend.header.Range[1], 7);

    const Decoded whole = DecodeHeader(spec, {false, false, false});
    EXPECT_EQ(whole.header.SerialNo.size(), 20);
    EXPECT_EQ(whole.header.SerialNo[12], QChar(3));
}

TEST(LogBlockHeader, FailuresForUnkeptGasesAndCutHeaders)
{
    Header spec;
    spec.gases[0].code = 0x04;
    // Code 0x04 asks for slot 2, past the two kept entries, after the identity is already decoded.
    const Decoded unkept = DecodeHeader(spec);
    EXPECT_FALSE(unkept.ok);
    EXPECT_FALSE(unkept.why.isEmpty());
    EXPECT_EQ(unkept.header.SerialNo, QStringLiteral("SN0001")); // decoded before the failure
    EXPECT_EQ(unkept.st, 0);

    // The default spec has one gas and no range block, so its header ends at 94. A cut of 40 stops
    // inside the serial number, 70 inside the gas block at 60-85 and 90 inside the date, while 95
    // bytes are enough.
    for (int cut : {40, 70, 90})
        EXPECT_FALSE(DecodeHeader(Header{}, {}, cut).ok) << cut;
    EXPECT_TRUE(DecodeHeader(Header{}, {}, 95).ok);
}

TEST(LogNames, NamesFoldersAndFiles)
{
    QTemporaryDir dir;
    const QString previous = Globals::DataFolder;
    Globals::DataFolder = dir.filePath(QStringLiteral("Data"));
    const DateValue date = *DateValue::fromParts(2024, 12, 31, 23, 59, 59);
    // Expected forms: the prefix, the day-hour-minute-second digits, then the serial. FolderId is
    // month/year, and the trend folder reverses it to year/month under DataFolder.
    EXPECT_EQ(LogNames::LogName(QStringLiteral("iv"), date, QStringLiteral("ABC")),
              QStringLiteral("iv31235959_ABC"));
    EXPECT_EQ(LogNames::FolderId(date), QStringLiteral("12/24"));
    EXPECT_EQ(LogNames::TrendFolder(QStringLiteral("12/24")), Globals::DataFolder + QStringLiteral("/24/12"));
    // A '*' in the name comes out as '_' in the file name, and .Dat is appended.
    EXPECT_EQ(LogNames::TrendFilePath(QStringLiteral("12/24"), QStringLiteral("al01020304_A*B")),
              Globals::DataFolder + QStringLiteral("/24/12/al01020304_A_B.Dat"));
    // A serial number never leads the file out of its folder.
    const QString hostile = LogNames::TrendFilePath(QStringLiteral("12/24"), QStringLiteral("iv_../../x"));
    EXPECT_EQ(QFileInfo(hostile).absolutePath(), Globals::DataFolder + QStringLiteral("/24/12"));
    // A name another tool stored with a leading ':' is a file of the folder too, not a built-in resource.
    EXPECT_EQ(LogNames::TrendFilePath(QStringLiteral("12/24"), QStringLiteral(":904_SN2")),
              Globals::DataFolder + QStringLiteral("/24/12/:904_SN2.Dat"));
    // Only EnsureTrendFolder creates folders; the path functions above leave the disk untouched.
    EXPECT_FALSE(QDir(Globals::DataFolder).exists());
    EXPECT_TRUE(LogNames::EnsureTrendFolder(QStringLiteral("12/24")));
    EXPECT_TRUE(QDir(Globals::DataFolder + QStringLiteral("/24/12")).exists());
    // Restored by hand, and always reached because only EXPECT checks come before it.
    Globals::DataFolder = previous;
}
