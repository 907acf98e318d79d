#include "engine/Refresh.h"

#include <cstdlib>

#include "engine/ChangeMarks.h"
#include "engine/Core.h"
#include "engine/EngineHooks.h"
#include "services/LanguageTexts.h"
#include "engine/EngineState.h"
#include "engine/LifeHooks.h"
#include "engine/LifeState.h"
#include "engine/SerialClass.h"
#include "engine/WindowCalls.h"
#include "platform/MessageBox.h"
#include "registry/DeviceWindow.h"
#include "services/FormatMessage.h"
#include "services/Messages.h"
#include "registry/ModelCatalogue.h"

namespace {

constexpr int Red = 255;
constexpr int DarkBlue = 12582912;  // C00000h: blue 192

std::string ThreeBlanks(int text) { return "   " + LanguageTexts(text); }

// The settings the instrument refused: the message, its title, the status line,
// and the name of a setting the editor does not name.
constexpr int TextSettingsRefused = 7951;
constexpr int TextSettingsRefusedTitle = 7952;
constexpr int TextNotChangedStatus = 7953;
constexpr int TextSettingCode = 7954;
std::string TwoBlanks(int text) { return "  " + LanguageTexts(text); }

bool IsAnalyzer(const DeviceRecord& r) { return Registry::IsAnalyzerCode(r.DeviceType); }
bool IsLogFamily(const DeviceRecord& r) {
    return r.DeviceType == "DI671" || r.DeviceType == "FKV55" || r.DeviceType == "DO880";
}
bool IsReadType(int t) { return t == 3 || t == 7 || t == 8 || t == 11; }

QWidget* SettingsWidget(const DeviceRecord& r) { return r.SettingsWindow ? r.SettingsWindow->Widget() : nullptr; }

// Every requested settable entry (46..161; 46..431 for a KV 676) in State 2 or 3 is valid.
bool AllSettingsValid(int device) {
    int last = Devices[device].DeviceType == "KV676" ? MaxCommandEntry : 161;
    for (int i = 46; i <= last; ++i) {
        const CommandEntry& e = CommandTable[device][i];
        if (e.Requested != 0 && (e.State == 2 || e.State == 3) && e.Valid == 0) return false;
    }
    return true;
}

int ValueAsInt(const Variant& v) { return static_cast<int>(v.ToDouble()); }

}  // namespace

namespace Core {

int GetDeviceBusyState(int device) {
    DeviceRecord& r = Devices.at(device);
    if (r.DeviceType == "KV676" && SettingsTransferPending != 0) {
        SerialClass& link = DeviceLinks[device];
        if (!link.IsMsgInTxBuffer(TemplateType::SetSetting) && WriteTransaction676 == 0) {
            QueueDeviceCommand(device, 22, 0, Variant(0), true);
            WriteTransaction676 = -1;
        }
        return 2;
    }
    switch (r.LastCmdType) {
        case 3: case 7: case 8: return 1;
        case 9: case 10: return 2;
        case 11: return 3;
        default: return 4;
    }
}

int GetSettingsWindowState(int device) {
    DeviceRecord& r = Devices.at(device);
    if (r.Connected == 0) return 5;
    if (r.Answering == 0) return 6;
    int busy = GetDeviceBusyState(device);
    if (busy == 1) return 0;
    if (busy == 2) return 1;
    if (!AllSettingsValid(device)) return 3;
    if (r.DeviceType != "KV676" || WriteTransaction676 == 0) return 2;
    if (SetsRefused676 != 0) return 8;
    if (SaveRefused676 != 0) return 9;
    if (SaveAcknowledged676 != 0) return 7;
    return 0;
}

void RefreshDeviceWindows() {
    for (int d = 1; d <= MaxDevices; ++d) {
        DeviceRecord& r = Devices[d];
        if (r.DeviceWindowOpen != 0 && r.DeviceWindow) {
            Global::HandleLostConnection(d);
            if (r.DeviceWindowOpen != 0 && r.DeviceWindow) {
                ::DeviceWindow* w = r.DeviceWindow;
                w->UpdateLedsStatus();
                if (IsGroupChanged(d, 0)) {
                    w->UpdateLCD();
                    if (r.LogDue != 0 && r.LogRequest != 0) w->NewLogRecord();
                    r.LogDue = 0;
                    ClearGroupChanged(d, 0);
                }
            }
        }
        if (r.SettingsWindowOpen != 0 && r.SettingsWindow) {
            Global::UpdateSettingsWindowStatus(d);
            if (r.SettingsWindowOpen != 0 && r.SettingsWindow &&
                (IsGroupChanged(d, 3) || IsGroupChanged(d, 2) || IsGroupChanged(d, 6) || IsGroupChanged(d, 4))) {
                r.SettingsWindow->LoadInformation();
                for (int g : {3, 2, 6, 4}) ClearGroupChanged(d, g);
            }
        }
        if (r.SpecialWindowOpen != 0 && r.SpecialWindow) {
            if (!IsAnalyzer(r)) {
                if (IsGroupChanged(d, 5) || IsGroupChanged(d, 1) || IsGroupChanged(d, 8)) {
                    Global::ShowSpecialWindowStatus(d);
                    WindowCalls::Invoke(r.SpecialWindow, "LoadInformation");
                    for (int g : {5, 1, 8}) ClearGroupChanged(d, g);
                }
            } else {
                Global::ShowSpecialWindowStatus(d);
                if (MeasInfoPending == 0) WindowCalls::Invoke(r.SpecialWindow, "LoadInformation");
            }
        }
        if (r.KeypadWindowOpen != 0 && r.KeypadWindow) {
            WindowCalls::Invoke(r.KeypadWindow, "LoadInformation");
            Global::UpdateKeypadStatusBar(d);
        }
        if (r.LogLotsWindowOpen != 0 && r.LogLotsWindow) {
            Global::ShowLogWindowStatus(d);
            if (IsLogFamily(r) && r.LogLotsWindowOpen != 0) {
                WindowCalls::Invoke(r.LogLotsWindow, "LoadInformation");
                for (int g : {5, 1, 8}) ClearGroupChanged(d, g);
                if (LifeHooks::PollLogEraseEnd) LifeHooks::PollLogEraseEnd(static_cast<int16_t>(d));
                if (LogDownloadState == 23) {
                    WindowCalls::SetControlVisible(r.LogLotsWindow, "LogFrameGauge", true);
                    WindowCalls::SetGaugeValue(r.LogLotsWindow, "LogFrameGauge", LastLogPage);
                } else if (LogDownloadState == 21) {
                    WindowCalls::SetControlVisible(r.LogLotsWindow, "LogFrameGauge", false);
                }
            } else if (IsAnalyzer(r) && r.LogLotsWindowOpen != 0) {
                WindowCalls::Invoke(r.LogLotsWindow, "LoadInformation");
            }
        }
        CommandTable[d][7].Changed = 0;
    }
}

}  // namespace Core

namespace Global {

void HandleLostConnection(int device) {
    DeviceRecord& r = Devices.at(device);
    if (r.DeviceWindowOpen == 0 || !r.DeviceWindow) return;
    QWidget* w = r.DeviceWindow->Widget();
    if (!(r.Connected != 0 && r.Answering == 0)) {
        WindowCalls::SetControlVisible(w, "LostConnectionLabel", false);
        return;
    }
    if (LifeHooks::UnloadGraphWindows) LifeHooks::UnloadGraphWindows();
    if (r.LogDataWindowOpen != 0) {
        WindowCalls::Unload(r.LogDataWindow);
        r.LogDataWindowOpen = 0;
    }
    if (LifeHooks::CancelPendingReads) LifeHooks::CancelPendingReads(static_cast<int16_t>(device));
    if (r.LogLotsWindowOpen != 0) {
        if (r.DeviceType == "DI671") WindowCalls::SetControlTag(r.LogLotsWindow, "LogLotsCmd_0", "1");
        if (Registry::IsAnalyzerCode(r.DeviceType)) WindowCalls::SetControlTag(r.LogLotsWindow, "LogQMACmd_0", "1");
        WindowCalls::Unload(r.LogLotsWindow);
        r.LogLotsWindowOpen = 0;
    }
    r.NativeTrialFailed = 0;
    r.ModbusTrialFailed = 0;
    WindowCalls::SetControlVisible(w, "LostConnectionLabel", true);
}

namespace {

// "Maximum alarm, Relay 1 setpoint": the names of the refused settings.
std::string RefusedNames(int device, const std::vector<int>& entries) {
    const DeviceRecord& r = Devices.at(device);
    std::string names;
    for (int entry : entries) {
        const CommandEntry& e = CommandTable[device][entry];
        std::string name = r.SettingsWindow ? r.SettingsWindow->SettingCaption(entry) : std::string();
        if (name.empty() && e.CaptionText != 0) name = LanguageTexts(e.CaptionText);
        if (name.empty()) name = Set671::FormatMessage(LanguageTexts(TextSettingCode), {e.CodeText.ToText()});
        names += (names.empty() ? "" : ", ") + name;
    }
    return names;
}

}  // namespace

void UpdateSettingsWindowStatus(int device) {
    DeviceRecord& r = Devices.at(device);
    if (r.SettingsWindowOpen == 0 || !r.SettingsWindow) return;
    QWidget* w = SettingsWidget(r);
    bool kv676 = r.DeviceType == "KV676";
    switch (Core::GetSettingsWindowState(device)) {
        case 5: WindowCalls::SetStatusPanel(w, ThreeBlanks(1703), Red); break;
        case 6:
            WindowCalls::SetStatusPanel(w, ThreeBlanks(1704), Red);
            if (kv676) {
                DeviceLinks[device].ClearTxBuffers();
                WindowCalls::Invoke(w, "doRefresh");
            }
            break;
        case 0:
            WindowCalls::SetStatusPanel(w, ThreeBlanks(1700), Red);
            SettingsTransferPending = 0;
            WindowCalls::SetControlEnabled(w, "CmdInstrumentID_0", false);
            break;
        case 1:
            WindowCalls::SetStatusPanel(w, ThreeBlanks(1701), Red);
            SettingsTransferPending = -1;
            break;
        case 3: WindowCalls::SetStatusPanel(w, " "); break;
        case 2: {
            bool family671 = r.DeviceType == "DI671" || r.DeviceType == "FKV55";
            if (SettingsTransferPending == 0) {
                if (kv676) {
                    WindowCalls::Invoke(w, "settingsLoaded");
                } else if (family671 || r.DeviceType == "DO880") {
                    SettingsTransferPending = -1;
                    if (family671 && std::atoi(r.Version.c_str()) >= 32 && LifeHooks::CacheRelayFunctions)
                        LifeHooks::CacheRelayFunctions(static_cast<int16_t>(device));
                    WindowCalls::Invoke(w, "InitInstrument", ValueAsInt(CommandTable[device][46].Value));
                }
                RefusedSettingsT& refused = RefusedSettings[device];
                if (refused.entries.empty()) {
                    WindowCalls::SetStatusPanel(w, ThreeBlanks(1702), DarkBlue);
                } else {
                    // Read back after a Set that the instrument partly refused: the
                    // fields show the values it kept, and the operator is told which.
                    const std::string names = RefusedNames(device, refused.entries);
                    WindowCalls::SetStatusPanel(w, "   " + Set671::FormatMessage(LanguageTexts(TextNotChangedStatus), {names}), Red);
                    if (!refused.told) {
                        refused.told = true;
                        Platform::MsgBox(Set671::FormatMessage(LanguageTexts(TextSettingsRefused), {names}),
                                         MessageStyle::Exclamation, LanguageTexts(TextSettingsRefusedTitle));
                    }
                }
                WindowCalls::SetControlEnabled(w, "CmdInstrumentID_0", true);
            }
            if (family671 && FirstSettingsReadPending != 0) {
                FirstSettingsReadPending = 0;
                if (LifeHooks::EnableInputSettingsControls)
                    LifeHooks::EnableInputSettingsControls(static_cast<int16_t>(device),
                                                           ValueAsInt(CommandTable[device][96].Value) == 1);
            }
            break;
        }
        case 7: WindowCalls::SetStatusPanel(w, ThreeBlanks(1705), DarkBlue); break;
        case 8: WindowCalls::SetStatusPanel(w, ThreeBlanks(1706), Red); break;
        case 9: WindowCalls::SetStatusPanel(w, ThreeBlanks(1707), Red); break;
        default: break;
    }
}

void ShowSpecialWindowStatus(int device) {
    DeviceRecord& r = Devices.at(device);
    if (r.SpecialWindowOpen == 0) return;
    QWidget* w = r.SpecialWindow;
    if (r.Connected == 0)
        WindowCalls::SetStatusPanel(w, ThreeBlanks(4170), Red);
    else if (r.Answering == 0)
        WindowCalls::SetStatusPanel(w, ThreeBlanks(4171), Red);
    else if (IsReadType(r.LastCmdType))
        WindowCalls::SetStatusPanel(w, ThreeBlanks(4172), Red);
    else
        WindowCalls::SetStatusPanel(w, " ");
}

void ShowLogWindowStatus(int device) {
    DeviceRecord& r = Devices.at(device);
    if (r.LogLotsWindowOpen == 0) return;
    QWidget* w = r.LogLotsWindow;
    bool analyzer = Registry::IsAnalyzerCode(r.DeviceType);
    if (r.Connected == 0) {
        WindowCalls::SetStatusPanel(w, ThreeBlanks(4170), Red);
    } else if (r.Answering == 0) {
        WindowCalls::SetStatusPanel(w, ThreeBlanks(4171), Red);
        if (analyzer) {
            if (LifeHooks::CancelPendingReads) LifeHooks::CancelPendingReads(static_cast<int16_t>(device));
            if (LifeHooks::SetLogQMAButtons) LifeHooks::SetLogQMAButtons(static_cast<int16_t>(device));
            WindowCalls::Invoke(w, "SetLogQMAButtons");
        } else {
            if (LifeHooks::CancelLogPageRequests) LifeHooks::CancelLogPageRequests(static_cast<int16_t>(device));
            LogDownloadState = 21;
            WindowCalls::Invoke(w, "SetLogLotsButtons");
        }
    } else if (IsReadType(r.LastCmdType)) {
        WindowCalls::SetStatusPanel(w, ThreeBlanks(4669), Red);
    } else if (!analyzer && LogDownloadState == 23) {
        WindowCalls::SetStatusPanel(w, TwoBlanks(4678));
    } else if (!analyzer && LogDownloadState == 27) {
        WindowCalls::SetStatusPanel(w, TwoBlanks(4677));
    } else {
        WindowCalls::SetStatusPanel(w, " ");
        WindowCalls::SetControlVisible(w, "LogFrameGauge", false);
    }
}

void UpdateKeypadStatusBar(int device) {
    DeviceRecord& r = Devices.at(device);
    if (r.KeypadWindowOpen == 0) return;
    QWidget* w = r.KeypadWindow;
    CommandEntry& display = CommandTable[device][10];
    if (display.Requested == 0 && r.Answering == 0) display.Requested = -1;
    bool waiting = RemoteControl::bWaitForLCDResponse || DeviceLinks[device].IsMsgInTxBuffer(TemplateType::Key);
    if (waiting) WindowCalls::SetStatusPanel(w, " " + LanguageTexts(4172));
    switch (RemoteControl::RemoteControlLCDStatus) {
        case 0:
        case 1:
            if (!waiting) WindowCalls::SetStatusPanel(w, " ");
            break;
        case 3: WindowCalls::SetStatusPanel(w, LanguageTexts(4199)); break;
        case 5: WindowCalls::SetStatusPanel(w, LanguageTexts(4171)); break;
        default: break;
    }
}

}  // namespace Global
