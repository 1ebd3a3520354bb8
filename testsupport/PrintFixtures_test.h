#pragma once
// Shared pieces of the print tests: stores written by the program's own import code, a recording
// surface whose record outlives the job that printed on it, and the engine's devices and prompts answered.

#include "core/Globals.h"
#include "core/clsInstrument.h"
#include "graph/PrintSurface.h"
#include "print/PrintDevices.h"
#include "print/PrintTargets.h"
#include "grid/TableData.h"
#include "print/frmPrint.h"
#include "records/clsAlarmEvents.h"
#include "records/clsHistorys.h"
#include "records/clsPowerEvents.h"
#include "records/clsTroubleEvents.h"
#include "testsupport/EventImageBuilder.h"
#include "testsupport/ImageFolder.h"
#include "testsupport/RecordingSurface.h"
#include "testsupport/ScriptedPrompts.h"
#include "testsupport/TempDatabase.h"

#include <QLocale>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>
#include <time.h>

namespace PrintFixtures
{
using Header = LogImageBuilder::Header;

// Language and zone the date texts below are written in.
inline void PinLocale()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    qputenv("TZ", "UTC");
    tzset();
}

// Event i (0 = oldest) in block i, one minute after the one before, from 2024/03/01 08:00:00.
inline Header EventHeader(int i)
{
    Header h;
    h.date = LogImageBuilder::Date(2024, 3, 1, 8 + i / 60, i % 60, 0);
    return h;
}

// Imports an image through the collection and stores every record; the Log_Head SeqNo of `types`.
template <typename Collection> qint64 Store(const EventImageBuilder &image, int types)
{
    ImageFolder folder;
    const QString path = folder.Save(image.Bytes(), QStringLiteral("VQ3500.DAT"));
    clsInstrument instrument;
    Collection logs;
    logs.setInstruments(&instrument);
    logs.ReadBinaryLog(ImageSource::File(path));
    for (const auto &record : logs)
        if (!record->Update())
            ADD_FAILURE() << record->LastFailure().toStdString();
    Db db;
    if (!db.Open())
        return -1;
    DbRecordSet head = db.OpenRecordset(QStringLiteral("Select SeqNo From Log_Head Where Types = ?;"), {types});
    return head.RecordCount() ? head.IntField(QStringLiteral("SeqNo")) : -1;
}

// `count` alarm events (gas 0, state `status`), or trouble events with trouble = true.
inline qint64 StoreEvents(int count, bool trouble = false, quint8 status = 2)
{
    EventImageBuilder image;
    const qint32 area = trouble ? EventImageBuilder::TroubleEventArea : EventImageBuilder::AlarmEventArea;
    for (int i = 0; i < count; ++i)
        image.PutBlock(area, i, EventHeader(i), EventImageBuilder::EventEntry(0x70, status));
    return trouble ? Store<clsTroubleEvents>(image, 6) : Store<clsAlarmEvents>(image, 5);
}

// `count` calibrations (bump = false: before i, after i + 100 tenths) or bump tests.
inline qint64 StoreHistory(int count, bool bump)
{
    EventImageBuilder image;
    for (int i = 0; i < count; ++i) {
        const QByteArray entry = bump ? EventImageBuilder::BumpEntry(0x70, quint16(125 + i), 500, quint8(i % 2))
                                      : EventImageBuilder::CalibrationEntry(0x60, quint16(i), quint16(100 + i));
        image.PutBlock(EventImageBuilder::HistoryArea, i, EventHeader(i), entry);
    }
    return Store<clsHistorys>(image, bump ? 10 : 3);
}

// A table handed to the engine as data: the cells' texts and the cells with a back colour of their own.
class PrintedCells : public TextTable
{
  public:
    PrintedCells(int rows, int cols) : TextTable(rows, cols) {}
    void setText(int row, int col, const QString &text) { setTextMatrix(row, col, text); }
    void setColoured(int row, int col) { setCellBackColorAt(row, col, QColor(255, 0, 0)); }
};

// A recording surface that leaves its record with the test when the engine drops it.
struct Recorded {
    QList<RecordingSurface::Op> ops;
    int pages = 0;
    int surfacesMade = 0;

    QStringList Texts() const
    {
        QStringList texts;
        for (const auto &op : ops)
            if (op.kind == RecordingSurface::Kind::Text)
                texts << op.text;
        return texts;
    }
    bool Has(RecordingSurface::Kind kind) const
    {
        return std::any_of(ops.begin(), ops.end(), [kind](const auto &op) { return op.kind == kind; });
    }
};

class KeptRecording : public RecordingSurface
{
  public:
    KeptRecording(Recorded &into, double w, double h) : RecordingSurface(w, h), m_into(into) {}
    ~KeptRecording() override
    {
        m_into.ops = Ops();
        m_into.pages = Pages();
    }

  private:
    Recorded &m_into;
};

// The print devices and prompts of one test: a fixed choice, a recording surface (or a PDF file at
// pdfPath), a fixed present time, and the failure boxes' texts collected in `failures`.
struct AnsweredEngine : public PrintDevices {
    qint16 choice = 0;
    double width = 10000;
    double height = 6000;
    int failOnPage = 0;
    QString pdfPath;
    Recorded recorded;
    QStringList failures;

    // Boxes answered OK, their texts kept.
    class Prompts : public ScriptedPrompts
    {
      public:
        explicit Prompts(QStringList &into) : m_into(into) { defaultAnswer = QMessageBox::Ok; }
        QMessageBox::StandardButton ShowBox(QWidget *parent, const Box &box) override
        {
            m_into << box.text;
            return ScriptedPrompts::ShowBox(parent, box);
        }

      private:
        QStringList &m_into;
    };
    Prompts prompts{failures};

    qint16 ChoosePrinter(QWidget *) override { return choice; }
    std::unique_ptr<PrintSurface> Open(int, UserPrompts &, QWidget *, QString *failure) override
    {
        ++recorded.surfacesMade;
        if (!pdfPath.isEmpty())
            return PrintTargets::OpenPdfFile(pdfPath, failure);
        auto surface = std::make_unique<KeptRecording>(recorded, width, height);
        if (failOnPage)
            surface->failOnPage(failOnPage);
        return surface;
    }
    DateValue Now() const override { return *DateValue::fromParts(2026, 12, 14, 10, 0, 0); }
};
} // namespace PrintFixtures
