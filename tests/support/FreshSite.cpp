/*
 * Drives the whole program against simulated instruments on one line. The constructor resets the
 * global state, puts the instruments on the simulator's bus, feeds the program a provisioning file
 * and only then opens the main window and network tree. Commands for one device select its row,
 * then trigger a menu item; a dialog opened that way is worked by a callback armed beforehand.
 * Whether a device is being polled is judged from the requests its simulated instrument recorded,
 * counted from a mark. Much of the state is global, so the destructor closes the windows and puts
 * the language back.
 */
#include "FreshSite.h"

#include "ConnectRun.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>
#include <QApplication>

#include <sstream>
#include <stdexcept>

#include "EngineReset.h"
#include "ModalScript.h"
#include "SimRequests.h"
#include "app/AppState.h"
#include "app/AppWiring.h"
#include "app/CommandLine.h"
#include "app/MenuCommands.h"
#include "app/ProgramPassword.h"
#include "app/WindowArrange.h"
#include "logs/ReportTables.h"
#include "engine/EngineState.h"
#include "families/common/editor/SettingsEditorFrame.h"
#include "families/common/window/OptionsDialogBase.h"
#include "engine/LifeState.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogLinks.h"
#include "registry/LocationTable.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"
#include "registry/OutlineTree.h"
#include "registry/StoredFields.h"
#include "registry/WindowRegistry.h"
#include "services/LanguageTexts.h"

namespace TestSupport {

namespace {

void ResetSite() {
    ResetEngineState();
    Locations = {};
    TreeNodes = {};
    WindowEntries = {};
    AppState::ConnectingAll = 0;
    AppState::AskLogFileName = 0;
    AppClosing = 0;
}

// A request of the device that is neither its identification nor a frame of the
// Modbus trial (which reads the identification registers from 0): a reading, a
// status or a setting, in either protocol.
bool IsPoll(const std::string& request) {
    // In a Modbus frame the address takes characters 1 and 2, so function and register start at 3:
    // ":01030000" begins a trial frame and is no poll, ":01030010" is one. A frame under 9
    // characters is too short to tell and does not count.
    if (request.empty() || request == "MDR") return false;
    if (request[0] != ':') return true;
    return request.size() >= 9 && request.compare(3, 6, "030000") != 0;
}

}  // namespace

std::string ProvisioningFile(const std::vector<int>& addresses, long baud) {
    std::ostringstream f;
    f << "[Connection]\nBaudRate=" << baud << "\nPasswordOn=0\nPassword=\nGPRS=0\nGPRSCall=0\n\n"
      << "[Location]\nName=Plant\nDescription=Main building\nPhone=\nMasterDevice=\nAddress=\n\n[Network]\n";
    // The key number is the slot, the value the bus address: {5, 9} gives Device1=5,0 and
    // Device2=9,0.
    for (size_t i = 0; i < addresses.size(); ++i) f << "Device" << i + 1 << "=" << addresses[i] << ",0\n";
    return f.str();
}

FreshSite::FreshSite(const std::vector<SiteInstrument>& instruments, SimLine line, long baud)
    : wire(ResetSite, false, line),
      line_(line),
      instruments_(instruments),
      savedLanguageFile_(LanguageFile),
      savedLanguageSection_(LanguageSection) {
    for (const SiteInstrument& i : instruments_) {
        simulated_.push_back(&wire.sim.bus().Add(kvsim::MakeInstrument(i.family, i.address)));
    }
    // The simulator runs at the rate the provisioning file gives the program; both take it from
    // the same argument.
    wire.sim.bus().baud = baud;
    std::vector<int> addresses;
    for (const SiteInstrument& i : instruments_) addresses.push_back(i.address);

    // The English texts, as the start-up loads them before the command line,
    // and the log workbooks' template.
    LoadEnglishTexts();
    Global::SetLogTemplateName();
    AppWiring::ConnectSubsystems();
    wire.folder.WriteFile("site.ini", ProvisioningFile(addresses, baud));
    CommandLine::ProcessCommandLine({"-C", wire.folder.File("site.ini")});
    // Must follow the provisioning, which would overwrite the line set here.
    UseSiteLine();
    Global::LoadLocationsFromDB();
    Global::PutItemStringsIntoMDB();

    frame = std::make_unique<MDIDevFrame>();
    frame->show();
    net = ::Menu::LoadNetworkWindow(*frame);
    if (!net) throw std::runtime_error("the network window did not open");
    ::Menu::SelectStartLocation();
}

void FreshSite::UseSiteLine() {
    // The provisioning file describes a remote site; here the instruments hang
    // on the local line, as the operator then sets in the network settings.
    CommMode = line_ == SimLine::LoopbackTcp ? CommModes::Gprs : CommModes::RS485;
    CelvoxLink = 0;
    ComPort = 3;
}

bool FreshSite::Restart() {
    frame.reset();
    QApplication::processEvents();
    // The program password, as chosen at the first start to be remembered:
    // the start asks for none.
    const std::string database = wire.folder.File("Network.mdb");
    if (!ProgramPassword::Load(database)) ProgramPassword::Store(database, "secret", true);
    frame = std::make_unique<MDIDevFrame>();
    if (!frame->MDIForm_Load()) return false;
    // The load has read the stored settings, which describe the remote site, so the line is set
    // again.
    UseSiteLine();
    frame->show();
    net = NetForm::Instance();
    return net != nullptr;
}

FreshSite::~FreshSite() {
    AppClosing = -1;
    // Device windows unload while AppClosing is set and the main window still exists; only then is
    // the frame destroyed.
    for (int d = 1; d <= MaxDevices; ++d)
        if (Devices[d].DeviceWindowOpen != 0 && Devices[d].DeviceWindow) Devices[d].DeviceWindow->Unload();
    AppClosing = 0;
    QApplication::processEvents();
    frame.reset();
    NetForm::GraphOpener = nullptr;
    LogLinks::Current().AskLogFileName = nullptr;
    LogLinks::Current().ConnectingAll = nullptr;
    // LoadEnglishTexts overwrote both names; the texts are loaded again so that they match the
    // restored ones.
    LanguageFile = savedLanguageFile_;
    LanguageSection = savedLanguageSection_;
    Global::LoadLanguageTexts();
}

// Slot 0 becomes a huge index, for which at() throws rather than reading outside the list.
kvsim::Instrument& FreshSite::Instrument(int slot) { return *simulated_.at(static_cast<size_t>(slot - 1)); }

bool FreshSite::Menu(const std::string& item) {
    QAction* action = frame->MenuItem(item);
    if (!action || !action->isEnabled()) return false;
    action->trigger();
    // A connect the command started runs on the line's ticks: awaited, as
    // the operator waits for its windows.
    AwaitConnect();
    return true;
}

bool FreshSite::DisconnectAll() {
    wire.boxes.Answer(Platform::IdYes);
    return Menu("smnuDiscAll");
}

bool FreshSite::SelectDevice(int slot) { return SelectDeviceRow(*net, slot); }

bool FreshSite::WithEditor(int slot, const std::function<void(SettingsEditorFrame&)>& during) {
    bool shown = false;
    // Armed before the menu item is triggered, since the editor is shown during that call. The
    // return reads shown last, after the call has had its chance to set it.
    WhenShown<SettingsEditorFrame>(
        [&](SettingsEditorFrame& editor) {
            during(editor);
            if (auto* cancel = editor.findChild<QPushButton*>("CmdInstrumentID_3")) cancel->click();
            else editor.close();
        },
        &shown);
    return SelectDevice(slot) && Menu("smnuSettings") && shown;
}

bool FreshSite::ConnectOne(int slot) { return SelectDevice(slot) && Menu("smnuConnect"); }

bool FreshSite::LogEvery(int slot, int seconds, const std::string& book) {
    return LogThroughOptions(*frame, *net, slot, seconds, book);
}

bool FreshSite::WithOptions(int slot, const std::function<void(OptionsDialogBase&)>& during) {
    bool shown = false;
    WhenShown<OptionsDialogBase>(
        [&](OptionsDialogBase& options) {
            during(options);
            options.CmdProgSetClick(0);
        },
        &shown);
    return SelectDevice(slot) && Menu("smnuOptions") && shown;
}

size_t FreshSite::Requests(int slot) const { return simulated_.at(static_cast<size_t>(slot - 1))->requests.size(); }

bool FreshSite::AskedForReadingSince(int slot, size_t mark) const {
    // Qualified because the member Requests, which only counts, would hide the free function that
    // returns the requests from the mark on.
    for (const std::string& r : TestSupport::Requests(*simulated_.at(static_cast<size_t>(slot - 1)), mark))
        if (IsPoll(r)) return true;
    return false;
}

bool FreshSite::RunUntilPolled(const std::vector<int>& devices, const std::vector<size_t>& marks, double seconds) {
    return wire.RunUntil(
        [&] {
            // A device passes once a single poll follows its own mark, and the wait ends when all
            // have passed. marks needs an entry for each device, or at() throws; an empty device
            // list passes at once.
            for (size_t i = 0; i < devices.size(); ++i)
                if (!AskedForReadingSince(devices[i], marks.at(i))) return false;
            return true;
        },
        seconds);
}

bool SelectDeviceRow(NetForm& net, int slot) {
    OutlineTree& tree = *net.OutlineDevicesTree;
    for (int r = 0; r < tree.ListCount(); ++r) {
        if (Global::NetTreeQuery(KindOfRow, r) != static_cast<int16_t>(TreeNodeKind::Device) ||
            Global::NetTreeQuery(DeviceOfRow, r) != slot)
            continue;
        tree.SetListIndex(r);
        net.OutlineDevicesTree_Click(r);
        return true;
    }
    return false;
}

bool LogThroughOptions(MDIDevFrame& frame, NetForm& net, int slot, int seconds, const std::string& book) {
    ScriptedCommonDialogs dialogs;
    dialogs.saveAnswers.push_back(book);
    bool shown = false, ticked = false;
    WhenShown<OptionsDialogBase>(
        [&](OptionsDialogBase& options) {
            options.grab();   // drawn once, as the operator sees it before clicking
            options.CheckGetLog->setChecked(true);
            options.HScrollLogDelay->setValue(seconds);
            // Read back before OK, while the dialog is still up: a tick may have been undone, and
            // a scroll bar clamps its value, so 90 s against a maximum of 60 would leave 60 and
            // give false.
            ticked = options.CheckGetLog->isChecked() && options.HScrollLogDelay->value() == seconds;
            options.CmdProgSetClick(0);
        },
        &shown);
    if (!SelectDeviceRow(net, slot)) return false;
    QAction* options = frame.MenuItem("smnuOptions");
    if (!options || !options->isEnabled()) return false;
    options->trigger();
    return shown && ticked;
}

std::vector<SiteInstrument> FullSite(int devices) {
    struct Family {
        const char* name;
        int count;
    };
    std::vector<Family> families = {{"ph", 12}, {"ec", 4}, {"orp", 4}, {"k671", 4}, {"k880", 4}, {"qma", 3}};
    std::vector<SiteInstrument> site;
    // Each round takes one instrument of each family that has some left, and addresses run on from
    // 1: for 8 devices that is ph, ec, orp, k671, k880, qma, then ph at 7 and ec at 8.
    while (static_cast<int>(site.size()) < devices) {
        bool added = false;
        for (Family& f : families) {
            if (f.count == 0 || static_cast<int>(site.size()) == devices) continue;
            site.push_back({f.name, static_cast<int>(site.size()) + 1});
            --f.count;
            added = true;
        }
        // A round that added nothing means all 31 are used up; without this a larger request would
        // loop forever.
        if (!added) break;
    }
    return site;
}

}  // namespace TestSupport
