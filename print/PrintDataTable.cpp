// The printed data table: the rows of the requesting window's table, cell by cell, under a heading
// built from the record; state cells of an interval trend stand at the left instead of in colour.
#include "core/GasCaption.h"
#include "core/Messages.h"
#include "graph/PrintSurface.h"
#include "core/LogKindRegistry.h"
#include "grid/TableData.h"
#include "print/PrintKinds.h"
#include "print/frmPrint.h"
#include "records/LogRecord.h"

namespace
{
// The longest text of each of the first columns of the table's data rows and of the heading.
QStringList WidestTexts(const TableData &table, QStringList heading)
{
    for (int r = 1; r < table.Rows(); ++r) {
        for (int c = 0; c < heading.size() && c < table.Cols(); ++c) {
            const QString text = table.Text(r, c);
            if (text.size() > heading.at(c).size())
                heading[c] = text;
        }
    }
    return heading;
}

QStringList Cells(const TableData &table, int row, int count)
{
    QStringList cells;
    for (int c = 0; c < count; ++c)
        cells << (c < table.Cols() ? table.Text(row, c) : QString());
    return cells;
}

// How the kind's data table sets its rows apart; a type without a row as an alarm trend's.
PrintKinds::DataTable TableOf(const PrintKinds::Row *row)
{
    return row ? row->table : PrintKinds::DataTable::AlarmMomentRule;
}

// A state cell: a back colour of its own (black counts as none, as on the screen).
bool Coloured(const TableData &table, int row, int col)
{
    const QColor colour = table.BackColor(row, col);
    return colour.isValid() && (colour.rgb() & 0xFFFFFF) != 0;
}
} // namespace

void frmPrint::PrintTrendHeading(PrintSurface &surface, const clsLogRecord &record)
{
    m_columnAlign.fill(1);
    PrintRow(surface, {modMain::LoadMessage(5620), modMain::LoadMessage(5621), modGasCommon::GasCaption(&record, 0),
                       modGasCommon::GasCaption(&record, 1)});
    PrintRule(surface);
    if (TableOf(KindRow()) != PrintKinds::DataTable::StateCells)
        m_columnAlign[1] = 0;
}

bool frmPrint::PrintDataTable(PrintSurface &surface)
{
    const double w = surface.ScaleWidth();
    const double edges[] = {0.02, 0.05, 0.25, 0.40, 0.55};
    for (size_t i = 0; i < std::size(edges); ++i)
        m_columnEdges[i] = edges[i] * w;
    m_columnAlign.fill(1);
    surface.setForeColor(Qt::black);
    PrintRow(surface, {QString()});
    PrintRow(surface, {QString()});

    const clsLogRecord *record = Record();
    if (!record)
        return Fail(modMain::LoadMessage(9429));
    if (!m_table)
        return Fail(modMain::LoadMessage(9426));
    const TableData *table = m_table.get();

    const PrintKinds::DataTable style = TableOf(KindRow());
    if (style == PrintKinds::DataTable::FirstGasReading) {
        PrintRow(surface, {modMain::LoadMessage(5620), modMain::LoadMessage(5621),
                           record->GasListInfo(0, GasInfoField::Name).toString().trimmed()});
        PrintRule(surface);
        m_columnAlign[1] = 0;
        for (int r = 1; r <= 2 && r < table->Rows(); ++r)
            PrintRow(surface, Cells(*table, r, 3));
        return true;
    }

    // Row numbers of 100 and more and long dates get the room of their columns where the page has it.
    WidenColumnsToTexts(surface, WidestTexts(*table, {modMain::LoadMessage(5620), modMain::LoadMessage(5621),
                                                      modGasCommon::GasCaption(record, 0),
                                                      modGasCommon::GasCaption(record, 1)}));
    const int n = table->Rows() - 1;
    PrintTrendHeading(surface, *record);
    for (int r = 1; r <= n; ++r) {
        if (style == PrintKinds::DataTable::StateCells) {
            // Coloured state cells at the left edge, everything else centred.
            for (int c = 0; c < table->Cols() && c < Columns; ++c)
                m_columnAlign[static_cast<size_t>(c)] = Coloured(*table, r, c) ? 0 : 1;
        }
        PrintRow(surface, Cells(*table, r, 4));
        if (style == PrintKinds::DataTable::AlarmMomentRule && r == LogKindRegistry::AlarmMomentRow) {
            surface.setCurrentX(0);
            surface.Line(0, surface.CurrentY(), surface.ScaleWidth(), surface.CurrentY(), Qt::black);
            surface.setCurrentX(surface.ScaleWidth());
        }
        if (PageBreakDue(surface, r == n)) {
            if (!BreakPage(surface))
                return false;
            PrintTrendHeading(surface, *record);
        }
    }
    return true;
}
