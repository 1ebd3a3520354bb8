/*
 * Builds and fills the Instruments page, which has a group box of five captioned identity values,
 * a settings grid and a one-row calibration grid. The constructor places the widgets, and
 * FitToCaptions hands the same caption-to-value pairing to FitRows. ShowInstrumentPage fills all
 * three areas from one record. The settings rows come from InstrumentSettingsTable. The
 * calibration row shows gas 0's name, date and readings through ReadingText.
 */
#include "settings/InstrumentsPage.h"

#include "core/Messages.h"
#include "core/clsInstrument.h"
#include "grid/Grid.h"
#include "settings/InstrumentSettingsTable.h"

#include <QLabel>

namespace
{
// Message numbers for the two grids' heading texts, which are loaded through LoadMessage.
constexpr int SettingsHeadings = 9506;
constexpr int CalibrationHeadings = 9507;
constexpr int Gas = 0;

// A grid's heading row from a "|"-separated text.
void SetHeadings(Grid &grid, const QString &format)
{
    const QStringList headings = format.split(QLatin1Char('|'));
    grid.setCols(int(headings.size()));
    for (int c = 0; c < headings.size(); ++c)
        grid.setTextMatrix(0, c, headings.at(c));
}
} // namespace

InstrumentsPage::InstrumentsPage(QWidget *parent) : PageFrame(1, parent)
{
    fraInst = Make<QGroupBox>(this, QStringLiteral("fraInst"), {120, 240, 6000, 2400});
    // Caption slots 0, 1, 2, 6 and 8 pair in order with value labels 0 to 4. The other caption
    // slots stay null.
    const int captioned[] = {0, 1, 2, 6, 8};
    double top = 300;
    for (int k = 0; k < 5; ++k) {
        const int i = captioned[k];
        lblInst[i] = Make<QLabel>(fraInst, N("lblInst", i), {240, top, 2655, 252});
        lblInstValue[k] = Make<QLabel>(fraInst, N("lblInstValue", k), {2900, top - 15, 2900, 285});
        lblInstValue[k]->setFrameShape(QFrame::Box);
        top += 360;
    }
    vfgInst = Make<Grid>(this, QStringLiteral("vfgInst"), {6240, 240, 3480, 7680});
    vfgInstCal = Make<Grid>(this, QStringLiteral("vfgInstCal"), {120, 2760, 6000, 700});
}

void InstrumentsPage::FitToCaptions(FormGeometry &geometry, const std::function<double(const QString &)> &captionWidth)
{
    QStringList captions;
    QStringList values;
    // Same caption order as the constructor, so FitRows lines up caption k with value label k.
    for (int k : {0, 1, 2, 6, 8})
        captions << N("lblInst", k);
    for (int k = 0; k < 5; ++k)
        values << N("lblInstValue", k);
    FitRows(geometry, captions, values, captionWidth);
}

void InstrumentsPage::ShowInstrumentPage(const clsInstrument &r)
{
    // Same order as the value labels: serial number, station ID, user ID, ROM number, SUM.
    const QString identity[5] = {r.SerialNo(), r.StationID(), r.UserID(), QString::number(r.RomNumber()),
                                 r.SUM()};
    for (int k = 0; k < 5; ++k)
        lblInstValue[k]->setText(identity[k]);

    const QList<QPair<QString, QString>> settings = InstrumentSettingsTable(r);
    // Redraw is off while the cells are written. It is turned back on before the columns are
    // sized, so the sizing sees the new text.
    vfgInst->setRedraw(false);
    vfgInst->Clear();
    vfgInst->setFixedRows(1);
    // One heading row plus one row per setting.
    vfgInst->setRows(int(settings.size()) + 1);
    SetHeadings(*vfgInst, modMain::LoadMessage(SettingsHeadings));
    for (int i = 0; i < settings.size(); ++i) {
        vfgInst->setTextMatrix(i + 1, 0, settings.at(i).first);
        vfgInst->setTextMatrix(i + 1, 1, settings.at(i).second);
    }
    vfgInst->setRedraw(true);
    vfgInst->resizeColumnsToContents();

    vfgInstCal->setRedraw(false);
    vfgInstCal->Clear();
    vfgInstCal->setFixedRows(1);
    // One heading row plus the single calibration row for gas 0.
    vfgInstCal->setRows(2);
    SetHeadings(*vfgInstCal, modMain::LoadMessage(CalibrationHeadings));
    // Marker dates (NoDate, the no-value marker) are left empty.
    const DateValue calibrated = r.CalibDate(Gas);
    const auto reading = [](float value) { return ReadingText(value); };
    // Five cells, filled in the heading order the calibration message is expected to give: gas
    // name, date, reading before, reading after and the AutoCalib value.
    const QStringList row = {
        r.GasName(Gas), calibrated.isValid() && calibrated > NoDate ? calibrated.toYmdHms() : QString(),
        reading(r.CalibBefore(Gas)), reading(r.CalibAfter(Gas)), reading(r.AutoCalib(Gas))};
    for (int c = 0; c < row.size(); ++c)
        vfgInstCal->setTextMatrix(1, c, row.at(c));
    vfgInstCal->setRedraw(true);
    vfgInstCal->resizeColumnsToContents();
}
