/*
 * Checks the three ways a gas caption is built and the reading of a gas definition. Captions come
 * from values (with glyph mapping and the -1 case), from an instrument record used as stored, and
 * from a log's gas list through a fake that serves gas 0 only. The definition tests check each
 * column, the no-gas text, and that a refused text leaves the record and its change flags as they
 * were.
 */
#include "core/GasCaption.h"

#include "core/GasListInfoSource.h"
#include "core/clsInstrument.h"

#include <gtest/gtest.h>

namespace
{

using namespace modGasCommon;

const QString kBlank = QStringLiteral("----(---)");
const QChar kGlyph4(0xFF73); // the instrument's "4" of CH4

// A log serving gas 0 only, as the log records do.
class FakeLog : public GasListInfoSource
{
  public:
    QString name = "CO";
    float fullScale = 500;
    qint16 point = 0;
    QString unit = "ppm";

    // Gas 0 answers each field as the gas list interface describes, any other gas gets the empty
    // QVariant, and an unknown field gets the NULL one.
    QVariant GasListInfo(qint16 gas, int field) const override
    {
        if (gas != 0)
            return QVariant();
        switch (field) {
        case 0:
            return name;
        case 1:
            return fullScale;
        case 2:
            return 1.0f;
        case 3:
            return point;
        case 4:
            return unit;
        default:
            return GasListNull();
        }
    }
};

// Derives from NoGasCaption beside the log, so it is refused even though its gas 0 would otherwise
// caption as "CO(500ppm)".
class FakeEventLog : public FakeLog, public NoGasCaption
{
};

TEST(GasCaptionText, JoinsNameFullScaleAndUnit)
{
    struct Case {
        QString name, unit;
        float fullScale;
        qint16 point;
        QString expected;
    };
    // Each case goes through GasCaptionText, so the glyph in the last case comes out as a plain 4,
    // and -1 drops the number here while the instrument overload below keeps it.
    const std::vector<Case> cases = {
        {"CO", "ppm", 500, 0, "CO(500ppm)"},
        {"H2S", "ppm", 30, 1, "H2S(30.0ppm)"},
        {"O2", "vol%", 25, 2, "O2(25.00vol%)"},
        {"CO", "ppm", 0.5f, 12, "CO(0.5ppm)"}, // no format for 12 places: general form
        {"O2", "%", -1, 1, "O2(%)"},
        {"CH4", "%LEL", -101, 1, "CH4(%LEL)"}, // no full scale stored
        {" CO ", "ppm", 500, 0, " CO (500ppm)"},
        {"", "ppm", 500, 0, kBlank},
        {"   ", "", -1, 0, kBlank},
        {QStringLiteral("CH") + kGlyph4, "%LEL", 100, 0, "CH4(100%LEL)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(GasCaptionText(c.name, c.unit, c.fullScale, c.point), c.expected);
    }
}

TEST(GasCaption, OfAnInstrumentReadsItsGas)
{
    clsInstrument r;
    EXPECT_EQ(GasCaption(r, 0), kBlank);
    // GasDefinition fields go name, enabled, full scale, resolution, decimal places, unit, as the
    // parse tests read them back.
    r.SetGasDefinition(0, GasDefinition{"CO", true, 500, 1, 0, "ppm"});
    EXPECT_EQ(GasCaption(r, 0), "CO(500ppm)");
    EXPECT_EQ(GasCaption(r, 0, true), "CO(500ppm)");
    // Gas 1 was never set, so its name is blank.
    EXPECT_EQ(GasCaption(r, 1), kBlank);
    // No -1 case and no glyph mapping here, unlike the caption from values.
    r.SetGasDefinition(0, GasDefinition{QStringLiteral("CH") + kGlyph4, true, -1, 1, 1, "%"});
    EXPECT_EQ(GasCaption(r, 0), QStringLiteral("CH") + kGlyph4 + "(-1.0%)");
}

TEST(GasCaption, OfALogReadsItsGasListAndRefusesOtherRecords)
{
    FakeLog log;
    log.name = "HCN";
    log.fullScale = 15;
    log.point = 1;
    EXPECT_EQ(GasCaption(&log, 0), "HCN(15.0ppm)");
    EXPECT_EQ(GasCaption(&log, 1), kBlank);
    EXPECT_EQ(GasCaption(&log, -1), kBlank);
    // 70000 does not fit a qint16, so it is refused before the log is asked.
    EXPECT_EQ(GasCaption(&log, 70000), kBlank);
    // A NULL full scale reads as NoValue: the caption shows no number.
    log.fullScale = -101;
    EXPECT_EQ(GasCaption(&log, 0), "HCN(ppm)");
    log.point = 0;
    log.unit = "%LEL";
    EXPECT_EQ(GasCaption(&log, 0), "HCN(%LEL)");
    log.name = "  ";
    EXPECT_EQ(GasCaption(&log, 0), kBlank);

    const FakeEventLog events;
    // The pointer is cast to the log's type first, so the tag can be found only by the dynamic
    // check.
    EXPECT_EQ(GasCaption(static_cast<const FakeLog *>(&events), 0), kBlank);
    EXPECT_EQ(GasCaption(static_cast<const GasListInfoSource *>(nullptr), 0), kBlank);
}

QString Definition(const QString &name, const QString &fullScale, const QString &resolution,
                   const QString &unit)
{
    // The name is padded to ten, one blank fills column 11, then the fields follow end to end;
    // full scale and resolution must be given five wide for the columns to line up.
    return name.leftJustified(10) + ' ' + fullScale + resolution + unit;
}

TEST(ParseGasDefinition, StoresTheColumnsThroughTheSetters)
{
    struct Case {
        QString text;
        QString name;
        float fullScale, resolution;
        qint16 point;
        QString unit;
    };
    const std::vector<Case> cases = {
        {Definition("  CO", "  500", "    1", "ppm "), "CO", 500, 1, 0, "ppm"},
        {Definition("O2", " 20.0", "  0.1", "vol%"), "O2", 20, 0.1f, 1, "vol%"},
        {Definition("CH4", "100  ", "  0.5", "%LEL"), "CH4", 100, 0.5f, 0, "%LEL"},
        {Definition("H2S", "30.00", " 0.05", " ppm"), "H2S", 30, 0.05f, 2, "ppm"},
        // Column 11 is not read; a unit may be short.
        {"NH3       X  100    1pp", "NH3", 100, 1, 0, "pp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        clsInstrument r;
        ASSERT_TRUE(ParseGasDefinition(c.text, r, 0));
        EXPECT_EQ(r.GasName(0), c.name);
        EXPECT_TRUE(r.GasEnabled(0));
        EXPECT_EQ(r.GasFullScale(0), c.fullScale);
        EXPECT_EQ(r.GasDesit(0), c.resolution);
        EXPECT_EQ(r.GasPoint(0), c.point);
        EXPECT_EQ(r.GasUnit(0), c.unit);
        // The setters leave their change flags at -1, as the asterisks case below shows after the
        // flags were cleared.
        EXPECT_EQ(r.Change_GasEnable(0), -1);
        EXPECT_EQ(r.Change_GasPoint(0), -1);
    }
}

TEST(ParseGasDefinition, TwentyFiveAsterisksMeanNoGas)
{
    clsInstrument r;
    r.SetGasDefinition(0, GasDefinition{"CO", true, 500, 1, 0, "ppm"});
    r.ClearChangeFlags();
    ASSERT_TRUE(ParseGasDefinition(QString(25, '*'), r, 0));
    EXPECT_EQ(r.GasName(0), "");
    EXPECT_FALSE(r.GasEnabled(0));
    EXPECT_EQ(r.GasFullScale(0), -101.0f);
    EXPECT_EQ(r.GasDesit(0), 0.0f);
    EXPECT_EQ(r.GasPoint(0), -101);
    EXPECT_EQ(r.GasUnit(0), "");
    // The empty definition goes through the same setter, so the flag is set even though the gas is
    // cleared.
    EXPECT_EQ(r.Change_GasEnable(0), -1);
}

TEST(ParseGasDefinition, DamagedDefinitionLeavesTheRecordWhole)
{
    const std::vector<QString> damaged = {
        "CO        ",                              // cut after the name
        "",                                        // nothing
        Definition("CO", "5O0  ", "    1", "ppm"), // letter O in the full scale
        Definition("CO", "  500", "     ", "ppm"), // blank resolution
        Definition("CO", "9E+99", "    1", "ppm"), // beyond the float range
        QString(24, '*'),                          // one asterisk short of "no gas"
    };
    for (const QString &text : damaged) {
        SCOPED_TRACE(text.toStdString());
        clsInstrument r;
        r.SetGasDefinition(0, GasDefinition{"H2S", true, 30, 0.1f, 1, "ppm"});
        r.ClearChangeFlags();
        EXPECT_FALSE(ParseGasDefinition(text, r, 0));
        EXPECT_EQ(r.GasName(0), "H2S");
        EXPECT_TRUE(r.GasEnabled(0));
        EXPECT_EQ(r.GasFullScale(0), 30.0f);
        EXPECT_EQ(r.GasPoint(0), 1);
        EXPECT_EQ(r.GasUnit(0), "ppm");
        // The flags were cleared to 0 and are still 0, so no setter ran for a refused text.
        EXPECT_EQ(r.Change_GasEnable(0), 0);
        EXPECT_EQ(r.Change_GasPoint(0), 0);
    }
}

} // namespace
