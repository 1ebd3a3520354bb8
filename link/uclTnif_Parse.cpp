/*
 * Turns one received reply frame into stored state. ParseReply checks the frame's length, takes
 * the acknowledgement character, strips control characters, splits the text into a four-character
 * echo and its data, and tokenizes the data on commas and CR into fields. It then looks up a
 * handler by the echo in a table built once, and returns that handler's verdict. Handlers store
 * values into the attached clsInstrument record and clear the matching change flags, compare write
 * echoes with the record, mark the link connected, or leave completion, zero and span results for
 * the maintenance commands. Other handlers collect dump-page lines.
 */
#include "link/uclTnif.h"

#include "core/DateValue.h"
#include "core/GasCaption.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/TextCodec.h"
#include "core/clsInstrument.h"
#include "core/clsToken.h"
#include "core/modGasCommon.h"
#include "core/modHexSingle.h"

#include <cmath>
#include <limits>
#include <optional>

// One reply frame taken apart.
struct uclTnif::Reply {
    // HC,W compares this whole frame with m_lastFrame, so it is kept after the CR replacement
    // rather than as the raw bytes.
    QByteArray frame; // as received, CR turned into ","
    // Read from position 10 of the raw frame before anything is stripped, so control characters in
    // the frame cannot move it.
    char ack = 0;     // the acknowledgement character (character 11)
    QByteArray echo;  // "IN,R"
    // Decoded through TextCodec and starting after the four echo characters and one separator, so
    // it never contains the echo.
    QString data;     // everything after the echo and its comma
    // The tokens of data split on both commas and CR, in order.
    QStringList fields;

    // f gives an empty string for any index past the last field, so handlers can read optional
    // fields without checking n first. For example, with fields "1" and "2", f(5) is "" and a
    // numeric test on it simply fails.
    int n() const { return int(fields.size()); }
    QString f(int i) const { return i < fields.size() ? fields[i] : QString(); }
};

namespace
{
const QString kFormatError = QStringLiteral("<<< Format error >>>");
const QString kResponseError = QStringLiteral("<<< Response error >>>");

// True for any text that Numbers::hexToInt32 accepts, so this is wider than what hexValue16 can
// store.
bool isHexNumeric(const QString &text)
{
    return Numbers::hexToInt32(text).has_value();
}

// The 16-bit value of "&H" + text: up to four digits are a 16-bit pattern, more digits a 32-bit
// value that must fit.
std::optional<qint16> hexValue16(const QString &text)
{
    // Tries the 16-bit reading first. Text that only the 32-bit reading takes is kept only when
    // its value lies in -32768..32767; otherwise nullopt, and the calling row fails.
    if (const auto v = Numbers::hexToInt16(text))
        return v;
    if (const auto v = Numbers::hexToInt32(text); v && *v >= -32768 && *v <= 32767)
        return qint16(*v);
    return std::nullopt;
}

std::optional<float> toSingle(const QString &text)
{
    // The value is parsed as a double first, so a magnitude above the largest float is refused
    // instead of turning into an infinity when narrowed.
    const auto v = Numbers::parseNumber(text);
    if (!v || std::abs(*v) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(*v);
}

QString flagText(qint16 value)
{
    // Any nonzero value maps to "1". echoOnOff compares write echoes against this text, so a
    // record value of 5 expects "1".
    return value != 0 ? QStringLiteral("1") : QStringLiteral("0");
}

// A 16-bit setting of the record: getter, setter and the setter of its change flag.
struct Setting16 {
    // Member pointers that let one handler body serve many settings. VQ_SETTING16(AlarmMode,
    // Change_AlarmMode) fills them with &clsInstrument::AlarmMode, &clsInstrument::setAlarmMode
    // and &clsInstrument::setChange_AlarmMode.
    qint16 (clsInstrument::*get)() const;
    void (clsInstrument::*set)(qint16);
    void (clsInstrument::*setFlag)(qint16);
};
#define VQ_SETTING16(N, F)                                                                                   \
    Setting16                                                                                                \
    {                                                                                                        \
        &clsInstrument::N, &clsInstrument::set##N, &clsInstrument::set##F                                    \
    }

// The date of year, month and day as the platform's date serial takes them: a month or day past its
// end carries into the next one.
std::optional<DateValue> dateSerial(int year, int month, int day)
{
    // Builds the date from January 1 and adds month-1 months, then day-1 days, so overflow carries
    // forward. Year 2023, month 2, day 30 becomes February 1 plus 29 days, which is March 2. Month
    // 13 becomes January of the next year, and day 0 becomes the last day of the month before.
    const QDate first(year, 1, 1);
    if (!first.isValid())
        return std::nullopt;
    const QDate date = first.addMonths(month - 1).addDays(day - 1);
    // Carrying can still leave the range QDate holds; such a date gives nullopt rather than an
    // invalid DateValue.
    if (!date.isValid())
        return std::nullopt;
    return DateValue::fromDate(date);
}

// Characters [from, from + 5) of a calibration reading: -101 when it holds "-" or is no number.
float calibrationReading(const QString &text, int from)
{
    // Takes a five-character slice. Any '-' in it, or text that toSingle refuses, yields -101.0f,
    // so a dashed-out reading and a garbled one are stored alike.
    const QString part = text.mid(from, 5);
    if (part.contains(QLatin1Char('-')))
        return -101.0f;
    return toSingle(part).value_or(-101.0f);
}
} // namespace

bool uclTnif::IsValueOrStars(const QString &text)
{
    // Exactly five stars, or any text Numbers::isNumeric accepts; four or six stars fail.
    return text == QLatin1String("*****") || Numbers::isNumeric(text);
}

// ---- Taking a frame apart ------------------------------------------------------------------------------

bool uclTnif::ParseReply(QByteArray &frame)
{
    // Frames shorter than MinimumReplyLength are logged as a format error before any index is
    // read, which also keeps frame.at(10) in range.
    if (frame.size() < MinimumReplyLength) {
        WriteSerialLog(kFormatError);
        return false;
    }
    Reply reply;
    // The frame is a reference, so the caller also sees the CR-to-comma replacement made next.
    reply.ack = frame.at(10);
    frame.replace(CR, ',');
    reply.frame = frame;
    // Line noise can fill a frame of full length with control characters: what is left must still
    // hold the "0001" and the two checksum digits around the text.
    const QByteArray printable = StripControlChars(frame);
    if (printable.size() < 6) {
        WriteSerialLog(kFormatError);
        return false;
    }
    // Drops the four leading characters and the two trailing checksum digits. For example,
    // printable "0001IN,R,ABC12" leaves "IN,R,ABC", so the echo is "IN,R" and the data is "ABC".
    const QByteArray text = printable.mid(4).chopped(2);
    reply.echo = text.left(4);
    reply.data = TextCodec::decode(text.mid(5));

    clsToken token;
    token.AddDelimiters(QStringLiteral(","));
    token.AddDelimiters(QString(QChar(CR)));
    // A source the tokenizer refuses fails the reply without a log line, unlike the length checks
    // above.
    if (!token.setSource(reply.data))
        return false;
    for (int i = 0; i < token.TokenCount(); ++i)
        reply.fields << token.Tokens(i);

    // An echo with no row fails the reply silently. Every new command needs a row here, or its
    // replies are always failures.
    const auto handler = ReplyHandlers().constFind(reply.echo);
    if (handler == ReplyHandlers().constEnd())
        return false;
    return (*handler)(*this, reply);
}

// ---- The dump-list page -------------------------------------------------------------------------------

void uclTnif::CollectDumpLines(const Reply &reply)
{
    // Field 1 is the page number and field 3 the hex text. Each 32 hex characters make one 16-byte
    // line, and a page starts at (page - 1) * 128.
    const QString hex = reply.f(3);
    if (hex.isEmpty() || !Numbers::isNumeric(reply.f(1)))
        return;
    const auto page = Numbers::parseInt32(reply.f(1));
    if (!page)
        return;
    // A page whose lines' addresses do not all fit the 32-bit address (a page number below 0 or
    // beyond the 16,777,216 pages of a 2 GB memory) is refused whole.
    const qsizetype lineCount = (hex.size() + 31) / 32;
    const qint64 firstAddress = (qint64(*page) - 1) * 128;
    const qint64 lastAddress = firstAddress + (qint64(lineCount) - 1) * 16;
    if (*page < 0 || lastAddress > std::numeric_limits<qint32>::max())
        return;
    for (qsizetype k = 0; k < lineCount; ++k) {
        const QString line = hex.mid(k * 32, 32).leftJustified(32, QLatin1Char('F'));
        // Lines fill the 16 slots across replies. The sixteenth line prints the page and restarts
        // at slot 0, so a short reply leaves its lines waiting for the next one.
        m_dumpPageLines[size_t(m_dumpPageIndex)] = line;
        m_dumpPageAddresses[size_t(m_dumpPageIndex)] = qint32(firstAddress + k * 16);
        if (++m_dumpPageIndex > 15) {
            PrintDumpPage();
            m_dumpPageIndex = 0;
        }
    }
}

// ---- The rows ------------------------------------------------------------------------------------------

const QHash<QByteArray, uclTnif::ReplyHandler> &uclTnif::ReplyHandlers()
{
    // A function-local static, built once on the first call; every later ParseReply looks up this
    // same table.
    static const QHash<QByteArray, ReplyHandler> table = [] {
        QHash<QByteArray, ReplyHandler> t;
        // Rows that store into the record fail when no record is attached.
        const auto withRecord = [](auto body) -> ReplyHandler {
            return [body](uclTnif &link, const Reply &r) {
                return link.m_instrument && body(link, *link.m_instrument, r);
            };
        };
        const auto always = [](uclTnif &, const Reply &) { return true; };
        // Any acknowledgement other than ACK is logged as a response error and fails, whatever the
        // data holds.
        const auto ackOnly = [](uclTnif &link, const Reply &r) {
            if (r.ack == ACK)
                return true;
            link.WriteSerialLog(kResponseError);
            return false;
        };

        // Settings read: test the field, store it, clear the change flag.
        const auto readNumeric = [&](Setting16 s) {
            return withRecord([s](uclTnif &, clsInstrument &ins, const Reply &r) {
                if (!Numbers::isNumeric(r.f(0)))
                    return false;
                const auto v = Numbers::parseInt16(r.f(0));
                if (!v)
                    return false;
                (ins.*s.set)(*v);
                (ins.*s.setFlag)(0);
                return true;
            });
        };
        const auto readHex = [&](Setting16 s) {
            return withRecord([s](uclTnif &, clsInstrument &ins, const Reply &r) {
                if (!isHexNumeric(r.f(0)))
                    return false;
                const auto v = hexValue16(r.f(0));
                if (!v)
                    return false;
                (ins.*s.set)(*v);
                (ins.*s.setFlag)(0);
                return true;
            });
        };
        // Any numeric text starting with '1' stores 1; everything else numeric stores 0. So "10"
        // gives 1 and "01" gives 0.
        const auto readOnOff = [&](Setting16 s) {
            return withRecord([s](uclTnif &, clsInstrument &ins, const Reply &r) {
                if (!Numbers::isNumeric(r.f(0)))
                    return false;
                (ins.*s.set)(r.f(0).startsWith(QLatin1Char('1')) ? 1 : 0);
                (ins.*s.setFlag)(0);
                return true;
            });
        };
        // A setting read whose value must lie in 0..max.
        const auto storeRanged = [](clsInstrument &ins, Setting16 s, const QString &text, int max) {
            if (!Numbers::isNumeric(text))
                return;
            const auto v = Numbers::parseInt16(text);
            if (v && *v >= 0 && *v <= max) {
                (ins.*s.set)(*v);
                (ins.*s.setFlag)(0);
            }
        };

        // Settings write: the instrument echoes the value it took.
        const auto echoNumeric = [&](qint16 (clsInstrument::*get)() const) {
            return withRecord([get](uclTnif &, clsInstrument &ins, const Reply &r) {
                const auto v = Numbers::isNumeric(r.f(0)) ? Numbers::parseInt16(r.f(0)) : std::nullopt;
                return v && *v == (ins.*get)();
            });
        };
        const auto echoHex = [&](qint16 (clsInstrument::*get)() const) {
            return withRecord([get](uclTnif &, clsInstrument &ins, const Reply &r) {
                const auto v = isHexNumeric(r.f(0)) ? hexValue16(r.f(0)) : std::nullopt;
                return v && *v == (ins.*get)();
            });
        };
        // Compares the trimmed field with flagText of the record value, so any nonzero setting
        // expects the instrument to echo "1".
        const auto echoOnOff = [&](qint16 (clsInstrument::*get)() const) {
            return withRecord([get](uclTnif &, clsInstrument &ins, const Reply &r) {
                return Numbers::isNumeric(r.f(0)) && r.f(0).trimmed() == flagText((ins.*get)());
            });
        };
        const auto echoText = [&](QString (clsInstrument::*get)() const) {
            return withRecord([get](uclTnif &, clsInstrument &ins, const Reply &r) {
                return r.f(0).trimmed() == (ins.*get)().trimmed();
            });
        };
        // Exactly one field, holding a number or five stars.
        const auto oneValueOrStars = [](uclTnif &, const Reply &r) {
            return r.n() == 1 && IsValueOrStars(r.f(0));
        };
        // Builds a handler that accepts only the given number of fields and logs a format error
        // otherwise.
        const auto fieldCount = [](int count) {
            return [count](uclTnif &link, const Reply &r) {
                if (r.n() == count)
                    return true;
                link.WriteSerialLog(kFormatError);
                return false;
            };
        };
        // Stores into gas index 0 only, through modGasCommon::ParseGasValue, and clears that gas's
        // change flag.
        const auto readGasPoint = [&](auto set, auto setFlag) {
            return withRecord([set, setFlag](uclTnif &, clsInstrument &ins, const Reply &r) {
                if (r.n() != 1 || !IsValueOrStars(r.f(0)))
                    return false;
                (ins.*set)(0, modGasCommon::ParseGasValue(r.f(0)));
                (ins.*setFlag)(0, 0);
                return true;
            });
        };

        // ---- Connection and live readings ----
        t.insert("RC,R", [](uclTnif &link, const Reply &r) {
            // The reply text is stored on every answer. The state reset below runs only on the
            // first answer after the link was not Connected, so repeated answers while connected
            // emit nothing.
            link.m_connectReplyText = r.data;
            if (link.m_linkState != LinkState::Connected) {
                link.m_linkState = LinkState::Connected;
                link.m_probingAgain = false;
                // Another instrument may answer now: how slow the one before was tells nothing of it.
                link.m_slowestAnswerTicks = 0;
                link.m_slowestBlockTicks = 0;
                link.m_slowestBlockMs = 0;
                // Nor what the probes before the answer left unanswered.
                link.m_answersOwedLate.clear();
                // Frames sent before the connection count as heard, so the sent and heard counters
                // start level from here.
                link.m_framesHeard = link.m_framesSent;
                emit link.InstrumentConnected();
                link.WriteSerialLog(modMain::LoadMessage(5514));
            }
            return true;
        });
        t.insert("DN,R", withRecord([](uclTnif &link, clsInstrument &ins, const Reply &r) {
                     // Non-numeric fields keep the record's earlier limit. A numeric field beyond
                     // float range fails the reply, yet fields stored before it remain. The signal
                     // always carries all five record values, kept ones included.
                     for (int i = 0; i < 5; ++i) {
                         if (!Numbers::isNumeric(r.f(i)))
                             continue;
                         const auto v = toSingle(r.f(i));
                         if (!v)
                             return false;
                         ins.setLimitValue(i, *v);
                     }
                     float v[5];
                     for (int i = 0; i < 5; ++i)
                         v[i] = ins.LimitValue(i);
                     emit link.GasReadings(v[0], v[1], v[2], v[3], v[4]);
                     return true;
                 }));

        // ---- Identity and clock ----
        t.insert("VP,R", withRecord([](uclTnif &, clsInstrument &ins, const Reply &r) {
                     const auto v = Numbers::isNumeric(r.f(0)) ? Numbers::parseInt32(r.f(0)) : std::nullopt;
                     if (v)
                         ins.setRomNumber(*v);
                     return v.has_value();
                 }));
        t.insert("VS,R", withRecord([](uclTnif &, clsInstrument &ins, const Reply &r) {
                     // Only checked for hex form; the text itself is stored, not its value.
                     if (!isHexNumeric(r.f(0)))
                         return false;
                     ins.setSUM(r.f(0));
                     return true;
                 }));
        t.insert("IN,R", withRecord([](uclTnif &, clsInstrument &ins, const Reply &r) {
                     ins.setSerialNo(r.f(0).trimmed());
                     ins.setChange_SerialNo(0);
                     return true;
                 }));
        t.insert("XZ,R", withRecord([](uclTnif &, clsInstrument &ins, const Reply &r) {
                     ins.setUserID(r.f(0).trimmed());
                     ins.setChange_UserID(0);
                     return true;
                 }));
        t.insert("XS,R", withRecord([](uclTnif &, clsInstrument &ins, const Reply &r) {
                     // A first field of four stars carries the station ID. Otherwise the first
                     // field is a hex index into the station list, and field 1 is that entry.
                     if (r.f(0) == QLatin1String("****")) {
                         ins.setStationID(r.f(1).trimmed());
                         ins.setChange_StationID(0);
                         return true;
                     }
                     const auto k = hexValue16(r.f(0));
                     if (!k)
                         return false;
                     ins.setStationList(*k, r.f(1));
                     ins.setChange_StationList(*k, 0);
                     return true;
                 }));
        // Expects twelve characters: six two-digit parts for year-in-2000s, month, day, hour,
        // minute and second. A non-digit pair, or parts that DateValue::fromParts refuses, records
        // the fail line and logs the text.
        t.insert("HC,R", withRecord([](uclTnif &link, clsInstrument &ins, const Reply &r) {
                     const QString f0 = r.f(0);
                     if (f0.size() != 12)
                         return false;
                     std::optional<DateValue> date;
                     bool digits = true;
                     int part[6];
                     for (int i = 0; i < 6; ++i) {
                         const QString two = f0.mid(i * 2, 2);
                         digits = digits && two[0].isDigit() && two[1].isDigit();
                         part[i] = two.toInt();
                     }
                     if (digits)
                         date = DateValue::fromParts(2000 + part[0], part[1], part[2], part[3], part[4],
                                                     part[5]);
                     if (!date) {
                         ins.setFailLine(QStringLiteral("HC,R"));
                         link.WriteSerialLog(QStringLiteral("<<< improper date at HC >>> ") + f0);
                         return false;
                     }
                     ins.setSysDate(*date);
                     // The offset is the local clock minus the instrument's clock, in DateValue
                     // units, taken at the moment the reply is parsed.
                     ins.setSysDateOffset(DateValue(DateValue::now().value() - date->value()));
                     return true;
                 }));
        // The instrument must echo the exact frame that was sent; a single differing character is
        // a response error.
        t.insert("HC,W", [](uclTnif &link, const Reply &r) {
            if (r.frame == link.m_lastFrame)
                return true;
            link.WriteSerialLog(kResponseError);
            return false;
        });

        // ---- Settings reads ----
        t.insert("AP,R", readNumeric(VQ_SETTING16(AlarmMode, Change_AlarmMode)));
        t.insert("XP,R", withRecord([](uclTnif &, clsInstrument &ins, const Reply &r) {
                     const auto v = isHexNumeric(r.f(0)) ? hexValue16(r.f(0)) : std::nullopt;
                     if (!v)
                         return false;
                     ins.setIntervals(*v);
                     ins.setChange_Interval(0);
                     return true;
                 }));
        t.insert("SD,R", readNumeric(VQ_SETTING16(DispCalLimit, Change_DispCalLimit)));
        t.insert("SM,R", readNumeric(VQ_SETTING16(CalCheck, Change_CalCheck)));
        t.insert("SC,R", readHex(VQ_SETTING16(CalLimit, Change_CalLimit)));
        t.insert("XB,R", readHex(VQ_SETTING16(Confermation, Change_Confermation)));
        t.insert("XW,R", readNumeric(VQ_SETTING16(LogOverWrite, Change_LogOverWrite)));
        t.insert("XT,R", readHex(VQ_SETTING16(LcdBackLight, Change_LcdBackLight)));
        // Fields 0 to 7 are analog values, each skipped when not hex. Field 8, when hex, goes
        // through modHexSingle::HexToSingle instead of the 16-bit reading.
        t.insert("HA,R", withRecord([](uclTnif &, clsInstrument &ins, const Reply &r) {
                     for (int i = 0; i < 8; ++i) {
                         if (!isHexNumeric(r.f(i)))
                             continue;
                         const auto v = hexValue16(r.f(i));
                         if (!v)
                             return false;
                         ins.setAnalogValue(i, *v);
                     }
                     if (isHexNumeric(r.f(8)))
                         ins.setAdrealValue(modHexSingle::HexToSingle(r.f(8)));
                     return true;
                 }));
        t.insert("SJ,R", readOnOff(VQ_SETTING16(AutoZero, Change_AutoZero)));
        t.insert("SG,R", readOnOff(VQ_SETTING16(DemandZero, Change_DemandZero)));
        // Stored as a full 32-bit value, with no 16-bit range check.
        t.insert("CP,R", withRecord([](uclTnif &, clsInstrument &ins, const Reply &r) {
                     const auto v = Numbers::hexToInt32(r.f(0));
                     if (!v)
                         return false;
                     ins.setFlowLevel(*v);
                     ins.setChange_FlowLevel(0);
                     return true;
                 }));
        t.insert("UQ,R", readNumeric(VQ_SETTING16(autoBackLight, Change_autoBackLight)));
        t.insert("AF,R", readNumeric(VQ_SETTING16(AlarmOnOff, Change_AlarmOnOff)));

        // ---- Settings writes ----
        t.insert("XZ,W", echoText(&clsInstrument::UserID));
        t.insert("IN,W", echoText(&clsInstrument::SerialNo));
        // Rows built from always accept any reply that reaches them, acknowledged or not.
        t.insert("XS,W", always);
        t.insert("GJ,W", always);
        t.insert("LP,W", echoNumeric(&clsInstrument::HcMode));
        t.insert("AP,W", echoNumeric(&clsInstrument::AlarmMode));
        t.insert("SD,W", echoOnOff(&clsInstrument::DispCalLimit));
        t.insert("SM,W", echoNumeric(&clsInstrument::CalCheck));
        t.insert("XB,W", echoHex(&clsInstrument::Confermation));
        t.insert("XW,W", echoNumeric(&clsInstrument::LogOverWrite));
        t.insert("XT,W", echoHex(&clsInstrument::LcdBackLight));
        t.insert("UQ,W", echoNumeric(&clsInstrument::autoBackLight));
        t.insert("AM,W", echoNumeric(&clsInstrument::StelTwaOnOff));
        t.insert("BU,W", always);
        t.insert("WB,W", always);
        t.insert("AF,W", echoNumeric(&clsInstrument::AlarmOnOff));
        t.insert("AT,W", echoNumeric(&clsInstrument::AlarmO2));
        for (const char *echo : {"A1,W", "A2,W", "SA,W", "AS,W", "AW,W"})
            t.insert(echo, oneValueOrStars);
        t.insert("SC,W", echoHex(&clsInstrument::CalLimit));
        t.insert("XP,W", echoHex(&clsInstrument::Intervals));
        t.insert("SJ,W", echoOnOff(&clsInstrument::AutoZero));
        t.insert("SG,W", echoOnOff(&clsInstrument::DemandZero));
        t.insert("DW,W", ackOnly);

        // ---- Latest calibration ----
        t.insert("SO,R", withRecord([](uclTnif &, clsInstrument &ins, const Reply &r) {
                     // Expects one field of 22 characters: six date-and-time pairs, then readings
                     // at 12 and 17, five characters each. A missing date leaves CalibDate as it
                     // was, and the time is added only when all three time pairs parse. Both
                     // readings are stored whatever the date held.
                     const QString f0 = r.f(0);
                     if (r.n() != 1 || f0.size() != 22)
                         return false;
                     const auto number = [&](int from) {
                         const QString two = f0.mid(from, 2);
                         return Numbers::isNumeric(two) ? Numbers::parseInt16(two) : std::nullopt;
                     };
                     const auto yy = number(0), mm = number(2), dd = number(4);
                     if (yy && mm && dd) {
                         // Two-digit month and day carry through dateSerial, so a month of 13
                         // lands in the next year instead of failing.
                         if (auto date = dateSerial(2000 + *yy, *mm, *dd)) {
                             const auto hh = number(6), nn = number(8), ss = number(10);
                             if (hh && nn && ss)
                                 date = date->addSeconds(*hh * 3600.0 + *nn * 60.0 + *ss);
                             ins.setCalibDate(0, *date);
                         }
                     }
                     ins.setCalibBefore(0, calibrationReading(f0, 12));
                     ins.setCalibAfter(0, calibrationReading(f0, 17));
                     return true;
                 }));

        // ---- Operations ----
        for (const char *echo : {"XC,W", "XY,W", "UX,W", "RO,W", "SZ,W", "UD,W", "UP,W"})
            t.insert(echo, ackOnly);
        // The poll reply itself always counts as answered, so PollUntilDone and AwaitErase keep
        // polling. m_operationCompleted, set true only by ACK, is what ends their loops.
        for (const char *echo : {"XC,C", "XY,C", "UX,C"})
            t.insert(echo, [](uclTnif &link, const Reply &r) {
                link.m_operationCompleted = r.ack == ACK;
                return true;
            });
        // SUB clears m_zeroResult, which keeps ZeroCal's completion test of five characters false
        // while the instrument is still working. A five-character answer is stored for ZeroStatus,
        // where '0' at a gas's position means passed; "00100" fails gas 2 only.
        t.insert("SZ,C", [](uclTnif &link, const Reply &r) {
            if (r.ack == SUB) {
                link.m_zeroResult.clear();
                return true;
            }
            if (r.f(0).trimmed().size() == 5) {
                link.m_zeroResult = r.f(0).trimmed();
                return true;
            }
            link.WriteSerialLog(kResponseError);
            return false;
        });
        // Keeps the trimmed answer only when it is one character long, otherwise an empty string;
        // the reply is always accepted.
        const auto spanResult = [](uclTnif &link, const Reply &r) {
            const QString result = r.f(0).trimmed();
            link.m_spanResult = result.size() == 1 ? result : QString();
            return true;
        };
        t.insert("S1,W", spanResult);
        t.insert("S2,C", spanResult);
        t.insert("BP,W", always);
        t.insert("SA,R", readGasPoint(&clsInstrument::setAutoCalib, &clsInstrument::setChange_AutoCal));
        // The reply needs five fields of 25 characters each before field 0 is parsed into gas 0. A
        // wrong field count is logged; a wrong field length fails without a log line.
        t.insert("GJ,R", withRecord([](uclTnif &link, clsInstrument &ins, const Reply &r) {
                     if (r.n() != 5) {
                         link.WriteSerialLog(kFormatError);
                         return false;
                     }
                     for (int i = 0; i < 5; ++i)
                         if (r.f(i).size() != 25)
                             return false;
                     if (!modGasCommon::ParseGasDefinition(r.f(0), ins, 0))
                         return false;
                     ins.setChange_GasEnable(0, 0);
                     return true;
                 }));

        // ---- Memory and dump list ----
        for (const char *echo : {"EP,R", "EF,R", "ES,R"})
            t.insert(echo, [](uclTnif &link, const Reply &r) {
                link.CollectDumpLines(r);
                return true;
            });

        // ---- Echoes of commands this program does not send ----
        t.insert("A1,R", readGasPoint(&clsInstrument::setWarning, &clsInstrument::setChange_Warn));
        t.insert("A2,R", readGasPoint(&clsInstrument::setAlarm, &clsInstrument::setChange_Alarm));
        t.insert("AS,R", readGasPoint(&clsInstrument::setStel, &clsInstrument::setChange_Stel));
        t.insert("AW,R", readGasPoint(&clsInstrument::setTwa, &clsInstrument::setChange_Twa));
        t.insert("LP,R", readNumeric(VQ_SETTING16(HcMode, Change_HCMode)));
        t.insert("AM,R", readNumeric(VQ_SETTING16(StelTwaOnOff, Change_StelTwaOnOff)));
        t.insert("AT,R", readNumeric(VQ_SETTING16(AlarmO2, Change_AlarmO2)));
        t.insert("UJ,R", withRecord([](uclTnif &, clsInstrument &ins, const Reply &r) {
                     if (r.f(0) != QLatin1String("1") && r.f(0) != QLatin1String("0"))
                         return false;
                     ins.setSpecType(r.f(0));
                     ins.setChange_SpecType(0);
                     return true;
                 }));
        t.insert("HN,R", withRecord([](uclTnif &, clsInstrument &ins, const Reply &r) {
                     ins.setDummySerial(r.f(0).trimmed());
                     ins.setChange_DummySerial(0);
                     return true;
                 }));
        t.insert("BU,R", withRecord([storeRanged](uclTnif &, clsInstrument &ins, const Reply &r) {
                     if (r.n() != 4)
                         return false;
                     storeRanged(ins, VQ_SETTING16(BumpTime, Change_BumpTime), r.f(0), 3);
                     storeRanged(ins, VQ_SETTING16(BumpThreshold, Change_BumpThreshold), r.f(1), 4);
                     storeRanged(ins, VQ_SETTING16(BumpFailCalTime, Change_BumpFailCalTime), r.f(2), 1);
                     storeRanged(ins, VQ_SETTING16(BumpFailAfter, Change_BumpFailAfter), r.f(3), 1);
                     return true;
                 }));
        t.insert("WB,R", withRecord([storeRanged](uclTnif &link, clsInstrument &ins, const Reply &r) {
                     if (r.n() != 3) {
                         link.WriteSerialLog(kFormatError);
                         return false;
                     }
                     storeRanged(ins, VQ_SETTING16(LcBhMode, Change_LcBhMode), r.f(0), 1);
                     storeRanged(ins, VQ_SETTING16(BhTime, Change_BhTime), r.f(1), 2);
                     storeRanged(ins, VQ_SETTING16(LcBuzzer, Change_LcBuzzer), r.f(2), 1);
                     return true;
                 }));
        // Needs exactly four characters, one per gas. Each digit sets its gas to 1 only for '1';
        // other digits set 0. Non-digits leave that gas and its flag untouched, so "1*0x" sets gas
        // 0 to 1 and gas 2 to 0 only.
        const auto perGasBits = [&](void (clsInstrument::*set)(int, qint16),
                                    void (clsInstrument::*setFlag)(int, qint16)) {
            return withRecord([set, setFlag](uclTnif &link, clsInstrument &ins, const Reply &r) {
                const QString f0 = r.f(0);
                if (f0.size() != 4) {
                    link.WriteSerialLog(kFormatError);
                    return false;
                }
                for (int i = 0; i < 4; ++i) {
                    if (!f0[i].isDigit())
                        continue;
                    (ins.*set)(i, f0[i] == QLatin1Char('1') ? 1 : 0);
                    (ins.*setFlag)(i, 0);
                }
                return true;
            });
        };
        t.insert("AO,R", perGasBits(&clsInstrument::setOverScale, &clsInstrument::setChange_OverScale));
        t.insert("UZ,R", perGasBits(&clsInstrument::setZero, &clsInstrument::setChange_Zero));
        t.insert("HN,W", echoText(&clsInstrument::DummySerial));
        t.insert("UJ,W", echoText(&clsInstrument::SpecType));
        t.insert("CP,W", withRecord([](uclTnif &, clsInstrument &ins, const Reply &r) {
                     const auto v = Numbers::hexToInt32(r.f(0));
                     return v && *v == ins.FlowLevel();
                 }));
        t.insert("UZ,W", [](uclTnif &link, const Reply &r) {
            if (r.f(0).size() == 4)
                return true;
            link.WriteSerialLog(kResponseError);
            return false;
        });
        t.insert("S1,R", fieldCount(4));
        t.insert("SZ,R", fieldCount(4));
        for (const char *echo : {"S2,W", "UG,R", "UG,W", "BP,R"})
            t.insert(echo, always);
        // Adds twenty-two rows, "YA,R" through "YV,R", each accepting any reply.
        for (char c = 'A'; c <= 'V'; ++c)
            t.insert(QByteArray("Y") + c + ",R", always);
        return t;
    }();
    return table;
}
