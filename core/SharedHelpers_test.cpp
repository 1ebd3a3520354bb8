/*
 * Unit tests for the shared helpers. They cover which key codes and texts the identity and
 * station-name filters let through, how node keys split, which font properties CopyFont carries,
 * locale date patterns, language id packing, twip sizes and dialog filters. The expectations pin
 * the boundaries the helpers depend on, such as non-ASCII characters, empty input and 32-bit
 * overflow.
 */
#include "core/SharedHelpers.h"

#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace modMain;

namespace
{
TEST(KeyFilters, CodeAndNameKeysDifferInTheirSigns)
{
    struct Case {
        int key;
        bool code;
        bool name;
    };
    // '*' passes only for codes, and '_' and '/' only for names; the control codes 13, 27 and 22,
    // codes above 127 and a negative code fail both.
    const Case cases[] = {
        {'0', true, true},      {'9', true, true},   {'A', true, true},    {'z', true, true},
        {' ', true, true},      {8, true, true},     {'-', true, true},    {'*', true, false},
        {'_', false, true},     {'/', false, true},  {'.', false, false},  {13, false, false},
        {27, false, false},     {22, false, false},  {'@', false, false},  {'[', false, false},
        {'`', false, false},    {'{', false, false}, {0xB1, false, false}, {0xFF71, false, false},
        {-32000, false, false},
    };
    for (const auto &c : cases) {
        // Labels each failure with its key code, so the failing row of the table can be found.
        SCOPED_TRACE(c.key);
        EXPECT_EQ(IsCodeKey(c.key), c.code);
        EXPECT_EQ(IsNameKey(c.key), c.name);
    }
}

TEST(TextFilters, NamesAndDigits)
{
    EXPECT_TRUE(IsNameText(""));
    EXPECT_TRUE(IsNameText("Tank-3 _A/B"));
    EXPECT_FALSE(IsNameText("Tank*3"));
    EXPECT_FALSE(IsNameText("Tank\t3"));
    // An a with umlaut is a letter but not ASCII, so the name check refuses it.
    EXPECT_FALSE(IsNameText(QString::fromUtf16(u"T\u00E4nk")));
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_TRUE(IsAllDigits("0123"));
    EXPECT_FALSE(IsAllDigits("12 "));
    EXPECT_FALSE(IsAllDigits("-1"));
    EXPECT_FALSE(IsAllDigits(QString::fromUtf16(u"\uFF11"))); // a full-width digit is no digit here
}

TEST(NodeKeys, TakenApart)
{
    EXPECT_EQ(LeadingNumber("1234 G"), 1234);
    EXPECT_EQ(LeadingNumber(" 7 a"), std::nullopt); // nothing before the first blank
    EXPECT_EQ(LeadingNumber(""), 0);
    EXPECT_EQ(LeadingNumber("1234"), std::nullopt);
    EXPECT_EQ(LeadingNumber("AB12 S"), std::nullopt);
    // Eleven digits exceed the 32-bit range, so the parse fails rather than wrapping.
    EXPECT_EQ(LeadingNumber("99999999999 G"), std::nullopt);

    EXPECT_EQ(DropLastTwo("1234 G"), "1234");
    EXPECT_EQ(DropLastTwo("SN 01 S"), "SN 01");
    EXPECT_EQ(DropLastTwo("0 #"), "0");
    EXPECT_EQ(DropLastTwo("ab"), "");

    EXPECT_EQ(LastWord("1234 G"), "G");
    EXPECT_EQ(LastWord("SN 01 S"), "S");
    EXPECT_EQ(LastWord("abc"), "abc");
    // A trailing blank leaves nothing after it, and trimming keeps that empty.
    EXPECT_EQ(LastWord("abc "), "");
}

TEST(CopyFont, CopiesTheListedPropertiesWeightLast)
{
    QFont source(QStringLiteral("DejaVu Sans"));
    source.setPointSizeF(13.5);
    source.setItalic(true);
    source.setUnderline(true);
    source.setStrikeOut(true);
    source.setWeight(QFont::DemiBold); // bold, but not the plain bold weight

    QFont target(QStringLiteral("DejaVu Serif"));
    target.setPointSize(9);
    // Letter spacing is not among the copied properties, so it shows that the rest of the target
    // survives the copy.
    target.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
    CopyFont(target, source);

    EXPECT_EQ(target.family(), source.family());
    EXPECT_DOUBLE_EQ(target.pointSizeF(), 13.5);
    EXPECT_TRUE(target.italic());
    EXPECT_TRUE(target.underline());
    EXPECT_TRUE(target.strikeOut());
    EXPECT_EQ(target.weight(), QFont::DemiBold);
    EXPECT_DOUBLE_EQ(target.letterSpacing(), 2.0); // not in the list: kept

    // A default font has bold off and normal weight; copying it must undo the demi-bold weight,
    // not just clear the bold flag.
    QFont plain;
    plain.setPointSize(10);
    CopyFont(target, plain);
    EXPECT_FALSE(target.bold());
    EXPECT_FALSE(target.italic());
    EXPECT_EQ(target.weight(), QFont::Normal);
}

TEST(LocaleShortDateFormat, FollowsTheLocale)
{
    // The expected patterns come from Qt's locale data for these two locales.
    EXPECT_EQ(LocaleShortDateFormat(QLocale(QLocale::Japanese, QLocale::Japan)), "yyyy/MM/dd");
    EXPECT_EQ(LocaleShortDateFormat(QLocale(QLocale::English, QLocale::UnitedKingdom)), "dd/MM/yyyy");
}

TEST(LocaleIds, LanguageAndLocaleIdsOfTheUserDefault)
{
    // Sub-language 1 shifted ten bits gives 0x400, and sort id 0 leaves it unchanged as a locale
    // id.
    EXPECT_EQ(MakeLangId(0, 1), 0x400u); // neutral language, default sub-language
    EXPECT_EQ(MakeLcid(MakeLangId(0, 1)), 0x400u);
    EXPECT_EQ(MakeLangId(0x11, 0x01), 0x411u); // Japanese (Japan)
    EXPECT_EQ(MakeLangId(0x09, 0x02), 0x809u); // English (United Kingdom)
    // Only the low eight bits of each part count.
    EXPECT_EQ(MakeLangId(0x111, 0x301), 0x411u);
    // 0xFF | (0xFF << 10) = 0xFF | 0x3FC00.
    EXPECT_EQ(MakeLangId(0xFF, 0xFF), 0x3FCFFu);
    EXPECT_EQ(MakeLcid(0x411), 0x411u);
}

TEST(ClientSizeTwips, PixelsTimesTwipsPerPixelRounded)
{
    // The expectations follow 1440 / DPI twips per pixel: 15 at 96 DPI gives 640 * 15 = 9600, and
    // 12 at 120 DPI gives 7680.
    EXPECT_EQ(GetClientSizeTwips(QSize(640, 480), 96, 96), QSize(9600, 7200));
    EXPECT_EQ(GetClientSizeTwips(QSize(640, 480), 120, 96), QSize(7680, 7200));
    EXPECT_EQ(GetClientSizeTwips(QSize(3, 5), 130, 130), QSize(33, 55)); // 33.23 and 55.38
    EXPECT_EQ(GetClientSizeTwips(QSize(1, 3), 192, 192), QSize(8, 22));  // 7.5 and 22.5: even neighbour
    EXPECT_EQ(GetClientSizeTwips(QSize(0, 0), 96, 96), QSize(0, 0));
    // 200000000 * 15 = 3e9 exceeds the 32-bit maximum, so no size is given.
    EXPECT_EQ(GetClientSizeTwips(QSize(200000000, 1), 96, 96), std::nullopt);
    EXPECT_EQ(GetClientSizeTwips(QSize(10, 10), 0, 96), std::nullopt);
}
} // namespace

TEST(DialogFilter, KeepsTheTextsOfTheCatalogueFilter)
{
    EXPECT_EQ(modMain::DialogFilter("Comma csv (*.csv)|*.csv|Tab csv (*.csv)|*.csv|Text Comma (*.txt)|*.txt"),
              "Comma csv (*.csv);;Tab csv (*.csv);;Text Comma (*.txt)");
    // Blanks around texts and patterns are trimmed, and the patterns are left out.
    EXPECT_EQ(modMain::DialogFilter("CSV (*.csv)| *.csv| ALL (*.*)| *.*"), "CSV (*.csv);;ALL (*.*)");
    EXPECT_EQ(modMain::DialogFilter("no pattern"), "");
}
