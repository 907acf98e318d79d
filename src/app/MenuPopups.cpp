/*
 * Builds three pop-up menus from caption tables on first use and keeps them, with a name index of
 * their items, in one shared store. A chosen item looks up the device of the tree's selected row
 * at that moment and passes it to the menu commands or the family openers. The states of the
 * device pop-up come from two places: the device window's own states are applied first, then the
 * handler run as the menu opens sets some of them again from the device record. The same rule for
 * family dialogs also drives the matching items of the main window's Device menu.
 */
#include "app/MenuPopups.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/StateRegistry.h"
#include "app/AppHooks.h"
#include "app/MenuCommands.h"
#include "app/MenuOpeners.h"
#include "app/RemoteControlCommand.h"
#include "app/WindowArrange.h"
#include "app/MDIDevFrame.h"
#include "graphs/DeviceLogGraph.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogFile.h"
#include "platform/MessageBox.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindow.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"

namespace Menu {
namespace {

// Owns the three menus. The pointers in the index belong to those menus, so they are valid only as
// long as this object lives. Names share one index across all three menus and must therefore be
// unique.
struct Popups {
    std::unique_ptr<QMenu> dev, log, loc;
    std::map<std::string, QAction*> items;
};

std::unique_ptr<Popups> popups;  // made on first use, in the language of then
KV_REGISTER_START_VALUE(popups, nullptr);

std::unique_ptr<Popups>& Store() { return popups; }

// Language texts of the pop-up captions.
struct Item {
    const char* name;
    int text;
    const char* fallback;
};

// An empty name makes a plain separator that cannot be looked up later. The separator named sep20
// is indexed like an item, because it is shown and hidden together with the items above it.
constexpr Item DevItems[] = {
    {"popupDevConnect", 7470, "Connect"},
    {"popupDevDisconnect", 7471, "Disconnect"},
    {"popupDevEnable", 7472, "Enable"},
    {"popupDevDisable", 7473, "Disable"},
    {"", 0, ""},
    {"popupDevOptions", 7474, "Options"},
    {"popupDevSettings", 7475, "Instruments Settings"},
    {"", 0, ""},
    {"popupDevSpecialOptions", 7476, "Special Options"},
    {"popupDevRemoteControl", 7477, "Remote Control"},
    {"popupDevInstrLogData", 7478, "Instrument Log Data"},
    {"sep20", 0, ""},
    {"popupDevEntireNet", 7479, "View Entire Network"},
    {"popupDevDeviceLog", 7480, "View Device Log"},
    {"popupDevGraphicLog", 7481, "View Graphic Log"},
};
constexpr Item LogItems[] = {
    {"popupLogOpen", 7482, "Open File Log"},
    {"popupLogOpenGraphic", 7483, "Open Graphic"},
    {"popupLogClose", 7484, "Close"},
};
constexpr Item LocItems[] = {
    {"popupEditLoc", 7485, "Edit Location"},
    {"popupLocInfo", 7486, "Location Information"},
    {"popupLoadCfg", 7487, "Load Configuration"},
    {"popupNetCfg", 7488, "Network Configuration"},
};

// A language without this text falls back to the English caption, so an item is never blank.
std::string Caption(const Item& i) {
    std::string t = AppHooks::Text(i.text);
    return t.empty() ? i.fallback : t;
}

// The items that open a family's dialog, in the pop-up or in the Device menu.
std::vector<std::pair<std::string, Opener>> FamilyDialogItems(bool popup) {
    // Both menus use the same name endings, so the prefix alone selects the menu: "popupDev" gives
    // popupDevRemoteControl and "smnu" gives smnuRemoteControl.
    const char* prefix = popup ? "popupDev" : "smnu";
    return {{std::string(prefix) + "SpecialOptions", Opener::SpecialOptions},
            {std::string(prefix) + "RemoteControl", Opener::RemoteKeypad},
            {std::string(prefix) + "InstrLogData", Opener::InstrumentLog}};
}

// A family's dialog is offered only when the device's family has it and its
// model offers it, in Work Online mode for an enabled, connected device.
bool FamilyDialogOffered(Opener opener, int16_t device) {
    const DeviceRecord& r = Devices[device];
    // Indexes the device table directly, so callers check the range 1 to MaxDevices first.
    if (!HasOpener(opener, r.DeviceType)) return false;
    if (WorkOnline == 0 || r.Enabled == 0 || r.Connected == 0) return false;
    const Registry::FamilyDescriptor* f = Registry::FamilyOfModel(r.DeviceType);
    // Only the instrument log has a further test per device. A family that supplies no such test
    // offers the log to every device that has passed the checks above.
    if (!f || opener != Opener::InstrumentLog || !f->Line.InstrumentLogOffered) return true;
    return f->Line.InstrumentLogOffered(device);
}

// Runs f for the device of the tree's selected row.
void ForDevice(void (*f)(int16_t)) {
    // The row is read when the item is chosen, not when the menu was built. With no device on the
    // row the command is dropped silently. The parameter is a plain function pointer, so the
    // lambdas passed in cannot capture anything.
    const int16_t d = SelectedTreeDevice();
    if (d >= 1 && d <= MaxDevices) f(d);
}

void Fill(QMenu& menu, const Item* begin, const Item* end, Popups& p) {
    for (const Item* i = begin; i != end; ++i) {
        QAction* a = i->name[0] == '\0' || std::string(i->name) == "sep20" ? menu.addSeparator()
                                                                           : menu.addAction(QString::fromStdString(Caption(*i)));
        // Plain separators stop here; otherwise they would all be stored under the same empty
        // name.
        if (i->name[0] == '\0') continue;
        a->setObjectName(QString::fromLatin1(i->name));
        p.items[i->name] = a;
    }
}

// The lookup throws for an unknown name, so the menus must be filled before anything is connected.
// The action is also the connection's context, which ends the connection when the action is
// destroyed.
void Connect(Popups& p, const char* name, std::function<void()> f) {
    QObject::connect(p.items.at(name), &QAction::triggered, p.items.at(name), [f] { f(); });
}

// Returns the existing store or builds it once. The order is menus, items, then commands, since
// each step needs the one before. Captions are read during this build, so a later language change
// does not alter menus already made.
Popups& Get() {
    auto& s = Store();
    if (s) return *s;
    s = std::make_unique<Popups>();
    Popups& p = *s;
    p.dev = std::make_unique<QMenu>();
    p.dev->setObjectName("popupDevMenu");
    p.log = std::make_unique<QMenu>();
    p.log->setObjectName("popupLogMenu");
    p.loc = std::make_unique<QMenu>();
    p.loc->setObjectName("popupLocMenu");
    Fill(*p.dev, std::begin(DevItems), std::end(DevItems), p);
    Fill(*p.log, std::begin(LogItems), std::end(LogItems), p);
    Fill(*p.loc, std::begin(LocItems), std::end(LocItems), p);
    // Hidden until a device window asks for them through ShowDevicePopup.
    for (const char* hidden : {"popupDevSpecialOptions", "popupDevRemoteControl", "sep20"})
        p.items.at(hidden)->setVisible(false);

    Connect(p, "popupDevConnect", [] { ForDevice([](int16_t d) { ConnectDevice(d, SelectedTreeRow()); }); });
    Connect(p, "popupDevDisconnect", [] { ForDevice([](int16_t d) { DisconnectDevice(d); }); });
    Connect(p, "popupDevEnable", [] { ForDevice([](int16_t d) { EnableDevice(d); }); });
    Connect(p, "popupDevDisable", [] { ForDevice([](int16_t d) { DisableDevice(d); }); });
    Connect(p, "popupDevOptions", [] { ForDevice([](int16_t d) { RunOpener(Opener::Options, d, TxtMenuSuffix); }); });
    Connect(p, "popupDevSettings", [] { ForDevice([](int16_t d) { RunOpener(Opener::Settings, d, TxtMenuSuffix); }); });
    Connect(p, "popupDevSpecialOptions",
            [] { ForDevice([](int16_t d) { RunOpener(Opener::SpecialOptions, d, TxtMenuSuffix); }); });
    Connect(p, "popupDevRemoteControl",
            [] { ForDevice([](int16_t d) { RemoteControlCommand(d, TxtMenuSuffix); }); });
    Connect(p, "popupDevInstrLogData",
            [] { ForDevice([](int16_t d) { RunOpener(Opener::InstrumentLog, d, TxtMenuSuffix); }); });
    Connect(p, "popupDevDeviceLog", [] { ForDevice([](int16_t d) { RunOpener(Opener::DeviceLog, d, TxtMenuSuffix); }); });
    // The graph of the log kept by the device's open window.
    for (const char* graph : {"popupDevGraphicLog", "popupLogOpenGraphic"})
        Connect(p, graph, [] { ForDevice([](int16_t d) { Modulo3::OpenDeviceWindowGraph(d, MDIDevFrame::Instance()); }); });
    // Toggles the program's own setting rather than reading the item's check mark, which is set
    // again from that setting each time the menu opens.
    Connect(p, "popupDevEntireNet", [] { SetEntireNetwork(!EntireNetwork()); });
    Connect(p, "popupLogClose", [] {
        ForDevice([](int16_t d) {
            // The flag and the pointer are both tested, so a device without an open window is left
            // alone.
            if (Devices[d].DeviceWindowOpen != 0 && Devices[d].DeviceWindow) Devices[d].DeviceWindow->Unload();
        });
    });
    // The device's current log workbook in the log viewer.
    Connect(p, "popupLogOpen", [] {
        ForDevice([](int16_t d) {
            if (Devices[d].DeviceWindowOpen == 0) return;
            LogFile& viewer = LogFile::Instance();
            // The file name is handed over before the viewer is shown, so it is already in place
            // when the viewer loads.
            viewer.LoggingFileName = DeviceLogFiles[static_cast<size_t>(d)].FileName;
            LogViewer::OpenLogAtOnce = 0;
            if (!viewer.IsLoaded()) viewer.ShowViewer();
            // Showing the viewer may leave it unloaded, and then there is no grid to prepare. Once
            // it is loaded, the header is set for the device's model and the viewer is shown with
            // it.
            if (!viewer.IsLoaded()) return;
            viewer.InitGridHeader(Devices[d].DeviceType, viewer.WorkMode);
            viewer.ShowViewer();
        });
    });
    Connect(p, "popupEditLoc", [] { LoadLocCfg(true); });
    Connect(p, "popupLocInfo", [] { LocInfo(); });
    Connect(p, "popupLoadCfg", [] { LoadNetCfg(); });
    Connect(p, "popupNetCfg", [] { LoadNetCfg(); });
    // This signal comes after ShowDevicePopup has applied its states and just before the menu
    // appears, so where both set an item, the handler has the last word.
    QObject::connect(p.dev.get(), &QMenu::aboutToShow, p.dev.get(), [] { PreparePopupDevMenu(); });
    return p;
}

}  // namespace

QMenu* popupDevMenu() { return Get().dev.get(); }
QMenu* popupLogMenu() { return Get().log.get(); }

// Builds the menus if needed. Unlike the lookups inside this code, an unknown name gives null
// instead of an exception.
QAction* PopupItem(const std::string& name) {
    auto& items = Get().items;
    auto it = items.find(name);
    return it == items.end() ? nullptr : it->second;
}

void PreparePopupDevMenu() {
    Popups& p = Get();
    p.items.at("popupDevEntireNet")->setCheckable(true);
    p.items.at("popupDevEntireNet")->setChecked(EntireNetwork());
    const int16_t d = SelectedTreeDevice();
    // With no device on the selected row, the items keep the states they had; only the check mark
    // above is refreshed.
    if (d < 1 || d > MaxDevices) return;
    const DeviceRecord& r = Devices[d];
    // Offline there is no line to use, so Connect, Disconnect and Settings are off, while Enable,
    // Disable and Options depend on the Enabled flag alone.
    if (WorkOnline == 0) {
        p.items.at("popupDevConnect")->setEnabled(false);
        p.items.at("popupDevDisconnect")->setEnabled(false);
        p.items.at("popupDevSettings")->setEnabled(false);
        p.items.at("popupDevEnable")->setEnabled(r.Enabled == 0);
        p.items.at("popupDevDisable")->setEnabled(r.Enabled != 0);
        p.items.at("popupDevOptions")->setEnabled(r.Enabled != 0);
    } else {
        // Online the Device menu's rule: Connect for a device not connected,
        // Disconnect for a connected one.
        const bool connected = r.Connected != 0 || r.DeviceWindowOpen != 0;
        // An open window counts as connected even when the Connected flag is 0: an enabled device
        // in that state gets Connect off and Disconnect on. Options and Settings are not touched
        // in this branch and keep the states given by ShowDevicePopup.
        p.items.at("popupDevConnect")->setEnabled(r.Enabled != 0 && !connected);
        p.items.at("popupDevDisconnect")->setEnabled(connected);
        p.items.at("popupDevEnable")->setEnabled(r.Enabled == 0);
        p.items.at("popupDevDisable")->setEnabled(r.Enabled != 0);
    }
    // Changes only whether these items can be chosen; whether they are visible is decided by
    // ShowDevicePopup.
    for (const auto& [item, opener] : FamilyDialogItems(true)) p.items.at(item)->setEnabled(FamilyDialogOffered(opener, d));
}

namespace {
void SetFamilyDialogItems(int16_t d) {
    MDIDevFrame* frame = MDIDevFrame::Instance();
    if (!frame) return;
    // Items the frame does not have are skipped. The range test comes before the offer test, which
    // indexes the device table, so a row without a device simply disables the items.
    for (const auto& [item, opener] : FamilyDialogItems(false))
        if (QAction* a = frame->MenuItem(item))
            a->setEnabled(d >= 1 && d <= MaxDevices && FamilyDialogOffered(opener, d));
}
}  // namespace

void PrepareDeviceMenu() { SetFamilyDialogItems(SelectedTreeDevice()); }

void UpdateDeviceMenu() {
    // Looking up the tree's device can move SelectedDevice, so the value is saved and put back.
    // Without this, a periodic refresh could change the device other code is working with.
    const int16_t keep = Registry::SelectedDevice;
    const int16_t d = SelectedTreeDevice();
    Registry::SelectedDevice = keep;
    SetFamilyDialogItems(d);
}

void ShowDevicePopup(int16_t device, const DevMenuState& m) {
    Popups& p = Get();
    Registry::SelectedDevice = device;
    const std::pair<const char*, bool> states[] = {
        {"popupDevConnect", m.connectEnabled},     {"popupDevDisconnect", m.disconnectEnabled},
        {"popupDevEnable", m.enableEnabled},       {"popupDevDisable", m.disableEnabled},
        {"popupDevOptions", m.optionsEnabled},     {"popupDevSettings", m.settingsEnabled},
        {"popupDevDeviceLog", m.deviceLogEnabled}, {"popupDevGraphicLog", m.graphicLogEnabled},
    };
    for (const auto& [item, enabled] : states) p.items.at(item)->setEnabled(enabled);
    p.items.at("popupDevSpecialOptions")->setVisible(m.specialOptionsShown);
    p.items.at("popupDevRemoteControl")->setVisible(m.remoteControlShown);
    // The separator is needed as soon as one of the two items is shown. The instrument log item
    // does not count here.
    p.items.at("sep20")->setVisible(m.specialOptionsShown || m.remoteControlShown);
    p.items.at("popupDevInstrLogData")->setVisible(m.instrumentLogShown);
    p.items.at("popupDevDeviceLog")->setCheckable(true);
    p.items.at("popupDevDeviceLog")->setChecked(m.deviceLogChecked);
    // Opening the menu runs PreparePopupDevMenu, which sets Connect, Disconnect, Enable, Disable
    // and the family dialog items again. The call returns at once, without waiting for a choice.
    p.dev->popup(QCursor::pos());
}

void ShowLogPopup(int16_t device) {
    Registry::SelectedDevice = device;
    Get().log->popup(QCursor::pos());
}

void ShowLocationMenu() { Get().loc->popup(QCursor::pos()); }

}  // namespace Menu
