// The printed calibration history and bump tests: the results of one instrument, newest first, with
// the values before and after each calibration, or each test's result, concentration and judgement.
#include "core/GasCaption.h"
#include "core/Messages.h"
#include "graph/PrintSurface.h"
#include "logview/HistoryCells.h"
#include "print/frmPrint.h"
#include "records/VariantValues.h"
#include "records/clsHistory.h"

namespace
{
// The gases of the table's three gas columns.
const QList<int> TableGases{0, 1, 4};

// Keeps in `widest` the longer text of each column, its own or the row's.
void LongerTexts(QStringList &widest, const QStringList &row)
{
    for (qsizetype c = 0; c < widest.size() && c < row.size(); ++c)
        if (row.at(c).size() > widest.at(c).size())
            widest[c] = row.at(c);
}
} // namespace

bool frmPrint::PrintHistory(PrintSurface &surface)
{
    clsHistory record;
    record.setSeqNo(m_seqNo);
    // A log deleted since it was shown prints nothing rather than an empty header.
    if (!record.ReLoad())
        return Fail(modMain::LoadMessage(9422));
    QStringList captions;
    for (qint16 gas : TableGases)
        captions << modGasCommon::GasCaption(&record, gas);
    const QStringList heading = QStringList{modMain::LoadMessage(5620), modMain::LoadMessage(5621), QString()} + captions;
    // The table lines of entry i: its values before and after, and a bump test's judgements.
    const int lines = int(HistoryCells::LinesOf(m_dataType).size());
    const auto entryRows = [&](qint16 i) {
        QList<QStringList> rows;
        for (int n = 0; n < lines; ++n)
            rows << HistoryCells::TableLine(record, m_dataType, n, i, record.Dates(i).toGeneralDate(), TableGases);
        return rows;
    };
    const qint32 count = record.DataCount();

    // Number, date, row label and the three gases, kept for the whole report; a column is widened
    // only where one of its texts would not fit it.
    const double w = surface.ScaleWidth();
    const double edges[] = {0.02, 0.05, 0.2, 0.28, 0.42, 0.56, 0.7};
    for (size_t i = 0; i < std::size(edges); ++i)
        m_columnEdges[i] = edges[i] * w;
    QStringList widest = heading;
    for (qint16 i = 0; i < count; ++i)
        for (const QStringList &row : entryRows(i))
            LongerTexts(widest, row);
    WidenColumnsToTexts(surface, widest);
    m_columnAlign.fill(0);
    surface.setForeColor(Qt::black);
    surface.setCurrentY(surface.ScaleHeight() / 20);

    PrintRow(surface, {modMain::LoadMessage(5604), QString(), modMain::LoadMessage(5605)});
    PrintRule(surface);
    PrintRow(surface, {QString()});
    PrintRow(surface, {modMain::LoadMessage(5608), QString(), record.GasBaseInfo(BaseInfoField::SerialNo).toString()});
    PrintRow(surface, {modMain::LoadMessage(5609), QString(), record.GasBaseInfo(BaseInfoField::StationID).toString()});
    PrintRow(surface, {modMain::LoadMessage(5610), QString(), record.GasBaseInfo(BaseInfoField::UserID).toString()});
    PrintRow(surface, {modMain::LoadMessage(5668), QString(),
                       VariantValues::Date(record.GasBaseInfo(BaseInfoField::Dates)).value_or(NoDate).toGeneralDate()});
    PrintRow(surface, {QString()});
    PrintRow(surface, {QString()});

    m_columnAlign.fill(1);
    PrintRow(surface, heading);
    m_columnAlign[1] = 0;
    m_columnAlign[2] = 0;
    PrintRule(surface);
    PrintRow(surface, {QString()});

    for (qint16 i = 0; i < count; ++i) {
        for (const QStringList &row : entryRows(i))
            PrintRow(surface, row);
        // Breaks fall between entries only.
        if (PageBreakDue(surface, i == count - 1)) {
            if (!BreakPage(surface))
                return false;
            m_columnAlign[1] = 1;
            PrintRow(surface, heading);
            PrintRule(surface);
            m_columnAlign[1] = 0;
        }
    }
    PrintRule(surface, 4);
    return true;
}
