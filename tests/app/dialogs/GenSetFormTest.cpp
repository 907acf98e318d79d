/*
 * Drives the GenSetForm dialog through its own widgets, without user input. A test first sets the
 * globals the dialog works on, such as CommMode, CelvoxLink, ComPort and BaudRate, then builds the
 * form, which turns them into control states, clicks, and reads the globals back. Serial devices
 * are pseudo-terminals mapped to port numbers, and the dialog's outside effects are caught by
 * replacing functions in GenSetForm::Links(). Many forms live in an inner block, because the
 * unload runs at the latest when the form is destroyed and its results are checked after that.
 */
#include <QAbstractItemView>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <fcntl.h>
#include <stdlib.h>
#include <poll.h>
#include <unistd.h>

#include "DialogFixture.h"
#include "platform/Trace.h"
#include "services/Messages.h"
#include "platform/SerialPortList.h"
#include "engine/CommLink.h"

namespace {

class GenSetFormTest : public DialogTest {
protected:
    // No serial device of the machine the tests run on is offered: the device
    // folder is one of the test's own, empty unless a test puts links in it.
    void SetUp() override {
        DialogTest::SetUp();
        devices = folder.File("dev");
        // mkpath creates dev, serial and by-id in one go. The links a test puts in either folder
        // need their parent folder to exist already.
        QDir().mkpath(QString::fromStdString(devices + "/serial/by-id"));
        Platform::SetSerialDeviceFolder(devices);
    }
    // Has no trailing slash, so tests append "/ttyUSB0" and the like.
    std::string devices;

    // Keeps the order of the list, so comparing the result checks the sorting and the absence of
    // extra entries as well as the texts.
    static std::vector<std::string> Items(QComboBox* box) {
        std::vector<std::string> items;
        for (int i = 0; i < box->count(); ++i) items.push_back(box->itemText(i).toStdString());
        return items;
    }
    // Baud entries start with a space, and the comparison includes it. The result is a count, not
    // a flag, so that an entry listed twice shows up as 2.
    static int Count19200(QComboBox* box) {
        int n = 0;
        for (const std::string& s : Items(box)) n += s == " 19200";
        return n;
    }
};

// A pseudo-terminal whose slave side stands in for a serial port.
struct Pty {
    Pty() {
        // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
        // process.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master);
        // The slave side can be opened only after the grant and the unlock.
        unlockpt(master);
        // ptsname returns a buffer that the next call may overwrite. Copying it into a string at
        // once lets two Pty objects exist side by side.
        slave = ptsname(master);
    }
    // Closing the master hangs up the slave, so a Pty has to outlive the form that uses it. The
    // tests declare it before the form for that reason.
    ~Pty() { close(master); }
    int master;
    std::string slave;
};

TEST_F(GenSetFormTest, PortListShowsTheMappedPortsThatOpen) {
    Pty a, b;
    // Only 3 and 7 lead to a device, so the list has two entries. ComPort 7 is the second of them,
    // which tells choosing the stored port from choosing the first.
    MapPorts({{3, a.slave}, {7, b.slave}});
    ComPort = 7;
    {
        GenSetForm form;
        EXPECT_EQ(Items(form.ComCmbBox), (std::vector<std::string>{"3: " + a.slave, "7: " + b.slave}))
            << "missing devices are skipped; each number shows the device it opens";
        EXPECT_EQ(form.ChosenPort(), 7);
        // The scan finds out which ports work through the shared MSComm1, so it has to leave it
        // closed and on its former number while the dialog is open.
        EXPECT_FALSE(Comm::MSComm1().PortOpen());
        EXPECT_EQ(Comm::MSComm1().CommPort(), 1) << "the scan puts the port number back";
    }
    EXPECT_EQ(Comm::MSComm1().CommPort(), 7) << "the unload sets the port to ComPort";
}

// In the debug mode, opening Communications leaves debug.log as it was: a
// port number of the scan that opens no device is the scan's answer, not a
// step given up.
TEST_F(GenSetFormTest, ThePortScanTracesNothing) {
    Pty a;
    MapPorts({{3, a.slave}});
    // Flags in these globals are -1 for on and 0 for off. The mode has to be on before the form is
    // built, as the port list is filled during construction.
    DebugMode = -1;
    {
        GenSetForm form;
        EXPECT_EQ(Items(form.ComCmbBox), (std::vector<std::string>{"3: " + a.slave}));
    }
    // Switched off only after the form is gone, so the unload is covered by the check as well as
    // the scan.
    DebugMode = 0;
    EXPECT_FALSE(folder.Exists("debug.log")) << folder.ReadFile("debug.log");
}

TEST_F(GenSetFormTest, NoFreePortOffersOneToFourAndChoosesTheFirst) {
    // Nothing is mapped here, so the stored port 7 opens no device and is not in the fallback list
    // either. The choice then falls on the first entry, port 1.
    ComPort = 7;
    GenSetForm form;
    std::vector<int> numbers;
    // Only the number of each entry is compared, so the test does not depend on the text that
    // follows it.
    for (const std::string& item : Items(form.ComCmbBox)) numbers.push_back(Platform::PortOfEntryText(item));
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(form.ChosenPort(), 1);
}

// The state of the controls after each interface choice, made by clicking the
// visible options of a dialog opened in local RS-485 mode.
TEST_F(GenSetFormTest, EachInterfaceChoiceGivesItsControlStates) {
    struct Case {
        const char* name;
        // A function rather than a pointer, because each case builds a form of its own and the
        // button does not exist until then.
        std::function<QRadioButton*(GenSetForm&)> option;
        // Index into OptionNetInterface. The visible remote options each select a hidden button:
        // optRemoteRS485 selects 2 and optRemoteGSMSupervisor selects 4.
        int hidden;  // the hidden interface option selected (-1 none)
        bool callDuration, advanced, password, listed19200;
    };
    // Two independent splits show in the table. The remote choices enable call duration and
    // advanced settings, while the cellular ones enable the password button and take 19200 off the
    // baud list. Remote cellular is in both groups.
    const Case cases[] = {
        {"local RS-232", [](GenSetForm& f) { return f.OptionNetInterface[0]; }, -1, false, false, false, true},
        {"local RS-485", [](GenSetForm& f) { return f.OptionNetInterface[1]; }, -1, false, false, false, true},
        {"local cellular", [](GenSetForm& f) { return f.OptionNetInterface[3]; }, -1, false, false, true, false},
        {"remote RS-485", [](GenSetForm& f) { return f.optRemoteRS485; }, 2, true, true, false, true},
        {"remote cellular", [](GenSetForm& f) { return f.optRemoteGSMSupervisor; }, 4, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Start from the opposite side so that every choice changes something.
        CommMode = c.hidden < 0 ? 2 : 3;
        // For example, local RS-232 has hidden -1 and so starts from mode 2, a remote one, while
        // remote RS-485 starts from mode 3, local cellular.
        GenSetForm form;
        c.option(form)->click();
        EXPECT_TRUE(c.option(form)->isChecked());
        EXPECT_EQ(form.OptionNetInterface[2]->isChecked(), c.hidden == 2);
        EXPECT_EQ(form.OptionNetInterface[4]->isChecked(), c.hidden == 4);
        EXPECT_EQ(form.CallDurationCmd->isEnabled(), c.callDuration);
        EXPECT_EQ(form.AdvancedSettingsCmd->isEnabled(), c.advanced);
        EXPECT_EQ(form.InterfacePwdCmd->isEnabled(), c.password);
        EXPECT_EQ(Count19200(form.BaudCmbBox), c.listed19200 ? 1 : 0);
        // The port and baud lists stay usable for all five choices. The port list is disabled only
        // in GPRS mode with dialling off.
        EXPECT_TRUE(form.ComCmbBox->isEnabled());
        EXPECT_TRUE(form.BaudCmbBox->isEnabled());
        // The visible remote options and the numbered buttons have to exclude each other: a local
        // choice clears both remote options, and a remote choice clears the buttons 0, 1 and 3.
        if (c.hidden < 0) {
            EXPECT_FALSE(form.optRemoteRS485->isChecked());
            EXPECT_FALSE(form.optRemoteGSMSupervisor->isChecked());
            EXPECT_FALSE(form.chkStartGPRS->isEnabled());
        } else {
            for (int i : {0, 1, 3}) EXPECT_FALSE(form.OptionNetInterface[i]->isChecked());
        }
    }
}

TEST_F(GenSetFormTest, InternetGprsControlStatesFollowTheStartCheckBox) {
    for (const char* call : {"1", "0"}) {
        SCOPED_TRACE(call);
        // Mode 5 is CommModes::Gprs. It is set directly because the five visible choices do not
        // lead to it.
        CommMode = 5;
        CelvoxLink = -1;
        GenSetForm::Links().GprsCall = call;
        // The loader is replaced by one that does nothing. Otherwise building the form would read
        // GPRSCall from the ini file and overwrite the value set above.
        GenSetForm::Links().LoadGprsCallSetting = [] {};
        GenSetForm form;
        const bool on = std::string(call) == "1";
        EXPECT_TRUE(form.optInternetGPRS->isChecked());
        EXPECT_TRUE(form.OptionNetInterface[4]->isChecked());
        EXPECT_EQ(form.chkStartGPRS->isChecked(), on);
        // Stays disabled even with dialling on, unlike remote cellular, which also uses hidden
        // button 4.
        EXPECT_FALSE(form.CallDurationCmd->isEnabled());
        // Advanced settings and the port list follow the check box, whereas the password button
        // and the baud list do not depend on it.
        EXPECT_EQ(form.AdvancedSettingsCmd->isEnabled(), on);
        EXPECT_TRUE(form.InterfacePwdCmd->isEnabled());
        EXPECT_EQ(form.ComCmbBox->isEnabled(), on);
        EXPECT_TRUE(form.BaudCmbBox->isEnabled());
        EXPECT_EQ(Count19200(form.BaudCmbBox), 0);
        EXPECT_FALSE(form.optInternetGPRS->isVisible());
    }
}

TEST_F(GenSetFormTest, OkSetsTheModeOfTheChosenInterface) {
    struct Case {
        const char* name;
        std::function<void(GenSetForm&)> choose;
        int16_t mode, celvox;
        // How often OK has to call ResetCallTiming: once for a remote choice, not at all for a
        // local one.
        int callTimingResets;
    };
    // Both remote choices store mode 2, so CelvoxLink alone tells them apart: 0 for RS-485 and -1
    // for cellular.
    const Case cases[] = {
        {"local RS-232", [](GenSetForm& f) { f.OptionNetInterface[0]->click(); }, 1, 0, 0},
        {"local RS-485", [](GenSetForm& f) { f.OptionNetInterface[1]->click(); }, 0, 0, 0},
        {"local cellular", [](GenSetForm& f) { f.OptionNetInterface[3]->click(); }, 3, 0, 0},
        {"remote RS-485", [](GenSetForm& f) { f.optRemoteRS485->click(); }, 2, 0, 1},
        {"remote cellular", [](GenSetForm& f) { f.optRemoteGSMSupervisor->click(); }, 2, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommMode = 0;
        CelvoxLink = 0;
        // Declared inside the loop, so each case counts from zero.
        int resets = 0;
        GenSetForm::Links().ResetCallTiming = [&] { ++resets; };
        {
            GenSetForm form;
            c.choose(form);
            form.CmdGenSetting[0]->click();
            EXPECT_EQ(form.result(), QDialog::Accepted);
        }
        EXPECT_EQ(CommMode, c.mode);
        EXPECT_EQ(CelvoxLink, c.celvox);
        EXPECT_EQ(resets, c.callTimingResets);
        // Checked after the block, when the unload has closed the link and marked the port as not
        // open.
        EXPECT_EQ(PortNotOpen, -1);
    }
}

TEST_F(GenSetFormTest, OkInGprsModeKeepsTheModeAndWritesTheDialSetting) {
    CommMode = 5;
    CelvoxLink = -1;
    GenSetForm::Links().GprsCall = "1";
    GenSetForm::Links().LoadGprsCallSetting = [] {};
    {
        // The form opens with dialling on and OK is pressed without touching an option, so the
        // mode has to survive and the key has to be written from the check box.
        GenSetForm form;
        form.CmdGenSetting[0]->click();
    }
    EXPECT_EQ(CommMode, CommModes::Gprs);
    EXPECT_EQ(CelvoxLink, -1);
    EXPECT_EQ(Global::ReadIniString(folder.File("kv41700.ini"), "Internet", "GPRSCall"), "1");
    EXPECT_EQ(GenSetForm::Links().GprsCall, "1");

    // Any other choice leaves the key and GprsCall alone.
    folder.WriteFile("kv41700.ini", "[Internet]\nGPRSCall=0\n");
    // The file was rewritten directly, so cached profile contents are dropped before anything
    // reads the key again.
    Platform::ForgetCachedProfiles();
    // A marker that is neither "0" nor "1", so any write to GprsCall would show. The loader is
    // still the empty one from above, so the form does not replace it.
    GenSetForm::Links().GprsCall = "x";
    {
        // CommMode is still 5 here, so this dialog opens in GPRS mode and leaves it by choosing
        // local RS-485.
        GenSetForm form;
        form.OptionNetInterface[1]->click();
        form.CmdGenSetting[0]->click();
    }
    EXPECT_EQ(CommMode, CommModes::RS485);
    EXPECT_EQ(Global::ReadIniString(folder.File("kv41700.ini"), "Internet", "GPRSCall"), "0");
    EXPECT_EQ(GenSetForm::Links().GprsCall, "x");
}

TEST_F(GenSetFormTest, LoadReadsTheDialSettingFromTheProductIni) {
    folder.WriteFile("kv41700.ini", "[Internet]\nGPRSCall=1\n");
    Platform::ForgetCachedProfiles();
    CommMode = 5;
    CelvoxLink = -1;
    int16_t gprsMode = 0;
    // The dial loader is not replaced in this test, so the "1" from the file has to reach
    // GprsCall, the check box and this hook, where it arrives as -1.
    GenSetForm::Links().SetGprsModeFlag = [&](int16_t v) { gprsMode = v; };
    GenSetForm form;
    EXPECT_EQ(GenSetForm::Links().GprsCall, "1");
    EXPECT_TRUE(form.chkStartGPRS->isChecked());
    EXPECT_EQ(gprsMode, -1);
}

TEST_F(GenSetFormTest, CancelAndCloseBoxLeaveTheModeAndRestoreThePort) {
    Pty a, b;
    MapPorts({{2, a.slave}, {5, b.slave}});
    CommMode = 2;
    CelvoxLink = -1;
    ComPort = 2;
    BaudRate = 2400;
    {
        GenSetForm form;
        // Mode 2 with CelvoxLink -1 stands for remote cellular, the same pair that OK stores for
        // it.
        EXPECT_TRUE(form.optRemoteGSMSupervisor->isChecked());
        // The modem detection (behind Advanced settings) chooses port 5.
        GenSetForm::Links().ShowAdvanSet = [&](QWidget*) {
            ComPort = 5;
            form.SetComPortText("5");
        };
        // The form saves ComPort before it calls the hook. Saved afterwards, SavedComPort would be
        // 5, and Cancel could not bring back port 2.
        form.AdvancedSettingsCmd->click();
        EXPECT_EQ(SavedComPort, 2);
        form.optRemoteRS485->click();
        // Button 1 of CmdGenSetting is Cancel and button 0 is OK.
        form.CmdGenSetting[1]->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    EXPECT_EQ(ComPort, 2) << "the port chosen at the last click on Advanced settings";
    EXPECT_EQ(CommMode, CommModes::RemoteModem);
    EXPECT_EQ(CelvoxLink, -1);
    EXPECT_EQ(BaudRate, 2400);

    {
        GenSetForm form;
        form.show();
        form.OptionNetInterface[0]->click();
        form.close();
    }
    EXPECT_EQ(CommMode, CommModes::RemoteModem) << "the close box saves nothing";
    EXPECT_EQ(CelvoxLink, -1);
}

TEST_F(GenSetFormTest, The19200EntryFollowsTheChoices) {
    BaudRate = 19200;
    CommMode = 2;
    CelvoxLink = -1;
    GenSetForm form;
    // The stored 19200 is not available in this mode, so the form falls back to 9600 as soon as it
    // opens.
    EXPECT_EQ(Count19200(form.BaudCmbBox), 0);
    EXPECT_EQ(form.BaudCmbBox->currentText(), " 9600") << "19200 is not offered for the cellular unit";

    form.OptionNetInterface[3]->click();
    EXPECT_EQ(Count19200(form.BaudCmbBox), 0);
    form.OptionNetInterface[1]->click();
    EXPECT_EQ(Count19200(form.BaudCmbBox), 1);
    EXPECT_EQ(Items(form.BaudCmbBox).back(), " 19200") << "appended after 256000";
    // Clicking a checked radio button still emits clicked, so the handler runs again with 19200
    // already listed.
    form.OptionNetInterface[1]->click();
    EXPECT_EQ(Count19200(form.BaudCmbBox), 1) << "never listed twice";
    // 19200 is made the current entry first, so that removing it has to move the selection as well
    // as shorten the list.
    form.BaudCmbBox->setCurrentIndex(form.BaudCmbBox->findText(" 19200"));
    form.OptionNetInterface[3]->click();
    EXPECT_EQ(Count19200(form.BaudCmbBox), 0);
    EXPECT_EQ(form.BaudCmbBox->currentText(), " 9600");
}

TEST_F(GenSetFormTest, LogNamingAndTemperatureUnit) {
    TempUnit = 2;
    AskFileName = -1;
    {
        GenSetForm form;
        EXPECT_TRUE(form.TempUnitOption[1]->isChecked()) << "any unit but 1 opens as Celsius";
        EXPECT_TRUE(form.LogFileNameOption[1]->isChecked());
        // Button 0 stores AskFileName as 0 and button 1 stores -1.
        form.LogFileNameOption[0]->click();
        form.CmdGenSetting[0]->click();
    }
    // The 2 is not written back unchanged: OK stores the unit of the checked option, which is 0
    // for Celsius.
    EXPECT_EQ(TempUnit, 0);
    EXPECT_EQ(TempUnitText, "°C");
    EXPECT_EQ(AskFileName, 0);
    {
        GenSetForm form;
        // Option numbers are one above the stored unit: option 1 stores 0 and option 2 stores 1.
        form.TempUnitOption[2]->click();
        form.LogFileNameOption[1]->click();
        form.CmdGenSetting[0]->click();
    }
    EXPECT_EQ(TempUnit, 1);
    EXPECT_EQ(TempUnitText, "°F");
    EXPECT_EQ(AskFileName, -1);
}

TEST_F(GenSetFormTest, UnloadClosesTheLinkWhicheverWayTheDialogCloses) {
    Pty a;
    // Gives the link opened below a device behind it.
    MapPorts({{1, a.slave}});
    // Counted across all three passes. After pass n each counter must be n + 1, which also proves
    // that the unload runs once per dialog although the form is first closed and then destroyed.
    int tcpClosed = 0, flagsCleared = 0, arranged = 0;
    GenSetForm::Links().CloseTcpLink = [&] { ++tcpClosed; };
    GenSetForm::Links().ClearCelvoxLinkFlags = [&] { ++flagsCleared; };
    GenSetForm::Links().ArrangeNetworkWindow = [&] { ++arranged; };
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        {
            GenSetForm form;
            form.show();
            // Opened only after the form is built, because the scan during construction leaves the
            // port closed. Setting PortNotOpen to 0 makes the later -1 a real change.
            Comm::MSComm1().SetPortOpen(true);
            PortNotOpen = 0;
            if (way == 0) form.CmdGenSetting[0]->click();
            if (way == 1) form.CmdGenSetting[1]->click();
            if (way == 2) form.close();
            // Checked while the form still exists: closing the dialog is enough, and the link does
            // not stay open until the destructor runs.
            EXPECT_FALSE(Comm::MSComm1().PortOpen());
            EXPECT_EQ(PortNotOpen, -1);
        }
        EXPECT_EQ(tcpClosed, way + 1);
        EXPECT_EQ(flagsCleared, way + 1);
        EXPECT_EQ(arranged, way + 1);
    }
}

TEST_F(GenSetFormTest, ModemButtonsWithoutTheirDialogsSaySo) {
    // Remote cellular is the choice that enables all three of these buttons. A click on a disabled
    // button would do nothing and show no message.
    CommMode = 2;
    CelvoxLink = -1;
    GenSetForm form;
    for (QPushButton* b : {form.AdvancedSettingsCmd, form.CallDurationCmd, form.InterfacePwdCmd}) {
        boxes.shown.clear();
        ASSERT_TRUE(b->isEnabled());
        b->click();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].prompt, T(GenSetForm::TextDialogNotAvailable));
    }
    int opened = 0;
    // Set after the form was built and still used, so the form looks the function up at each
    // click. With a function present, the dialog opens with the form as owner and no message
    // appears.
    GenSetForm::Links().ShowCelvoxPassword = [&](QWidget* owner) {
        EXPECT_EQ(owner, &form);
        ++opened;
    };
    boxes.shown.clear();
    form.InterfacePwdCmd->click();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(boxes.shown.empty());
}

// A USB adapter present that no port number reaches is offered under a free
// number with its /dev/serial/by-id name; OK with it chosen writes [Ports], so
// that the number opens the adapter (a pseudo-terminal here) from now on.
TEST_F(GenSetFormTest, AnAdapterPresentIsOfferedAndChoosingItWritesThePortsMapping) {
    Pty mapped, adapter;
    MapPorts({{3, mapped.slave}});
    ASSERT_EQ(::symlink(adapter.slave.c_str(), (devices + "/ttyUSB0").c_str()), 0);
    const std::string byId = devices + "/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    // The link target is relative to its own folder: two levels up from serial/by-id is dev. The
    // by-id name therefore leads to ttyUSB0 and from there to the pseudo-terminal.
    ASSERT_EQ(::symlink("../../ttyUSB0", byId.c_str()), 0);
    ComPort = 3;
    {
        GenSetForm form;
        form.show();
        const std::string offered = "17: " + devices + "/ttyUSB0 (usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0)";
        ASSERT_EQ(Items(form.ComCmbBox), (std::vector<std::string>{"3: " + mapped.slave, offered}));
        EXPECT_EQ(form.ChosenPort(), 3) << "the stored port is chosen";
        // Entry 1 is the offered adapter. Moving the selection to it is a plain choice, and OK
        // below turns it into ComPort 17 and a mapping.
        form.ComCmbBox->setCurrentIndex(1);
        SaveScreenshot(form, "GenSetForm-ports");
        form.ComCmbBox->showPopup();
        SaveScreenshot(*form.ComCmbBox->view()->window(), "GenSetForm-port-list");
        form.ComCmbBox->hidePopup();
        form.CmdGenSetting[0]->click();
    }
    EXPECT_EQ(ComPort, 17);
    EXPECT_EQ(Platform::SerialPort::DevicePath(17), byId) << "the by-id name stays with the adapter";
    EXPECT_EQ(Platform::SerialPort::DevicePath(3), mapped.slave);
    Comm::MSComm1().SetCommPort(17);
    Comm::MSComm1().SetPortOpen(true);
    // Six bytes: five characters and the carriage return. The buffer holds 16, so extra bytes
    // would show as a larger count than the 6 expected.
    Comm::MSComm1().Output("01MDR\r");
    char buf[16] = {};
    pollfd arrived{adapter.master, POLLIN, 0};
    ::poll(&arrived, 1, 1000);  // the bytes cross the pseudo-terminal
    EXPECT_EQ(::read(adapter.master, buf, sizeof buf), 6) << "port 17 reaches the adapter";
    // The next form scans through the same MSComm1, so the link is closed before it is built.
    Comm::MSComm1().SetPortOpen(false);

    // Opened again, the dialog lists the adapter under its number.
    GenSetForm again;
    EXPECT_EQ(Items(again.ComCmbBox).back(),
              "17: " + devices + "/ttyUSB0 (usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0)");
    EXPECT_EQ(again.ChosenPort(), 17);
}

TEST_F(GenSetFormTest, Screenshot) {
    CommMode = 2;
    GenSetForm form;
    form.show();
    SaveScreenshot(form, "GenSetForm");
    // Compared with the message table, so the wording of the title can change there without
    // touching this test.
    EXPECT_EQ(form.windowTitle().toStdString(), T(47));
}

}  // namespace
