// README's First steps, followed as they are written on a fresh program folder:
// the program started as its main() starts it, each step done through the
// windows' own commands and buttons, with two basic pH controllers of the
// simulator on a pseudo-terminal; each step's outcome checked as the operator
// sees it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <functional>
#include <memory>
#include <string>

#include "ConnectRun.h"
#include "EngineReset.h"
#include "ModalScript.h"
#include "SimWire.h"
#include "TestSupport.h"
#include "WindowChecks.h"
#include "app/AppState.h"
#include "app/AppWiring.h"
#include "app/GenSetForm.h"
#include "app/MDIDevFrame.h"
#include "app/NetForm.h"
#include "app/NetworkSettingForm.h"
#include "app/PassTest.h"
#include "app/Password.h"
#include "app/ProgramPassword.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "families/ph/DevPH.h"
#include "families/ph/OptionPHForm.h"
#include "families/ph/SetPHForm.h"
#include "graphs/Frmgraph.h"
#include "graphs/GraphModel.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogLinks.h"
#include "platform/CommonDialog.h"
#include "platform/Ini.h"
#include "platform/ReportControl.h"
#include "platform/ReportPreview.h"
#include "platform/SerialPortList.h"
#include "platform/Workbook.h"
#include "registry/DeviceRecord.h"
#include "registry/LocationTable.h"
#include "registry/LocationsSettingForm.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"
#include "registry/OutlineTree.h"
#include "registry/WindowRegistry.h"
#include "services/LanguageTexts.h"
#include "sim/PHInstrument.h"

namespace {

using TestSupport::WhenShown;

void ResetProgram() {
    TestSupport::ResetEngineState();
    Locations = {};
    TreeNodes = {};
    WindowEntries = {};
    AppState::ConnectingAll = 0;
    AppState::AskLogFileName = 0;
    AppClosing = 0;
}

// The program as main() starts it, over the wire's program folder; closed as
// the program closes.
class Program {
public:
    Program() : savedLanguageFile_(LanguageFile), savedLanguageSection_(LanguageSection) {
        AppWiring::ConnectSubsystems();
    }
    ~Program() {
        Close();
        NetForm::GraphOpener = nullptr;
        LogLinks::Current().AskLogFileName = nullptr;
        LogLinks::Current().ConnectingAll = nullptr;
        LanguageFile = savedLanguageFile_;
        LanguageSection = savedLanguageSection_;
        Global::LoadLanguageTexts();
    }
    bool Start() {
        frame = std::make_unique<MDIDevFrame>();
        if (!frame->MDIForm_Load({})) return false;
        frame->show();
        QApplication::processEvents();
        return true;
    }
    void Close() {
        if (!frame) return;
        TestSupport::CloseDeviceWindows();
        AppClosing = -1;
        QApplication::processEvents();
        frame.reset();
        AppClosing = 0;
    }
    // A menu item of the main window, as the operator picks it; false when
    // the item is missing or disabled.
    bool Menu(const char* item) {
        QAction* a = frame->MenuItem(item);
        if (!a || !a->isEnabled()) return false;
        a->trigger();
        // A connect the command started: awaited on the line's ticks.
        return TestSupport::AwaitConnect();
    }
    NetForm& Net() { return *NetForm::Instance(); }
    // Clicks the network window's row of the kind (the location's row: device 0).
    bool ClickRow(TreeNodeKind kind, int device) {
        OutlineTree& tree = *Net().OutlineDevicesTree;
        for (int r = 0; r < tree.ListCount(); ++r) {
            if (Global::NetTreeQuery(KindOfRow, r) != static_cast<int16_t>(kind)) continue;
            if (kind != TreeNodeKind::Location && Global::NetTreeQuery(DeviceOfRow, r) != device) continue;
            tree.SetListIndex(r);
            Net().OutlineDevicesTree_Click(r);
            return true;
        }
        return false;
    }

    std::unique_ptr<MDIDevFrame> frame;

private:
    const std::string savedLanguageFile_, savedLanguageSection_;
};

std::string Text(const QLineEdit* e) { return e->text().toStdString(); }

int IndexOf(QComboBox* box, const std::string& text) {
    return box->findText(QString::fromStdString(text));
}

TEST(FirstSteps, TheReadmeWalkedOnAFreshProgramFolder) {
    TestSupport::SimWire wire(ResetProgram, false);
    TestSupport::ScriptedCommonDialogs dialogs;
    // Two instruments at bus addresses 1 and 2, their relay-1 setpoint 7.25.
    std::vector<kvsim::PHInstrument*> instruments;
    for (int address : {1, 2}) {
        auto* inst = dynamic_cast<kvsim::PHInstrument*>(&wire.sim.bus().Add(kvsim::MakeInstrument("ph", address)));
        ASSERT_NE(inst, nullptr);
        inst->values["12"] = 725;
        inst->pH = 7.00;
        instruments.push_back(inst);
    }
    // The pseudo-terminal is the device the list does not offer: written into
    // [Ports] by hand as number 3 (the wire did). No other device of this
    // machine is offered: the other numbers name no device, the adapters'
    // folder is empty.
    // The program folder as the build lays it out: its kv41700.ini names the
    // English texts.
    Platform::WriteProfileString(wire.folder.File("kv41700.ini"), "General", "Dictionary", "1");
    for (int n = 1; n <= 16; ++n)
        if (n != 3) Platform::WriteProfileString(wire.folder.File("kv41700.ini"), "Ports", std::to_string(n), wire.folder.File("none"));
    Platform::ForgetCachedProfiles();
    QDir().mkpath(QString::fromStdString(wire.folder.File("dev")));
    Platform::SetSerialDeviceFolder(wire.folder.File("dev"));
    std::string pty;
    Platform::ReadProfileString(wire.folder.File("kv41700.ini"), "Ports", "3", "", pty, 1024);
    ComPort = 1;
    Program program;

    // 1. The program password: chosen at the first start, asked at the next,
    // where "Do not ask again on this computer" is ticked; not asked after that.
    {
        bool chosen = false;
        WhenShown<Password>([](Password& d) {
            d.txtNew->setText("Kv-41700!");
            d.txtConfirm->setText("Kv-41700!");
            d.cmdOK->click();
        }, &chosen);
        ASSERT_TRUE(program.Start());
        EXPECT_TRUE(chosen) << "no password asked for at the first start";
        EXPECT_TRUE(ProgramPassword::Verify(wire.folder.File("Network.mdb"), "Kv-41700!"));
        program.Close();

        bool asked = false;
        std::string remember;
        WhenShown<PassTest>([&remember](PassTest& d) {
            remember = d.chkRemember->text().toStdString();
            d.txtPassword->setText("Kv-41700!");
            d.chkRemember->setChecked(true);
            d.cmdOK->click();
        }, &asked);
        ASSERT_TRUE(program.Start());
        EXPECT_TRUE(asked) << "the password not asked for at the second start";
        EXPECT_EQ(remember, "Do not ask for the password again on this computer");
        program.Close();

        bool askedAgain = false;
        WhenShown<PassTest>([](PassTest& d) { d.cmdCancel->click(); }, &askedAgain);
        ASSERT_TRUE(program.Start());
        QApplication::processEvents();
        EXPECT_FALSE(askedAgain) << "asked again after Do not ask again";
    }
    ASSERT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;

    // 2. Configuration > Communications: "Local RS-485 network", the port
    // written into [Ports] by hand, 9600 baud, OK.
    {
        bool shown = false;
        std::vector<std::string> ports;
        WhenShown<GenSetForm>([&](GenSetForm& f) {
            EXPECT_EQ(f.OptionNetInterface[1]->text().toStdString(), "Local RS-485 network");
            f.OptionNetInterface[1]->click();
            for (int i = 0; i < f.ComCmbBox->count(); ++i) ports.push_back(f.ComCmbBox->itemText(i).toStdString());
            const int port = IndexOf(f.ComCmbBox, "3: " + pty);
            EXPECT_GE(port, 0);
            f.ComCmbBox->setCurrentIndex(port);
            const int baud = IndexOf(f.BaudCmbBox, " 9600");
            EXPECT_GE(baud, 0);
            f.BaudCmbBox->setCurrentIndex(baud);
            f.CmdGenSetting[0]->click();
        }, &shown);
        ASSERT_TRUE(program.Menu("smnuCommunications"));
        ASSERT_TRUE(shown);
        EXPECT_EQ(ports, std::vector<std::string>{"3: " + pty}) << "only the device written into [Ports] is offered";
        EXPECT_EQ(ComPort, 3);
        EXPECT_EQ(BaudRate, 9600);
        EXPECT_EQ(CommMode, CommModes::RS485);
    }

    // 3. Network > Edit Location: the site's name and description, Update, Close;
    // the location appears in the network window.
    {
        bool shown = false;
        WhenShown<LocationsSettingForm>([](LocationsSettingForm& f) {
            f.LocNameText->setText("Plant");
            f.LocDescrText->setText("Main building");
            f.CmdUpdate->click();
            f.CmdClose->click();
        }, &shown);
        ASSERT_TRUE(program.Menu("smnuLoadLocCfg"));
        ASSERT_TRUE(shown);
        EXPECT_EQ(Locations[2].Name, "Plant");
        EXPECT_EQ(Locations[2].Description, "Main building");
        ASSERT_TRUE(program.ClickRow(TreeNodeKind::Location, 0)) << "no location in the network window";
    }

    // 4. Network > Network Configuration with the location clicked: for device
    // 1 and 2 the bus address, password 0, Configured and Enabled, Update; Close.
    {
        bool shown = false;
        std::string unusedAddress;
        WhenShown<NetworkSettingForm>([&](NetworkSettingForm& f) {
            EXPECT_EQ(f.LocationCombo->currentText().toStdString(), "Plant");
            unusedAddress = Text(f.AddressText);
            for (int address : {1, 2}) {
                EXPECT_EQ(f.InstrIDLabel->text().toInt(), address) << "Update goes on to the next device";
                f.AddressText->setText(QString::number(address));
                f.PasswordText->setText("0");
                f.ConfigCheck->setChecked(true);
                f.EnabledCheck->setChecked(true);
                f.CmdUpdate->click();
            }
            f.CmdClose->click();
        }, &shown);
        ASSERT_TRUE(program.Menu("smnuLoadNetCfg"));
        ASSERT_TRUE(shown);
        EXPECT_EQ(unusedAddress, "100") << "a slot without a device shows address 100";
        for (int d : {1, 2}) {
            EXPECT_EQ(Devices[d].Address, d);
            EXPECT_EQ(Devices[d].Configured, -1);
            EXPECT_EQ(Devices[d].Enabled, -1);
            EXPECT_EQ(Devices[d].Location, "Plant");
        }
    }
    ASSERT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;

    // 5. Device > Connect All: both devices connected, identified by what they
    // answer, a window each, both polled.
    ASSERT_TRUE(program.ClickRow(TreeNodeKind::Location, 0));
    ASSERT_TRUE(program.Menu("smnuConnectAll"));
    for (int d : {1, 2}) {
        ASSERT_NE(Devices[d].DeviceWindowOpen, 0) << "device " << d;
        EXPECT_EQ(Devices[d].Answering, -1);
        EXPECT_EQ(Devices[d].DeviceType, "ZO642") << "the model the instrument tells";
    }
    EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;
    auto* window = dynamic_cast<DevPH*>(Devices[1].DeviceWindow.get());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(wire.RunUntil([&] { return window->LabelsArray[0]->text() == "7.00"; }, 12)) << "no reading shown";

    // The locations and the network are not edited while a device window is open.
    for (const char* item : {"smnuLoadLocCfg", "smnuLoadNetCfg"}) {
        wire.boxes.shown.clear();
        ASSERT_TRUE(program.Menu(item));
        ASSERT_EQ(wire.boxes.shown.size(), 1u) << item;
        EXPECT_EQ(wire.boxes.shown[0].prompt, "Close the device windows before changing the configuration.");
    }
    wire.boxes.shown.clear();

    // 6. Device > Options of the device selected in the network window: ticking
    // Automatic logging asks for the workbook at once, and Save starts the
    // logging; the sample delay, then OK.
    const std::string book = wire.folder.File("Plant pH 1.xlsx");
    {
        ASSERT_TRUE(program.ClickRow(TreeNodeKind::Device, 1));
        dialogs.saveAnswers.push_back(book);
        bool shown = false, loggingAtSave = false;
        std::string saveTitle;
        WhenShown<OptionPHForm>([&](OptionPHForm& f) {
            TestSupport::Keep(f, "first-steps-options.png");  // painted, as the operator sees it
            f.CheckGetLog->click();
            EXPECT_FALSE(dialogs.requests.empty()) << "no workbook asked for";
            if (!dialogs.requests.empty()) saveTitle = dialogs.requests.back().title;
            loggingAtSave = DeviceLogFiles[1].Logging != 0 && Devices[1].LogRequest != 0;
            f.HScrollLogDelay->setValue(f.HScrollLogDelay->minimum());
            f.CmdProgSet[0]->click();
        }, &shown);
        ASSERT_TRUE(program.Menu("smnuOptions"));
        ASSERT_TRUE(shown);
        EXPECT_EQ(saveTitle, "Save the device log as");
        EXPECT_TRUE(loggingAtSave) << "logging starts at Save";
        EXPECT_EQ(DeviceLogFiles[1].FileName, book);
        EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;
    }
    ASSERT_TRUE(wire.RunUntil([&] { return window->LogGrid().Rows() >= 2 + 2; }, 120)) << "no two samples logged";
    EXPECT_GE(Platform::Workbook::Open(book).Sheet(DeviceLogFiles[1].SheetName).RecordCount(), 2u);

    // 7. While the device logs its window shows the log; View Device Log hides
    // it, and shows it again. Open Graphic draws the logged samples.
    {
        const int withLog = window->Height();
        ASSERT_TRUE(program.ClickRow(TreeNodeKind::Device, 1));
        ASSERT_TRUE(program.Menu("smnuDeviceLog"));
        EXPECT_LT(window->Height(), withLog) << "View Device Log hides the log";
        ASSERT_TRUE(program.Menu("smnuDeviceLog"));
        EXPECT_EQ(window->Height(), withLog) << "and shows it again";

        int points = -1;
        bool drawn = false;
        std::vector<std::pair<std::string, double>> relayBoxes;
        WhenShown<Frmgraph>([&](Frmgraph& g) {
            points = Modulo3::Graph().GraphPointCount;
            for (QCheckBox* box : g.chkAlarmSetp)
                if (!box->isHidden()) relayBoxes.emplace_back(box->text().toStdString(), box->font().pointSizeF());
            TestSupport::Keep(g, "first-steps-graph.png");
            g.Command2->click();
        }, &drawn);
        ASSERT_TRUE(program.Menu("smnuOpenGraphic"));
        ASSERT_TRUE(drawn) << "no graph window";
        EXPECT_GE(points, 2);
        // The reference lines' boxes read as one row: one type size for all.
        ASSERT_GE(relayBoxes.size(), 2u);
        for (const auto& [caption, size] : relayBoxes) EXPECT_EQ(size, relayBoxes[0].second) << caption;
        EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;
    }

    // 8. Device > Instrument Settings: the settings read, a setpoint changed and
    // Set; Print with "Print to File (PDF)" and the report window's Print.
    {
        const std::string pdf = TestSupport::ScreenshotFolder() + "first-steps-settings-report.pdf";
        QFile::remove(QString::fromStdString(pdf));
        bool shown = false, loaded = false, previewed = false;
        WhenShown<SetPHForm>([&](SetPHForm& f) {
            // Read whole: the setpoint shown and Set enabled.
            loaded = wire.RunUntil([&] { return Text(f.TextSetPoint[0]) == "7.25" && f.CmdInstrumentID[0]->isEnabled(); },
                                   40);
            if (!loaded) {
                f.close();
                return;
            }
            f.FieldFocusIn(f.TextSetPoint[0]);
            f.TextSetPoint[0]->setText("6.80");
            f.FieldFocusOut(f.TextSetPoint[0]);
            f.CmdInstrumentID[0]->click();
            wire.RunUntil([&] { return instruments[0]->values["12"] == 680 && SettingsTransferPending == 0; }, 30);
            dialogs.printSetupAnswers.push_back(Platform::PrinterChoice::File(pdf));
            f.CmdInstrumentID[2]->click();
            if (Platform::ReportPreview* preview = f.SettingCrystalReport.Preview()) {
                previewed = true;
                preview->printButton->click();
                preview->close();
            }
            f.CmdInstrumentID[3]->click();
        }, &shown);
        ASSERT_TRUE(program.ClickRow(TreeNodeKind::Device, 1));
        ASSERT_TRUE(program.Menu("smnuSettings"));
        ASSERT_TRUE(shown) << "no settings editor";
        ASSERT_TRUE(loaded) << "the settings were not read";
        EXPECT_EQ(instruments[0]->values["12"], 680) << "Set did not reach the instrument: "
                                                     << ::testing::PrintToString(instruments[0]->requests);
        EXPECT_EQ(instruments[1]->values["12"], 725);
        EXPECT_TRUE(previewed) << "no report window";
        EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;
        const auto printed = TestSupport::PdfText(pdf);
        if (printed) EXPECT_NE(printed->find("6.80"), std::string::npos) << "the new setpoint is not in the PDF";
        else EXPECT_TRUE(QFile::exists(QString::fromStdString(pdf)));
    }
}

}  // namespace
