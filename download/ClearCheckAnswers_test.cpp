// What a Clear from the Download page says when its check meets another instrument, and what the serial log
// says of an erase whose end was not seen: each as it happened.

#include "testsupport/shell/SequenceTestRig.h"

#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "testsupport/QtPrinters.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace SequenceTest;

namespace
{

// Another instrument answers on the same line (no drop the link could see) once the download is stored: the
// check before the clear hears its serial number, and the page says so, never that the cable may be at fault.
// Asked once more, it answers on (its number is named), or the one read answers again (which one is connected is
// not certain).
struct AnotherCase {
    const char *name;
    bool answersOn; // else the one read answers the question after the check's
    const char *said;
};

void PrintTo(const AnotherCase &c, std::ostream *out)
{
    *out << c.name;
}

class ClearCheckOfAnotherInstrument : public ::testing::TestWithParam<AnotherCase>
{
};

TEST_P(ClearCheckOfAnotherInstrument, SaysWhatAnswered)
{
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[2]->click();
    ExpectSampleStored(r);
    const QByteArray memory = r.sim.memory();
    // Another answers from the check on; where asked, the one read answers again from the question after the
    // check's (the number is changed as the request arrives, before its answer).
    bool checking = false;
    int questions = 0;
    r.OnInfoLine(QStringLiteral("Before the logger is cleared, the memory of VQ35-0001234 is read again, the other way "
                                "round, to check it against its download."),
                 [&r, &checking] {
                     r.sim.serialNo = QStringLiteral("OTHER-0002");
                     checking = true;
                 });
    QObject::connect(&r.sim, &SimInstrument::requestReceived, &r.sim, [&](const QByteArray &request) {
        if (checking && request == "IN,R," && ++questions == 2 && !GetParam().answersOn)
            r.sim.serialNo = QStringLiteral("VQ35-0001234");
    });
    r.prompts.boxAnswers = {QMessageBox::Yes};
    r.w->sequences().cmdDown_Click(3);

    EXPECT_EQ(r.RequestCount("XC,"), 0);
    EXPECT_TRUE(r.sim.memory() == memory) << "the logger kept";
    const QList<InfoLine> lines = r.InfoLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last().text, QString::fromUtf8(GetParam().said)) << Dump(lines).toStdString();
    EXPECT_EQ(lines.last().colour, Red);
    EXPECT_EQ(r.SerialCount(QStringLiteral("The memory is read again, the other way round, before the clear")), 1)
        << "the check was made";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ClearCheckOfAnotherInstrument,
    ::testing::Values(AnotherCase{"AnswersOn", true,
                                  "The logger was not cleared: the instrument connected answers with the serial number "
                                  "OTHER-0002, not VQ35-0001234 as read on this connection."},
                      AnotherCase{"TheOneReadAnswersAgain", false,
                                  "The logger was not cleared: while its memory was checked before the clear, another "
                                  "serial number than VQ35-0001234 (as read on this connection) answered, so which "
                                  "instrument is connected is not certain, and nothing was sent to it. Make sure only "
                                  "that instrument is connected, read it with Instrument Information, then download it "
                                  "before clearing its logger."}),
    [](const auto &info) { return std::string(info.param.name); });

// An erase whose end was not seen: the serial log says how its waiting ended, "No response." only where the
// instrument did not answer.
enum class EraseWait { StillRunning, Unanswered };

struct EraseEndCase {
    const char *name;
    EraseWait wait;
    const char *line; // the serial log's
};

void PrintTo(const EraseEndCase &c, std::ostream *out)
{
    *out << c.name;
}

class ErasedUnconfirmed : public ::testing::TestWithParam<EraseEndCase>
{
};

TEST_P(ErasedUnconfirmed, TheSerialLogSaysHowTheWaitingEnded)
{
    const EraseEndCase &c = GetParam();
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[2]->click();
    ExpectSampleStored(r);
    // The link's clock stands still but for ten minutes passing at the first check of the erase's end.
    qint64 now = 0;
    r.w->uclTN5105().MonotonicMs = [&now] { return now; };
    if (c.wait == EraseWait::StillRunning) {
        r.sim.clearPolls = 1'000'000;
        r.OnRequest("XC,C,", 1, [&now] { now += 10 * 60 * 1000 + 1; });
    } else {
        r.sim.injectFault(SimInstrument::Fault::NoReply, "XC,C,", 100);
    }
    r.prompts.boxAnswers = {QMessageBox::Yes};
    r.w->sequences().cmdDown_Click(3);

    EXPECT_EQ(r.RequestCount("XC,W,"), 1);
    EXPECT_TRUE(r.InfoTexts().contains(QStringLiteral("VQ-3500 Data Removal Failed.")));
    EXPECT_EQ(r.SerialCount(QString::fromUtf8(c.line)), 1) << r.SerialLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.SerialCount(QStringLiteral("VQ-3500 No response.")), c.wait == EraseWait::Unanswered ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ErasedUnconfirmed,
    ::testing::Values(EraseEndCase{"StillRunning", EraseWait::StillRunning,
                                   "--- Data Remove Failed--- VQ-3500 still answered that the erase was running when "
                                   "its waiting was given up, ten minutes after it was sent."},
                      EraseEndCase{"Unanswered", EraseWait::Unanswered,
                                   "--- Data Remove Failed--- VQ-3500 No response."}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
