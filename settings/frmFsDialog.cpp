/*
 * A modal dialog for editing the instrument's station names. On showing, it copies the instrument
 * into the working copy m_edit once and fills a two-column grid of numbers and names. Names are
 * edited in place through a line editor laid over the name cell; its keys and focus, and the
 * grid's keys, come through eventFilter. Each finished edit or import colours its row as valid or
 * invalid, and OK and Export refuse while any row is coloured invalid. OK writes grid names into
 * m_edit, copies it to the instrument and renames the station ID when the current station's name
 * changed. Export and Import go through StationListFile.
 */
#include "settings/frmFsDialog.h"

#include "widgets/ButtonCaption.h"

#include "core/FileSave.h"
#include "core/LanguageCode.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/SharedHelpers.h"
#include "core/Twips.h"
#include "grid/Grid.h"
#include "settings/CopyInstrument.h"
#include "settings/StationListFile.h"
#include "settings/TypedKey.h"
#include "widgets/CommonFont.h"
#include "widgets/TwipsPlacement.h"
#include "widgets/UserPrompts.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace
{
// Message numbers passed to modMain::LoadMessage for captions, headings and error texts.
constexpr int Caption = 8025;
constexpr int OkText = 7010;
constexpr int CancelText = 7011;
constexpr int ExportText = 8039;
constexpr int ImportText = 8040;
constexpr int ListHeading = 8038;
constexpr int ImproperData = 8056;
constexpr int ImportUnreadable = 9503;
constexpr int ImportStopped = 9504;
// Width of the station-number column; the name column takes the rest of the view.
constexpr double NumberColumn = 400; // twips

// The narrow file buttons show their captions on two lines, broken at the caption's wide gap; a
// caption without one, or a line still too wide for the button, breaks at its line-break
// opportunities into as few lines as fit (a Japanese caption may need three). `room` is the width
// the button leaves its caption.
QString WrappedCaption(QString text, const QFontMetrics &metrics, int room)
{
    // Example: a caption split at a run of two or more blanks into "Station" and "Export" yields
    // "Station\nExport" when each piece fits in room.
    static const QRegularExpression gap(QStringLiteral("\\s{2,}"));
    QStringList lines;
    for (const QString &piece : text.split(gap)) {
        QString line;
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, piece);
        int start = 0;
        // toNextBoundary returns -1 at the end of a piece, which ends the loop; each step takes
        // the text up to the next break opportunity.
        for (int at = breaks.toNextBoundary(); at > 0; at = breaks.toNextBoundary()) {
            const QString word = piece.mid(start, at - start);
            start = at;
            // A word moves to a new line only when the current line already holds something, so a
            // single word wider than room stays whole on its own line.
            if (!line.isEmpty() && metrics.horizontalAdvance((line + word).trimmed()) > room) {
                lines << line.trimmed();
                line.clear();
            }
            line += word;
        }
        // Each piece closes its own line, so a wide gap always starts a new line.
        lines << line.trimmed();
    }
    return lines.join(QLatin1Char('\n'));
}

void SetWrappedCaption(QPushButton *button, const QString &text)
{
    // The room depends on the button's width, so the button must already be placed, as the
    // constructor does through make before setting captions.
    button->setText(WrappedCaption(text, button->fontMetrics(), button->width() - ButtonCaption::Room(button)));
}

// The station list's save and open dialogs: every file, or the comma separated ones (chosen at first).
UserPrompts::FileDialog StationListDialog(const QString &proposed)
{
    UserPrompts::FileDialog dialog;
    dialog.proposed = proposed;
    dialog.filter = QStringLiteral("All files (*.*);;Comma separated (*.csv)");
    dialog.fileType = 2;
    return dialog;
}
} // namespace

frmFsDialog::frmFsDialog(UserPrompts &prompts, QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmFsDialog"));
    setModal(true);
    // Left and right edges are converted separately, and the width is their difference, so
    // controls that meet in twips also meet in pixels without rounding gaps.
    const double dpiX = logicalDpiX();
    const double dpiY = logicalDpiY();
    const auto place = [&](QWidget *w, double l, double t, double width, double height) {
        const int x = Twips::toPixels(l, dpiX);
        const int y = Twips::toPixels(t, dpiY);
        w->setGeometry(x, y, Twips::toPixels(l + width, dpiX) - x, Twips::toPixels(t + height, dpiY) - y);
    };
    // 6285 x 7110 twips, taken as the inner size: the OK and Cancel row ends at 6972 twips.
    setFixedSize(Twips::toPixels(6285 - 120, dpiX), Twips::toPixels(7110, dpiY));

    FormGeometry places;
    const auto make = [&](auto *w, const char *name, double l, double t, double width, double height) {
        w->setObjectName(QLatin1String(name));
        place(w, l, t, width, height);
        // Each control's twips rectangle is recorded by object name for TwipsPlacement::Place,
        // which refits them once the font and captions are set.
        places.insert(QLatin1String(name), {l, t, width, height});
        return w;
    };
    Label3_1 = make(new QLabel(this), "Label3(1)", 1560, 480, 3015, 315);
    Label3_1->setFrameShape(QFrame::Box);
    Label3_1->setAlignment(Qt::AlignCenter);
    vfgStation = make(new Grid(this), "vfgStation", 1560, 780, 3015, 5235);
    cmdStationExport = make(new QPushButton(this), "cmdStationExport", 4800, 4800, 1095, 555);
    cmdStationImport = make(new QPushButton(this), "cmdStationImport", 4800, 5460, 1095, 555);
    cmdOK = make(new QPushButton(this), "cmdOK", 240, 6480, 1572, 492);
    cmdCancel = make(new QPushButton(this), "cmdCancel", 2040, 6480, 1572, 492);
    // Enter presses no button.
    for (QPushButton *b : {cmdStationExport, cmdStationImport, cmdOK, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // The editor is a child of the grid's viewport, so the visualRect of a cell, given in viewport
    // coordinates, places it exactly over the cell.
    txtStationEdit = new QLineEdit(vfgStation->viewport());
    txtStationEdit->setObjectName(QStringLiteral("txtStationEdit"));
    txtStationEdit->hide();
    txtStationEdit->installEventFilter(this);
    vfgStation->installEventFilter(this);
    // The clicked index's row is a model row; gridRow turns it into the grid row that StartEdit
    // expects.
    connect(vfgStation, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { StartEdit(vfgStation->model().gridRow(index.row())); });

    // Every control takes the common font, then its caption.
    for (QWidget *w : findChildren<QWidget *>())
        w->setFont(WithCommonFont(w->font()));
    setFont(WithCommonFont(font()));
    setWindowTitle(modMain::LoadMessage(Caption));
    cmdOK->setText(modMain::LoadMessage(OkText));
    cmdCancel->setText(modMain::LoadMessage(CancelText));
    SetWrappedCaption(cmdStationExport, modMain::LoadMessage(ExportText));
    SetWrappedCaption(cmdStationImport, modMain::LoadMessage(ImportText));
    Label3_1->setText(modMain::LoadMessage(ListHeading));
    // Heights follow the font; the window grows by what its contents grew below the OK row.
    const FormGeometry fitted =
        TwipsPlacement::Place(TwipsPlacement::NamedControls(this), places, Twips::perPixel(dpiX), Twips::perPixel(dpiY));
    // Example: if the lowest fitted control ends at 7100 twips, the height becomes 7100 + (7110 −
    // 6972) = 7238 twips. Otherwise it stays at least 7110.
    double lowest = 0;
    for (const TwipsRect &r : fitted)
        lowest = qMax(lowest, r.T + r.H);
    setFixedSize(width(), Twips::toPixels(qMax(7110.0, lowest + 7110 - 6972), dpiY));

    connect(cmdOK, &QPushButton::clicked, this, &frmFsDialog::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFsDialog::cmdCancel_Click);
    connect(cmdStationExport, &QPushButton::clicked, this, &frmFsDialog::cmdStationExport_Click);
    connect(cmdStationImport, &QPushButton::clicked, this, &frmFsDialog::cmdStationImport_Click);
}

void frmFsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on every show, but Activate does its work only once per opening.
    Activate();
}

void frmFsDialog::Activate()
{
    // A message box or a file dialog of this opening does not refill the grid.
    if (m_activated)
        return;
    // OK and Cancel clear m_activated, so the next opening refills the grid from the instrument.
    m_activated = true;
    // Without an instrument, m_edit keeps whatever it already held.
    if (m_instrument)
        CopyInstrument(m_edit, *m_instrument, false);
    // Clearing the change flags makes later Change_StationList values reflect only this opening's
    // edits and imports.
    m_edit.ClearChangeFlags();
    FillStationGrid();
}

void frmFsDialog::FillStationGrid()
{
    Grid &g = *vfgStation;
    // Hidden and without redraw while every cell is rewritten, then shown once at the end.
    g.hide();
    g.setRedraw(false);
    g.Clear();
    g.setCols(2);
    g.setRows(Stations);
    g.setFixedRows(0);
    g.setFixedCols(1);
    g.setColAlignment(1, 1); // left, centred vertically
    g.setColWidth(0, NumberColumn);
    // The name column takes the rest of the view, in the pixels the grid itself draws columns with.
    g.setColWidth(1, Twips::fromScreenPixelsX(g.viewport()->width() - g.columnWidth(0)));
    for (int r = 0; r < Stations; ++r) {
        g.setTextMatrix(r, 0, QString::number(r + 1));
        g.setTextMatrix(r, 1, m_edit.StationList(r));
    }
    g.setRedraw(true);
    g.show();
}

QStringList frmFsDialog::GridNames() const
{
    QStringList names;
    for (int r = 0; r < Stations; ++r)
        names.append(vfgStation->TextMatrix(r, 1));
    return names;
}

void frmFsDialog::MarkName(int row)
{
    const QString name = vfgStation->TextMatrix(row, 1);
    // A name is valid when it is no longer than NameLength and modMain::IsNameText accepts it; the
    // result is kept only as the cell's background colour.
    const bool valid = name.size() <= NameLength && modMain::IsNameText(name);
    vfgStation->setCellBackColorAt(row, 1, valid ? Passed : Marked);
}

bool frmFsDialog::StationListValid() const
{
    // Validity is read from the colours, so a row that MarkName never coloured counts as valid.
    for (int r = 0; r < Stations; ++r) {
        if (vfgStation->CellBackColorAt(r, 1) == Marked)
            return false;
    }
    return true;
}

void frmFsDialog::RefuseInvalidList()
{
    UserPrompts::Box box;
    box.title = modMain::LoadMessage(LanguageCode::TitleMessage);
    box.text = modMain::LoadMessage(ImproperData, modMain::LoadMessage(ListHeading));
    box.icon = QMessageBox::Critical;
    m_prompts.ShowBox(this, box);
}

void frmFsDialog::ReadSettingsGrid()
{
    for (int r = 0; r < Stations; ++r) {
        const QString name = vfgStation->TextMatrix(r, 1);
        // Only names that differ are written into m_edit; unchanged rows are left as they were.
        if (name != m_edit.StationList(r))
            m_edit.setStationList(r, name);
    }
}

int frmFsDialog::CurrentStation(const clsInstrument &record)
{
    // The last match wins when names repeat, and -1 means no name matches the station ID. Both
    // sides are trimmed, so ID " A" matches name "A ".
    int current = -1;
    const QString station = record.StationID().trimmed();
    for (int i = 0; i < Stations; ++i) {
        if (record.StationList(i).trimmed() == station)
            current = i;
    }
    return current;
}

void frmFsDialog::cmdOK_Click()
{
    if (Editing())
        EndEdit(true);
    if (!StationListValid()) {
        RefuseInvalidList();
        return;
    }
    ReadSettingsGrid();
    if (m_instrument) {
        // Renaming the instrument's current station renames its station ID with it.
        const int current = CurrentStation(*m_instrument);
        CopyInstrument(*m_instrument, m_edit, true);
        // The ID follows the new name only when that station's name was changed or imported here
        // and now differs from the ID after trimming.
        if (current >= 0 && m_edit.Change_StationList(current) != 0 &&
            m_instrument->StationList(current).trimmed() != m_instrument->StationID().trimmed())
            m_instrument->setStationID(m_instrument->StationList(current));
    }
    // Cleared before closing so the next show copies the instrument again.
    m_activated = false;
    accept();
}

void frmFsDialog::cmdCancel_Click()
{
    if (Editing())
        EndEdit(false);
    m_activated = false;
    QDialog::reject();
}

void frmFsDialog::reject()
{
    // Escape or closing the window while a name is being edited only cancels that edit; the dialog
    // stays open.
    if (Editing()) {
        EndEdit(false);
        return;
    }
    cmdCancel_Click();
}

void frmFsDialog::cmdStationExport_Click()
{
    if (Editing())
        EndEdit(true);
    if (!StationListValid()) {
        RefuseInvalidList();
        return;
    }
    // Export always proposes the default file name, while Import proposes the last file used in
    // this dialog.
    const QString path = m_prompts.SaveFile(this, StationListDialog(StationListFile::DefaultName)).path;
    if (path.isEmpty())
        return;
    m_lastFile = path;
    QString error;
    UserPrompts::Box box;
    // The grid's names are written, so edits not yet taken into m_edit by OK are exported too.
    if (!StationListFile::Write(path, GridNames(), &error)) {
        box.title = modMain::LoadMessage(LanguageCode::TitleMessage);
        box.text = FileSave::FailureText(path, error);
        box.icon = QMessageBox::Critical;
    } else {
        // A success box carries only its text, with no title or icon set.
        box.text = QStringLiteral("Export Complete");
    }
    m_prompts.ShowBox(this, box);
}

void frmFsDialog::cmdStationImport_Click()
{
    if (Editing())
        EndEdit(true);
    const QString path = m_prompts.OpenFile(this, StationListDialog(m_lastFile)).path;
    if (path.isEmpty())
        return;
    m_lastFile = path;
    const StationListFile::ReadResult read = StationListFile::Read(path);
    // A file that could not be opened or read leaves the grid untouched.
    if (!read.opened) {
        UserPrompts::Box box;
        box.title = modMain::LoadMessage(LanguageCode::TitleMessage);
        box.text = modMain::LoadMessage(ImportUnreadable, read.error);
        box.icon = QMessageBox::Critical;
        m_prompts.ShowBox(this, box);
        return;
    }
    // Imported names fill rows from the first in file order. Rows past the last line read keep
    // their current names.
    for (int n = 0; n < read.names.size(); ++n) {
        vfgStation->setTextMatrix(n, 1, read.names.at(n));
        // OK copies an imported row back whether or not its name changed.
        m_edit.setChange_StationList(n, -1);
    }
    // Every row is re-coloured, so an imported name that breaks the name rules blocks OK and
    // Export until it is edited.
    for (int r = 0; r < Stations; ++r)
        MarkName(r);
    // The name column grows to the widest name; it never gets narrower than the room it filled.
    const double shown = vfgStation->ColWidth(1);
    vfgStation->resizeColumnToContents(1);
    vfgStation->setColWidth(1, qMax(shown, vfgStation->ColWidth(1)));
    if (!read.ok) {
        UserPrompts::Box box;
        box.title = modMain::LoadMessage(LanguageCode::TitleMessage);
        // Example: reading stopped at the third line gives 3, the reason, and 2 names taken, which
        // are already in the grid.
        box.text = modMain::LoadMessage(ImportStopped, read.names.size() + 1, read.error, read.names.size());
        box.icon = QMessageBox::Warning;
        m_prompts.ShowBox(this, box);
    }
}

// ---- In-place editing --------------------------------------------------------------------------------

bool frmFsDialog::Editing() const
{
    // m_editRow is -1 whenever no name is being edited.
    return m_editRow >= 0;
}

void frmFsDialog::StartEdit(int row)
{
    // Rows outside the station range are ignored, such as an index that maps to no grid row.
    if (row < 0 || row >= Stations)
        return;
    // An edit already open on another row is kept before the new one starts.
    if (Editing())
        EndEdit(true);
    m_editRow = row;
    vfgStation->setRow(row);
    vfgStation->setCol(1);
    // The grid row is mapped back to a model row to find the cell's index and rectangle.
    const QModelIndex index = vfgStation->model().index(vfgStation->model().modelRow(row), 1);
    vfgStation->scrollTo(index);
    txtStationEdit->setGeometry(vfgStation->visualRect(index));
    txtStationEdit->setText(vfgStation->TextMatrix(row, 1));
    txtStationEdit->selectAll();
    txtStationEdit->show();
    txtStationEdit->setFocus();
}

void frmFsDialog::EndEdit(bool keep)
{
    if (!Editing())
        return;
    const int row = m_editRow;
    // Cleared before hiding the editor: hiding it moves the focus, and the FocusOut that follows
    // then finds no edit to end a second time.
    m_editRow = -1;
    txtStationEdit->hide();
    if (keep)
        vfgStation->setTextMatrix(row, 1, txtStationEdit->text());
    // The row is re-coloured even when the edit is cancelled.
    MarkName(row);
    vfgStation->setFocus();
}

// A typed key of the name editor: the name keys only, at most 16 characters; others beep.
bool frmFsDialog::EditorKey(QKeyEvent *key)
{
    // Return, Enter and Tab keep the text, and Escape drops it. Each is consumed, so Tab does not
    // also move the focus.
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EndEdit(true);
        return true;
    case Qt::Key_Escape:
        EndEdit(false);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        EndEdit(true);
        return true;
    default:
        break;
    }
    const TypedKey typed = ClassifyKey(*key);
    // Keys that type nothing, and Backspace, reach the editor unchecked.
    if (typed.kind == TypedKey::Pass || typed.kind == TypedKey::Backspace)
        return false;
    // A control combination, a character that is not a name key, or any character once the text
    // has NameLength characters is refused with a beep and consumed.
    if (typed.kind == TypedKey::Control || !modMain::IsNameKey(typed.code) ||
        txtStationEdit->text().size() >= NameLength) {
        m_prompts.Beep();
        return true;
    }
    return false;
}

bool frmFsDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == txtStationEdit)
            return EditorKey(key);
        if (watched == vfgStation && !Editing()) {
            // The grid row of the current index, or the grid's own current row when no index is
            // current.
            const int row = vfgStation->currentIndex().isValid()
                                ? vfgStation->model().gridRow(vfgStation->currentIndex().row())
                                : vfgStation->Row();
            if (key->key() == Qt::Key_F2 || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                StartEdit(row);
                return true;
            }
            const QString text = key->text();
            if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier)) {
                // Typing starts an edit that replaces the name, key by key through the editor's rule.
                StartEdit(row);
                // Cleared first so the typed character replaces the old name instead of being
                // added to it.
                txtStationEdit->clear();
                // The copy goes to the editor, whose filter is this dialog, so the first character
                // is checked by EditorKey like every later one.
                QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), text);
                QCoreApplication::sendEvent(txtStationEdit, &copy);
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut && watched == txtStationEdit && Editing()) {
        // The edit ends when the editor loses the focus to another control of the dialog.
        auto *focus = static_cast<QFocusEvent *>(event);
        // Losing the focus because the window was deactivated or a popup opened keeps the edit
        // open; any other focus loss keeps the text and ends it.
        if (focus->reason() != Qt::ActiveWindowFocusReason && focus->reason() != Qt::PopupFocusReason)
            EndEdit(true);
    }
    // Events not consumed above continue through QDialog's handling.
    return QDialog::eventFilter(watched, event);
}
