/*
 * Tests the USB adapter lookup of modAddLib: the natural order of device paths, the VQ3500_PORTS
 * override of the lookup, FindUsbSerialPort with none, one or several ports, matching of PortInfo
 * by vendor and product id, the frmIrCommSelect window and the default line settings.
 * PortsOverride sets the variable for one scope and puts back what was there. The PortLookup
 * fixture resets the global PortChoice and sets IrCommNum to a value the lookup never writes. Its
 * choose() scripts the next run of the choice window through ScriptedPrompts and records the
 * entries that window shows.
 */
#include "link/modAddLib.h"

#include "core/Settings.h"
#include "link/frmIrCommSelect.h"
#include "testsupport/ScriptedPrompts.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{
// Sets VQ3500_PORTS for one test and restores it afterwards.
class PortsOverride
{
  public:
    // m_had is read in the initializer and m_old before qputenv, so both hold the value from
    // before this override.
    explicit PortsOverride(const char *value) : m_had(qEnvironmentVariableIsSet("VQ3500_PORTS"))
    {
        m_old = qgetenv("VQ3500_PORTS");
        qputenv("VQ3500_PORTS", value);
    }
    ~PortsOverride()
    {
        // A variable set to an empty value still counts as set, so an absent one is unset rather
        // than written back empty.
        if (m_had)
            qputenv("VQ3500_PORTS", m_old);
        else
            qunsetenv("VQ3500_PORTS");
    }

  private:
    bool m_had;
    QByteArray m_old;
};

class PortLookup : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        modAddLib::PortChoice = 0;
        // 99 is never written by the lookup, so each test sees whether FindUsbSerialPort overwrote
        // it.
        Globals::Settings.IrCommNum = 99;
    }
    // The prompts with the port-choice window's next run scripted: it records the entries it
    // shows and is answered like a click on OK at `position` (0 = closed without OK).
    UserPrompts &choose(int position)
    {
        // The step is queued and runs only if the prompts run a dialog; a step that is never used
        // leaves `shown` empty.
        prompts.dialogSteps << [this, position](QDialog &dialog) {
            auto *window = qobject_cast<frmIrCommSelect *>(&dialog);
            if (!window)
                return int(QDialog::Rejected);
            QStringList entries;
            for (int i = 0; i < window->cmbIrComm->count(); ++i)
                entries << window->cmbIrComm->itemText(i);
            shown << entries;
            if (position == 0) {
                window->reject();
            } else {
                // Positions are 1-based like PortChoice: choose(2) selects combo index 1.
                window->cmbIrComm->setCurrentIndex(position - 1);
                window->cmdOK->click();
            }
            // Returning result() lets the prompts report Accepted or Rejected as exec() would.
            return window->result();
        };
        return prompts;
    }
    ScriptedPrompts prompts;
    QList<QStringList> shown;
};
} // namespace

TEST(PortOrder, DevicePathsInNaturalOrder)
{
    QStringList paths{QStringLiteral("/dev/ttyUSB10"), QStringLiteral("/dev/ttyUSB2"),
                      QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyUSB02")};
    // "/dev/ttyUSB02" and "/dev/ttyUSB2" share the number 2; their text puts "02" first.
    std::stable_sort(paths.begin(), paths.end(), modAddLib::PortPathLess);
    // Equal numbers fall back to the text, so the order never depends on the input order.
    EXPECT_EQ(paths, (QStringList{QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyUSB02"),
                                  QStringLiteral("/dev/ttyUSB2"), QStringLiteral("/dev/ttyUSB10")}));
}

TEST_F(PortLookup, TheEnvironmentStandsInForTheUsbLookup)
{
    // The empty entry between "::" is dropped, the space in "/tmp/pty 2" is kept, and "/tmp/pty 2"
    // sorts after both /dev paths.
    PortsOverride ports("/dev/ttyUSB10::/tmp/pty 2:/dev/ttyUSB2");
    EXPECT_EQ(modAddLib::UsbSerialPorts(modAddLib::UsbHardwareId),
              (QStringList{QStringLiteral("/dev/ttyUSB2"), QStringLiteral("/dev/ttyUSB10"),
                           QStringLiteral("/tmp/pty 2")}));
}

TEST_F(PortLookup, NoAdapterIsNotAPort)
{
    PortsOverride ports("");
    // With no ports the scripted choice is never run.
    EXPECT_EQ(modAddLib::FindUsbSerialPort(modAddLib::UsbHardwareId, choose(1)), std::nullopt);
    EXPECT_EQ(Globals::Settings.IrCommNum, 0);
    EXPECT_TRUE(modAddLib::IrCommPort.isEmpty());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(PortLookup, OneAdapterIsTakenWithoutAsking)
{
    PortsOverride ports("/dev/ttyUSB0");
    EXPECT_EQ(modAddLib::FindUsbSerialPort(modAddLib::UsbHardwareId, choose(1)),
              QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(Globals::Settings.IrCommNum, 1);
    EXPECT_EQ(modAddLib::IrCommPort, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(PortLookup, AmongSeveralTheUserChooses)
{
    PortsOverride ports("/dev/ttyUSB1:/dev/ttyUSB0");
    // The ports come in as USB1, USB0 but are shown sorted; position 2 is therefore USB1, and
    // IrCommNum becomes 2.
    EXPECT_EQ(modAddLib::FindUsbSerialPort(modAddLib::UsbHardwareId, choose(2)),
              QStringLiteral("/dev/ttyUSB1"));
    // The choice is a question like any other: it goes through the prompts, never a window of its own.
    EXPECT_EQ(prompts.dialogsRun, QStringList{QStringLiteral("frmIrCommSelect")});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], (QStringList{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyUSB1")}));
    EXPECT_EQ(Globals::Settings.IrCommNum, 2);
}

TEST_F(PortLookup, ClosingWithoutOkTakesTheFirstOrTheEarlierChoice)
{
    PortsOverride ports("/dev/ttyUSB0:/dev/ttyUSB1:/dev/ttyUSB2");
    // Trace: closed with PortChoice 0 gives the first, USB0; OK at 3 gives USB2 and leaves
    // PortChoice 3; closed again reuses 3, USB2.
    EXPECT_EQ(modAddLib::FindUsbSerialPort(modAddLib::UsbHardwareId, choose(0)),
              QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(modAddLib::FindUsbSerialPort(modAddLib::UsbHardwareId, choose(3)),
              QStringLiteral("/dev/ttyUSB2"));
    EXPECT_EQ(modAddLib::FindUsbSerialPort(modAddLib::UsbHardwareId, choose(0)),
              QStringLiteral("/dev/ttyUSB2"));
    // The earlier choice lies past a shorter list: no port, so the infrared link is used.
    PortsOverride fewer("/dev/ttyUSB0:/dev/ttyUSB1");
    // PortChoice is still 3 while only two ports remain; `fewer` restores the three-port value
    // before `ports` restores the original.
    EXPECT_EQ(modAddLib::FindUsbSerialPort(modAddLib::UsbHardwareId, choose(0)), std::nullopt);
    EXPECT_EQ(Globals::Settings.IrCommNum, 0);
}

TEST_F(PortLookup, AnIdOfAnotherFormFindsNothing)
{
    // With the variable unset the id's form alone decides; "USB\\10C4" lacks the VID_ and PID_
    // parts.
    qunsetenv("VQ3500_PORTS");
    EXPECT_TRUE(modAddLib::UsbSerialPorts(QStringLiteral("USB\\10C4")).isEmpty());
}

TEST(PortMatch, OnlyTheAdaptersVendorAndProductIdsInPathOrder)
{
    using modAddLib::PortInfo;
    // Only ttyUSB10 and ttyUSB2 carry both 0x10C4 and 0xEA60; a missing vendor id, as on ttyUSB5,
    // never matches.
    const QList<PortInfo> ports{
        {QStringLiteral("/dev/ttyUSB10"), 0x10C4, 0xEA60},
        {QStringLiteral("/dev/ttyUSB3"), 0x10C4, 0xEA70}, // another bridge of the same maker
        {QStringLiteral("/dev/ttyACM0"), 0x2341, 0xEA60}, // the same product id of another maker
        {QStringLiteral("/dev/ttyS0"), std::nullopt, std::nullopt},
        {QStringLiteral("/dev/ttyUSB5"), std::nullopt, 0xEA60},
        {QStringLiteral("/dev/ttyUSB2"), 0x10C4, 0xEA60},
    };
    EXPECT_EQ(modAddLib::MatchingPorts(modAddLib::UsbHardwareId, ports),
              (QStringList{QStringLiteral("/dev/ttyUSB2"), QStringLiteral("/dev/ttyUSB10")}));
    // Lower-case hex digits in the id match the same two ports.
    EXPECT_EQ(modAddLib::MatchingPorts(QStringLiteral("VID_10c4&PID_ea60"), ports).size(), 2);
    EXPECT_EQ(modAddLib::MatchingPorts(QStringLiteral("VID_10C4&PID_EA70"), ports),
              QStringList{QStringLiteral("/dev/ttyUSB3")});
    // A vendor part without a product part finds nothing, although ttyUSB10 has that vendor.
    EXPECT_TRUE(modAddLib::MatchingPorts(QStringLiteral("VID_10C4"), ports).isEmpty());
    EXPECT_TRUE(modAddLib::MatchingPorts(modAddLib::UsbHardwareId, {}).isEmpty());
}

TEST(PortChoiceWindow, OkWritesThePositionAndClosingLeavesIt)
{
    // PortChoice is global and outlives tests, so it is reset here.
    modAddLib::PortChoice = 0;
    {
        frmIrCommSelect window;
        window.SetPorts({QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyUSB1")});
        EXPECT_EQ(window.windowTitle(), QStringLiteral("IrCOMM"));
        EXPECT_EQ(window.cmbIrComm->currentIndex(), 0);
        EXPECT_FALSE(window.cmbIrComm->isEditable());
        EXPECT_TRUE(window.cmdOK->isDefault());
        window.cmbIrComm->setCurrentIndex(1);
        // The click is queued so it runs inside exec()'s event loop.
        QTimer::singleShot(0, window.cmdOK, &QPushButton::click);
        EXPECT_EQ(window.exec(), QDialog::Accepted);
    }
    // OK at combo index 1 stores the 1-based position 2.
    EXPECT_EQ(modAddLib::PortChoice, 2);
    {
        frmIrCommSelect window;
        window.SetPorts({QStringLiteral("/dev/ttyUSB0")});
        QTimer::singleShot(0, &window, &QDialog::reject);
        EXPECT_EQ(window.exec(), QDialog::Rejected);
    }
    // Closing without OK leaves the earlier position 2.
    EXPECT_EQ(modAddLib::PortChoice, 2);
}

TEST(LineSettingsDefault, IsTheAdapterRate)
{
    modAddLib::SetDefaultLineSettings();
    EXPECT_EQ(Globals::Settings.CommSettings, QStringLiteral("921600,n,8,1"));
}
