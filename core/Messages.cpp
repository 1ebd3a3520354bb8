/*
 * Turns numeric message ids into display text. Catalogue files are read once per edition, parsed
 * into id-to-text hashes and cached. LoadMessageList then looks up the text for the user's current
 * language and expands its "~" markers, using arguments that the MessageArg overloads have already
 * turned into strings. Parse serves both the cached loader and DuplicateIds, which re-reads a file
 * only to report repeated ids. The remaining helpers fill blank identity fields, map instrument
 * glyph codes to display signs and write peak times.
 */
#include "core/Messages.h"

#include "core/Numbers.h"
#include "resources/resources.h"

#include <QFile>
#include <QLocale>
#include <QMap>
#include <QtDebug>

namespace
{
// A file that cannot be opened gives an empty hash, which Edition caches, so the warning is logged
// once and every lookup in that edition misses. Repeated ids are only logged; Parse has already
// kept their first text.
QHash<int, QString> readCatalogue(const QString &edition)
{
    QFile file(resources::catalogueResource(edition));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "message catalogue missing:" << edition;
        return {};
    }
    QList<int> duplicates;
    QHash<int, QString> texts = MessageCatalogue::Parse(file.readAll(), &duplicates);
    if (!duplicates.isEmpty())
        qWarning() << "message catalogue" << edition << "holds these ids more than once:" << duplicates;
    return texts;
}

// Only ASCII digits pick an argument, so other Unicode digits give nothing. The digit is a 1-based
// index: with args {"PC-7","OPERATOR1"}, "~2" gives args.at(1) = "OPERATOR1", while "~0" or "~3"
// gives an empty string.
QString markerText(QChar x, const QStringList &args)
{
    if (x == u'c' || x == u'C')
        return QStringLiteral("\r\n");
    if (x == u't' || x == u'T')
        return QStringLiteral("\t");
    if (x.isDigit() && x.unicode() < 128) {
        const int n = x.digitValue();
        return n >= 1 && n <= args.size() ? args.at(n - 1) : QString();
    }
    return QString();
}

// The text of a peak time; both report routines give the same.
QString peakTimeText(double value, const DateValue &time)
{
    // The marker value is checked before the date, so "-----" wins even when the time is also
    // NoDate.
    if (value == -118.0)
        return QStringLiteral("-----");
    if (time == NoDate)
        return QStringLiteral("*****");
    return time.toMdHms();
}
} // namespace

namespace MessageCatalogue
{
// The default QLocale is read on every call, so a QLocale::setDefault change applies to the next
// lookup.
QString CurrentEdition()
{
    return QLocale().language() == QLocale::Japanese ? QStringLiteral("ja") : QStringLiteral("en");
}

// Each edition is loaded on its first request and kept for the life of the program, an unknown or
// unreadable one as an empty hash; the returned reference points into this static map.
const QHash<int, QString> &Edition(const QString &edition)
{
    static QMap<QString, QHash<int, QString>> loaded;
    auto it = loaded.find(edition);
    if (it == loaded.end())
        it = loaded.insert(edition, readCatalogue(edition));
    return it.value();
}

// Both LF and CRLF line ends are accepted. The id is the text before the first tab, and the text
// is everything after it, so later tabs stay in the text. For example, "9600\tOne" gives 9600 ->
// "One".
QHash<int, QString> Parse(const QByteArray &text, QList<int> *duplicates)
{
    QHash<int, QString> texts;
    const QStringList lines = QString::fromUtf8(text).split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype tab = line.indexOf(u'\t');
        bool ok = false;
        // A tab at index 0 or no tab at all leaves ok false, so lines with an empty id, lines
        // without a tab and comment-like lines are skipped.
        const int id = tab > 0 ? line.left(tab).toInt(&ok) : 0;
        if (!ok)
            continue;
        if (texts.contains(id)) {
            // Two lines of one id would leave the text to the order of the lines: the first stands.
            if (duplicates && !duplicates->contains(id))
                duplicates->append(id);
            continue;
        }
        texts.insert(id, line.mid(tab + 1)); // trailing blanks belong to the text
    }
    return texts;
}

// The file is parsed afresh because the cached hash keeps only the surviving texts. An unreadable
// file gives an empty list without a warning.
QList<int> DuplicateIds(const QString &edition)
{
    QFile file(resources::catalogueResource(edition));
    QList<int> duplicates;
    if (file.open(QIODevice::ReadOnly))
        Parse(file.readAll(), &duplicates);
    return duplicates;
}

bool HasMessage(int id)
{
    return Edition(CurrentEdition()).contains(id);
}
} // namespace MessageCatalogue

namespace modMain
{
QString MessageArg(const QString &value)
{
    return value;
}

QString MessageArg(const char *value)
{
    return QString::fromUtf8(value);
}

QString MessageArg(QChar value)
{
    return QString(value);
}

QString MessageArg(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString MessageArg(double value)
{
    return Numbers::generalNumber(value);
}

QString MessageArg(float value)
{
    return Numbers::generalNumber(value);
}

QString MessageArg(const DateValue &value)
{
    return value.toGeneralDate();
}

QString MessageArg(const QDateTime &value)
{
    return DateValue::fromDateTime(value).toGeneralDate();
}

// Only these types get the program's own forms; QDate goes through DateValue so it reads like a
// DateValue argument. Every other type, such as QVariant(7), falls to toString and gives "7".
QString MessageArg(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return MessageArg(value.toBool());
    case QMetaType::Double:
        return MessageArg(value.toDouble());
    case QMetaType::Float:
        return MessageArg(value.toFloat());
    case QMetaType::QDateTime:
        return MessageArg(value.toDateTime());
    case QMetaType::QDate:
        return MessageArg(DateValue::fromDate(value.toDate()));
    default:
        return value.toString();
    }
}

// A missing id returns a null QString, which callers can tell apart from a catalogue text that is
// empty.
QString LoadMessageList(int id, const QStringList &args)
{
    const auto &texts = MessageCatalogue::Edition(MessageCatalogue::CurrentEdition());
    const auto it = texts.constFind(id);
    if (it == texts.constEnd()) {
        qWarning() << "message" << id << "is not in the catalogue";
        return QString();
    }
    // One pass over the catalogue text: inserted arguments are never scanned again, so a "~" inside
    // an argument stays as it is and the loop always ends.
    const QString &source = it.value();
    QString out;
    out.reserve(source.size());
    // A "~" and the character after it are consumed together by the ++i, so "~c" becomes "\r\n". A
    // "~" in the last position fails the bounds check and is dropped.
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (source.at(i) != u'~') {
            out += source.at(i);
        } else if (i + 1 < source.size()) {
            out += markerText(source.at(i + 1), args);
            ++i;
        }
    }
    return out;
}

// Only U+0020 is trimmed, never tabs. For "  AB C  ", first = 2 and last = 6, giving "AB C". When
// the text is all blanks the two indices meet, and the kind picks the filler.
QString BlankFiller(const QString &text, qint16 kind)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    if (last > first)
        return text.mid(first, last - first);
    switch (kind) {
    case UserIDKind:
    case StationIDKind:
        return QString(16, u'-');
    case SerialNoKind:
    case DummySerialKind:
        return QString(20, u'-');
    default:
        return QStringLiteral("*");
    }
}

// The table is searched linearly for each UTF-16 unit, and unmatched units are copied unchanged.
// Some entries expand to two characters ("in", "ol"), so the output can be longer than the input.
QString MapInstrumentGlyphs(const QString &text)
{
    struct Glyph {
        char16_t code;
        const char16_t *display;
    };
    static constexpr Glyph glyphs[] = {
        {0xFF65, u"\u0080"}, {0xFF67, u"\u03B1"}, {0xFF71, u"3"},      {0xFF72, u"in"},
        {0xFF73, u"4"},      {0xFF74, u"5"},      {0xFF75, u"6"},      {0xFF78, u"\u2585"},
        {0xFF7C, u"\u03B8"}, {0xFF7E, u"\u2588"}, {0xFF83, u"\u0394"}, {0xFF87, u"1"},
        {0xFF8C, u"2"},      {0xFF8D, u"\u03B2"}, {0xFF8E, u"v"},      {0xFF94, u"7"},
        {0xFF95, u"8"},      {0xFF96, u"9"},      {0xFF97, u"\u03BB"}, {0xFF99, u"ol"},
        {0xFF9B, u"\u2585"}, {0xFF9C, u"0"},      {0xFF9F, u"\u00B0"},
    };
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const Glyph *hit = nullptr;
        for (const Glyph &g : glyphs) {
            if (g.code == c.unicode()) {
                hit = &g;
                break;
            }
        }
        if (hit)
            out += QString::fromUtf16(hit->display);
        else
            out += c;
    }
    return out;
}

// Both entry points return exactly the same text for the same value and time.
QString FormatValueTime(double value, const DateValue &time)
{
    return peakTimeText(value, time);
}

QString FormatValueTime2(double value, const DateValue &time)
{
    return peakTimeText(value, time);
}
} // namespace modMain
