// The printed calibration history and bump tests: the results of one instrument, newest first, with
// the values before and after each calibration, or each test's result, concentration and judgement.
#include "core/GasCaption.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/modGasCommon.h"
#include "graph/PrintSurface.h"
#include "print/frmPrint.h"
#include "records/VariantValues.h"
#include "records/clsHistory.h"

namespace
{
// The gases of the table's three gas columns.
constexpr qint16 TableGases[] = {0, 1, 4};

bool HasCaption(const QString &caption)
{
    return caption != QLatin1String(modGasCommon::BlankGasCaption);
}

QString ValueCell(const clsHistory &record, qint16 gas, const QString &caption, float value)
{
    if (!HasCaption(caption))
        return QStringLiteral("-----");
    const qint16 places = static_cast<qint16>(record.GasListInfo(gas, GasInfoField::Point).toInt());
    const QString text = modGasCommon::FormatGasValue(value, places);
    if (!Numbers::isNumeric(text))
        return text;
    return text + u' ' + record.GasListInfo(gas, GasInfoField::Unit).toString();
}

QString JudgeCell(const QString &caption, float judge)
{
    if (!HasCaption(caption))
        return QStringLiteral("-----");
    if (judge == 2.0f)
        return QStringLiteral("PASS");
    if (judge == 1.0f)
        return QStringLiteral("FAIL");
    return QStringLiteral("-----");
}

// Keeps in `widest` the longer text of each column, its own or the row's.
void LongerTexts(QStringList &widest, const QStringList &row)
{
    for (qsizetype c = 0; c < widest.size() && c < row.size(); ++c)
        if (row.at(c).size() > widest.at(c).size())
            widest[c] = row.at(c);
}

// Values of the gases the record keeps; the other columns only ever print "-----".
float ResultOf(float (clsHistory::*get)(qint16, qint16, bool *) const, const clsHistory &record, qint16 gas,
               qint16 row)
{
    return gas < clsHistory::Gases ? (record.*get)(gas, row, nullptr) : modGasCommon::NoValue;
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
    const bool calibration = m_dataType == CalibrationHistory;
    const QString labelA = modMain::LoadMessage(calibration ? 5633 : 5682);
    const QString labelB = modMain::LoadMessage(calibration ? 5634 : 5681);
    // The rows of entry i: its values before and after, and a bump test's judgements.
    const auto entryRows = [&](qint16 i) {
        QStringList before{QString::number(i + 1), record.Dates(i).toGeneralDate(), labelA};
        QStringList after{QString(), QString(), labelB};
        QStringList judge{QString(), QString(), modMain::LoadMessage(5683)};
        for (int c = 0; c < 3; ++c) {
            const qint16 gas = TableGases[c];
            before << ValueCell(record, gas, captions.at(c), ResultOf(&clsHistory::Before, record, gas, i));
            after << ValueCell(record, gas, captions.at(c), ResultOf(&clsHistory::After, record, gas, i));
            judge << JudgeCell(captions.at(c), ResultOf(&clsHistory::Judge, record, gas, i));
        }
        return m_dataType == BumpTest ? QList<QStringList>{before, after, judge} : QList<QStringList>{before, after};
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
