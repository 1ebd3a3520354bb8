/*
 * Records each drawing call as an Op stamped with the current page and the font, colour and pen
 * state Start copies. Text is measured from fixed per-character widths scaled by the point size.
 * NewPage counts pages and can be set to fail at a chosen page, after which both NewPage and
 * EndDoc report failure. The query helpers filter the record, and OverlappingTexts compares the
 * text boxes DrawText stored.
 */
#include "testsupport/RecordingSurface.h"

#include <QStringList>

namespace {
constexpr double CharWidthAt9pt = 120;
constexpr double FullWidthCharAt9pt = 180;

// Characters a Japanese font draws a full em wide: kana, kanji, the CJK symbols and the full-width
// forms (the half-width katakana of the instrument's texts stay narrow).
bool IsFullWidth(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3) ||
           (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
           (u >= 0xFFE0 && u <= 0xFFE6);
}
constexpr double LineHeightAt9pt = 240;
} // namespace

RecordingSurface::RecordingSurface(double scaleWidth, double scaleHeight, bool isPrinter)
    : m_scaleWidth(scaleWidth), m_scaleHeight(scaleHeight), m_paperWidth(scaleWidth),
      m_paperHeight(scaleHeight), m_isPrinter(isPrinter)
{
    // A 9 pt font to start with gives a FontScale of 1.
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    setFont(font);
}

double RecordingSurface::FontScale() const
{
    const double size = Font().pointSizeF();
    // For example, 12 pt gives 12 / 9 = 1.333, so "AB" measures 240 × 1.333 = 320 twips. A font
    // with no point size (pointSizeF ≤ 0) is treated as 9 pt.
    return (size > 0 ? size : 9) / 9.0;
}

double RecordingSurface::TextWidth(const QString& text) const
{
    double width = 0;
    // Iterates over UTF-16 units. "Aア" is 120 + 180 = 300 twips at 9 pt, and a character outside
    // the BMP counts as two narrow units (240).
    for (QChar c : text)
        width += IsFullWidth(c) ? FullWidthCharAt9pt : CharWidthAt9pt;
    return width * FontScale();
}

double RecordingSurface::TextHeight(const QString&) const
{
    // The text is ignored: every string, even one with line breaks, is one line high.
    return LineHeightAt9pt * FontScale();
}

RecordingSurface::Op RecordingSurface::Start(Kind kind) const
{
    Op op;
    op.kind = kind;
    op.page = m_page;
    op.fontName = Font().family();
    op.fontSize = Font().pointSizeF();
    op.bold = Font().bold();
    op.colour = ForeColor();
    op.drawWidth = DrawWidth();
    op.drawStyle = DrawStyle();
    return op;
}

void RecordingSurface::Line(double x1, double y1, double x2, double y2, const QColor& colour)
{
    Op op = Start(Kind::Line);
    op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
    // The colour from Start is replaced by the colour ResolvedColour gives for the argument.
    op.colour = ResolvedColour(colour);
    m_ops.append(op);
}

void RecordingSurface::Polyline(const QVector<QPointF>& points, const QColor& colour)
{
    Op op = Start(Kind::Polyline);
    op.points = points;
    op.colour = ResolvedColour(colour);
    m_ops.append(op);
}

void RecordingSurface::Box(double x1, double y1, double x2, double y2, const QColor& colour, bool filled)
{
    Op op = Start(Kind::Box);
    op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
    op.colour = ResolvedColour(colour);
    op.filled = filled;
    m_ops.append(op);
}

void RecordingSurface::Polygon(const QVector<QPointF>& points)
{
    Op op = Start(Kind::Polygon);
    op.points = points;
    // A fill colour is recorded only for FillStyle 0; otherwise fillColor stays invalid.
    if (FillStyle() == 0)
        op.fillColor = FillColor();
    m_ops.append(op);
}

void RecordingSurface::DrawText(double x, double y, const QString& text)
{
    Op op = Start(Kind::Text);
    op.x1 = x, op.y1 = y;
    // For example, "AB" at (100, 200) at 9 pt records the box (100, 200)–(340, 440).
    op.x2 = x + TextWidth(text), op.y2 = y + TextHeight(text);
    op.text = text;
    m_ops.append(op);
}

void RecordingSurface::SetClip(double x1, double y1, double x2, double y2)
{
    Op op = Start(Kind::Clip);
    op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
    m_ops.append(op);
}

void RecordingSurface::ResetClip()
{
    m_ops.append(Start(Kind::ResetClip));
}

void RecordingSurface::Clear()
{
    m_ops.append(Start(Kind::Clear));
}

bool RecordingSurface::NewPage()
{
    // Once failed, no page is added and no NewPage op is recorded.
    if (m_failed)
        return false;
    // failOnPage(n) fails the call that would begin page n. With n = 3, the first call makes page
    // 2 and the second fails, leaving Pages() at 2. With n of 1 or 2, the first call fails.
    if (m_failOnPage > 0 && m_page + 1 >= m_failOnPage) {
        m_failed = true;
        return false;
    }
    ++m_page;
    m_ops.append(Start(Kind::NewPage));
    return true;
}

bool RecordingSurface::EndDoc()
{
    // EndDoc is recorded even after a failure and then returns false.
    m_ops.append(Start(Kind::EndDoc));
    return !m_failed;
}

void RecordingSurface::KillDoc()
{
    m_ops.append(Start(Kind::KillDoc));
}

QList<RecordingSurface::Op> RecordingSurface::OpsOf(Kind kind) const
{
    QList<Op> found;
    for (const Op& op : m_ops)
        if (op.kind == kind)
            found.append(op);
    return found;
}

QStringList RecordingSurface::Texts() const
{
    QStringList texts;
    for (const Op& op : m_ops)
        if (op.kind == Kind::Text)
            texts.append(op.text);
    return texts;
}

const RecordingSurface::Op* RecordingSurface::FindText(const QString& text) const
{
    for (const Op& op : m_ops)
        if (op.kind == Kind::Text && op.text == text)
            return &op;
    return nullptr;
}

QList<QPair<qsizetype, qsizetype>> RecordingSurface::OverlappingTexts(const QList<Op>& ops)
{
    QList<qsizetype> texts;
    for (qsizetype i = 0; i < ops.size(); ++i)
        if (ops[i].kind == Kind::Text && !ops[i].text.isEmpty())
            texts << i;
    QList<QPair<qsizetype, qsizetype>> pairs;
    for (qsizetype a = 0; a < texts.size(); ++a) {
        const Op& p = ops[texts[a]];
        for (qsizetype b = a + 1; b < texts.size(); ++b) {
            const Op& q = ops[texts[b]];
            // x uses <=, so boxes sharing a vertical edge count as touching. y uses <, so a line
            // placed exactly one line height below is not paired. For example, at 9 pt, texts at y
            // 0 and 240 give 240 < 240, which is false.
            if (p.page == q.page && p.x1 <= q.x2 && q.x1 <= p.x2 && p.y1 < q.y2 && q.y1 < p.y2)
                pairs.append({texts[a], texts[b]});
        }
    }
    return pairs;
}
