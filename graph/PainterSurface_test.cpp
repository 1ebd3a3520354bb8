/*
 * Checks the painter surface against real devices: images at 96 DPI, where 15 twips make a pixel,
 * an image that cannot be painted, and a PDF writer. Each image test draws inside a block so that
 * the surface's destructor ends the painter before any pixel is read.
 */
#include "graph/PainterSurface.h"

#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A white picture at exactly 96 dots per inch: 15 twips to a pixel.
QImage PictureAt96Dpi(int width, int height)
{
    // 3780 dots per metre is about 96.01 DPI, which the image reports as a logical DPI of 96.
    QImage image(width, height, QImage::Format_ARGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    return image;
}
} // namespace

TEST(PainterSurface, MeasuresAndDrawsInTwipsOfTheDevice)
{
    QImage image = PictureAt96Dpi(200, 100);
    {
        PainterSurface surface(&image);
        EXPECT_FALSE(surface.IsPrinter());
        EXPECT_DOUBLE_EQ(surface.ScaleWidth(), 3000);
        EXPECT_DOUBLE_EQ(surface.ScaleHeight(), 1500);
        surface.Line(150, 300, 1500, 300, QColor(255, 0, 0));      // pixels (10,20)-(100,20)
        surface.Box(1500, 750, 1800, 1050, QColor(0, 0, 255), true); // pixels (100,50)-(120,70)
        surface.setForeColor(QColor(0, 128, 0));
        // No colour is given, so the polyline takes the foreground colour set just above.
        surface.Polyline({{0, 1200}, {750, 1200}, {750, 1470}});   // (0,80)-(50,80)-(50,98)
        EXPECT_GT(surface.TextWidth(QStringLiteral("WWWW")), surface.TextWidth(QStringLiteral("W")));
        EXPECT_GT(surface.TextHeight(QStringLiteral("W")), 0);
        EXPECT_TRUE(surface.EndDoc());
        EXPECT_FALSE(surface.Failed());
    }
    // Each shape is checked at a pixel inside it; pixel (50, 30) lies off all of them and must
    // stay white.
    EXPECT_EQ(image.pixelColor(50, 20), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(110, 60), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(25, 80), QColor(0, 128, 0));
    EXPECT_EQ(image.pixelColor(50, 90), QColor(0, 128, 0));
    EXPECT_EQ(image.pixelColor(50, 30), QColor(Qt::white));
}

TEST(PainterSurface, TextStandsBelowAndRightOfThePrintPosition)
{
    QImage image = PictureAt96Dpi(300, 100);
    {
        PainterSurface surface(&image);
        QFont font;
        font.setPointSize(12);
        surface.setFont(font);
        surface.setCurrentX(1500);   // 100 px
        surface.setCurrentY(600);    // 40 px
        surface.Print(QStringLiteral("HHHH"));
        EXPECT_NEAR(surface.CurrentX(), 1500 + surface.TextWidth(QStringLiteral("HHHH")), 1e-9);
    }
    // Scans rows, then columns, for the first dark pixel to find the text's top and left edges.
    int top = -1, left = -1;
    for (int y = 0; y < image.height() && top < 0; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                top = y;
                break;
            }
    for (int x = 0; x < image.width() && left < 0; ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                left = x;
                break;
            }
    // A top at or below 40 pixels shows that the print position is the text's top, not its
    // baseline; below 60 keeps it within about one line of a 12-point font, 16 pixels at 96 DPI.
    EXPECT_GE(top, 40);
    EXPECT_LT(top, 60);
    // The left edge may sit a few pixels right of 100 for the first letter's side bearing.
    EXPECT_GE(left, 100);
    EXPECT_LT(left, 105);
}

TEST(PainterSurface, ReportsADeviceItCannotPaintOn)
{
    // A null image cannot be painted, so the surface is failed from the start and every later call
    // reports failure.
    QImage nothing;
    PainterSurface surface(&nothing);
    EXPECT_TRUE(surface.Failed());
    surface.Line(0, 0, 100, 100);
    EXPECT_FALSE(surface.NewPage());
    EXPECT_FALSE(surface.EndDoc());

    QImage image = PictureAt96Dpi(10, 10);
    PainterSurface ended(&image);
    EXPECT_TRUE(ended.EndDoc());
    ended.Line(0, 0, 100, 100);   // drawing after the end is a failure, not a crash
    EXPECT_TRUE(ended.Failed());
}

TEST(PainterSurface, PdfPagesArePaperInTwips)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.pdf"));
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    PainterSurface surface(&writer);
    EXPECT_TRUE(surface.IsPrinter());
    // Width and Height are the whole A4 sheet; ScaleWidth is the area inside the 10 mm margins,
    // 190 mm or about 10772 twips, rounded to whole pixels at 600 DPI.
    EXPECT_DOUBLE_EQ(surface.Width(), 11900);   // A4 is 595 x 842 points
    EXPECT_DOUBLE_EQ(surface.Height(), 16840);
    EXPECT_NEAR(surface.ScaleWidth(), 190 / 25.4 * 1440, 15); // whole device pixels of A4 in points
    surface.DrawText(0, 0, QStringLiteral("page 1"));
    EXPECT_TRUE(surface.NewPage());
    surface.DrawText(0, 0, QStringLiteral("page 2"));
    EXPECT_TRUE(surface.EndDoc());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file starts with the PDF header once EndDoc has closed the document.
    EXPECT_TRUE(file.read(5) == "%PDF-");
    // setIsPrinter overrides the default that a paged device gives.
    surface.setIsPrinter(false);
    EXPECT_FALSE(surface.IsPrinter());
}
