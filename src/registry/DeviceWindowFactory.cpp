#include "registry/DeviceWindowFactory.h"

#include <QWidget>

#include <stdexcept>

#include "platform/StateRegistry.h"
#include "platform/Trace.h"
#include "services/Messages.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindow.h"
#include "registry/FamilyDescriptor.h"
#include "registry/ModelCatalogue.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"
#include "services/LanguageTexts.h"
#include "registry/WindowRegistry.h"

int16_t AppClosing = 0;

namespace Registry {
namespace {
DeviceWindowServices services;
std::string openFailure;  // why the last device window did not open
}  // namespace

DeviceWindowServices& Services() { return services; }

const std::string& LastOpenFailure() { return openFailure; }

CascadePlace CascadeSlot(int slot, int netWidth, int firstTop) {
    constexpr int step = 330, columnShift = 1320, columnLength = 22;
    if (slot < 1 || slot > MaxDevices) return {};
    const int column = (slot - 1) / columnLength, row = (slot - 1) % columnLength;
    return {netWidth + column * columnShift + row * step, firstTop + row * step};
}
}  // namespace Registry

namespace {

constexpr int ModeEntry = 46;  // the work mode of the families that have one

constexpr int TextDevice = 6;  // "Device": the caption of a window named by its number
// The keypad frame of the device window: "Keypad" and "enabled" or "disabled".
constexpr int TextKeypad = 520, TextKeypadEnabled = 518, TextKeypadDisabled = 519;

void RefreshTreeOfSelectedRow() {
    OutlineControl* o = Registry::NetworkOutline();
    Global::RefreshNetworkTree(Global::NetTreeQuery(LocationOfRow, o ? o->ListIndex() : -1), -1);
}

// Unloads a window the factory made, asking the operator nothing, so that no
// half-opened window stays behind; the device then has no window.
void DiscardWindow(int16_t device, DeviceWindow* w) {
    if (w) {
        const int16_t previous = AppClosing;
        AppClosing = -1;
        try {
            w->Unload();
        } catch (const std::exception&) {
            Trace::GaveUp("unloading a window whose opening failed");
            // The window is being thrown away after a failure; it goes either way.
        }
        AppClosing = previous;
    }
    if (Devices[device].DeviceWindow == w) Devices[device].DeviceWindow = nullptr;
    Devices[device].DeviceWindowOpen = 0;
}

void Disconnect(int16_t device) {
    if (Registry::Services().DisconnectDevice) Registry::Services().DisconnectDevice(device);
}

void ShowWindow(DeviceWindow& w) {
    if (Registry::Services().ShowWindow)
        Registry::Services().ShowWindow(w);
    else
        w.Show();
}

// Marks the window open, gives it its device and lets the family set up the
// device's engine tables; the modem delay is added to those fresh tables once.
void StartEngine(int16_t device, DeviceWindow& w) {
    Devices[device].DeviceWindowOpen = -1;
    w.NrOfDevice = device;
    w.InitDevEngine(device);
    if (CommMode == CommModes::RemoteModem && Registry::Services().AddModemDelay) Registry::Services().AddModemDelay(device);
}

void Register(int16_t device, int16_t treeRow, const std::string& code, DeviceWindow& w) {
    WindowEntry& e = WindowEntries[device];
    e.DeviceNo = device;
    e.WindowHandle = w.hWnd();
    TreeNodes.at(static_cast<size_t>(treeRow)).WindowHandle = w.hWnd();
    e.ModelCode = code;
}

void SetCaption(int16_t device, const Registry::FamilyDescriptor& family, DeviceWindow& w) {
    const WindowEntry& e = WindowEntries[device];
    const std::string name = Global::GetModelName(e.ModelCode);
    if (family.Windows.CaptionByNumber)
        w.SetCaption(LanguageTexts(TextDevice) + " " + std::to_string(device) + " - " + name);
    else if (family.Windows.NameWithSubType)
        w.SetCaption(e.Title + " - " + name + Devices[device].DevSubType);
    else
        w.SetCaption(e.Title + " - " + name);
}

}  // namespace

namespace Global {

int16_t CreateDeviceWindow(const std::string& code, int16_t device, int16_t treeRow) {
    if (device < 1 || device > MaxDevices) return WindowOpenError;
    auto& svc = Registry::Services();
    DeviceRecord& d = Devices[device];
    DeviceWindow* w = nullptr;
    Registry::openFailure.clear();
    try {
        if (svc.ClearAfterConnectRefresh) svc.ClearAfterConnectRefresh(device);
        const Registry::FamilyDescriptor* found = Registry::FamilyOfModel(code);
        if (!found) return WindowOpenDone;
        const Registry::FamilyDescriptor& family = *found;

        w = family.MakeDeviceWindow ? family.MakeDeviceWindow() : nullptr;
        if (!w || !w->Widget()) throw std::runtime_error("no device window for " + code);
        w->Widget()->setAttribute(Qt::WA_DeleteOnClose);
        d.DeviceWindow = w;

        if (family.Windows.LinkNeedsModel && svc.SetLinkDeviceType) svc.SetLinkDeviceType(device, d.DeviceType);
        if (!family.Windows.KeepsSubType) d.DevSubType.clear();
        if (family.Windows.WorkModeEntry && svc.SetCommandValue) svc.SetCommandValue(device, ModeEntry, -1);
        if (family.Logs.NeverLogs) Core::ChooseLogging(d, false);

        auto openWithoutLog = [&] {
            StartEngine(device, *w);
            ShowWindow(*w);
            Register(device, treeRow, code, *w);
            SetCaption(device, family, *w);
            return WindowOpenDone;
        };
        if (d.LogRequest == 0) return openWithoutLog();

        const bool workbook = svc.CreateDeviceLogFile && svc.CreateDeviceLogFile(device);
        // A workbook that cannot be created or written (a read-only program
        // folder or file) costs the device its log, not its window: it is shown
        // and polled, the operator told so once by the workbook code.
        if (!workbook && svc.LogWorkbookUnwritable && svc.LogWorkbookUnwritable(device)) return openWithoutLog();
        if (!workbook) {
            // Cancelled or not prepared: the messages were shown by the workbook
            // code. The device is disconnected and no window stays behind.
            DiscardWindow(device, w);
            Disconnect(device);
            RefreshTreeOfSelectedRow();
            return WindowOpenDone;
        }

        StartEngine(device, *w);
        auto header = [&] {
            return svc.WriteLogFileHeader && svc.WriteLogFileHeader(device, d.DeviceType, d.DeviceModel);
        };
        bool written;
        if (family.Logs.LogHeaderBeforeShow) {
            written = header();
            ShowWindow(*w);
        } else {
            // The family's option-driven columns go over the header the
            // window's load gives its grid (the load runs at the first show,
            // or here when the main window is not shown yet), before anything
            // is drawn: a grid has the same columns however its logging started.
            ShowWindow(*w);
            w->Load();
            if (family.Logs.ShowColumns) family.Logs.ShowColumns(device);
            written = header();
        }
        if (!written) {
            DiscardWindow(device, w);
            return WindowOpenLogHeader;
        }
        Register(device, treeRow, code, *w);
        SetCaption(device, family, *w);
        if (family.Windows.ShowsTemperatureUnit) ShowTempUnitLabel(device);
        return WindowOpenDone;
    } catch (const std::exception& e) {
        // A failure half-way: the window is unloaded (none stays on screen and a
        // second opening makes a new one), the device is disconnected.
        Registry::openFailure = e.what();
        DiscardWindow(device, w);
        try {
            Disconnect(device);
            RefreshTreeOfSelectedRow();
        } catch (const std::exception&) {
            Trace::GaveUp("disconnecting the device of a window whose opening failed");
            // The opening has failed already; its own cause is the one reported.
        }
        return WindowOpenError;
    }
}

void OpenDeviceWindow(int16_t device, int16_t treeRow) {
    if (device < 1 || device > MaxDevices) return;
    DeviceRecord& d = Devices[device];
    if (d.DeviceWindowOpen != 0) return;
    const int16_t r = CreateDeviceWindow(d.DeviceType, device, treeRow);
    if (r == WindowOpenError) {
        Global::ShowWindowFailure(Registry::LastOpenFailure());
        return;
    }
    if (r == WindowOpenLogHeader) {
        Global::ShowTextMessage(Registry::TextLogHeaderFailed, MessageStyle::Critical, Registry::TextOpenFailedTitle);
        return;
    }
    for (int j = 1; j <= MaxDevices; ++j) {
        if (j != device && Devices[j].DeviceWindowOpen != 0) {
            if (Registry::Services().AdjustPollPeriods) Registry::Services().AdjustPollPeriods(-1, device);
            break;
        }
    }
    PollingState& p = PollingStates[device];
    p.LogTicks = static_cast<int16_t>(d.LogTime - (CommMode == CommModes::RemoteModem ? 60 : 30));
    // A sample left due when the window closed is not this window's: its first
    // comes 30 s (60 over a modem) after it opens.
    d.LogDue = 0;
    p.MeasTicks = d.MinPollPeriod > d.DisplaySettingTime ? d.MinPollPeriod : d.DisplaySettingTime;
    p.StatusTicks = d.DisplaySettingTime;
}

void UnloadAllDeviceWindows() {
    for (int j = 1; j <= MaxDevices; ++j)
        if (Devices[j].DeviceWindowOpen != 0 && Devices[j].DeviceWindow) Devices[j].DeviceWindow->Unload();
    CollapseClosedDeviceNodes();
}

void UnloadDeviceForms(int16_t device) {
    if (device < 1 || device > MaxDevices) return;
    DeviceRecord& d = Devices[device];
    auto close = [](QWidget* w) {
        if (w) w->close();
    };
    auto widget = [](StatusWindow* w) { return w ? w->Widget() : nullptr; };
    if (d.DeviceWindowOpen != 0) {
        if (d.DeviceWindow) d.DeviceWindow->Unload();
        d.DeviceWindow = nullptr;
        d.DeviceWindowOpen = 0;
    }
    if (d.SettingsWindowOpen != 0) {
        close(widget(d.SettingsWindow));
        d.SettingsWindow = nullptr;
        d.SettingsWindowOpen = 0;
    }
    if (d.OptionsWindowOpen != 0) {
        close(d.OptionsWindow);
        d.OptionsWindow = nullptr;
        d.OptionsWindowOpen = 0;
    }
    if (d.KeypadWindowOpen != 0) {
        close(widget(d.KeypadWindow));
        d.KeypadWindow = nullptr;
        d.KeypadWindowOpen = 0;
    }
    if (d.SpecialWindowOpen != 0) {
        close(widget(d.SpecialWindow));
        d.SpecialWindow = nullptr;
        d.SpecialWindowOpen = 0;
    }
}

void UpdateKeypadFrame(int16_t device) {
    const DeviceRecord& d = Devices.at(static_cast<size_t>(device));
    if (d.DeviceWindowOpen == 0 || !d.DeviceWindow) return;
    const int state = d.EnableKeypad != 0 ? TextKeypadEnabled : TextKeypadDisabled;
    d.DeviceWindow->ShowKeypadState(" " + LanguageTexts(TextKeypad) + " " + LanguageTexts(state) + " ",
                                    d.EnableKeypad != 0);
}

void UpdateDblClickLabel(int16_t device) {
    const DeviceRecord& d = Devices.at(static_cast<size_t>(device));
    if (d.DeviceWindowOpen == 0 || !d.DeviceWindow || !Registry::FamilyOfDevice(device).Windows.DoubleClickHint) return;
    d.DeviceWindow->SetDblClickLabel(true, LanguageTexts(d.DeviceWindow->Width() > 4600 ? 29 : 28));
}

void ShowTempUnitLabel(int16_t device) {
    DeviceWindow* w = Devices.at(static_cast<size_t>(device)).DeviceWindow;
    if (!w) throw std::runtime_error("device " + std::to_string(device) + " has no window");
    w->ShowTemperatureUnit(Registry::TemperatureUnitText(TempUnit));
}

int16_t IsOtherDeviceConnected(int16_t device) {
    for (int j = 1; j <= MaxDevices; ++j)
        if (j != device && Devices[j].Connected != 0) return -1;
    return 0;
}

int16_t IsLogTransferActive() {
    const auto& active = Registry::Services().LogTransferActive;
    return (active && active()) ? -1 : 0;
}

int16_t GetConnectedLocation() {
    int16_t result = 0;
    for (int j = 1; j <= MaxDevices; ++j)
        if (Devices[j].Answering != 0) result = NetTreeQuery(LocationOfText, Devices[j].Location);
    return result;
}

}  // namespace Global

KV_REGISTER_START_VALUE(AppClosing, 0);
KV_REGISTER_START_VALUE(Registry::openFailure, {});
KV_REGISTER_WIRING_RESET([] { Registry::services = {}; });
