/*
 * Runs the modal alarm-trend detail window. ShowDetail calls Form_Load, which applies the view
 * handed in (table or graph, box ticks, summary). Form_Load then loads the trend into a clsAlarm
 * through LoadDetailRecord and fills the grids and the graph, and only then does ShowDetail enter
 * exec. The click handlers share the view state m_view: the radio buttons switch between table and
 * graph, the boxes set series, events and cursor, the list sets the zoom, and the buttons print,
 * export, toggle the summary or close. LayOut turns the client size into twips, takes places from
 * DetailLayout and applies them after each resize or view change.
 */
#include "detail/frmIntermittence.h"

#include "widgets/ButtonCaption.h"

#include "core/FileSave.h"
#include "core/GasCaption.h"
#include "core/Globals.h"
#include "core/LanguageCode.h"
#include "core/Messages.h"
#include "core/SharedHelpers.h"
#include "core/Twips.h"
#include "core/clsInstrument.h"
#include "detail/DetailFiles.h"
#include "detail/DetailIcons.h"
#include "detail/DetailLayout.h"
#include "detail/DetailTable.h"
#include "graph/uclQlmGraph.h"
#include "grid/Grid.h"
#include "logview/AlarmTrendGraph.h"
#include "logview/ExportText.h"
#include "logview/TrendExport.h"
#include "logview/TrendFileCheck.h"
#include "print/PrintDevices.h"
#include "print/frmPrint.h"
#include "records/LogFields.h"
#include "records/clsAlarm.h"
#include "widgets/CommonFont.h"
#include "widgets/FrameCaptionStyle.h"
#include "widgets/TwipsPlacement.h"
#include "widgets/UserPrompts.h"

#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>

namespace
{
// Below this count only the table view is offered; the graph option is disabled.
constexpr int MinGraphSamples = 5;

// Builds names such as "chkBrowse(5)", the same keys DetailLayout uses for its places.
QString Indexed(const char *name, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

} // namespace

frmIntermittence::frmIntermittence(UserPrompts &prompts, PrintDevices &printers, QWidget *parent)
    : QDialog(parent), m_prompts(prompts), m_printers(printers)
{
    setObjectName(QStringLiteral("frmIntermittence"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setModal(true);
    MakeControls();
    // Every box counts as shown until FillDetailGraph decides on the gas boxes.
    m_boxShown.fill(true);
}

frmIntermittence::~frmIntermittence() = default;

// Created on first use; Sampled2 and ShowView test m_record for null instead of calling this.
clsAlarm &frmIntermittence::AlarmRecord()
{
    if (!m_record)
        m_record = std::make_unique<clsAlarm>();
    return *m_record;
}

void frmIntermittence::MakeControls()
{
    fraMenu = new QGroupBox(this);
    fraMenu->setObjectName(QStringLiteral("fraMenu"));
    FrameCaptionStyle::Apply(fraMenu); // its caption on the frame's line, as the main window's pages draw it
    for (int i = 0; i < 2; ++i) {
        optBrowse[std::size_t(i)] = new QRadioButton(fraMenu);
        optBrowse[std::size_t(i)]->setObjectName(Indexed("optBrowse", i));
        // toggled also fires for the button being switched off; only the one switched on runs
        // optBrowse_Click, so a switch runs it once.
        connect(optBrowse[std::size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optBrowse_Click(i);
        });
    }
    vfgSummary = new Grid(fraMenu);
    vfgSummary->setObjectName(QStringLiteral("vfgSummary"));
    vfgBrowse = new Grid(fraMenu);
    vfgBrowse->setObjectName(QStringLiteral("vfgBrowse"));
    qlmGraph = new uclQlmGraph(fraMenu);
    qlmGraph->setObjectName(QStringLiteral("qlmGraph"));
    // 0 to 3 are the gas boxes, and 5 and 6 are the Event and Cursor boxes, as chkBrowse_Click
    // treats them; slot 4 is left without a box.
    for (int i : {0, 1, 2, 3, 5, 6}) {
        QCheckBox *box = new QCheckBox(fraMenu);
        box->setObjectName(Indexed("chkBrowse", i));
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) { chkBrowse_Click(i, on); });
        chkBrowse[std::size_t(i)] = box;
    }
    lblTitle1 = new QLabel(fraMenu);
    lblTitle1->setObjectName(QStringLiteral("lblTitle(1)"));
    cmbBrowse = new QComboBox(fraMenu);
    cmbBrowse->setObjectName(QStringLiteral("cmbBrowse"));
    // An index of -1, as when the list is emptied, is ignored.
    connect(cmbBrowse, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            cmbBrowse_Click(index);
    });
    // Slots 0, 2, 3 and 4 are Print, Export, Summary and Return, as cmdBrowse_Click dispatches
    // them; slot 1 stays null, so LayOut skips null buttons.
    for (int i : {0, 2, 3, 4}) {
        QPushButton *button = new QPushButton(fraMenu);
        button->setObjectName(Indexed("cmdBrowse", i));
        // Keeps any of these buttons from becoming the dialog's default button when it takes
        // focus.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdBrowse_Click(i); });
        cmdBrowse[std::size_t(i)] = button;
    }
}

void frmIntermittence::SetTexts()
{
    setWindowTitle(LanguageCode::WindowTitle());
    fraMenu->setTitle(modMain::LoadMessage(5151));
    optBrowse[0]->setText(modMain::LoadMessage(5152));
    optBrowse[1]->setText(modMain::LoadMessage(5153));
    for (int g = 0; g < 4; ++g)
        chkBrowse[std::size_t(g)]->setText(InstrumentDefaults().GasName(g));
    chkBrowse[5]->setText(modMain::LoadMessage(5154));
    chkBrowse[6]->setText(modMain::LoadMessage(5155));
    lblTitle1->setText(modMain::LoadMessage(5156));
    lblTitle1->adjustSize();
    cmdBrowse[0]->setText(modMain::LoadMessage(5161));
    cmdBrowse[2]->setText(modMain::LoadMessage(5158));
    cmdBrowse[3]->setText(modMain::LoadMessage(5159));
    cmdBrowse[4]->setText(modMain::LoadMessage(9101));
}

bool frmIntermittence::ShowDetail(const BrowseView &view, const QSize &mainSize)
{
    // exec runs only after a successful load, so a refused trend never opens the window, and the
    // caller gets false.
    if (!Form_Load(view, mainSize))
        return false;
    exec();
    return true;
}

bool frmIntermittence::Form_Load(const BrowseView &view, const QSize &mainSize)
{
    m_view = view;
    ApplyCommonFont(this);
    QFont bold = fraMenu->font();
    bold.setBold(true);
    fraMenu->setFont(bold);
    SetTexts();
    resize(mainSize);
    vfgSummary->setVisible(m_view.summaryShown);
    // Centres the window on the primary screen's full geometry.
    if (const QScreen *screen = QApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move((area.width() - width()) / 2, (area.height() - height()) / 2);
    }
    const bool table = view.table;
    vfgBrowse->setVisible(table);
    for (QWidget *w : std::initializer_list<QWidget *>{qlmGraph, lblTitle1, cmbBrowse})
        w->setVisible(!table);
    // Each tick that changes runs chkBrowse_Click through toggled, which writes the same value
    // back into m_view.boxes.
    for (int i : {0, 1, 2, 3, 5, 6})
        chkBrowse[std::size_t(i)]->setChecked(view.boxes[std::size_t(i)]);
    // The Log Browse page opens this window from its table: the window starts in its table view.
    optBrowse[0]->setChecked(table);
    // A change here runs optBrowse_Click and so ShowView before the trend is loaded; ShowView
    // skips the graph fill while no record exists.
    optBrowse[1]->setChecked(!table);
    if (!LoadDetailRecord(view))
        return false;
    ShowView();
    return true;
}

bool frmIntermittence::LoadDetailRecord(const BrowseView &handed)
{
    // The frame is hidden while loading and shown again on both the success and the failure path.
    fraMenu->hide();
    for (int i = 0; i < 4; ++i)
        chkBrowse[std::size_t(i)]->setChecked(handed.boxes[std::size_t(i)]);
    // m_recordType is later handed to the print engine as its data type.
    m_recordType = DetailDataType;
    clsAlarm &record = AlarmRecord();
    record.ClearDatas();
    for (int i : {0, 2, 3})
        cmdBrowse[std::size_t(i)]->setEnabled(true);
    record.setSeqNo(DetailSeqNo);
    record.setExportRawData(m_exportRawData);
    // A trend is never shown as if it were whole: a file cut short is shown as far as it goes (and
    // said so), one that cannot be read at all is refused.
    const bool reloaded = record.ReLoad();
    const TrendFileCheck::Finding trendFile = TrendFileCheck::Check(record);
    // The message quotes the check's finding when the file is unreadable, else the record's own
    // last failure.
    if (!reloaded || trendFile.Unreadable()) {
        fraMenu->show();
        m_prompts.ShowBox(this, {modMain::LoadMessage(9552),
                                  modMain::LoadMessage(9550, trendFile.Unreadable() ? trendFile.text : record.LastFailure()),
                                  QMessageBox::Critical, QMessageBox::Ok});
        return false;
    }
    // A file that is readable but not whole is still shown, after an information box.
    if (!trendFile.Whole())
        m_prompts.ShowBox(this, {modMain::LoadMessage(9552), trendFile.text, QMessageBox::Information, QMessageBox::Ok});
    fraMenu->setTitle(modMain::LoadMessage(5151) + u'(' + modMain::LoadMessage(Sampled2() ? 5624 : 5625) + u')');
    // Example: 4 samples force the Table option on and fill only the table; 5 or more fill both
    // views.
    if (record.DataCount() >= MinGraphSamples) {
        optBrowse[1]->setEnabled(true);
        FillDetailTable();
        FillDetailGraph();
    } else {
        optBrowse[0]->setChecked(true);
        optBrowse[1]->setEnabled(false);
        FillDetailTable();
    }
    fraMenu->show();
    return true;
}

bool frmIntermittence::Sampled2() const
{
    // False without a record; otherwise true when the header's Sampling field equals 2, which
    // chooses the title suffix and the green icon.
    return m_record && m_record->GasBaseInfo(BaseInfoField::Sampling).toInt() == 2;
}

void frmIntermittence::FillDetailTable()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DetailTable::FillSummary(*vfgSummary, *m_record);
    // m_table is kept so that Print can hand the same data to the engine.
    m_table = DetailTable::FillData(*vfgBrowse, *m_record);
    QApplication::restoreOverrideCursor();
}

void frmIntermittence::FillDetailGraph()
{
    const clsAlarm &record = *m_record;
    // The Event and Cursor ticks (boxes 5 and 6) go into the build.
    qlmGraph->Load(AlarmTrendGraph::Build(record, {m_view.boxes[5], m_view.boxes[6]}));
    for (int g = 0; g < 4; ++g) {
        QCheckBox *box = chkBrowse[std::size_t(g)];
        box->setText(modGasCommon::GasCaption(&record, g));
        QPalette palette = box->palette();
        palette.setColor(QPalette::WindowText, qlmGraph->ValueColor(g));
        box->setPalette(palette);
        // Only slot 0 can start ticked, and only when field 10 of its gas list is true; slots 1 to
        // 3 start unticked and hidden.
        const bool enable = g == 0 && record.GasListInfo(0, 10).toBool();
        // setChecked runs chkBrowse_Click, which also updates m_view.boxes[g].
        box->setChecked(enable);
        m_boxShown[std::size_t(g)] = enable;
        qlmGraph->setSampleVisible(g, enable);
    }
    if (!m_view.table)
        m_boxShown[5] = m_boxShown[6] = true;
    // Blocked so that refilling the list does not run cmbBrowse_Click part way through; the zoom
    // is then set to 1 by hand.
    const QSignalBlocker quiet(cmbBrowse);
    m_zoomChoices = AlarmTrendGraph::ZoomChoices(qlmGraph->SampleCount());
    cmbBrowse->clear();
    cmbBrowse->addItems(m_zoomChoices);
    cmbBrowse->setCurrentIndex(0);
    m_view.zoom = 1;
    qlmGraph->setZoom(qint16(m_view.zoom));
    qlmGraph->Refresh();
}

void frmIntermittence::optBrowse_Click(int index)
{
    // Option 0 is the table view, option 1 the graph.
    m_view.table = index == 0;
    ShowView();
}

void frmIntermittence::ShowView()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool table = m_view.table;
    if (table) {
        qlmGraph->hide();
        vfgBrowse->show();
    } else {
        vfgBrowse->hide();
        qlmGraph->show();
        if (m_record) // a graph view handed to the first opening waits for the trend
            FillDetailGraph();
    }
    // The icon shows the view being switched to, and its colour follows Sampled2.
    setWindowIcon(DetailIcons::Icon(Sampled2(), !table));
    LayOut();
    QApplication::restoreOverrideCursor();
}

void frmIntermittence::chkBrowse_Click(int index, bool ticked)
{
    // Indices outside m_view.boxes are ignored.
    if (index < 0 || index >= int(m_view.boxes.size()))
        return;
    m_view.boxes[std::size_t(index)] = ticked;
    const bool events = m_view.boxes[5];
    // A gas box shows or hides its series; the series' events show only while the Event box is
    // also ticked.
    if (index >= 0 && index <= 3) {
        qlmGraph->setSampleVisible(index, ticked);
        qlmGraph->setEventVisible(index, ticked && events);
    } else if (index == 5) {
        // The Event box sets the events of every series the graph holds, as well as the Alarm flag
        // row.
        for (int s = 0; s < qlmGraph->SampleDataCount(); ++s)
            qlmGraph->setEventVisible(s, ticked);
        qlmGraph->setEventVisible(AlarmTrendGraph::FlagSeries, ticked);
    } else if (index == 6) {
        qlmGraph->setCursorVisible(ticked);
    }
    RefreshGraph();
}

void frmIntermittence::cmbBrowse_Click(int index)
{
    // value() falls back to "1" for an index outside the list; for example, index 2 of {"1", "3",
    // "5"} gives zoom 5.
    m_view.zoom = m_zoomChoices.value(index, QStringLiteral("1")).toInt();
    qlmGraph->setZoom(qint16(m_view.zoom));
    RefreshGraph();
}

void frmIntermittence::RefreshGraph()
{
    // In the table view the graph is neither refreshed nor focused.
    if (m_view.table)
        return;
    qlmGraph->Refresh();
    qlmGraph->setFocus();
}

bool frmIntermittence::cmdBrowse_Click(int index)
{
    bool done = true;
    // The result is true for a handled index unless Print or Export fails, and false for an
    // unknown index.
    switch (index) {
    case 0:
        done = Print();
        break;
    case 2:
        done = Export();
        break;
    case 3:
        m_view.summaryShown = !m_view.summaryShown;
        vfgSummary->setVisible(m_view.summaryShown);
        LayOut();
        break;
    case 4:
        accept();
        // Returns before RefreshGraph, since the dialog is closing.
        return true;
    default:
        return false;
    }
    if (done)
        RefreshGraph();
    return done;
}

bool frmIntermittence::Print()
{
    frmPrint engine(m_prompts, m_printers, this);
    // 0 asks for the table and -1 for the graph.
    engine.setPrintType(m_view.table ? 0 : -1);
    engine.setDataType(m_recordType);
    engine.setSeqNo(0);
    engine.setRecord(m_record.get());
    engine.setTable(m_table);
    // The engine reports a failed job in a message box of its own.
    engine.GoPrinter();
    // The print counts as done when the engine reports no failure text.
    return engine.LastFailure().isEmpty();
}

bool frmIntermittence::Export()
{
    const bool table = m_view.table;
    UserPrompts::FileDialog dialog;
    dialog.proposed = ExportText::ProposedPath(m_exportPath, Globals::WorkFolder,
                                               table ? QStringLiteral("csv") : QStringLiteral("bmp"));
    dialog.filter = modMain::DialogFilter(modMain::LoadMessage(table ? 5703 : 5712));
    const UserPrompts::FileChoice choice = m_prompts.AskExportFile(this, dialog);
    if (!choice.Chosen()) {
        // A cancelled dialog refreshes the graph here, since cmdBrowse_Click skips its refresh on
        // false.
        RefreshGraph();
        return false;
    }
    // A file type below 1 counts as type 1; the path is remembered only after a successful write.
    if (!WriteExport(choice.path, table, qMax(1, choice.fileType)))
        return false;
    m_exportPath = choice.path;
    return true;
}

bool frmIntermittence::WriteExport(const QString &path, bool table, int filterIndex)
{
    QString why;
    bool ok = false;
    {
        // The progress window while the file is written; it is down again before a failure box.
        ProgressScope progress(m_prompts, this);
        const qint64 samples = m_record->DataCount();
        m_prompts.ShowProgress(0, samples);
        if (table) {
            const QString text = TrendExport::AlarmText(*m_record, ExportText::OptionsOf(filterIndex));
            // CR LF is appended after the export text.
            ok = DetailFiles::SaveText(path, text + QStringLiteral("\r\n"), &why);
        } else {
            ok = DetailFiles::SaveBitmap(path, qlmGraph->Picture(), &why);
        }
        m_prompts.ShowProgress(samples, samples);
    }
    // ExportFailed shows its box and returns false, so the result is the write's outcome.
    return ok || ExportFailed(path, why);
}

bool frmIntermittence::ExportFailed(const QString &path, const QString &why)
{
    m_prompts.ShowBox(this, {modMain::LoadMessage(9552), FileSave::FailureText(path, why), QMessageBox::Critical,
                             QMessageBox::Ok});
    return false;
}

void frmIntermittence::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    LayOut();
}

void frmIntermittence::LayOut()
{
    // Nothing is laid out while minimized.
    if (isMinimized())
        return;
    // The outer size has a minimum; the frame around the client area counts towards it.
    const QSize decoration = frameGeometry().size() - size();
    const QSize minimum(Twips::toScreenPixelsX(DetailLayout::MinOuterWidth) - decoration.width(),
                        Twips::toScreenPixelsY(DetailLayout::MinOuterHeight) - decoration.height());
    if (minimumSize() != minimum)
        setMinimumSize(minimum);
    if (width() < minimum.width() || height() < minimum.height()) {
        // resize runs resizeEvent and so LayOut again; returning here avoids laying out at the old
        // size.
        resize(size().expandedTo(minimum)); // lays out again
        return;
    }

    DetailLayout::Input in;
    in.clientWidth = Twips::fromScreenPixelsX(width());
    in.clientHeight = Twips::fromScreenPixelsY(height());
    in.summaryVisible = m_view.summaryShown;
    in.zoomLabelWidth = Twips::fromScreenPixelsX(lblTitle1->sizeHint().width());
    in.zoomListHeight = Twips::fromScreenPixelsY(cmbBrowse->sizeHint().height());
    // Slot 1 is null. Every button gets the width of the widest caption.
    for (const QPushButton *b : cmdBrowse) {
        if (b) // as wide as its caption needs
            in.buttonMinWidth = std::max(in.buttonMinWidth, Twips::fromScreenPixelsX(ButtonCaption::WidthFor(b)));
    }
    // The column counts choose the fraction rows in DetailLayout.
    in.tableCols = vfgBrowse->Cols();
    in.summaryCols = vfgSummary->Cols();
    const DetailLayout::Result r = DetailLayout::Compute(in);

    const bool graphView = !m_view.table;
    // The boxes show only in the graph view, and only while m_boxShown marks them.
    for (int i : {0, 1, 2, 3, 5, 6})
        chkBrowse[std::size_t(i)]->setVisible(graphView && m_boxShown[std::size_t(i)]);
    lblTitle1->setVisible(graphView);
    cmbBrowse->setVisible(graphView);

    const QHash<QString, QWidget *> controls = TwipsPlacement::NamedControls(this);
    // Twips per pixel, which turns a pixel sizeHint into twips.
    const double tx = Twips::perPixel(Twips::screenDpiX());
    FormGeometry places = r.places;
    for (auto it = places.begin(); it != places.end(); ++it) {
        // A name without a control gives null, which neither cast matches. Example: a box text 120
        // pixels wide at 15 twips per pixel widens the box to 1800 twips when that is more than
        // its planned width.
        QWidget *w = controls.value(it.key());
        // A box or caption is never narrower than its text (the Japanese edition's are longer).
        if (qobject_cast<QAbstractButton *>(w) && !qobject_cast<QPushButton *>(w))
            it->W = std::max(it->W, w->sizeHint().width() * tx);
    }
    TwipsPlacement::Place(controls, places, tx, Twips::perPixel(Twips::screenDpiY()));
    // The summary widths are applied only when Compute produced them, that is, while the summary
    // is shown.
    vfgBrowse->FitColumns(r.tableWidths);
    if (!r.summaryWidths.isEmpty())
        vfgSummary->FitColumns(r.summaryWidths);
}
