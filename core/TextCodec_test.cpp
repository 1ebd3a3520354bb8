#include "core/TextCodec.h"

#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace
{
TEST(TextCodec, DecodesTheThreeByteRanges)
{
    struct Case {
        unsigned char byte;
        char16_t expected;
    };
    const Case cases[] = {
        {0x20, u' '},   {0x41, u'A'},   {0x7E, u'~'},   // ASCII
        {0xA1, 0xFF61}, {0xB3, 0xFF73}, {0xDF, 0xFF9F}, // single-byte katakana
        {0x00, 0x0000}, {0x02, 0x0002}, {0x7F, 0x007F}, // control bytes as they are
        {0xA0, 0x00A0}, {0xE0, 0x00E0}, {0xFF, 0x00FF}, // Latin-1 on both sides of the kana
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(TextCodec::decodeByte(c.byte).unicode(), c.expected);
    }
}

TEST(TextCodec, EveryByteComesBackThroughEncode)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = TextCodec::decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(TextCodec::encode(text), all);
}

TEST(TextCodec, GasNameWithGlyphAndUnencodableText)
{
    EXPECT_EQ(TextCodec::decode(QByteArray("CH\xB3")), QString::fromUtf16(u"CH\uFF73"));
    EXPECT_EQ(TextCodec::encode(QString::fromUtf16(u"CH\uFF73")), QByteArray("CH\xB3"));
    // Characters no byte stands for cannot reach the instrument as something else.
    EXPECT_EQ(TextCodec::encode(QString::fromUtf16(u"A\u3042\u03B1")), QByteArray("A??"));
}
} // namespace
