#include "detail/frmIntermittence.h"

#include "browse/LogBrowsePage.h"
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
#include <QStyle>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>

namespace
{
constexpr int MinGraphSamples = 5;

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
    m_boxShown.fill(true);
}

frmIntermittence::~frmIntermittence() = default;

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
    for (int i = 0; i < 2; ++i) {
        optBrowse[std::size_t(i)] = new QRadioButton(fraMenu);
        optBrowse[std::size_t(i)]->setObjectName(Indexed("optBrowse", i));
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
    for (int i : {0, 1, 2, 3, 5, 6}) {
        QCheckBox *box = new QCheckBox(fraMenu);
        box->setObjectName(Indexed("chkBrowse", i));
        connect(box, &QCheckBox::toggled, this, [this, i] { chkBrowse_Click(i); });
        chkBrowse[std::size_t(i)] = box;
    }
    lblTitle1 = new QLabel(fraMenu);
    lblTitle1->setObjectName(QStringLiteral("lblTitle(1)"));
    cmbBrowse = new QComboBox(fraMenu);
    cmbBrowse->setObjectName(QStringLiteral("cmbBrowse"));
    connect(cmbBrowse, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            cmbBrowse_Click();
    });
    for (int i : {0, 2, 3, 4}) {
        QPushButton *button = new QPushButton(fraMenu);
        button->setObjectName(Indexed("cmdBrowse", i));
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

bool frmIntermittence::ShowDetail(const LogBrowsePage *page, const QSize &mainSize)
{
    if (!Form_Load(page, mainSize))
        return false;
    exec();
    return true;
}

bool frmIntermittence::Form_Load(const LogBrowsePage *page, const QSize &mainSize)
{
    ApplyCommonFont(this);
    QFont bold = fraMenu->font();
    bold.setBold(true);
    fraMenu->setFont(bold);
    SetTexts();
    resize(mainSize);
    m_summaryShown = page ? !page->vfgSummary->isHidden() : true;
    vfgSummary->setVisible(m_summaryShown);
    if (const QScreen *screen = QApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move((area.width() - width()) / 2, (area.height() - height()) / 2);
    }
    const bool table = page ? page->optBrowse[0]->isChecked() : true;
    vfgBrowse->setVisible(table);
    for (QWidget *w : std::initializer_list<QWidget *>{qlmGraph, lblTitle1, cmbBrowse})
        w->setVisible(!table);
    for (int i : {0, 1, 2, 3, 5, 6})
        chkBrowse[std::size_t(i)]->setChecked(page && page->chkBrowse[std::size_t(i)]->isChecked());
    // The Log Browse page opens this window from its table: the window starts in its table view.
    optBrowse[0]->setChecked(table);
    optBrowse[1]->setChecked(!table);
    if (!LoadDetailRecord(page))
        return false;
    optBrowse_Click(0);
    return true;
}

bool frmIntermittence::LoadDetailRecord(const LogBrowsePage *page)
{
    fraMenu->hide();
    for (int i = 0; i < 4; ++i)
        chkBrowse[std::size_t(i)]->setChecked(page && page->chkBrowse[std::size_t(i)]->isChecked());
    m_recordType = DetailDataType;
    clsAlarm &record = AlarmRecord();
    record.ClearDatas();
    for (int i : {0, 2, 3})
        cmdBrowse[std::size_t(i)]->setEnabled(true);
    record.setSeqNo(DetailSeqNo);
    // A trend whose file cannot give every sample its log counts is not shown as if it were whole.
    const QString failure = record.ReLoad() ? TrendFileCheck::Problem(record) : record.LastFailure();
    if (!failure.isEmpty()) {
        fraMenu->show();
        m_prompts.ShowBox(this, {modMain::LoadMessage(9552), modMain::LoadMessage(9550, failure),
                                  QMessageBox::Critical, QMessageBox::Ok});
        return false;
    }
    fraMenu->setTitle(modMain::LoadMessage(5151) + u'(' + modMain::LoadMessage(Sampled2() ? 5624 : 5625) + u')');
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
    return m_record && m_record->GasBaseInfo(BaseInfoField::Sampling).toInt() == 2;
}

bool frmIntermittence::TableSelected() const
{
    return optBrowse[0]->isChecked();
}

void frmIntermittence::FillDetailTable()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DetailTable::FillSummary(*vfgSummary, *m_record);
    m_table = DetailTable::FillData(*vfgBrowse, *m_record);
    QApplication::restoreOverrideCursor();
}

void frmIntermittence::FillDetailGraph()
{
    const clsAlarm &record = *m_record;
    qlmGraph->Load(AlarmTrendGraph::Build(record, {chkBrowse[5]->isChecked(), chkBrowse[6]->isChecked()}));
    for (int g = 0; g < 4; ++g) {
        QCheckBox *box = chkBrowse[std::size_t(g)];
        box->setText(modGasCommon::GasCaption(&record, g));
        QPalette palette = box->palette();
        palette.setColor(QPalette::WindowText, qlmGraph->ValueColor(g));
        box->setPalette(palette);
        const bool enable = g == 0 && record.GasListInfo(0, 10).toBool();
        box->setChecked(enable);
        m_boxShown[std::size_t(g)] = enable;
        qlmGraph->setSampleVisible(g, enable);
    }
    if (optBrowse[1]->isChecked())
        m_boxShown[5] = m_boxShown[6] = true;
    const QSignalBlocker quiet(cmbBrowse);
    cmbBrowse->clear();
    cmbBrowse->addItems(AlarmTrendGraph::ZoomChoices(qlmGraph->SampleCount()));
    cmbBrowse->setCurrentIndex(0);
    qlmGraph->setZoom(1);
    qlmGraph->Refresh();
}

void frmIntermittence::optBrowse_Click(int)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool table = TableSelected();
    if (table) {
        qlmGraph->hide();
        vfgBrowse->show();
    } else {
        vfgBrowse->hide();
        qlmGraph->show();
        FillDetailGraph();
    }
    setWindowIcon(DetailIcons::Icon(Sampled2(), !table));
    LayOut();
    QApplication::restoreOverrideCursor();
}

void frmIntermittence::chkBrowse_Click(int index)
{
    const bool ticked = chkBrowse[std::size_t(index)]->isChecked();
    const bool events = chkBrowse[5]->isChecked();
    if (index >= 0 && index <= 3) {
        qlmGraph->setSampleVisible(index, ticked);
        qlmGraph->setEventVisible(index, ticked && events);
    } else if (index == 5) {
        for (int s = 0; s < qlmGraph->SampleDataCount(); ++s)
            qlmGraph->setEventVisible(s, ticked);
        qlmGraph->setEventVisible(AlarmTrendGraph::FlagSeries, ticked);
    } else if (index == 6) {
        qlmGraph->setCursorVisible(ticked);
    }
    RefreshGraph();
}

void frmIntermittence::cmbBrowse_Click()
{
    qlmGraph->setZoom(qint16(cmbBrowse->currentText().toInt()));
    RefreshGraph();
}

void frmIntermittence::RefreshGraph()
{
    if (qlmGraph->isHidden())
        return;
    qlmGraph->Refresh();
    qlmGraph->setFocus();
}

bool frmIntermittence::cmdBrowse_Click(int index)
{
    bool done = true;
    switch (index) {
    case 0:
        done = Print();
        break;
    case 2:
        done = Export();
        break;
    case 3:
        m_summaryShown = !m_summaryShown;
        vfgSummary->setVisible(m_summaryShown);
        LayOut();
        break;
    case 4:
        accept();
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
    engine.setPrintType(TableSelected() ? 0 : -1);
    engine.setDataType(m_recordType);
    engine.setSeqNo(0);
    engine.setRecord(m_record.get());
    engine.setTable(m_table);
    // The engine reports a failed job in a message box of its own.
    engine.GoPrinter();
    return engine.LastFailure().isEmpty();
}

bool frmIntermittence::Export()
{
    const bool table = TableSelected();
    UserPrompts::FileDialog dialog;
    dialog.proposed = ExportText::ProposedPath(m_exportPath, Globals::WorkFolder,
                                               table ? QStringLiteral("csv") : QStringLiteral("bmp"));
    dialog.filter = modMain::DialogFilter(modMain::LoadMessage(table ? 5703 : 5712));
    const UserPrompts::FileChoice choice = m_prompts.AskExportFile(this, dialog);
    if (!choice.Chosen()) {
        RefreshGraph();
        return false;
    }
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
            ok = DetailFiles::SaveText(path, text + QStringLiteral("\r\n"), &why);
        } else {
            ok = DetailFiles::SaveBitmap(path, qlmGraph->Picture(), &why);
        }
        m_prompts.ShowProgress(samples, samples);
    }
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
    if (isMinimized())
        return;
    // The outer size has a minimum; the frame around the client area counts towards it.
    const QSize decoration = frameGeometry().size() - size();
    const QSize minimum(Twips::toScreenPixelsX(DetailLayout::MinOuterWidth) - decoration.width(),
                        Twips::toScreenPixelsY(DetailLayout::MinOuterHeight) - decoration.height());
    if (minimumSize() != minimum)
        setMinimumSize(minimum);
    if (width() < minimum.width() || height() < minimum.height()) {
        resize(size().expandedTo(minimum)); // lays out again
        return;
    }

    DetailLayout::Input in;
    in.clientWidth = Twips::fromScreenPixelsX(width());
    in.clientHeight = Twips::fromScreenPixelsY(height());
    in.summaryVisible = m_summaryShown;
    in.zoomLabelWidth = Twips::fromScreenPixelsX(lblTitle1->sizeHint().width());
    in.zoomListHeight = Twips::fromScreenPixelsY(cmbBrowse->sizeHint().height());
    for (const QPushButton *b : cmdBrowse) {
        if (b) // the text clear of the button's frame by 2 pixels each side
            in.buttonMinWidth = std::max(in.buttonMinWidth, Twips::fromScreenPixelsX(
                b->fontMetrics().horizontalAdvance(b->text().remove(QLatin1Char('&'))) +
                2 * (b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b) + 2)));
    }
    in.tableCols = vfgBrowse->Cols();
    in.summaryCols = vfgSummary->Cols();
    const DetailLayout::Result r = DetailLayout::Compute(in);

    const bool graphView = !TableSelected();
    for (int i : {0, 1, 2, 3, 5, 6})
        chkBrowse[std::size_t(i)]->setVisible(graphView && m_boxShown[std::size_t(i)]);
    lblTitle1->setVisible(graphView);
    cmbBrowse->setVisible(graphView);

    const QHash<QString, QWidget *> controls = TwipsPlacement::NamedControls(this);
    const double tx = Twips::perPixel(Twips::screenDpiX());
    FormGeometry places = r.places;
    for (auto it = places.begin(); it != places.end(); ++it) {
        QWidget *w = controls.value(it.key());
        // A box or caption is never narrower than its text (the Japanese edition's are longer).
        if (qobject_cast<QAbstractButton *>(w) && !qobject_cast<QPushButton *>(w))
            it->W = std::max(it->W, w->sizeHint().width() * tx);
    }
    TwipsPlacement::Place(controls, places, tx, Twips::perPixel(Twips::screenDpiY()));
    vfgBrowse->FitColumns(r.tableWidths);
    if (!r.summaryWidths.isEmpty())
        vfgSummary->FitColumns(r.summaryWidths);
}
