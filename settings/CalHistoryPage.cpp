/*
 * Builds the calibration-history page's controls and fills its grid from cLatestHist.
 * ShowCalHistory resets the grid to a heading row taken from message 9508. It then adds one grid
 * row per stored row and appends each row's SeqNo to m_seqNos in the same order. SelectedSeqNo
 * maps the grid's current row back through that list, so its answer matches the grid only after
 * ShowCalHistory has filled both together.
 */
#include "settings/CalHistoryPage.h"

#include "core/Db.h"
#include "core/Messages.h"
#include "core/StoreReads.h"
#include "grid/Grid.h"
#include "settings/InstrumentSettingsTable.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace
{
// The message number of the '|'-separated column headings.
constexpr int Headings = 9508;
} // namespace

CalHistoryPage::CalHistoryPage(QWidget *parent) : PageFrame(4, parent)
{
    for (int i = 0; i < 3; ++i)
        optHistory[i] = Make<QRadioButton>(this, N("optHistory", i), {120.0 + i * 2400, 360, 2300, 252});
    cmdLastCal = Make<QPushButton>(this, QStringLiteral("cmdLastCal"), {7440, 300, 1500, 372});
    vfgHistory = Make<Grid>(this, QStringLiteral("vfgHistory"), {120, 780, 10080, 7740});
    // A custom context menu lets the owner pop up mnuHistDels over the grid.
    vfgHistory->setContextMenuPolicy(Qt::CustomContextMenu);
    mnuHistDels = new QMenu(this);
    mnuHistDels->setObjectName(QStringLiteral("mnuHistDels"));
    mnuHistDel = mnuHistDels->addAction(QStringLiteral("Delete"));
    mnuHistDel->setObjectName(QStringLiteral("mnuHistDel"));
}

std::optional<qint32> CalHistoryPage::SelectedSeqNo() const
{
    // Grid row 0 holds the headings, so grid row r maps to m_seqNos[r - 1]; for example, row 1
    // gives index 0, while row 0 or a row past the list gives none.
    const int index = vfgHistory->Row() - 1;
    if (index < 0 || index >= m_seqNos.size())
        return std::nullopt;
    return m_seqNos.at(index);
}

bool CalHistoryPage::ShowCalHistory(const QString &databasePath, QString *error)
{
    Grid &g = *vfgHistory;
    // Redraw is off while the grid fills and is turned back on at the end on every path.
    g.setRedraw(false);
    g.Clear();
    // Cleared together with the grid so the indices stay aligned.
    m_seqNos.clear();
    g.setFixedRows(1);
    g.setRows(1);
    const QStringList headings = modMain::LoadMessage(Headings).split(QLatin1Char('|'));
    g.setCols(int(headings.size()));
    for (int c = 0; c < headings.size(); ++c)
        g.setTextMatrix(0, c, headings.at(c));

    bool ok = true;
    // No database file: nothing stored yet, nothing to show.
    if (QFileInfo::exists(databasePath)) {
        Db db;
        DbRecordSet rs;
        // If Open fails, rs is never opened, and the check below reports the database's error.
        if (db.Open(databasePath, StoreReads::BusyTimeoutMs()))
            rs = db.OpenRecordset(
                QStringLiteral("Select * From cLatestHist Order By SerialNo, StationID, UserID"));
        if (!rs.IsOpen()) {
            ok = false;
            if (error)
                *error = db.LastError().isEmpty() ? rs.Error() : db.LastError();
        }
        const auto date = [](const DateValue &d) {
            // Invalid dates, and dates at or before NoDate, show as empty cells.
            return d.isValid() && d > NoDate ? d.toYmdHms() : QString();
        };
        const auto number = [&rs](const char *name) {
            // Null numbers show as empty cells; other values are cast to float and formatted with
            // ReadingText.
            return rs.IsNull(QLatin1String(name)) ? QString()
                                                  : ReadingText(float(rs.RealField(QLatin1String(name))));
        };
        // When the read failed, ok is false, the loop never runs, and only the heading row stays.
        for (; ok && !rs.Eof(); rs.MoveNext()) {
            const int row = g.Rows();
            g.setRows(row + 1);
            m_seqNos << qint32(rs.IntField(QStringLiteral("SeqNo")));
            const QStringList cells = {rs.TextField(QStringLiteral("SerialNo")),
                                       rs.TextField(QStringLiteral("StationID")),
                                       rs.TextField(QStringLiteral("UserID")),
                                       date(rs.DateField(QStringLiteral("WriteDates"))),
                                       rs.TextField(QStringLiteral("Gas1Name")),
                                       date(rs.DateField(QStringLiteral("Gas1CalDate"))),
                                       number("Gas1Before"),
                                       number("Gas1After")};
            // Eight cells per row; if the headings give fewer columns, the extra cells are
            // dropped.
            for (int c = 0; c < cells.size() && c < g.Cols(); ++c)
                g.setTextMatrix(row, c, cells.at(c));
        }
    }
    g.setRedraw(true);
    g.resizeColumnsToContents();
    return ok;
}
