/*
 * Builds a simulated site around the real program. The constructor puts instruments on the bus,
 * provisions a program folder through the command line, sets up the far end for the chosen way and
 * only then opens the windows. Restart swaps the main window while the folder and the simulators
 * stay. OnRealTimers hands the polling of the far end to a Qt timer for as long as it lives.
 */
#include "FreshLinkSite.h"

#include <QAction>
#include <QApplication>

#include "FreshSite.h"
#include "app/AppWiring.h"
#include "app/CommandLine.h"
#include "app/GuardedTimer.h"
#include "app/MDIDevFrame.h"
#include "app/NetForm.h"
#include "app/ProgramPassword.h"
#include "engine/CommLink.h"
#include "engine/EngineState.h"
#include "links/ModemSettings.h"
#include "logs/DeviceLogFiles.h"
#include "logs/ReportTables.h"
#include "platform/Ini.h"
#include "platform/SerialPort.h"
#include "platform/Shell.h"
#include "platform/TcpClient.h"
#include "registry/NetConfig.h"

namespace LinksTest {

namespace {

// The provisioning file of the site: its addresses, the unit's password, over
// GPRS (the unit's address) or through the modem (its number; device 1,
// password 1234, the master device whose password a remote network asks).
std::string SiteFile(const FreshLinkSiteOptions& o) {
    std::vector<int> addresses;
    for (int a = 1; a <= o.devices; ++a) addresses.push_back(a);
    std::string file = TestSupport::ProvisioningFile(addresses, 9600);
    const auto replace = [&file](const std::string& from, const std::string& to) {
        // Only the first match is replaced. A text missing from the template makes find return
        // npos and replace throw std::out_of_range, so a changed template stops the fixture at
        // once.
        file.replace(file.find(from), from.size(), to);
    };
    // Matched as one run of text, so these three keys must stay adjacent and in this order in the
    // template.
    replace("PasswordOn=0\nPassword=\nGPRS=0",
            std::string("PasswordOn=1\nPassword=secret\nGPRS=") + (o.way == Way::Gprs ? "1" : "0"));
    replace("Phone=\n", "Phone=0123456\n");
    if (o.masterDevice) replace("MasterDevice=\n", "MasterDevice=1\n");
    replace("Address=\n", "Address=" + o.gprsHost + "\n");
    replace("Device1=1,0", "Device1=1,1234");
    return file;
}

}  // namespace

FreshLinkSite::FreshLinkSite(const FreshLinkSiteOptions& o) : way(o.way) {
    // Address a lands at index a - 1, which is why Instrument(slot) subtracts one.
    for (int a = 1; a <= o.devices; ++a) instruments.push_back(&Bus().Add(kvsim::MakeInstrument(o.family, a)));
    Global::SetLogTemplateName();
    AppWiring::ConnectSubsystems();
    line.folder.WriteFile("site.ini", SiteFile(o));
    CommandLine::ProcessCommandLine({"-C", line.folder.File("site.ini")});
    // SiteFile writes GPRS=0 for this way as it does for the modem, so the link globals have to be
    // set by hand after provisioning.
    if (way == Way::Rs485) {
        // The instruments on the local line, as the operator then sets in the
        // network settings: the simulator's pseudo-terminal is port 3.
        Comm::MSComm1().SetModemLines(nullptr);
        Comm::MSComm1().SetPortOpen(false);
        Platform::WriteProfileString(line.folder.File("kv41700.ini"), "Ports", "3", sim.OpenPty());
        // Must follow the write, so that the next read of the ini file finds the new port 3 entry.
        Platform::ForgetCachedProfiles();
        PortNotOpen = -1;
        CommMode = CommModes::RS485;
        CelvoxLink = 0;
    } else if (way == Way::Gprs) {
        line.UseGprsUnit();
        line.UsePassword("secret");
    } else if (o.plainNetwork) {
        line.UseRemoteNetworkBehindModem("1234");
    } else {
        line.UseUnitBehindModem();
        line.UsePassword("secret");
    }
    if (way != Way::Rs485 && !o.modemSetUp) {
        // As the program reads them at its start from the fresh program folder.
        ModemSettings = ModemSettingsRecord{};
        // The record is cleared first, so values held until now don't survive; FreshModemSiteTest
        // relies on empty strings and DisconnectType 0 here.
        Special::LoadModemSettings();
    }
    Global::PutItemStringsIntoMDB();
    program = std::make_unique<ModemTest::ProgramWindows>(line);
    // A borrowed pointer: program owns the window, so Restart has to renew it.
    frame = program->frame.get();
}

FreshLinkSite::~FreshLinkSite() { program.reset(); }

bool FreshLinkSite::Restart() {
    // Queued before the trigger, since the exit may ask its question while trigger() is still
    // running.
    line.boxes.Answer(Platform::IdYes);
    if (QAction* exit = frame->MenuItem("smnuExit")) exit->trigger();
    if (!frame->Closed()) return false;
    // The old window is destroyed before the new one is built, and frame is cleared so that it
    // doesn't dangle meanwhile.
    program->frame.reset();
    frame = nullptr;
    QApplication::processEvents();
    const std::string database = line.folder.File("Network.mdb");
    if (!ProgramPassword::Load(database)) ProgramPassword::Store(database, "secret", true);
    program->frame = std::make_unique<MDIDevFrame>();
    frame = program->frame.get();
    if (!frame->MDIForm_Load()) return false;
    frame->resize(1200, 800);
    frame->show();
    program->net = NetForm::Instance();
    return program->net != nullptr;
}

int FreshLinkSite::WindowsOpen() const {
    int open = 0;
    // Devices counts from 1. A flag of any nonzero value adds one: flags -1 and 0 give 1, not -1.
    for (int d = 1; d <= static_cast<int>(instruments.size()); ++d) open += Devices[d].DeviceWindowOpen != 0 ? 1 : 0;
    return open;
}

FreshLinkSite::OnRealTimers::OnRealTimers(FreshLinkSite& site, int scale)
    : site_(site), wall_(site.line.clock, scale) {
    site_.line.frame = nullptr;
    Platform::SetShellService(nullptr);
    QObject::connect(&farEnd_, &QTimer::timeout, [this] {
        // Runs ahead of the polls, so a fault it sets already applies to this pass.
        if (site_.onFarEnd) site_.onFarEnd();
        if (site_.way == Way::Rs485) {
            site_.sim.Poll();
            return;
        }
        // The unit behind the modem answers through the modem's rounds only.
        site_.line.modem.Poll();
        if (site_.way == Way::Gprs) site_.line.unit.Poll();
        Comm::WS().Poll();
    });
    // A plain QTimer, so this is 1 ms of wall time whatever the scale; at scale 10 about 10 ms of
    // program time pass between polls.
    farEnd_.start(1);
    for (GuardedTimer* t : {site_.frame->SerialManagerTimer, site_.frame->MeasQueryTimer, site_.frame->tmrMeasQuery})
        t->SetEnabled(true);
}

FreshLinkSite::OnRealTimers::~OnRealTimers() {
    // Stopped first, as its callback uses the site; wall_ is destroyed only after this body, so
    // the program's timers are disabled with the wall clock still in place.
    farEnd_.stop();
    for (GuardedTimer* t : {site_.frame->SerialManagerTimer, site_.frame->MeasQueryTimer, site_.frame->tmrMeasQuery})
        t->SetEnabled(false);
    Platform::SetShellService(&site_.line);
}

}  // namespace LinksTest
