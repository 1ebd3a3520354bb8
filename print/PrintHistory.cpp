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
} // namespace

bool frmPrint::PrintHistory(PrintSurface &surface)
{
    clsHistory record;
    record.setSeqNo(m_seqNo);
    // A log deleted since it was shown prints nothing rather than an empty header.
    if (!record.ReLoad())
        return Fail(modMain::LoadMessage(9422));
    const double w = surface.ScaleWidth();
    // Number, date, row label and the three gases; the date and the longest label ("Concentration")
    // fit their columns at the report's size.
    const double edges[] = {0.02, 0.06, 0.25, 0.38, 0.52, 0.66, 0.80};
    for (size_t i = 0; i < std::size(edges); ++i)
        m_columnEdges[i] = edges[i] * w;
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

    QStringList captions;
    for (qint16 gas : TableGases)
        captions << modGasCommon::GasCaption(&record, gas);
    const QStringList heading = QStringList{modMain::LoadMessage(5620), modMain::LoadMessage(5621), QString()} + captions;
    m_columnAlign.fill(1);
    PrintRow(surface, heading);
    m_columnAlign[1] = 0;
    m_columnAlign[2] = 0;
    PrintRule(surface);
    PrintRow(surface, {QString()});

    const int lines = int(HistoryCells::LinesOf(m_dataType).size());
    const qint32 count = record.DataCount();
    for (qint16 i = 0; i < count; ++i) {
        for (int n = 0; n < lines; ++n)
            PrintRow(surface, HistoryCells::TableLine(record, m_dataType, n, i, record.Dates(i).toGeneralDate(),
                                                      TableGases));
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
