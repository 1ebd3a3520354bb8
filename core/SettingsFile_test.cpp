/*
 * Google Test cases for the settings file. They cover reading lines into the record, the
 * instrument defaults and the changed-gas table; writing the fixed layout; escaping texts; float
 * round trips; the data-location rule; and saving the whole file or nothing. SettingsFixture ties
 * the four targets together. Its Read builds file bytes from lines and parses them through
 * ReadBytes, and its Lines composes a file and splits it back into lines. Failed lines are
 * reported by 1-based line number in FailedLines, and reading goes on after each failure.
 */
#include "core/SettingsFile.h"

#include "core/DateValue.h"
#include "core/DeletionPassword.h"
#include "core/SettingsFileText.h"
#include "core/clsInstrument.h"
#include "testsupport/CaseNames.h"
#include "testsupport/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// A fresh set of the values the file fills.
struct SettingsFixture {
    SettingsRecord settings;
    clsInstrument defaults;
    ChgGasTableType chgGas{};
    DeletionPasswordHash password;
    // Declared after the four members it is built from. Reading through targets changes those
    // members, which is where every test checks the results.
    SettingsTargets targets{settings, defaults, chgGas, password};

    SettingsReadResult Read(const QStringList &lines, const char *eol = "\r\n")
    {
        // Every line, the last included, ends with eol, so tests can compare CR LF, lone CR and
        // lone LF endings.
        return SettingsFile::ReadBytes((lines.join(QLatin1String(eol)) + QLatin1String(eol)).toUtf8(),
                                       targets);
    }
    QStringList Lines(const QDateTime &now = QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9))) const
    {
        // Splitting on CR LF leaves one empty entry after the final line end; it is checked and
        // dropped, so index i is file line i+1.
        QStringList lines =
            QString::fromUtf8(SettingsFile::Compose(targets, now)).split(QStringLiteral("\r\n"));
        EXPECT_EQ(lines.takeLast(), QString()); // the last line ends with CR LF too
        return lines;
    }
};

const QString T = QStringLiteral("\t");

// Joins UTF-8 parts with TAB, the same shape as a key line written by Lines::Key.
QString Line(std::initializer_list<const char *> parts)
{
    QStringList list;
    for (const char *part : parts)
        list << QString::fromUtf8(part);
    return list.join(T);
}
} // namespace

TEST(SettingsFileRead, ReadsAFileAsTheProgramWritesIt)
{
    SettingsFixture f;
    f.settings.FactoryRecordSuffix = QStringLiteral("keep");
    // The password run through EncodeSettingText twice is the scrambled form the reader accepts.
    // The check at the end verifies it as "TAMUL".
    const QString legacyPassword =
        *modMain::EncodeSettingText(*modMain::EncodeSettingText(QStringLiteral("Tamul")));
    const SettingsReadResult result = f.Read({
        QStringLiteral(";"),
        QStringLiteral(";            VQ-3500 Data logger program"),
        QString(),
        Line({"Execute Count", "7"}),
        Line({"Serial Log File", "on"}),
        Line({"Factory Record Suffix", ""}), // empty value: the line is skipped
        Line({"IrCOMM Num", "4"}),
        Line({"COMM Settings", "9600,n,8,1"}),
        Line({"Timeout", "5"}),
        Line({"Delay", "x"}), // not numeric: the key's default
        Line({"Retry", "2"}),
        Line({"Auto Load Mode", "True", "false", "TRUE"}),
        Line({"Font", "'MS UI Gothic'", "10.5", "True", "False", "true"}),
        Line({"Graph Color", "255", "16777215", "0", "65280"}),
        Line({"LimitDays", "12.5"}),
        Line({"Calib. Range", "13.5"}),
        Line({"DefaultValue1", "30", "20", "0", "60", "TRUE", "2"}),
        Line({"DefaultValue2", "0", "100", "0", "1", "0"}),
        Line({"Gas Inst", "1", "'CH4'", "TRUE", "True", "1", "'%LEL'", "10", "50", "-1", "-1", "0.5", "100",
              "50", "40", "255"}),
        Line({"ChgGas", "1", "2", "'HC '", "TRUE", "False", "2", "'ppm'", "10", "50", "-1", "25", "1", "100",
              "10"}),
        Line({"ChgGas", "1", "9", "'H2S'", "false", "TRUE", "1", "'ppm'", "5", "10", "15", "-1", "0.1", "30",
              "25"}),
        Line({"CalUnitOnWait", "30"}),
        Line({"CalSpanOnWait", "120"}),
        Line({"CalSpanOffWait", "10"}),
        Line({"Data Select", "False", "True", "False"}),
        Line({"Size Values", "2.5", "12000", "9000.5"}),
        Line({"Prt Width", "1.5", "2"}),
        Line({"Completely View", "False"}),
        Line({"Trend Search", "-20", "60"}),
        Line({"Completely Read", "True"}),
        QStringLiteral("VQ-3500") + T + legacyPassword,
        Line({"DataLocation", "C:\\VQ Data"}),
    });

    EXPECT_TRUE(result.FileRead);
    EXPECT_TRUE(result.FailedLines.isEmpty());
    const SettingsRecord &s = f.settings;
    EXPECT_EQ(s.ExecuteCount, 7);
    EXPECT_TRUE(s.SerialLogFile);
    EXPECT_EQ(s.FactoryRecordSuffix, QStringLiteral("keep"));
    EXPECT_EQ(s.IrCommNum, 0); // written only, never read
    EXPECT_EQ(s.CommSettings, QString());
    EXPECT_EQ(s.Timeout, 5);
    // Delay "x" is not numeric, so the key's default, 100, is stored.
    EXPECT_EQ(s.Delay, 100);
    EXPECT_EQ(s.Retry, 2);
    EXPECT_EQ(s.AutoLoadMode, (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(s.Font.Name, QStringLiteral("MS UI Gothic"));
    EXPECT_FLOAT_EQ(s.Font.Size, 10.5f);
    EXPECT_TRUE(s.Font.Bold);
    EXPECT_FALSE(s.Font.Italic);
    EXPECT_TRUE(s.Font.Underline);
    EXPECT_EQ(s.Window.ScaleColor, 255);
    EXPECT_EQ(s.Window.BackColor, 16777215);
    EXPECT_EQ(s.Window.CursorColor, 0);
    EXPECT_EQ(s.GraphColor[0], 255); // GAS INST comes later and wins over GRAPH COLOR
    // No line in this file sets gas 2's colour, so it keeps the fixture's starting 0xFF0000.
    EXPECT_EQ(s.GraphColor[1], 0xFF0000);
    // LimitDays "12.5" becomes 12: the half goes to the even neighbour.
    EXPECT_EQ(s.LimitDays, 12);
    // "13.5" is stored as 14 by the same rounding to the even neighbour.
    EXPECT_FLOAT_EQ(s.CalibRange[0], 14.0f);
    EXPECT_EQ(s.GasLocked[0], true);
    EXPECT_FLOAT_EQ(s.FactAutoCal[0], 40.0f);
    EXPECT_EQ(s.CalUnitOnWait, 30);
    EXPECT_EQ(s.CalSpanOnWait, 120);
    EXPECT_EQ(s.CalSpanOffWait, 10);
    EXPECT_EQ(s.Window.DataSelect, (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(s.Window.WindowState, 2);
    EXPECT_FLOAT_EQ(s.Window.Width, 12000.0f);
    EXPECT_FLOAT_EQ(s.Window.Height, 9000.5f);
    EXPECT_EQ(s.PrtWidth, (std::array<float, 2>{1.5f, 2.0f}));
    EXPECT_FALSE(s.CompletelyView);
    EXPECT_EQ(s.TrendSearch, (std::array<qint16, 2>{-20, 60}));
    EXPECT_TRUE(s.CompletelyRead);
    EXPECT_EQ(s.DataLocation, QStringLiteral("C:\\VQ Data"));
    EXPECT_TRUE(f.password.Verify(QStringLiteral("TAMUL")));

    const clsInstrument &d = f.defaults;
    EXPECT_EQ(d.CalLimit(), 30);
    EXPECT_EQ(d.LcdBackLight(), 20);
    EXPECT_EQ(d.AlarmMode(), 0);
    EXPECT_EQ(d.Intervals(), 60);
    // The word TRUE in the Cal Disp column is read as -1.
    EXPECT_EQ(d.DispCalLimit(), -1);
    EXPECT_EQ(d.CalCheck(), 2);
    EXPECT_EQ(d.Change_CalLimit(), -1); // stored through the setters
    EXPECT_EQ(d.LogOverWrite(), 0);
    EXPECT_EQ(d.FlowValue(), 100);
    EXPECT_EQ(d.AlarmO2(), 0);
    EXPECT_EQ(d.AutoZero(), 1);
    EXPECT_EQ(d.DemandZero(), 0);
    EXPECT_EQ(d.GasName(0), QStringLiteral("CH4"));
    EXPECT_TRUE(d.GasEnabled(0));
    EXPECT_EQ(d.GasPoint(0), 1);
    EXPECT_EQ(d.GasUnit(0), QStringLiteral("%LEL"));
    EXPECT_FLOAT_EQ(d.Warning(0), 10.0f);
    EXPECT_FLOAT_EQ(d.Alarm(0), 50.0f);
    EXPECT_FLOAT_EQ(d.Stel(0), -101.0f); // -1 means no value
    EXPECT_FLOAT_EQ(d.Twa(0), -101.0f);
    EXPECT_FLOAT_EQ(d.GasDesit(0), 0.5f);
    EXPECT_FLOAT_EQ(d.GasFullScale(0), 100.0f);
    EXPECT_FLOAT_EQ(d.AutoCalib(0), 50.0f);

    const ChgGasEntry &hc = f.chgGas[0][1];
    EXPECT_EQ(hc.Name, QStringLiteral("HC "));
    EXPECT_TRUE(hc.Enabled);
    EXPECT_FALSE(hc.Locked);
    EXPECT_EQ(hc.Points, 2);
    EXPECT_EQ(hc.Unit, QStringLiteral("ppm"));
    EXPECT_FLOAT_EQ(hc.Warning, 10.0f);
    EXPECT_FLOAT_EQ(hc.Alarm, 50.0f);
    EXPECT_FLOAT_EQ(hc.Stel, -101.0f);
    EXPECT_FLOAT_EQ(hc.Twa, 25.0f);
    EXPECT_FLOAT_EQ(hc.Digit, 1.0f);
    EXPECT_FLOAT_EQ(hc.FullScale, 100.0f);
    EXPECT_FLOAT_EQ(hc.AutoCal, 10.0f);
    const ChgGasEntry &h2s = f.chgGas[0][8]; // entry 9 is read although never written
    EXPECT_EQ(h2s.Name, QStringLiteral("H2S"));
    EXPECT_FALSE(h2s.Enabled);
    EXPECT_TRUE(h2s.Locked);
    EXPECT_FLOAT_EQ(h2s.Stel, 15.0f);
    EXPECT_FLOAT_EQ(h2s.Twa, -101.0f);
    // Entry 1 had no line, so its empty name shows that reading touches only the entries named in
    // the file.
    EXPECT_EQ(f.chgGas[0][0].Name, QString()); // untouched entries keep their values
}

TEST(SettingsFileRead, MatchesKeysWithoutRegardToCaseButWithTheirBlanks)
{
    struct Case {
        QString line;
        qint32 executeCount;
    };
    const Case cases[] = {
        {Line({"EXECUTE COUNT", "3"}), 3},
        {Line({"execute count", "3"}), 3},
        {Line({"Execute Count ", "3"}), 99}, // a trailing blank makes the key unknown
        {Line({"ExecuteCount", "3"}), 99},
        {Line({"Execute Count", "3;note"}), 99},    // the value was still pending at the comment
        {Line({"Execute Count", "3", ";note"}), 3}, // a comment after the value
        {Line({"Execute Count", "'12'"}), 12},
        {Line({"Execute Count", "many"}), 0},  // not numeric: the key's default
        {Line({"Execute Count", " 2.5 "}), 2}, // halves go to the even neighbour
        {Line({"Execute Count", "3.5"}), 4},
        {QStringLiteral("Execute Count"), 99}, // fewer than two tokens
    };
    // Each case starts from 99 in a fresh fixture. A result of 99 shows the line was ignored; 0
    // shows the key's default was stored.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        SettingsFixture f;
        f.settings.ExecuteCount = 99;
        // No case counts as a failed line, including the ignored keys and the non-numeric value.
        EXPECT_TRUE(f.Read({c.line}).FailedLines.isEmpty());
        EXPECT_EQ(f.settings.ExecuteCount, c.executeCount);
    }
}

TEST(SettingsFileRead, AValueTooLargeForItsFieldSpoilsOnlyItsOwnLine)
{
    SettingsFixture f;
    f.settings.TrendSearch = {-30, 45};
    f.settings.Timeout = 9;
    const SettingsReadResult result = f.Read({
        Line({"Trend Search", "-10", "40000"}), // first value stored, second too large for 16 bits
        Line({"Timeout", "99999"}),
        Line({"Execute Count", "3000000000"}),
        Line({"Prt Width", "1e39", "2"}),
        Line({"Retry", "4"}),
    });
    EXPECT_EQ(result.FailedLines, (QList<int>{1, 2, 3, 4}));
    // The first value, -10, was stored before 40000 overflowed 16 bits; the second value keeps its
    // old 45.
    EXPECT_EQ(f.settings.TrendSearch, (std::array<qint16, 2>{-10, 45}));
    // 99999 does not fit 16 bits, so Timeout keeps the 9 set before reading.
    EXPECT_EQ(f.settings.Timeout, 9);
    // 3000000000 is beyond 32 bits, so nothing from that line is stored.
    EXPECT_EQ(f.settings.ExecuteCount, 0);
    // 1e39 is beyond float range, so the line stops there and the following 2 is not stored
    // either.
    EXPECT_EQ(f.settings.PrtWidth, (std::array<float, 2>{0.0f, 0.0f}));
    EXPECT_EQ(f.settings.Retry, 4); // reading goes on after a bad line
}

TEST(SettingsFileRead, GasNumbersWithoutAnEntry)
{
    SettingsFixture f;
    f.settings.FactAutoCal[0] = 7.0f;
    const QString gas2 = Line({"Gas Inst", "2", "'NH3'", "TRUE", "True", "1", "'ppm'", "20", "30", "-1", "40",
                               "1", "100", "50", "60", "255"});
    const SettingsReadResult result = f.Read({
        Line({"Gas Inst", "x", "'CO'"}), // gas number not numeric: skipped, no failure
        gas2,                            // gas 2: what the record and GasLocked hold is stored, then it fails
        Line({"Gas Inst", "3", "'O2'", "TRUE", "True"}),
        Line({"ChgGas", "2", "1", "'O2'"}),
        Line({"ChgGas", "1", "10", "'O2'"}),
        Line({"ChgGas", "1", "0", "'O2'"}),
        Line({"ChgGas", "1", "y", "'O2'"}),
        Line({"Timeout", "6"}),
    });
    EXPECT_EQ(result.FailedLines, (QList<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(f.defaults.GasName(0), QString());
    EXPECT_TRUE(f.settings.GasLocked[1]);
    EXPECT_FALSE(f.settings.GasLocked[0]);
    // The gas 2 line stored its warning value and Stel (-1 read as -101) before it failed.
    EXPECT_FLOAT_EQ(f.defaults.Warning(1), 20.0f);
    EXPECT_FLOAT_EQ(f.defaults.Stel(1), -101.0f);
    EXPECT_FLOAT_EQ(f.defaults.Twa(1), 40.0f);
    // The gas 2 line's 60 and 255 reach neither FactAutoCal[0] nor either colour slot.
    EXPECT_FLOAT_EQ(f.settings.FactAutoCal[0], 7.0f);
    EXPECT_EQ(f.settings.GraphColor[0], 0x00FF00);
    EXPECT_EQ(f.settings.GraphColor[1], 0xFF0000);
    for (const ChgGasEntry &entry : f.chgGas[0])
        EXPECT_EQ(entry.Name, QString());
    EXPECT_EQ(f.settings.Timeout, 6);
}

TEST(SettingsFileRead, AMissingValueIsNotTakenFromAnEarlierLine)
{
    SettingsFixture f;
    f.Read({
        Line({"DefaultValue1", "30", "20", "0", "60", "TRUE", "2"}),
        Line({"DefaultValue2", "0", "100"}),
        Line({"Prt Width", "3"}),
    });
    EXPECT_EQ(f.defaults.LogOverWrite(), 0);
    EXPECT_EQ(f.defaults.FlowValue(), 100);
    EXPECT_EQ(f.defaults.AlarmO2(), 1); // the key's defaults, not 0, 60 and TRUE of the line before
    EXPECT_EQ(f.defaults.AutoZero(), 0);
    EXPECT_EQ(f.defaults.DemandZero(), 1);
    // Prt Width's missing second value takes the key's default of 1, not a value from another
    // line.
    EXPECT_EQ(f.settings.PrtWidth, (std::array<float, 2>{3.0f, 1.0f}));
}

TEST(SettingsFileRead, CalLimitDisplayTakesTheWrittenNumberOrTheWordTrue)
{
    const std::pair<const char *, qint16> cases[] = {
        {"TRUE", -1}, {"true", -1}, {"-1", -1}, {"1", 1}, {"0", 0}, {"False", 0}, {"yes", 0},
    };
    for (const auto &[value, expected] : cases) {
        SCOPED_TRACE(value);
        SettingsFixture f;
        f.Read({Line({"DefaultValue1", "30", "20", "0", "60", value, "2"})});
        EXPECT_EQ(f.defaults.DispCalLimit(), expected);
        // Cal Proc, the column after Cal Disp, is read the same way whatever the word before it.
        EXPECT_EQ(f.defaults.CalCheck(), 2);
    }
}

TEST(SettingsFileRead, ValuesTheProgramCannotTakeSpoilTheirLine)
{
    SettingsFixture f;
    f.password.SetText(QStringLiteral("wod"));
    const SettingsReadResult result = f.Read({
        Line({"Size Values", "5", "100", "100"}),
        Line({"Size Values", "0", "-1", "100"}),
        Line({"Font", "'Arial'", "0", "True"}),
        Line({"VQ-3500", "not;scrambled"}),
        Line({"VQ-3500", "HZ"}),
    });
    EXPECT_EQ(result.FailedLines, (QList<int>{1, 2, 3, 5}));
    // A window state of 5 and a width of -1 are refused, so the window keeps its starting 0 and
    // 11640.
    EXPECT_EQ(f.settings.Window.WindowState, 0);
    EXPECT_FLOAT_EQ(f.settings.Window.Width, 11640.0f);
    EXPECT_EQ(f.settings.Font.Name, QStringLiteral("Arial")); // stored before the bad size
    // Size 0 is refused, so the size keeps its starting 9 and the Bold value after it is not read.
    EXPECT_FLOAT_EQ(f.settings.Font.Size, 9.0f);
    EXPECT_FALSE(f.settings.Font.Bold);
    EXPECT_TRUE(f.password.Verify(QStringLiteral("wod")));
}

// Only the last password line that can be taken apart counts, and only its key is derived, however
// many such lines a file holds.
TEST(SettingsFileRead, ManyPasswordLinesDeriveOneKey)
{
    const auto scrambled = [](const char *password) {
        return *modMain::EncodeSettingText(*modMain::EncodeSettingText(QString::fromLatin1(password)));
    };
    SettingsFixture f;
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("VQ-3500") + T + scrambled(i % 2 ? "odd" : "even");
    lines << QStringLiteral("VQ-3500") + T + scrambled("last") << Line({"VQ-3500", "HZ"});
    // The derivation counter is shared across the process, so the difference between before and
    // after is what gets checked.
    const quint64 before = DeletionPasswordHash::KeyDerivations();
    const SettingsReadResult result = f.Read(lines);
    EXPECT_EQ(DeletionPasswordHash::KeyDerivations() - before, 1u);
    EXPECT_EQ(result.FailedLines, QList<int>{42});
    // The last line that can be taken apart, the one before HZ, is the one that counts; it
    // verifies upper-cased.
    EXPECT_TRUE(f.password.Verify(QStringLiteral("LAST")));
    EXPECT_FALSE(f.password.Verify(QStringLiteral("odd")));

    // A digest line after a scrambled one counts and needs no derivation at all.
    DeletionPasswordHash digest;
    digest.SetText(QStringLiteral("wod"));
    SettingsFixture g;
    const quint64 beforeDigest = DeletionPasswordHash::KeyDerivations();
    g.Read({QStringLiteral("VQ-3500") + T + scrambled("first"), QStringLiteral("VQ-3500") + T + digest.SettingText()});
    // A digest line is taken as it is written, so the derivation counter does not move.
    EXPECT_EQ(DeletionPasswordHash::KeyDerivations(), beforeDigest);
    EXPECT_TRUE(g.password.Verify(QStringLiteral("wod")));
}

TEST(SettingsFileRead, DamagedFilesAreReadAsFarAsTheyCanBe)
{
    QByteArray junk; // every byte but TAB, so no junk line holds a key and a value
    for (int i = 0; i < 4096; ++i) {
        // 7919 is odd, so every byte value occurs once in each run of 256 steps. The 4096 steps
        // give each value 16 times, and dropping TAB leaves 4080 bytes.
        const char byte = static_cast<char>((i * 7919 + 13) % 256);
        if (byte != '\t')
            junk += byte;
    }
    QStringList manyTokens;
    for (int i = 0; i < 60; ++i)
        manyTokens << QStringLiteral("Retry");
    struct Case {
        const char *name;
        QByteArray content;
        QList<int> failed;
        qint16 retry;
    };
    // Timeout 6 on the final line shows that reading went on past the damage. Retry staying 5
    // means its line was not taken; 3 means the value was refused and the key's default stored.
    const Case cases[] = {
        {"binary junk", junk + "\r\nTimeout\t6\r\n", {}, 5},
        {"overlong line", "Retry\t" + QByteArray(200000, '7') + "\nTimeout\t6\n", {1}, 5},
        {"too many tokens", manyTokens.join(T).toUtf8() + "\rTimeout\t6\r", {1}, 5},
        {"NUL bytes", QByteArray("Retry\t4\0\0\0", 10) + "\r\nTimeout\t6", {}, 3},
        {"invalid UTF-8", "Retry\t\xFF\xFE\r\nTimeout\t6\r\n", {}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFixture f;
        f.settings.Retry = 5;
        const SettingsReadResult result = SettingsFile::ReadBytes(c.content, f.targets);
        EXPECT_EQ(result.FailedLines, c.failed);
        EXPECT_EQ(f.settings.Retry, c.retry);
        EXPECT_EQ(f.settings.Timeout, 6);
    }
}

TEST(SettingsFileRead, LineEndsAndMissingFile)
{
    // CR LF, lone CR and lone LF each end a line.
    for (const char *eol : {"\r\n", "\r", "\n"}) {
        SettingsFixture f;
        f.Read({Line({"Timeout", "6"}), Line({"Retry", "7"})}, eol);
        EXPECT_EQ(f.settings.Timeout, 6);
        EXPECT_EQ(f.settings.Retry, 7);
    }
    SettingsFixture f;
    f.settings.Timeout = 4;
    QTemporaryDir dir;
    // An empty temporary folder holds no settings file, so FileRead is false and the 4 set before
    // reading stays.
    const SettingsReadResult result = SettingsFile::Read(SettingsFile::Path(dir.path()), f.targets);
    EXPECT_FALSE(result.FileRead);
    EXPECT_EQ(f.settings.Timeout, 4);
}

namespace
{
// Values as a running program holds them after the start-up defaults.
void FillProgramValues(SettingsFixture &f)
{
    SettingsRecord &s = f.settings;
    s.ExecuteCount = 4;
    s.SerialLogFile = true;
    s.FactoryRecordSuffix = QStringLiteral("_F1");
    s.IrCommNum = 3;
    s.CommSettings = QStringLiteral("921600,n,8,1");
    // Zero link values are written as 3 and 300 in the layout test.
    s.Timeout = 0;
    s.Delay = 0;
    s.Retry = 5;
    s.AutoLoadMode = {true, false, true};
    // Font fields in order: name, size, bold, italic, underline.
    s.Font = {QStringLiteral("MS UI Gothic"), 10.5f, true, false, false};
    s.CalibRange[0] = 50.0f;
    s.FactAutoCal[0] = 50.0f;
    s.CalUnitOnWait = 45;
    s.CalSpanOnWait = 90;
    s.CalSpanOffWait = 45;
    s.Window.DataSelect = {true, false, false};
    s.PrtWidth = {1.0f, 1.5f};
    s.CompletelyView = true;
    s.TrendSearch = {-30, 45};
    s.DataLocation = QStringLiteral("/home/vq/data");

    clsInstrument &d = f.defaults;
    d.setCalLimit(90);
    d.setLcdBackLight(30);
    d.setAlarmMode(1);
    d.setIntervals(5);
    d.setDispCalLimit(-1);
    d.setFlowValue(128);
    d.setLogOverWrite(1);
    d.setDemandZero(1);
    d.setGasName(0, QStringLiteral("CH4"));
    d.setGasEnabled(0, true);
    d.setGasPoint(0, 0);
    d.setGasUnit(0, QStringLiteral("%LEL"));
    d.setWarning(0, 10.0f);
    d.setAlarm(0, 50.0f);
    d.setStel(0, -101.0f);
    d.setTwa(0, -101.0f);
    d.setGasDesit(0, 1.0f);
    d.setGasFullScale(0, 100.0f);
    d.setAutoCalib(0, 50.0f);
    // The layout test expects this to fill only entries 1 and 2 of gas 1, leaving entries 3 to 8
    // empty.
    SetDefaultChgGasTable(f.chgGas);
}
} // namespace

TEST(SettingsFileWrite, WritesTheFixedLayout)
{
    SettingsFixture f;
    FillProgramValues(f);
    const QDateTime now(QDate(2024, 3, 15), QTime(14, 5, 9));
    const QStringList lines = f.Lines(now);
    // FillProgramValues sets no window colours, window size or gas colour. The Graph Color and
    // Size Values lines therefore show SettingsRecord's starting values, and Gas Inst ends with
    // the same 65280.
    QStringList expected{
        ";",
        ";            VQ-3500 Data logger program",
        ";      Last update = " + DateValue::fromDateTime(now).toGeneralDate(),
        ";         Delimiter is tab,comma(,) character",
        ";           This file is changed set menu",
        ";",
        lines.value(6), // the maker's line
        ";",
        "",
        Line({"Execute Count", "5"}),
        Line({"Serial Log File", "ON"}),
        Line({"Factory Record Suffix", "_F1"}),
        Line({"IrCOMM Num", "3"}),
        Line({"COMM Settings", "921600,n,8,1"}),
        Line({"Timeout", "3"}),
        Line({"Delay", "300"}),
        Line({"Retry", "5"}),
        "",
        ";",
        "; Formats = Autoload enable, Auto remove data enable",
        ";",
        Line({"Auto Load Mode", "True", "False", "True"}),
        "",
        ";",
        "; Formats = Name , Size , Bold , Italic , Underline (Font setting)",
        ";",
        Line({"Font", "'MS UI Gothic'", "10.5", "True", "False", "False"}),
        "",
        ";",
        "; Formats = Scale , Back , Cursor (RGB) (Color datas), Gas1, Gas2, Gas3, Gas4",
        ";",
        Line({"Graph Color", "1", "15790320", "16728128", "65280"}),
        "",
        ";",
        "; Formats = Gas1...Gas4 (Calibration Range ... Serial Value Format)",
        ";",
        Line({"Calib. Range", "50"}),
        "",
        ";",
        "; Gas Instrument Information.",
        ";",
        "; CalibLimit, BackLightTime, AlarmPattern, IntervalCycle, Cal Disp,  Cal Proc",
        Line({"DefaultValue1", "90", "30", "1", "5", "-1", "0"}),
        "; Overwrite, FlowDA, Oxy alarm type, Auto Zero, Demand Zero, Enabled UserPassword",
        Line({"DefaultValue2", "1", "128", "1", "0", "1"}),
        ";",
        "; Gas Instrument Information.",
        "; Format = No , Name , Enabled , Locked , Points , Unit , Warning , Alarm , STEL , TWA , Digit , "
        "FullSacle , AutoCal ,  Fact AutoCal. , GraphColor",
        ";",
        Line({"Gas Inst", "1", "'CH4'", "TRUE", "False", "0", "'%LEL'", "10", "50", "-101", "-101", "1",
              "100", "50", "50", "65280"}),
        "",
        ";",
        ";Changed Gas Lists",
        "; Format = GasNo , No , Name , Enabled , Locked , Points , Unit , Warning , Alarm , STEL , TWA , "
        "Digit , "
        "FullSacle , AutoCal",
        ";",
        "; GasNo 1",
        Line({"ChgGas", "1", "1", "'CH4'", "TRUE", "False", "0", "'%LEL'", "10", "50", "-1", "-1", "1", "100",
              "10"}),
        Line({"ChgGas", "1", "2", "'HC '", "TRUE", "False", "0", "'%LEL'", "10", "50", "-1", "-1", "1", "100",
              "10"}),
    };
    // Entries 3 to 8 hold empty texts and zeros; an empty quoted text is written as two quotes.
    for (int e = 3; e <= 8; ++e)
        expected << Line({"ChgGas", "1"}) + T + QString::number(e) + T +
                        Line({"''", "FALSE", "False", "0", "''", "0", "0", "0", "0", "0", "0", "0"});
    expected << QStringList{
        ";",
        "; Calibration Timer 1 : Cal.Unit On After Zero Calib, Bitween wait time.",
        Line({"CalUnitOnWait", "45"}),
        "; Calibration Timer 2 : Span Gas valve On To Span Calib, Bitween wait time.",
        Line({"CalSpanOnWait", "90"}),
        "; Calibration Timer 3 : Span valve Off After Cal.Unit Off, Bitween wait time.",
        Line({"CalSpanOffWait", "45"}),
        "",
        "; ",
        "; Format = SerialNo,StationID,UserID",
        Line({"Data Select", "True", "False", "False"}),
        "",
        ";",
        "; Formats = Form status , Form width , Form height (Twips value)",
        ";",
        Line({"Size Values", "0", "11640", "8250"}),
        "",
        ";",
        "; Formats = Printing Data Line Width, Printing Scale Line Width",
        ";",
        Line({"Prt Width", "1", "1.5"}),
        "",
        ";",
        "; Format = True or False",
        ";",
        Line({"Completely View", "True"}),
        "",
        ";",
        "; ; Format = Before Event , After Event",
        ";",
        Line({"Trend Search", "-30", "45"}),
        "",
        ";",
        Line({"Completely Read", "False"}),
        ";",
        Line({"VQ-3500", ""}),
        ";",
        Line({"DataLocation", "/home/vq/data"}),
    };
    // Asserted first, so a line added or dropped anywhere is reported as a changed count before
    // the line-by-line comparison.
    ASSERT_EQ(lines.size(), 102);
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i].toStdString(), expected[i].toStdString()) << "line " << i + 1;
    // The maker's line is not compared exactly, only that it is a comment naming VQ-3500 and a
    // four-digit year starting with 20.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^;.*VQ-3500.*\\b20\\d\\d\\b")).match(lines[6]).hasMatch())
        << lines[6].toStdString(); // names the maker and a year
}

TEST(SettingsFileWrite, RunCountAndZeroLinkValues)
{
    struct Case {
        qint32 count;
        qint16 timeout, delay, retry;
        QString countText, timeoutText, delayText, retryText;
    };
    // Example: -5 is written as -4, and negative link values stay as they are; only zeros become
    // 3, 300 and 3.
    const Case cases[] = {
        {0, 0, 0, 0, "1", "3", "300", "3"},
        {41, 7, 100, 1, "42", "7", "100", "1"},
        {-5, -1, -2, -3, "-4", "-1", "-2", "-3"},
        {2147483647, 1, 1, 1, "2147483647", "1", "1", "1"}, // the count stops at the top of its range
    };
    for (const Case &c : cases) {
        SettingsFixture f;
        f.settings.ExecuteCount = c.count;
        f.settings.Timeout = c.timeout;
        f.settings.Delay = c.delay;
        f.settings.Retry = c.retry;
        const QStringList lines = f.Lines();
        // Index 9 is the tenth line, right after the nine header lines; indices 14 to 16 hold
        // Timeout, Delay and Retry.
        EXPECT_EQ(lines[9], QStringLiteral("Execute Count") + T + c.countText);
        EXPECT_EQ(lines[14], QStringLiteral("Timeout") + T + c.timeoutText);
        EXPECT_EQ(lines[15], QStringLiteral("Delay") + T + c.delayText);
        EXPECT_EQ(lines[16], QStringLiteral("Retry") + T + c.retryText);
    }
}

TEST(SettingsFileWrite, TextsTheLineCannotCarryAreEscaped)
{
    using SettingsFileText::TextForm;
    struct Case {
        QString text;
        TextForm form;
        QString written;
    };
    // The first case needs no escape. A quote, a line break or a leading backtick forces the
    // escape in either form, while ";" and TAB force it only in plain form. Non-Latin characters
    // pass through unchanged.
    const Case cases[] = {
        {"C:\\VQ Data", TextForm::Plain, "C:\\VQ Data"},
        {"/data;2", TextForm::Plain, "`/data%3B2"},
        {"/Bob's\tdata", TextForm::Plain, "`/Bob%27s%09data"},
        {"%LEL", TextForm::Quoted, "'%LEL'"},
        {"a;b\tc", TextForm::Quoted, "'a;b\tc'"},
        {"O'2", TextForm::Quoted, "'`O%272'"},
        {"`x%", TextForm::Plain, "`%60x%25"},
        {"two\r\nlines", TextForm::Quoted, "'`two%0D%0Alines'"},
        {"\u30AC\uFF76", TextForm::Quoted, "'\u30AC\uFF76'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SettingsFileText::WriteText(c.text, c.form), c.written);
        QString token = c.written;
        if (c.form == TextForm::Quoted)
            token = token.mid(1, token.size() - 2);
        EXPECT_EQ(SettingsFileText::ReadText(token), c.text);
    }
    EXPECT_EQ(SettingsFileText::ReadText(QStringLiteral("`100%")), QStringLiteral("100%")); // lone "%" kept
}

TEST(SettingsFileWrite, FloatsReadBackAsTheSameValue)
{
    const std::pair<float, const char *> cases[] = {
        {50.0f, "50"},          {0.5f, "0.5"},         {-101.0f, "-101"},  {0.1f, "0.1"},
        {12345678.0f, nullptr}, {1.0000001f, nullptr}, {3.4e38f, nullptr}, {1e-7f, nullptr},
    };
    for (const auto &[value, text] : cases) {
        const QString written = SettingsFileText::FloatText(value);
        SCOPED_TRACE(written.toStdString());
        if (text) {
            EXPECT_EQ(written, QString::fromLatin1(text));
        }
        SettingsFixture f;
        // The text is read back through the real reader rather than ReadsBackAs, so both sides
        // must agree on the float.
        f.Read({QStringLiteral("Prt Width") + T + written + T + written});
        // Exact equality, not EXPECT_FLOAT_EQ, since the round trip must lose nothing.
        EXPECT_EQ(f.settings.PrtWidth[0], value);
    }
}

TEST(SettingsFileWrite, WriteReadWriteIsStable)
{
    SettingsFixture first;
    FillProgramValues(first);
    SettingsRecord &s = first.settings;
    // A quote, a ";" and a TAB force the escape in both plain and quoted form.
    s.DataLocation = QStringLiteral("/srv/it's;data\there");
    s.FactoryRecordSuffix = QStringLiteral("a;b'c");
    s.Font.Name = QStringLiteral("O'Font");
    s.Font.Size = 9.25f;
    s.CalibRange[0] = 12.0f;
    s.GasLocked[0] = true;
    s.FactAutoCal[0] = 1.0000001f;
    s.GraphColor[0] = 0x123456;
    // Window fields in order: state, width, height, DataSelect, then the three colours.
    s.Window = {2, 15000.5f, 9000.0f, {false, true, true}, 0x010203, 0x040506, 0x070809};
    s.PrtWidth = {2.5f, 100.0f};
    s.CompletelyRead = true;
    s.CompletelyView = false;
    s.TrendSearch = {-120, 300};
    s.CalUnitOnWait = 30;
    first.defaults.setGasName(0, QStringLiteral("\uFF76'x"));
    first.defaults.setStel(0, 25.5f);
    first.defaults.setCalCheck(2);
    first.chgGas[0][3] = {
        true, QStringLiteral("H2S"), true, QStringLiteral("ppm"), 30, 0.1f, 1, 5, 10, 15, 1, 0, 25, 0};
    for (ChgGasEntry &entry : first.chgGas[0]) { // -1 reads as "no value" (-101): use that spelling here
        entry.Stel = entry.Stel == -1.0f ? -101.0f : entry.Stel;
        entry.Twa = entry.Twa == -1.0f ? -101.0f : entry.Twa;
    }
    // An empty password is still hashed, so after reading, Verify of an empty text succeeds and
    // "wod" fails.
    first.password.SetText(QString());
    const QDateTime now = QDateTime::currentDateTime();

    QTemporaryDir dir;
    const QString path = SettingsFile::Path(dir.path());
    ASSERT_TRUE(SettingsFile::Write(path, first.targets, now));
    SettingsFixture second;
    const SettingsReadResult read = SettingsFile::Read(path, second.targets);
    ASSERT_TRUE(read.FileRead);
    EXPECT_TRUE(read.FailedLines.isEmpty());

    const SettingsRecord &r = second.settings;
    // Writing counts one run, so the file holds 4 + 1 = 5.
    EXPECT_EQ(r.ExecuteCount, s.ExecuteCount + 1);
    EXPECT_EQ(r.DataLocation, s.DataLocation);
    EXPECT_EQ(r.FactoryRecordSuffix, s.FactoryRecordSuffix);
    EXPECT_EQ(r.Font.Name, s.Font.Name);
    EXPECT_EQ(r.Font.Size, s.Font.Size);
    EXPECT_EQ(r.FactAutoCal, s.FactAutoCal);
    EXPECT_EQ(r.GraphColor[0], s.GraphColor[0]);
    EXPECT_EQ(r.Window.WindowState, s.Window.WindowState);
    EXPECT_EQ(r.Window.Width, s.Window.Width);
    EXPECT_EQ(r.Window.DataSelect, s.Window.DataSelect);
    EXPECT_EQ(r.Window.CursorColor, s.Window.CursorColor);
    EXPECT_EQ(second.defaults.GasName(0), first.defaults.GasName(0));
    EXPECT_EQ(second.defaults.Stel(0), 25.5f);
    EXPECT_EQ(second.chgGas[0][3].Name, QStringLiteral("H2S"));
    EXPECT_EQ(second.chgGas[0][3].Digit, 0.1f);
    EXPECT_TRUE(second.password.Verify(QString()));
    EXPECT_FALSE(second.password.Verify(QStringLiteral("wod")));

    // -1 is written as a number and read back unchanged; CalCheck 2 survives alongside it.
    EXPECT_EQ(second.defaults.DispCalLimit(), -1);
    EXPECT_EQ(second.defaults.CalCheck(), 2);

    // Everything else: the second file equals the first but for the run count and the two link values
    // that the program finds anew at each start and never reads from the file.
    second.settings.ExecuteCount -= 1;
    second.settings.IrCommNum = s.IrCommNum;
    second.settings.CommSettings = s.CommSettings;
    // Both composes get the same now, so even the date lines match.
    QStringList again = second.Lines(now);
    QStringList before = first.Lines(now);
    EXPECT_EQ(again.size(), before.size());
    for (int i = 0; i < before.size() && i < again.size(); ++i) {
        if (before[i].startsWith(QStringLiteral("VQ-3500\t"))) // a fresh salt for the same password
            continue;
        EXPECT_EQ(again[i].toStdString(), before[i].toStdString()) << "line " << i + 1;
    }
}

struct FontSizeCase {
    const char *written;
    float expected;
};

class SettingsFileFontSize : public ::testing::TestWithParam<FontSizeCase>
{
};

// The start-up gave 11 points; a size the font dialog does not offer leaves it.
TEST_P(SettingsFileFontSize, OnlySizesTheFontDialogOffersAreTaken)
{
    SettingsFixture f;
    f.settings.Font.Size = 11.0f;
    // A font name that does not exist is still taken, so only the size decides whether the old 11
    // stays.
    f.Read({QStringLiteral("Font\t'NoSuchFontXYZ'\t") + QLatin1String(GetParam().written) + QStringLiteral("\tTrue")});
    EXPECT_FLOAT_EQ(f.settings.Font.Size, GetParam().expected);
    EXPECT_EQ(f.settings.Font.Name, QStringLiteral("NoSuchFontXYZ"));
    EXPECT_TRUE(f.settings.Font.Bold);
}

// 6 and 72 are taken while 5.5 and 72.5 are not; 10.5 is taken too, and 500 and 1E+30 are refused.
INSTANTIATE_TEST_SUITE_P(Sizes, SettingsFileFontSize,
                         ::testing::Values(FontSizeCase{"500", 11.0f}, FontSizeCase{"72.5", 11.0f},
                                           FontSizeCase{"1E+30", 11.0f}, FontSizeCase{"5.5", 11.0f},
                                           FontSizeCase{"6", 6.0f}, FontSizeCase{"72", 72.0f},
                                           FontSizeCase{"10.5", 10.5f}),
    [](const ::testing::TestParamInfo<FontSizeCase> &info) {
        // "." and "+" are spelt out as words before CaseNames::Of turns the text into a test name.
        return CaseNames::Of(QStringLiteral("written %1").arg(QLatin1String(info.param.written)).replace(u'.', QStringLiteral(" point ")).replace(u'+', QStringLiteral(" plus ")));
    });

// A copy of the whole work folder must work on its own store, not on the one it was copied from.
TEST(SettingsFileWrite, AStoreInTheSettingsFolderMovesWithACopyOfTheFolder)
{
    QTemporaryDir original;
    QTemporaryDir copy;
    ASSERT_TRUE(original.isValid() && copy.isValid());
    // The same folder in three spellings, each of which must be written as an empty location.
    for (const QString &location : {original.path(), original.path() + QStringLiteral("/"),
                                    original.path() + QStringLiteral("/./")}) {
        SettingsFixture first;
        first.settings.DataLocation = location;
        const QString path = SettingsFile::Path(original.path());
        ASSERT_TRUE(SettingsFile::Write(path, first.targets, QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9))));
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        // The folder's path appears nowhere in the file, so a copy carries no pointer back to the
        // original.
        EXPECT_FALSE(text.contains(original.path().toUtf8())) << location.toStdString();
        // The empty location is the last line, which still ends with CR LF.
        EXPECT_TRUE(text.endsWith("DataLocation\t\r\n")) << text.right(40).toHex().toStdString();

        const QString copied = SettingsFile::Path(copy.path());
        QFile::remove(copied);
        ASSERT_TRUE(QFile::copy(path, copied));
        SettingsFixture second;
        // Reading passes over the empty value, so the copy keeps the folder set here.
        second.settings.DataLocation = copy.path(); // the start folder, as the start-up sets it
        ASSERT_TRUE(SettingsFile::Read(copied, second.targets).FileRead);
        EXPECT_EQ(second.settings.DataLocation, copy.path());
    }
    // A store somewhere else stays where it is.
    SettingsFixture elsewhere;
    elsewhere.settings.DataLocation = copy.path();
    // A folder other than the settings file's own is written as it stands and read back unchanged.
    ASSERT_TRUE(SettingsFile::Write(SettingsFile::Path(original.path()), elsewhere.targets, QDateTime()));
    SettingsFixture back;
    back.settings.DataLocation = original.path();
    ASSERT_TRUE(SettingsFile::Read(SettingsFile::Path(original.path()), back.targets).FileRead);
    EXPECT_EQ(back.settings.DataLocation, copy.path());
}

TEST(SettingsFileWrite, ReplacesTheWholeFileOrNothing)
{
    QTemporaryDir dir;
    const QString path = SettingsFile::Path(dir.path());
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // A hand-written file with a key the writer no longer writes and a line that is not a key.
        old.write("LimitDays\t12\r\nHand made line\r\n");
    }
    SettingsFixture f;
    f.password.SetText(QStringLiteral("wod"));
    ASSERT_TRUE(SettingsFile::Write(path, f.targets, QDateTime::currentDateTime()));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray content = written.readAll();
    EXPECT_FALSE(content.contains("Hand made line"));
    EXPECT_FALSE(content.contains("LimitDays"));
    // The password line holds the hash, never the text (a random salt may spell "wod" by chance).
    EXPECT_FALSE(content.contains("VQ-3500\twod"));
    // Preceded by CR LF, so the password key starts a line of its own.
    EXPECT_TRUE(content.contains("\r\nVQ-3500\t$pbkdf2-sha256$"));
    // Only the settings file remains, so the save left no temporary file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{SettingsFile::FileName}); // no temp left

    QString error;
    // The folder "missing" does not exist, so the save fails and fills error.
    EXPECT_FALSE(SettingsFile::Write(dir.filePath(QStringLiteral("missing/VQ3500.ini")), f.targets,
                                     QDateTime::currentDateTime(), &error));
    EXPECT_FALSE(error.isEmpty());
}

// A write that fails half way (here: the file size limit of the process, as a full disk would) keeps
// the file that was there, byte for byte, and leaves no temporary file.
TEST(SettingsFileWrite, AFailedWriteLeavesTheExistingFileWhole)
{
    QTemporaryDir dir;
    const QString path = SettingsFile::Path(dir.path());
    const QByteArray old = "LimitDays\t12\r\nHand made line\r\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    SettingsFixture f;
    QString error;
    bool written = true;
    {
        // The size limit holds only for this block; the composed file is longer than 256 bytes, so
        // the save fails part way.
        FileSizeLimit limit(256);
        written = SettingsFile::Write(path, f.targets, QDateTime::currentDateTime(), &error);
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The old bytes are unchanged, and the next check shows no temporary file left beside them.
    EXPECT_EQ(file.readAll(), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{SettingsFile::FileName});
}
