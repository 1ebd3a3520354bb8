#include "core/Messages.h"

#include "testsupport/QtPrinters.h"
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include <gtest/gtest.h>

namespace
{
// Runs a test under a chosen user language and restores the previous one.
class LocaleScope
{
  public:
    explicit LocaleScope(const QLocale &locale) : m_saved(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_saved); }

  private:
    QLocale m_saved;
};

TEST(LoadMessage, ReplacesMarkersAndArguments)
{
    LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(modMain::LoadMessage(5062), "Terminate after download.\r\nReady?");
    // Arguments are placed by number, not by order of appearance.
    EXPECT_EQ(modMain::LoadMessage(300, "PC-7", "OPERATOR1"),
              "A data base is being used for OPERATOR1 on PC-7.");
    // Missing arguments give nothing.
    EXPECT_EQ(modMain::LoadMessage(300, "PC-7"), "A data base is being used for  on PC-7.");
    EXPECT_EQ(modMain::LoadMessage(2001), "New Data! Name - ");
    // Numbers, yes/no values and dates in their ordinary text form.
    EXPECT_EQ(modMain::LoadMessage(2001, 12.5), "New Data! Name - 12.5");
    EXPECT_EQ(modMain::LoadMessage(2001, qint16(-3)), "New Data! Name - -3");
    EXPECT_EQ(modMain::LoadMessage(2001, true), "New Data! Name - True");
    EXPECT_EQ(modMain::LoadMessage(2001, *DateValue::fromParts(2024, 3, 15, 14, 5, 9)),
              "New Data! Name - 3/15/2024 2:05:09 PM");
    EXPECT_EQ(modMain::LoadMessage(2001, QVariant(7)), "New Data! Name - 7");
}

TEST(LoadMessage, TildeInAnArgumentIsTextAndEnds)
{
    LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(modMain::LoadMessage(2001, "~1~c~"), "New Data! Name - ~1~c~");
    EXPECT_EQ(modMain::LoadMessage(300, "~2", "~1"), "A data base is being used for ~1 on ~2.");
}

TEST(LoadMessage, UnknownIdGivesNullText)
{
    EXPECT_TRUE(modMain::LoadMessage(12345).isNull());
    EXPECT_FALSE(MessageCatalogue::HasMessage(12345));
    EXPECT_TRUE(MessageCatalogue::HasMessage(5062));
}

TEST(LoadMessage, EditionFollowsTheUserLanguage)
{
    {
        LocaleScope japanese(QLocale(QLocale::Japanese, QLocale::Japan));
        EXPECT_EQ(MessageCatalogue::CurrentEdition(), "ja");
        EXPECT_EQ(modMain::LoadMessage(101), "JP");
    }
    for (const QLocale &l :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German), QLocale::c()}) {
        LocaleScope other(l);
        EXPECT_EQ(MessageCatalogue::CurrentEdition(), "en");
        EXPECT_EQ(modMain::LoadMessage(101), "EN");
    }
}

// The markers of a text, sorted, with "~C"/"~T" folded to lower case.
QStringList markersOf(const QString &text)
{
    static const QRegularExpression marker(QStringLiteral("~(.)"));
    QStringList found;
    for (const auto &m : marker.globalMatch(text))
        found << m.captured(1).toLower();
    found.sort();
    return found;
}

TEST(MessageCatalogue, BothEditionsHoldTheSameIdsAndMarkers)
{
    const auto &en = MessageCatalogue::Edition("en");
    const auto &ja = MessageCatalogue::Edition("ja");
    ASSERT_FALSE(en.isEmpty());
    QList<int> enIds = en.keys();
    QList<int> jaIds = ja.keys();
    std::sort(enIds.begin(), enIds.end());
    std::sort(jaIds.begin(), jaIds.end());
    EXPECT_EQ(enIds, jaIds);

    // 5371: the Japanese box breaks its line where the English one runs on; it takes no argument.
    const QHash<int, QStringList> lineBreakOnlyInJapanese{{5371, {"c"}}};
    static const QRegularExpression known(QStringLiteral("^[ct1-9]$"));
    for (auto it = en.cbegin(); it != en.cend(); ++it) {
        SCOPED_TRACE(it.key());
        const QString jaText = ja.value(it.key());
        QStringList jaMarkers = markersOf(jaText);
        for (const QString &extra : lineBreakOnlyInJapanese.value(it.key()))
            jaMarkers.removeOne(extra);
        EXPECT_EQ(markersOf(it.value()), jaMarkers);
        for (const QString &m : markersOf(it.value()) + markersOf(jaText))
            EXPECT_TRUE(known.match(m).hasMatch()) << m.toStdString();
        EXPECT_FALSE(it.value().endsWith(u'~'));
        EXPECT_FALSE(jaText.endsWith(u'~'));
    }
}

// Lines of the factory mode and of the event, trend and failure imports: ours in both editions. The
// closing lines of the defaults restore are written by the link itself, never from the catalogue.
TEST(MessageCatalogue, HoldsTheImportAndFactoryLinesInBothEditions)
{
    const int ids[] = {5413, 5418, 5419, 5420, 5423, 5424, 5425, 5443, 5444, 5447, 5448, 5449, 5451, 5452,
                       5453, 5454, 5456, 5460, 5463, 5464, 5470, 5525, 5530, 5531, 5571, 5573, 5577, 5579,
                       5586, 5587};
    for (const char *edition : {"en", "ja"}) {
        const auto &texts = MessageCatalogue::Edition(edition);
        for (const int id : ids)
            EXPECT_FALSE(texts.value(id).isEmpty()) << edition << " " << id;
        EXPECT_FALSE(texts.contains(5375)) << edition;
        EXPECT_FALSE(texts.contains(5376)) << edition;
    }
}

// Every id stands once in each edition's file: a second line of an id would hide which text is used.
TEST(MessageCatalogue, EachIdStandsOnceInBothEditions)
{
    for (const char *edition : {"en", "ja"})
        EXPECT_EQ(MessageCatalogue::DuplicateIds(edition), QList<int>{}) << edition;
}

TEST(MessageCatalogue, LoaderRefusesASecondLineOfAnId)
{
    QList<int> duplicates;
    const QHash<int, QString> texts = MessageCatalogue::Parse(
        "5418\tVQ-3500 Interval Trend Data Download.\r\n9600\tOne\n5418\tVQ-3500 Interval Trend Download.\n"
        "9600\tTwo\n9600\tThree\nnot a line\n",
        &duplicates);
    EXPECT_EQ(texts.value(5418), "VQ-3500 Interval Trend Data Download.");
    EXPECT_EQ(texts.value(9600), "One");
    EXPECT_EQ(texts.size(), 2);
    EXPECT_EQ(duplicates, (QList<int>{5418, 9600}));
}

// The Japanese edition spells the USB adapter one way, アダプター, as it spells every word.
TEST(MessageCatalogue, JapaneseEditionSpellsTheAdapterOneWay)
{
    static const QRegularExpression shortSpelling(QString::fromUtf8("アダプタ(?!ー)"));
    const auto &ja = MessageCatalogue::Edition("ja");
    for (auto it = ja.cbegin(); it != ja.cend(); ++it)
        EXPECT_FALSE(it.value().contains(shortSpelling)) << it.key();
    EXPECT_TRUE(ja.value(9200).contains(QString::fromUtf8("アダプター")));
}

TEST(MessageCatalogue, JapaneseEditionLoads)
{
    LocaleScope japanese(QLocale(QLocale::Japanese, QLocale::Japan));
    EXPECT_EQ(modMain::LoadMessage(300, "PC-7", "OPERATOR1"),
              QString::fromUtf8("PC-7 上の OPERATOR1 がデータベースを使用しています。"));
    EXPECT_EQ(modMain::LoadMessage(5371),
              QString::fromUtf8("通信ポートにエラーが発生しました。\r\nプログラムを再起動してください。"));
    EXPECT_EQ(modMain::LoadMessage(5676), QString::fromUtf8(" から ")); // outer blanks belong to the text
}

TEST(BlankFiller, FillsEmptyIdentitiesByKind)
{
    struct Case {
        const char *text;
        qint16 kind;
        QString expected;
    };
    const Case cases[] = {
        {"   ", modMain::UserIDKind, QString(16, u'-')},
        {"", modMain::StationIDKind, QString(16, u'-')},
        {"", modMain::SerialNoKind, QString(20, u'-')},
        {" ", modMain::DummySerialKind, QString(20, u'-')},
        {"", modMain::OtherIdentityKind, "*"},
        {"", 9, "*"},
        {"  AB C  ", modMain::UserIDKind, "AB C"},
        {"\tX\t", modMain::SerialNoKind, "\tX\t"}, // only blanks are trimmed
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(modMain::BlankFiller(QString::fromLatin1(c.text), c.kind), c.expected);
    }
}

TEST(MapInstrumentGlyphs, ReplacesEveryGlyphCode)
{
    EXPECT_EQ(modMain::MapInstrumentGlyphs(QString::fromUtf16(u"CH\uFF73")), "CH4");
    EXPECT_EQ(modMain::MapInstrumentGlyphs(QString::fromUtf16(u"\uFF9FC")), QString::fromUtf16(u"\u00B0C"));
    EXPECT_EQ(modMain::MapInstrumentGlyphs(QString::fromUtf16(u"\uFF72H\uFF99/m\uFF71")), "inHol/m3");
    EXPECT_EQ(modMain::MapInstrumentGlyphs(QString::fromUtf16(u"\uFF65\uFF67\uFF78\uFF9B\uFF83")),
              QString::fromUtf16(u"\u0080\u03B1\u2585\u2585\u0394"));
    // Katakana that are no glyph codes, and ordinary text, stay.
    EXPECT_EQ(modMain::MapInstrumentGlyphs(QString::fromUtf16(u"\uFF61ppm")),
              QString::fromUtf16(u"\uFF61ppm"));
}

TEST(FormatValueTime, MarkersAndTime)
{
    const DateValue t = *DateValue::fromParts(2024, 3, 7, 9, 5, 0);
    for (auto f : {modMain::FormatValueTime, modMain::FormatValueTime2}) {
        EXPECT_EQ(f(-118.0f, t), "-----");
        EXPECT_EQ(f(-118.0f, NoDate), "-----");
        EXPECT_EQ(f(5.0f, NoDate), "*****");
        EXPECT_EQ(f(5.0f, t), "03/07 09:05:00");
        EXPECT_EQ(f(-121.0f, t), "03/07 09:05:00");
    }
}
} // namespace
