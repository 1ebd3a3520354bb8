/*
 * Builds the settings file as a fixed sequence of comment lines and key lines, and saves it in one
 * piece. Compose fills a Lines buffer section by section: header, program values, instrument
 * defaults, the changed-gas table, then timers, window, password and data location. Bytes joins
 * the lines with CR LF and encodes them as UTF-8. Each key line is the key followed by
 * TAB-separated values; texts go through WriteText and floats through FloatText. Write empties the
 * data location when it names the settings file's own folder, then hands the bytes to
 * FileSave::Save.
 */
#include "core/SettingsFile.h"

#include "core/DateValue.h"
#include "core/DeletionPassword.h"
#include "core/FileSave.h"
#include "core/Numbers.h"
#include "core/SettingsFileText.h"
#include "core/clsInstrument.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cmath>
#include <limits>

using SettingsFileText::FloatText;
using SettingsFileText::TextForm;
using SettingsFileText::WriteText;
using SettingsFileText::YesNoText;

namespace
{
// Collects the file's lines in order. Nothing reaches a file until Bytes is called and the result
// is saved.
class Lines
{
  public:
    void Add(const QString &line) { m_lines << line; }
    void Add(std::initializer_list<const char *> lines)
    {
        for (const char *line : lines)
            m_lines << QString::fromLatin1(line);
    }
    // The key and its values, one TAB between each.
    void Key(const char *key, const QStringList &values)
    {
        m_lines << QString::fromLatin1(key) + QLatin1Char('\t') + values.join(QLatin1Char('\t'));
    }
    QByteArray Bytes() const
    {
        // Every line ends with CR LF, the last one included. An empty buffer still gives a single
        // CR LF.
        return (m_lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    }

  private:
    QStringList m_lines;
};

QString IntText(qint64 value)
{
    return QString::number(value);
}

QString Upper(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString Quoted(const QString &text)
{
    return WriteText(text, TextForm::Quoted);
}

// The font size with at most four decimals.
QString FontSize(float size)
{
    // Example: 9.123456 becomes 91234.56, is rounded to 91235, and is written as "9.1235". A size
    // of 10.5 stays "10.5".
    return Numbers::generalNumber(std::round(static_cast<double>(size) * 10000.0) / 10000.0);
}

// Each save counts one more run; the count stops at the top of its range.
qint32 NextRunCount(qint32 count)
{
    // Example: 41 is written as 42 and -5 as -4. 2147483647 stays as it is, so the count never
    // wraps to a negative value.
    return count == std::numeric_limits<qint32>::max() ? count : count + 1;
}

qint16 OrIfZero(qint16 value, qint16 otherwise)
{
    // Only an exact zero is replaced; a negative value such as -1 is written as it stands.
    return value == 0 ? otherwise : value;
}

void AddHeader(Lines &out, const QDateTime &now)
{
    out.Add({";", ";            VQ-3500 Data logger program"});
    // The only line that depends on now, so two composes match line for line only when they are
    // given the same time.
    out.Add(QStringLiteral(";      Last update = ") + DateValue::fromDateTime(now).toGeneralDate());
    out.Add({";         Delimiter is tab,comma(,) character", ";           This file is changed set menu",
             ";", ";        VQ-3500 data logger program, written by its project team in 2025", ";", ""});
}

void AddProgramValues(Lines &out, const SettingsRecord &s)
{
    out.Key("Execute Count", {IntText(NextRunCount(s.ExecuteCount))});
    out.Key("Serial Log File", {s.SerialLogFile ? QStringLiteral("ON") : QStringLiteral("OFF")});
    out.Key("Factory Record Suffix", {WriteText(s.FactoryRecordSuffix, TextForm::Plain)});
    out.Key("IrCOMM Num", {IntText(s.IrCommNum)});
    // Written as held. The read test shows neither IrCOMM Num nor COMM Settings is taken back when
    // the file is read.
    out.Key("COMM Settings", {s.CommSettings});
    out.Key("Timeout", {IntText(OrIfZero(s.Timeout, 3))});
    // A Delay of 0 writes SettingsRecord::DelayWrittenForZero; the layout test expects "300".
    out.Key("Delay", {IntText(OrIfZero(s.Delay, SettingsRecord::DelayWrittenForZero))});
    out.Key("Retry", {IntText(OrIfZero(s.Retry, 3))});
    out.Add({"", ";", "; Formats = Autoload enable, Auto remove data enable", ";"});
    out.Key("Auto Load Mode",
            {YesNoText(s.AutoLoadMode[0]), YesNoText(s.AutoLoadMode[1]), YesNoText(s.AutoLoadMode[2])});
    out.Add({"", ";", "; Formats = Name , Size , Bold , Italic , Underline (Font setting)", ";"});
    out.Key("Font", {Quoted(s.Font.Name), FontSize(s.Font.Size), YesNoText(s.Font.Bold),
                     YesNoText(s.Font.Italic), YesNoText(s.Font.Underline)});
    out.Add({"", ";", "; Formats = Scale , Back , Cursor (RGB) (Color datas), Gas1, Gas2, Gas3, Gas4", ";"});
    // The three window colours are followed by gas 1's colour only. Gas Inst writes the same
    // colour again further down, and on reading the later line wins.
    out.Key("Graph Color", {IntText(s.Window.ScaleColor), IntText(s.Window.BackColor),
                            IntText(s.Window.CursorColor), IntText(s.GraphColor[0])});
    out.Add({"", ";", "; Formats = Gas1...Gas4 (Calibration Range ... Serial Value Format)", ";"});
    // Only the first calibration range goes into the file.
    out.Key("Calib. Range", {FloatText(s.CalibRange[0])});
}

void AddInstrumentDefaults(Lines &out, const SettingsRecord &s, const clsInstrument &d)
{
    out.Add({"", ";", "; Gas Instrument Information.", ";",
             "; CalibLimit, BackLightTime, AlarmPattern, IntervalCycle, Cal Disp,  Cal Proc"});
    // Written through the instrument's getters. For example, a DispCalLimit of -1 goes out as the
    // number "-1", never as a word.
    out.Key("DefaultValue1", {IntText(d.CalLimit()), IntText(d.LcdBackLight()), IntText(d.AlarmMode()),
                              IntText(d.Intervals()), IntText(d.DispCalLimit()), IntText(d.CalCheck())});
    out.Add({"; Overwrite, FlowDA, Oxy alarm type, Auto Zero, Demand Zero, Enabled UserPassword"});
    out.Key("DefaultValue2", {IntText(d.LogOverWrite()), IntText(d.FlowValue()), IntText(d.AlarmO2()),
                              IntText(d.AutoZero()), IntText(d.DemandZero())});
    out.Add(
        {";", "; Gas Instrument Information.",
         "; Format = No , Name , Enabled , Locked , Points , Unit , Warning , Alarm , STEL , TWA , Digit , "
         "FullSacle , AutoCal ,  Fact AutoCal. , GraphColor",
         ";"});
    // Gas 1 only. The line mixes the instrument's values with GasLocked, FactAutoCal and
    // GraphColor from the record. Enabled is written upper case (TRUE/FALSE), Locked as
    // True/False.
    out.Key("Gas Inst", {QStringLiteral("1"), Quoted(d.GasName(0)), Upper(d.GasEnabled(0)),
                         YesNoText(s.GasLocked[0]), IntText(d.GasPoint(0)), Quoted(d.GasUnit(0)),
                         FloatText(d.Warning(0)), FloatText(d.Alarm(0)), FloatText(d.Stel(0)),
                         FloatText(d.Twa(0)), FloatText(d.GasDesit(0)), FloatText(d.GasFullScale(0)),
                         FloatText(d.AutoCalib(0)), FloatText(s.FactAutoCal[0]), IntText(s.GraphColor[0])});
}

void AddChgGasTable(Lines &out, const ChgGasTableType &table)
{
    out.Add(
        {"", ";", ";Changed Gas Lists",
         "; Format = GasNo , No , Name , Enabled , Locked , Points , Unit , Warning , Alarm , STEL , TWA , "
         "Digit , FullSacle , AutoCal",
         ";", "; GasNo 1"});
    // Entries 1 to 8 of gas 1; the ninth is not kept in the file.
    for (int e = 1; e <= 8; ++e) {
        // table[0] is gas 1 and entry e sits at index e-1, so e = 1..8 covers indices 0..7.
        const ChgGasEntry &gas = table[0][e - 1];
        out.Key("ChgGas",
                {QStringLiteral("1"), IntText(e), Quoted(gas.Name), Upper(gas.Enabled), YesNoText(gas.Locked),
                 IntText(gas.Points), Quoted(gas.Unit), FloatText(gas.Warning), FloatText(gas.Alarm),
                 FloatText(gas.Stel), FloatText(gas.Twa), FloatText(gas.Digit), FloatText(gas.FullScale),
                 FloatText(gas.AutoCal)});
    }
}

void AddTail(Lines &out, const SettingsRecord &s, const DeletionPasswordHash &password)
{
    out.Add({";", "; Calibration Timer 1 : Cal.Unit On After Zero Calib, Bitween wait time."});
    out.Key("CalUnitOnWait", {IntText(s.CalUnitOnWait)});
    out.Add({"; Calibration Timer 2 : Span Gas valve On To Span Calib, Bitween wait time."});
    out.Key("CalSpanOnWait", {IntText(s.CalSpanOnWait)});
    out.Add({"; Calibration Timer 3 : Span valve Off After Cal.Unit Off, Bitween wait time."});
    out.Key("CalSpanOffWait", {IntText(s.CalSpanOffWait)});
    out.Add({"", "; ", "; Format = SerialNo,StationID,UserID"});
    const auto &select = s.Window.DataSelect;
    out.Key("Data Select", {YesNoText(select[0]), YesNoText(select[1]), YesNoText(select[2])});
    out.Add({"", ";", "; Formats = Form status , Form width , Form height (Twips value)", ";"});
    out.Key("Size Values",
            {IntText(s.Window.WindowState), FloatText(s.Window.Width), FloatText(s.Window.Height)});
    out.Add({"", ";", "; Formats = Printing Data Line Width, Printing Scale Line Width", ";"});
    out.Key("Prt Width", {FloatText(s.PrtWidth[0]), FloatText(s.PrtWidth[1])});
    out.Add({"", ";", "; Format = True or False", ";"});
    out.Key("Completely View", {YesNoText(s.CompletelyView)});
    out.Add({"", ";", "; ; Format = Before Event , After Event", ";"});
    out.Key("Trend Search", {IntText(s.TrendSearch[0]), IntText(s.TrendSearch[1])});
    out.Add({"", ";"});
    out.Key("Completely Read", {YesNoText(s.CompletelyRead)});
    out.Add({";"});
    // The password holder supplies the value. For a set password the tests expect a
    // "$pbkdf2-sha256$" string, never the password text itself.
    out.Key("VQ-3500", {password.SettingText()});
    out.Add({";"});
    // Plain form: a location holding ";", a TAB or a quote is escaped; for example "/data;2" is
    // written as "`/data%3B2".
    out.Key("DataLocation", {WriteText(s.DataLocation, TextForm::Plain)});
}
} // namespace

QByteArray SettingsFile::Compose(const SettingsTargets &targets, const QDateTime &now)
{
    // The call order fixes the file layout. The layout test expects 102 lines at fixed indices, so
    // adding or moving a line changes every later index.
    Lines out;
    AddHeader(out, now);
    AddProgramValues(out, targets.settings);
    AddInstrumentDefaults(out, targets.settings, targets.defaults);
    AddChgGasTable(out, targets.chgGas);
    AddTail(out, targets.settings, targets.password);
    return out.Bytes();
}

namespace
{
bool SameFolder(const QString &a, const QString &b)
{
    // When both paths exist, their canonical forms are compared, which resolves links. Otherwise
    // the cleaned absolute paths are compared, so "/x", "/x/" and "/x/./" all match.
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}
} // namespace

bool SettingsFile::Write(const QString &path, const SettingsTargets &targets, const QDateTime &now,
                         QString *error)
{
    // A store in the settings file's own folder is written as an empty location, which reading
    // passes over: the start folder is then the store, and a copy of the whole folder works on its
    // own logs, never on those of the folder it was copied from.
    if (!targets.settings.DataLocation.isEmpty() &&
        SameFolder(targets.settings.DataLocation, QFileInfo(path).absolutePath())) {
        // Works on a copy, so the caller's record keeps its location and only the file written
        // loses it.
        SettingsRecord settings = targets.settings;
        settings.DataLocation.clear();
        const SettingsTargets movable{settings, targets.defaults, targets.chgGas, targets.password};
        return FileSave::Save(path, Compose(movable, now), error);
    }
    return FileSave::Save(path, Compose(targets, now), error);
}
