#include "app/MenuCommands.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QGuiApplication>
#include <QScreen>

#include "platform/StateRegistry.h"
#include "app/AppState.h"
#include "app/EngineEntry.h"
#include "app/MDIDevFrame.h"
#include "app/MenuOpeners.h"
#include "app/MenuPopups.h"
#include "logs/SettingsExport.h"
#include "app/RemoteControlCommand.h"
#include "app/NetForm.h"
#include "engine/ConnectionLife.h"
#include "engine/EngineState.h"
#include "engine/Init.h"
#include "engine/LifeState.h"
#include "engine/Polling.h"
#include "engine/WaitForm.h"
#include "platform/MessageBox.h"
#include "registry/OutlineTree.h"
#include "services/FormatMessage.h"
#include "platform/Twips.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindow.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/LocationInfoForm.h"
#include "registry/LocationTable.h"
#include "registry/LocationsSettingForm.h"
#include "registry/NetConfig.h"
#include "app/NetworkSettingForm.h"
#include "registry/NetworkTable.h"
#include "registry/NetworkTree.h"
#include "app/AppHooks.h"
#include "app/WindowArrange.h"
#include "links/CelvoxPI.h"
#include "links/Modem.h"
#include "links/ModemLinkState.h"
#include "logs/LogFile.h"
#include "app/ModemWiring.h"
#include "graphs/DeviceLogGraph.h"

namespace Menu {

std::function<void(QDialog&)> ShowModal = [](QDialog& d) { d.exec(); };

namespace {

bool ValidDevice(int16_t d) { return d >= 1 && d <= MaxDevices; }

// Opens the serial port before the first connect; false when it failed.
bool PortReady() {
    if (PortNotOpen == 0) return true;
    if (Init::OpenCommPort() != -1) return false;
    PortNotOpen = 0;
    return true;
}

bool AnyDeviceWindowOpen() {
    for (int n = 1; n <= MaxDevices; ++n)
        if (Devices[n].DeviceWindowOpen != 0) return true;
    return false;
}

void CloseDeviceWindow(int16_t device) {
    DeviceRecord& d = Devices[device];
    if (d.DeviceWindowOpen != 0 && d.DeviceWindow) d.DeviceWindow->Unload();
}

QRect ScreenRect() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

// Places the dialog centred on the screen, moved by (dx, dy) pixels.
void CentreOnScreen(QDialog& dialog, int dx, int dy) {
    const QRect r = ScreenRect();
    dialog.move(r.width() / 2 - dialog.width() / 2 + dx, r.height() / 2 - dialog.height() / 2 + dy);
}

// The window the connect of one device opened is the one the operator works
// in: its subwindow the active one, with the hint, and the main window active
// again (the wait for the device's answer took the activation, and the
// desktop may have handed it to another window as that wait closed).
void ActivateDeviceWindow(int16_t device) {
    MDIDevFrame* frame = MDIDevFrame::Instance();
    const DeviceRecord& d = Devices[device];
    if (!frame || d.DeviceWindowOpen == 0 || !d.DeviceWindow || !d.DeviceWindow->Widget()) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(d.DeviceWindow->Widget()->parentWidget()))
        frame->mdiArea->setActiveSubWindow(sub);
    frame->activateWindow();
}

}  // namespace

bool SaveSettingsToTXTFile() { return Reports::SaveSettingsToFile(SelectedTreeDevice()); }

void EnableDeviceMenu(bool allowed) {
    MDIDevFrame* frame = MDIDevFrame::Instance();
    if (!frame || !frame->mnuDevice) return;
    OutlineControl* o = Registry::NetworkOutline();
    frame->mnuDevice->setEnabled(allowed && o && o->ListCount() > 0 && !WaitForm::Current());
}

void RefreshTree() {
    Global::RefreshNetworkTree(Global::NetTreeQuery(LocationOfRow, SelectedTreeRow()), -1);
}

int LocationCheck() {
    int bits = 0;
    if (DialNumber == "----") bits |= 1;
    if (MasterDevicePassword == "----") bits |= 2;
    return bits;
}

// Remote modem without a call: after the location check the devices are marked
// and a dial series is asked for; the link connects them once the call stands.
void RequestModemCall(const std::vector<int>& devices) {
    const int bits = LocationCheck();
    if (bits != 0) {
        const int text = bits == 1 ? TxtNoPhone : bits == 2 ? TxtNoMaster : TxtNoPhoneNoMaster;
        Platform::MsgBox(AppHooks::Text(text), Platform::MbCritical);
        LocationsSettingForm form(MDIDevFrame::Instance());
        CentreOnScreen(form, 0, 0);
        ShowModal(form);
        return;
    }
    if (!PortReady()) return;
    for (int n : devices) Devices[n].ModemConnectPending = -1;
    Modem::RequestDial();
}

// The modem line's state in remote-modem mode: no call (a new one may be
// dialled), a call standing, a call ending (Modem::CallEnding: a new one is
// dialled once it has ended, nothing going through it meanwhile), or busy
// otherwise (nothing is done).
enum class ModemLine { NoCall, Call, Ending, Busy };
ModemLine ModemLineNow() {
    if (Modem::CallEnding()) return ModemLine::Ending;
    if (ModemState == ModemStates::Idle || ModemState == ModemStates::CallFailed || ModemState == ModemStates::HangUpFailed)
        return ModemLine::NoCall;
    return ModemState == ModemStates::Connected ? ModemLine::Call : ModemLine::Busy;
}

// A connect that must wait for a call: asked for now, or once the call that
// ends has ended.
bool AwaitsCall(ModemLine line) { return line == ModemLine::NoCall || line == ModemLine::Ending; }

bool ConnectDevice(int16_t device, int treeRow) {
    CelvoxPI::ResetLinkOnLocationChange();
    if (!ValidDevice(device)) return false;
    if (CommMode == CommModes::RemoteModem && ModemLineNow() != ModemLine::Call) {
        if (AwaitsCall(ModemLineNow())) RequestModemCall({device});
        return false;
    }
    if (!PortReady()) return false;
    // The cellular unit's link stays open while the connect runs; its outcome
    // comes after the tick that found it.
    return Core::StartConnect({device}, true, [device, treeRow](const Core::ConnectOutcome& outcome) {
        // A device that gave no answer at all is given up at once (the
        // operator is there to connect it again), and the operator is told
        // which one.
        const bool unanswered = !outcome.unanswered.empty();
        if (unanswered) {
            Core::DisconnectDevice(device);
            // A window left open from before its silence goes with it: its
            // readings are old and nothing asks the device any more. The next
            // Connect opens a new one and polls the device.
            if (Devices[device].DeviceWindowOpen != 0) Global::UnloadDeviceForms(device);
        }
        AppState::ConnectingAll = 0;
        AppState::AskLogFileName = -1;
        if (!outcome.identified.empty() && Devices[device].Connected != 0 && Devices[device].DeviceWindowOpen == 0) {
            Global::OpenDeviceWindow(device, static_cast<int16_t>(treeRow));
            ActivateDeviceWindow(device);
        }
        RefreshTree();
        // A GPRS site has no serial port: the notice points at the site's
        // address, the port of [Internet] and its unit.
        const int notAnswered =
            CommMode == CommModes::Gprs ? TxtConnectNotAnsweredOverGprs : TxtConnectNotAnswered;
        if (unanswered)
            Platform::MsgBox(Set671::FormatMessage(AppHooks::Text(notAnswered), {device}),
                             Platform::MbExclamation, AppHooks::Text(TxtNotAnsweringTitle));
    });
}

void DisconnectDevice(int16_t device) {
    if (!ValidDevice(device)) return;
    if (Devices[device].DeviceWindowOpen != 0 && Devices[device].DeviceWindow)
        Devices[device].DeviceWindow->Unload();
    else
        Core::DisconnectDevice(device);
    RefreshTree();
}

void ConnectAll() {
    std::vector<int> devices;
    std::string location;
    for (int n = 1; n <= MaxDevices; ++n) {
        if (location.empty()) location = Devices[n].Location;
        if (Devices[n].Configured != 0 && Devices[n].Enabled != 0) devices.push_back(n);
    }
    if (location.empty()) {
        // A location without stored devices: the tree's selected row names it.
        const OutlineControl* o = Registry::NetworkOutline();
        const int16_t slot = o && o->ListIndex() >= 0 ? Global::NetTreeQuery(LocationOfRow, o->ListIndex()) : NotFound;
        if (slot >= 1 && slot <= MaxLocationSlots) location = Locations[static_cast<size_t>(slot)].Name;
    }
    if (devices.empty()) {
        // Devices holds the network of the selected location; without one, or
        // with nothing to connect there, the operator is told what is missing.
        const std::string why = location.empty()
                                    ? AppHooks::Text(TxtNoLocation)
                                    : Set671::FormatMessage(AppHooks::Text(TxtNoDeviceToConnect), {location});
        Platform::MsgBox(why, Platform::MbExclamation, AppHooks::Text(TxtConnectAllTitle));
        return;
    }
    CelvoxPI::ResetLinkOnLocationChange();
    AppState::ConnectingAll = -1;
    AppState::AskLogFileName = 0;
    if (CommMode == CommModes::RemoteModem && ModemLineNow() != ModemLine::Call) {
        if (AwaitsCall(ModemLineNow())) RequestModemCall(devices);
        return;
    }
    if (!PortReady()) return;
    // Every identification first; the windows (and what their workbooks ask)
    // after the tick that found the last outcome. They open as the windows of
    // devices that answer late do: a question of one device's workbook holds
    // no other device's window, polling or logging.
    Core::StartConnect(devices, true, [batch = devices.size()](const Core::ConnectOutcome& outcome) {
        for (int n : outcome.identified)
            if (Devices[n].Connected != 0 && Devices[n].DeviceWindowOpen == 0) PollingStates.at(n).WindowWaiting = true;
        Core::OpenWaitingWindows();
        if (outcome.cancelled) AppState::ConnectingAll = 0;
        RefreshTree();
        // One notice for all: the polling asks them again and opens each one's
        // window once it answers.
        Core::TellNotAnsweredAtConnectAll(outcome.unanswered, batch);
    });
}

void DisconnectAll() {
    const int answer = Platform::MsgBox(AppHooks::Text(TxtDisconnectAll), Platform::MbYesNo | Platform::MbQuestion,
                                        AppHooks::Text(TxtDisconnectAllTitle));
    if (answer != Platform::IdYes) return;
    const Registry::OneSaveNotice oneNotice;
    const int16_t location = Global::GetConnectedLocation();
    Global::DisconnectAllAndCloseWindows();
    ModemWiring::HangUpAfterDisconnectAll();
    AppState::ConnectingAll = 0;
    if (location != 0 && location != NotFound) Global::RefreshNetworkTree(location, -1);
    else RefreshTree();
}

void SelectStartLocation() {
    NetForm* net = NetForm::Instance();
    if (!net || !net->OutlineDevicesTree) return;
    OutlineTree& tree = *net->OutlineDevicesTree;
    int row = -1;
    for (int r = 0; r < tree.ListCount(); ++r) {
        if (Global::NetTreeQuery(KindOfRow, r) != static_cast<int16_t>(TreeNodeKind::Location)) continue;
        if (row >= 0) return;  // several sites: the operator chooses one
        row = r;
    }
    if (row < 0) return;
    // As the operator's click: the row selected, then its click handled. The
    // location row stays selected, so the rebuilds after the commands keep
    // showing its devices.
    tree.SetListIndex(row);
    net->OutlineDevicesTree_Click(row);
}

void CloseAll() {
    const Registry::OneSaveNotice oneNotice;
    Global::UnloadAllDeviceWindows();
}

void EnableDevice(int16_t device) {
    if (!ValidDevice(device)) return;
    const Registry::OneSaveNotice oneNotice;
    Devices[device].Enabled = -1;
    Global::EnableDevice(device);
    Global::SaveNetworkToDB();
    RefreshTree();
}

void DisableDevice(int16_t device) {
    if (!ValidDevice(device)) return;
    DeviceRecord& d = Devices[device];
    if (d.Configured == 0) return;
    // Its window closing rebuilds the tree, which saves too: a save that
    // fails is told once.
    const Registry::OneSaveNotice oneNotice;
    auto ask = [&] {
        const std::string prompt = AppHooks::Text(TxtDisableAsk1) + " " + std::to_string(device) + " " +
                                   AppHooks::Text(TxtDisableAsk2);
        return Platform::MsgBox(prompt, Platform::MbYesNo | Platform::MbQuestion, AppHooks::Text(TxtDisableTitle)) ==
               Platform::IdYes;
    };
    if (WorkOnline != 0 && d.Connected != 0) {
        if (!ask()) return;
        Core::DisconnectDevice(device);
        Global::DisableDevice(device);
        CloseDeviceWindow(device);
    } else if (d.DeviceWindowOpen != 0) {
        if (!ask()) return;
        CloseDeviceWindow(device);
    }
    d.Enabled = 0;
    Global::SaveNetworkToDB();
    RefreshTree();
}

void LoadNetCfg() {
    if (AnyDeviceWindowOpen() || WaitForm::Current()) {
        Platform::MsgBox(AppHooks::Text(TxtWindowsOpen), Platform::MbExclamation);
        return;
    }
    NetworkSettingForm form(MDIDevFrame::Instance());
    CentreOnScreen(form, -20, -100);
    ShowModal(form);
    EnableDeviceMenu();
}

void LoadLocCfg(bool fromPopup) {
    bool open = fromPopup && WaitForm::Current();
    const int16_t location = Global::NetTreeQuery(LocationOfRow, SelectedTreeRow());
    for (int n = 1; n <= MaxDevices && !open; ++n)
        if (Devices[n].DeviceWindowOpen != 0 &&
            (location == NotFound || Global::NetTreeQuery(LocationOfText, Devices[n].Location) == location))
            open = true;
    if (open) {
        Platform::MsgBox(AppHooks::Text(TxtWindowsOpen), fromPopup ? Platform::MbExclamation : Platform::MbOkOnly);
        return;
    }
    LocationsSettingForm form(MDIDevFrame::Instance());
    CentreOnScreen(form, 500 / 15, 500 / 15);
    ShowModal(form);
}

void LocInfo() {
    LocationInfoForm form(MDIDevFrame::Instance());
    CentreOnScreen(form, 0, 0);
    ShowModal(form);
}

// A device window opens as a child of the main window, at the next free slot of
// the cascade beside the network window.
void ShowDeviceWindow(MDIDevFrame& frame, DeviceWindow& window) {
    QWidget* w = window.Widget();
    if (!w) return;
    QWidget* placed = w;
    if (!qobject_cast<QMdiSubWindow*>(w->parentWidget())) placed = frame.mdiArea->addSubWindow(w);
    int others = 0;
    for (int n = 1; n <= MaxDevices; ++n)
        if (Devices[n].DeviceWindowOpen != 0 && Devices[n].DeviceWindow != &window) ++others;
    Resizcod::ComputeWindowPositions();
    const WindowPosition& p = WindowPositions[static_cast<size_t>(others % MaxDevices + 1)];
    placed->move(Platform::TwipsToPixels(p.Left), Platform::TwipsToPixels(p.Top));
    placed->show();
    w->show();
}

void Install(MDIDevFrame& frame) {
    auto& services = Registry::Services();
    services.ShowWindow = [](DeviceWindow& w) {
        if (MDIDevFrame* f = MDIDevFrame::Instance(); f && f->mdiArea)
            ShowDeviceWindow(*f, w);
        else
            w.Show();
    };
    services.CascadeSlotPlace = [](int slot) {
        Resizcod::ComputeWindowPositions();
        if (slot < 1 || slot > MaxWindowPositions) return CascadePlace{};
        const WindowPosition& p = WindowPositions[static_cast<size_t>(slot)];
        return CascadePlace{p.Left, p.Top};
    };
    // The device windows' right-button menus are the main window's pop-ups.
    services.PopupDevMenu = [](int16_t device, const DevMenuState& menu) { ShowDevicePopup(device, menu); };
    services.PopupLogMenu = [](int16_t device) { ShowLogPopup(device); };
    services.OpenSettings = [](int16_t device) { RunOpener(Opener::Settings, device, TxtMenuSuffix); };
    QObject::connect(frame.mnuDevice, &QMenu::aboutToShow, &frame, [] { PrepareDeviceMenu(); });
    auto device = [](auto f) { return [f] { const int16_t d = SelectedTreeDevice(); if (ValidDevice(d)) f(d); }; };
    frame.SetCommand("smnuLoadNetCfg", [] { LoadNetCfg(); });
    frame.SetCommand("smnuLoadLocCfg", [] { LoadLocCfg(false); });
    frame.SetCommand("smnuLocInfo", [] { LocInfo(); });
    frame.SetCommand("smnuConnect", device([](int16_t d) { ConnectDevice(d, SelectedTreeRow()); }));
    frame.SetCommand("smnuDisconnect", device([](int16_t d) { DisconnectDevice(d); }));
    frame.SetCommand("smnuConnectAll", [] { ConnectAll(); });
    frame.SetCommand("smnuDiscAll", [] { DisconnectAll(); });
    frame.SetCommand("smnuCloseAll", [] { CloseAll(); });
    frame.SetCommand("smnuEnable", device([](int16_t d) { EnableDevice(d); }));
    frame.SetCommand("smnuDisable", device([](int16_t d) { DisableDevice(d); }));
    frame.SetCommand("smnuOptions", device([](int16_t d) { RunOpener(Opener::Options, d, TxtMenuSuffix); }));
    frame.SetCommand("smnuSettings", device([](int16_t d) { RunOpener(Opener::Settings, d, TxtMenuSuffix); }));
    frame.SetCommand("smnuSpecialOptions",
                     device([](int16_t d) { RunOpener(Opener::SpecialOptions, d, TxtMenuSuffix); }));
    frame.SetCommand("smnuRemoteControl", device([](int16_t d) { RemoteControlCommand(d, TxtMenuSuffix); }));
    frame.SetCommand("smnuInstrLogData", device([](int16_t d) { RunOpener(Opener::InstrumentLog, d, TxtMenuSuffix); }));
    frame.SetCommand("smnuCascade", [] { Resizcod::CascadeDeviceWindows(); });
    frame.SetCommand("smnuConfModem", [&frame] { ModemWiring::ConfigureModem(&frame); });
    // While the modem is busy the serial port is its own: the communication
    // settings and the modem configuration wait.
    QObject::connect(frame.mnuConfiguration, &QMenu::aboutToShow, &frame, [&frame] {
        for (const char* item : {"smnuCommunications", "smnuConfModem"})
            if (QAction* a = frame.MenuItem(item)) a->setEnabled(!Modem::IsModemBusy());
    });
    frame.SetCommand("smnuEntireNet", [] { SetEntireNetwork(!EntireNetwork()); });
    frame.SetCommand("smnuDeviceLog", device([](int16_t d) { RunOpener(Opener::DeviceLog, d, TxtMenuSuffix); }));
    // The log viewer: its load runs the Open command at once.
    frame.SetCommand("smnuOpenLog", [] {
        LogViewer::OpenLogAtOnce = -1;
        LogViewer::CloseLogOnCancel = -1;
        LogFile::Instance().ShowViewer();
    });
    frame.SetCommand("smnuOpenGraphic",
                     device([](int16_t d) { Modulo3::OpenDeviceWindowGraph(d, MDIDevFrame::Instance()); }));
}

}  // namespace Menu

KV_REGISTER_WIRING_RESET([] { Menu::ShowModal = [](QDialog& d) { d.exec(); }; });
