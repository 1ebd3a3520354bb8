#include "core/SettingsFile.h"

#include "core/DeletionPassword.h"
#include "core/Numbers.h"
#include "core/SettingsFileText.h"
#include "core/clsInstrument.h"
#include "core/clsToken.h"

#include <QBuffer>
#include <QFile>

#include <optional>

namespace
{
// Longer lines are not settings lines; they are skipped whole.
constexpr qsizetype MaxLineBytes = 64 * 1024;

// Thrown by a value that its field cannot take; ends the line, keeps what it stored before.
struct LineFailure {
};

// The values of one line; value n is token n (token 0 is the key). A value the line does not hold
// reads as the empty text, never as a token left from an earlier line.
class LineValues
{
  public:
    explicit LineValues(const clsToken &tokens) : m_tokens(tokens) {}

    QString Token(int n) const { return n < m_tokens.TokenCount() ? m_tokens.Tokens(n) : QString(); }
    QString Text(int n) const { return SettingsFileText::ReadText(Token(n)); }
    bool YesNo(int n) const { return Token(n).toUpper() == QLatin1String("TRUE"); }
    bool IsNumeric(int n) const { return Numbers::isNumeric(Token(n)); }

    // A number field takes `otherwise` when its value is not numeric; a number it cannot hold fails.
    qint16 Int16(int n, qint16 otherwise) const { return Whole(Numbers::parseInt16, n, otherwise); }
    qint32 Int32(int n, qint32 otherwise) const { return Whole(Numbers::parseInt32, n, otherwise); }
    float Float(int n, float otherwise) const
    {
        if (!IsNumeric(n))
            return otherwise;
        const auto value = Numbers::parseNumber(Token(n));
        const std::optional<float> single = value ? Numbers::toSingle(*value) : std::nullopt;
        if (!single)
            throw LineFailure{};
        return *single;
    }

  private:
    template <typename Parse, typename T> T Whole(Parse parse, int n, T otherwise) const
    {
        if (!IsNumeric(n))
            return otherwise;
        const auto value = parse(Token(n));
        if (!value)
            throw LineFailure{};
        return *value;
    }

    const clsToken &m_tokens;
};

template <typename Array> auto &Entry(Array &array, int index)
{
    if (index < 0 || index >= static_cast<int>(array.size()))
        throw LineFailure{};
    return array[static_cast<std::size_t>(index)];
}

void Require(bool stored)
{
    if (!stored)
        throw LineFailure{};
}

// STEL and TWA of -1 in the file mean "no value".
float NoValueForMinusOne(float value)
{
    return value == -1.0f ? -101.0f : value;
}

// The targets, and what the reading settles only at the end of the file.
struct ReadContext : SettingsTargets {
    // The last password line that could be taken apart: it counts, and only its key is derived.
    std::optional<DeletionPasswordHash::SettingValue> passwordLine;
};

using Handler = void (*)(const LineValues &, ReadContext &);

void ReadFont(const LineValues &v, ReadContext &t)
{
    SettingsFont &font = t.settings.Font;
    font.Name = v.Text(1);
    const float size = v.Float(2, 9.0f);
    if (!(size > 0.0f))
        throw LineFailure{};
    // A size the font dialog does not offer leaves the size the start-up gave.
    if (size >= SettingsFont::SmallestSize && size <= SettingsFont::LargestSize)
        font.Size = size;
    font.Bold = v.YesNo(3);
    font.Italic = v.YesNo(4);
    font.Underline = v.YesNo(5);
}

void ReadGraphColor(const LineValues &v, ReadContext &t)
{
    SettingsWindowValues &w = t.settings.Window;
    w.ScaleColor = v.Int32(1, 1);
    w.BackColor = v.Int32(2, 15790320);
    w.CursorColor = v.Int32(3, 16728128);
    t.settings.GraphColor[0] = v.Int32(4, 0);
}

// Value 5 is written as the number it holds; older files may hold the word TRUE (-1) instead.
void ReadDefaultValue1(const LineValues &v, ReadContext &t)
{
    clsInstrument &d = t.defaults;
    d.setCalLimit(v.Int16(1, 90));
    d.setLcdBackLight(v.Int16(2, 30));
    d.setAlarmMode(v.Int16(3, 1));
    d.setIntervals(v.Int16(4, 5));
    d.setDispCalLimit(v.IsNumeric(5) ? v.Int16(5, 0) : (v.YesNo(5) ? -1 : 0));
    d.setCalCheck(v.Int16(6, 0));
}

void ReadDefaultValue2(const LineValues &v, ReadContext &t)
{
    clsInstrument &d = t.defaults;
    d.setLogOverWrite(v.Int16(1, 1));
    d.setFlowValue(v.Int16(2, 128));
    d.setAlarmO2(v.Int16(3, 1));
    d.setAutoZero(v.Int16(4, 0));
    d.setDemandZero(v.Int16(5, 1));
}

// Gas n of the file is entry n - 1. The record ignores gas numbers it has no entry for, except for
// the alarm points; the per-gas settings have one entry (two for GasLocked).
void ReadGasInst(const LineValues &v, ReadContext &t)
{
    if (!v.IsNumeric(1))
        return;
    const int g = v.Int16(1, 0) - 1;
    clsInstrument &d = t.defaults;
    d.setGasName(g, v.Text(2));
    d.setGasEnabled(g, v.YesNo(3));
    Entry(t.settings.GasLocked, g) = v.YesNo(4);
    d.setGasPoint(g, v.Int16(5, 0));
    d.setGasUnit(g, v.Text(6));
    Require(d.setWarning(g, v.Float(7, 0.0f)));
    Require(d.setAlarm(g, v.Float(8, 0.0f)));
    Require(d.setStel(g, v.Float(9, 0.0f)));
    Require(d.setStel(g, NoValueForMinusOne(d.Stel(g))));
    Require(d.setTwa(g, v.Float(10, 0.0f)));
    Require(d.setTwa(g, NoValueForMinusOne(d.Twa(g))));
    d.setGasDesit(g, v.Float(11, 0.0f));
    d.setGasFullScale(g, v.Float(12, 0.0f));
    d.setAutoCalib(g, v.Float(13, 0.0f));
    Entry(t.settings.FactAutoCal, g) = v.Float(14, 0.0f);
    Entry(t.settings.GraphColor, g) = v.Int32(15, 0);
}

void ReadChgGas(const LineValues &v, ReadContext &t)
{
    if (!v.IsNumeric(1) || !v.IsNumeric(2))
        return;
    ChgGasChannel &channel = Entry(t.chgGas, v.Int16(1, 0) - 1);
    ChgGasEntry &gas = Entry(channel, v.Int16(2, 0) - 1);
    gas.Name = v.Text(3);
    gas.Enabled = v.YesNo(4);
    gas.Locked = v.YesNo(5);
    gas.Points = v.Int16(6, 0);
    gas.Unit = v.Text(7);
    gas.Warning = v.Float(8, 0.0f);
    gas.Alarm = v.Float(9, 0.0f);
    gas.Stel = NoValueForMinusOne(v.Float(10, 0.0f));
    gas.Twa = NoValueForMinusOne(v.Float(11, 0.0f));
    gas.Digit = v.Float(12, 0.0f);
    gas.FullScale = v.Float(13, 0.0f);
    gas.AutoCal = v.Float(14, 0.0f);
}

void ReadSizeValues(const LineValues &v, ReadContext &t)
{
    SettingsWindowValues &w = t.settings.Window;
    const qint16 state = v.Int16(1, 1);
    if (state < 0 || state > 2)
        throw LineFailure{};
    w.WindowState = state;
    const auto size = [&](int n, float otherwise) {
        const float value = v.Float(n, otherwise);
        if (value < 0.0f)
            throw LineFailure{};
        return value;
    };
    w.Width = size(2, 7680.0f);
    w.Height = size(3, 5760.0f);
}

void ReadPassword(const LineValues &v, ReadContext &t)
{
    auto value = DeletionPasswordHash::SettingValue::Parse(v.Token(1));
    Require(value.has_value());
    t.passwordLine = std::move(value);
}

struct KeyHandler {
    const char *key;
    Handler read;
};

// Keys in upper case, in the order of the written file.
const KeyHandler KeyTable[] = {
    {"EXECUTE COUNT",
     [](const LineValues &v, ReadContext &t) { t.settings.ExecuteCount = v.Int32(1, 0); }},
    {"SERIAL LOG FILE",
     [](const LineValues &v, ReadContext &t) {
         t.settings.SerialLogFile = v.Token(1).toUpper() == QLatin1String("ON");
     }},
    {"FACTORY RECORD SUFFIX",
     [](const LineValues &v, ReadContext &t) { t.settings.FactoryRecordSuffix = v.Text(1); }},
    {"TIMEOUT", [](const LineValues &v, ReadContext &t) { t.settings.Timeout = v.Int16(1, 3); }},
    {"DELAY", [](const LineValues &v, ReadContext &t) { t.settings.Delay = v.Int16(1, 100); }},
    {"RETRY", [](const LineValues &v, ReadContext &t) { t.settings.Retry = v.Int16(1, 3); }},
    {"AUTO LOAD MODE",
     [](const LineValues &v, ReadContext &t) {
         for (int i = 0; i < 3; ++i)
             t.settings.AutoLoadMode[i] = v.YesNo(i + 1);
     }},
    {"FONT", ReadFont},
    {"GRAPH COLOR", ReadGraphColor},
    {"LIMITDAYS",
     [](const LineValues &v, ReadContext &t) { t.settings.LimitDays = v.Int16(1, 0); }},
    {"CALIB. RANGE",
     [](const LineValues &v, ReadContext &t) {
         t.settings.CalibRange[0] = static_cast<float>(v.Int32(1, 0));
     }},
    {"DEFAULTVALUE1", ReadDefaultValue1},
    {"DEFAULTVALUE2", ReadDefaultValue2},
    {"GAS INST", ReadGasInst},
    {"CHGGAS", ReadChgGas},
    {"CALUNITONWAIT",
     [](const LineValues &v, ReadContext &t) { t.settings.CalUnitOnWait = v.Int16(1, 120); }},
    {"CALSPANONWAIT",
     [](const LineValues &v, ReadContext &t) { t.settings.CalSpanOnWait = v.Int16(1, 120); }},
    {"CALSPANOFFWAIT",
     [](const LineValues &v, ReadContext &t) { t.settings.CalSpanOffWait = v.Int16(1, 30); }},
    {"DATA SELECT",
     [](const LineValues &v, ReadContext &t) {
         for (int i = 0; i < 3; ++i)
             t.settings.Window.DataSelect[i] = v.YesNo(i + 1);
     }},
    {"SIZE VALUES", ReadSizeValues},
    {"PRT WIDTH",
     [](const LineValues &v, ReadContext &t) {
         t.settings.PrtWidth[0] = v.Float(1, 1.0f);
         t.settings.PrtWidth[1] = v.Float(2, 1.0f);
     }},
    {"COMPLETELY VIEW",
     [](const LineValues &v, ReadContext &t) { t.settings.CompletelyView = v.YesNo(1); }},
    {"TREND SEARCH",
     [](const LineValues &v, ReadContext &t) {
         t.settings.TrendSearch[0] = v.Int16(1, 0);
         t.settings.TrendSearch[1] = v.Int16(2, 0);
     }},
    {"COMPLETELY READ",
     [](const LineValues &v, ReadContext &t) { t.settings.CompletelyRead = v.YesNo(1); }},
    {"VQ-3500", ReadPassword},
    {"DATALOCATION",
     [](const LineValues &v, ReadContext &t) { t.settings.DataLocation = v.Text(1); }},
};

Handler FindHandler(const QString &key)
{
    for (const KeyHandler &entry : KeyTable) {
        if (key == QLatin1String(entry.key))
            return entry.read;
    }
    return nullptr;
}

// Applies one line; false when it could not be applied whole.
bool ApplyLine(clsToken &tokens, const QByteArray &bytes, ReadContext &targets)
{
    if (!tokens.setSource(SettingsFileText::LineText(bytes)))
        return false;
    if (tokens.TokenCount() < 2)
        return true;
    const Handler read = FindHandler(tokens.Tokens(0).toUpper());
    if (!read)
        return true;
    try {
        read(LineValues(tokens), targets);
    } catch (const LineFailure &) {
        return false;
    }
    return true;
}

// Calls onLine(bytes, overlong) for every line; CR LF, CR and LF each end a line.
template <typename OnLine> void ForEachLine(QIODevice &in, OnLine onLine)
{
    QByteArray line;
    bool overlong = false;
    bool afterCr = false;
    char buffer[16 * 1024];
    qint64 count = 0;
    while ((count = in.read(buffer, sizeof buffer)) > 0) {
        for (qint64 i = 0; i < count; ++i) {
            const char c = buffer[i];
            if (c == '\n' && afterCr) {
                afterCr = false;
                continue;
            }
            afterCr = c == '\r';
            if (c == '\r' || c == '\n') {
                onLine(line, overlong);
                line.clear();
                overlong = false;
            } else if (line.size() < MaxLineBytes) {
                line += c;
            } else {
                overlong = true;
            }
        }
    }
    if (!line.isEmpty() || overlong)
        onLine(line, overlong);
}

SettingsReadResult ReadDevice(QIODevice &in, const SettingsTargets &targets)
{
    SettingsReadResult result;
    result.FileRead = true;
    ReadContext context{targets, std::nullopt};
    clsToken tokens;
    tokens.ClearComments();
    tokens.ClearDelimiters();
    tokens.ClearStrings();
    tokens.AddComments(QStringLiteral(";"));
    tokens.AddDelimiters(QStringLiteral("\t"));
    tokens.AddStrings(QStringLiteral("'"));
    int lineNumber = 0;
    ForEachLine(in, [&](const QByteArray &bytes, bool overlong) {
        ++lineNumber;
        if (overlong || !ApplyLine(tokens, bytes, context))
            result.FailedLines << lineNumber;
    });
    if (context.passwordLine)
        context.passwordLine->Apply(targets.password);
    return result;
}
} // namespace

SettingsReadResult SettingsFile::Read(const QString &path, const SettingsTargets &targets)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return {};
    return ReadDevice(file, targets);
}

SettingsReadResult SettingsFile::ReadBytes(const QByteArray &content, const SettingsTargets &targets)
{
    QByteArray copy = content;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return ReadDevice(buffer, targets);
}
