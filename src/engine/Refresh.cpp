#include "engine/Refresh.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

#include "engine/ChangeMarks.h"
#include "engine/Core.h"
#include "engine/Dispatch.h"
#include "services/LanguageTexts.h"
#include "engine/EngineState.h"
#include "engine/LifeHooks.h"
#include "engine/LifeState.h"
#include "engine/Polling.h"
#include "engine/SampleRound.h"
#include "engine/SerialClass.h"
#include "engine/SetProgress.h"
#include "registry/DeviceWindow.h"
#include "registry/FamilyDescriptor.h"
#include "platform/MessageBox.h"
#include "services/FormatMessage.h"
#include "services/Messages.h"

namespace {

std::string ThreeBlanks(int text) { return "   " + LanguageTexts(text); }

// The status lines of the special, log lots and keypad windows.
constexpr int TextNotConnected = 4170;     // "Device not connected."
constexpr int TextNotAnswering = 4171;     // "Device not answering."
constexpr int TextWaiting = 4172;          // "Waiting for the instrument..."
constexpr int TextDisplayDamaged = 4199;   // "The instrument's display answers arrive damaged."
constexpr int TextReadingData = 4669;      // "Reading data from the instrument..."
constexpr int TextErasingLog = 4677;       // "Erasing the instrument log..."
constexpr int TextDownloadingLog = 4678;   // "Downloading the instrument log..."

// The settings the instrument refused: the message, its title, the status line,
// and the name of a setting the editor does not name.
constexpr int TextSettingsRefused = 7951;
constexpr int TextSettingsRefusedTitle = 7952;
constexpr int TextNotChangedStatus = 7953;
constexpr int TextSettingCode = 7954;
constexpr int TextTransactionFailed = 7940;
// The save went unanswered: what the settings read back since tell of it.
constexpr int TextSaveUnconfirmed = 7941;
constexpr int TextSaveUnconfirmedHeld = 7942;
// The line was closed while the device answered: its settings were changed.
constexpr int TextLineChanged = 7666;
std::string TwoBlanks(int text) { return "  " + LanguageTexts(text); }

bool IsReadType(int t) {
    using namespace TemplateType;
    return t == Calibration || t == GetSetting || t == DeviceInfo || t == Special;
}

// Every requested settable entry of the family's range in State 2 or 3 is
// valid, or was read out of range.
bool AllSettingsValid(int device) {
    const int last = Registry::FamilyOfDevice(device).Line.LastSettingEntry;
    for (int i = 46; i <= last && i <= MaxCommandEntry; ++i) {
        const CommandEntry& e = CommandTable[device][i];
        if (e.Requested != 0 && (e.State == 2 || e.State == 3) && e.Valid == 0 && !Core::ReadOutOfRange(device, i))
            return false;
    }
    return true;
}

int ValueAsInt(const Variant& v) { return static_cast<int>(v.ToDouble()); }

// A write of the device (a SET, a stored value) still queued or on the line.
bool WritesOutstanding(int device) {
    const SerialClass* link = DeviceLinks.Find(device);
    if (!link) return false;
    const auto write = [](int type) { return type == TemplateType::SetSetting || type == TemplateType::SendStoredValue; };
    if (link->Current() && write(link->Current()->Type)) return true;
    return link->IsMsgInTxBuffer(TemplateType::SetSetting) || link->IsMsgInTxBuffer(TemplateType::SendStoredValue);
}

// How far the read of the settings has come, after the reading text: " 12 of
// 109"; nothing while none runs.
std::string ReadCount(int device) {
    const SerialClass::SettingsRead read = Core::SettingsReadProgress(device);
    if (!read.Runs()) return {};
    return " " + Set671::FormatMessage(LanguageTexts(SettingsStatusTexts::ReadCount), {read.done, read.asked});
}

}  // namespace

namespace Core {

int GetDeviceBusyState(int device) {
    namespace B = DeviceBusyStates;
    using namespace TemplateType;
    const DeviceRecord& r = Devices.at(device);
    const Registry::FamilyDescriptor& family = Registry::FamilyOfDevice(device);
    if (family.Line.SettingsTransaction && SettingsTransferPending != 0) return B::Writing;
    switch (r.LastCmdType) {
        case Calibration: case GetSetting: case DeviceInfo: return B::Reading;
        case SetSetting: case SendStoredValue: return B::Writing;
        case Special: return B::Special;
        default: return B::Other;
    }
}

SerialClass::SettingsRead SettingsReadProgress(int device) {
    const SerialClass* link = DeviceLinks.Find(device);
    return link ? link->SettingsReadProgress() : SerialClass::SettingsRead{};
}

int GetSettingsWindowState(int device) {
    namespace S = SettingsWindowStates;
    const DeviceRecord& r = Devices.at(device);
    if (r.Connected == 0) return S::NotConnected;
    if (r.Answering == 0) return S::NotAnswering;
    int busy = GetDeviceBusyState(device);
    const Registry::FamilyDescriptor& family = Registry::FamilyOfDevice(device);
    // Reading from the first moment the settings asked for are queued until
    // the last of their answers is dispatched, whatever went on the line last:
    // the readings of a due sample go out between them, and once the last is
    // in the last command sent stays a read until the next poll goes out.
    const bool reading = SettingsReadProgress(device).Runs();
    if (!family.Line.SettingsTransaction && SetProgress[device].sending) {
        // The writes of a Set follow their own answers, whatever went on the
        // line last: sending while one is left, then over.
        if (WritesOutstanding(device)) return S::Writing;
        if (reading) return S::Reading;
        return AllSettingsValid(device) ? S::SetAnswered : S::NotAllValid;
    }
    // Without a transaction a write is on its way only while one is queued or
    // on the line: the last command sent stays a SET until the next poll goes
    // out, and a Set answered in full is not sending again meanwhile.
    if (busy == DeviceBusyStates::Writing && (family.Line.SettingsTransaction || WritesOutstanding(device))) return S::Writing;
    if (reading) return S::Reading;
    if (!AllSettingsValid(device)) return S::NotAllValid;
    if (!family.Line.SettingsTransaction) return S::UpToDate;
    using Transaction = Registry::FamilyEngine::Transaction;
    switch (family.Engine->TransactionState(static_cast<int16_t>(device))) {
        case Transaction::NotOpen: return S::UpToDate;
        case Transaction::Failed: return S::TransactionFailed;
        case Transaction::SaveUnconfirmed: return S::SaveUnconfirmed;
        case Transaction::SaveUnconfirmedHeld: return S::SaveUnconfirmedHeld;
        case Transaction::SetsRefused: return S::SetsRefused;
        case Transaction::SaveRefused: return S::SaveRefused;
        case Transaction::Saved: return S::Saved;
        case Transaction::Open: return S::Reading;
    }
    return S::Reading;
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
                    if (r.LogRequest == 0) r.LogDue = 0;
                    ClearGroupChanged(d, 0);
                }
                if (r.LogDue != 0 && r.LogRequest != 0 && SampleRound::Ready(d)) {
                    r.LogDue = 0;
                    w->NewLogRecord();
                    // The next sample waits for readings answered since this one.
                    if (Registry::FamilyOfDevice(d).Line.SampleWaitsForReading)
                        CommandTable[d][Core::ReadingTimeEntry].Valid = 0;
                    // A sample that fell due while this round was on its way
                    // gets its own round now: one row a round at the line's pace.
                    if (SampleRound::Next(d)) {
                        r.LogDue = -1;
                        PollingStates[d].MeasTicks = 0;
                    }
                }
            }
        }
        if (r.SettingsWindowOpen != 0 && r.SettingsWindow) {
            Global::ShowSettingsStatus(d);
            if (r.SettingsWindowOpen != 0 && r.SettingsWindow &&
                (IsGroupChanged(d, 3) || IsGroupChanged(d, 2) || IsGroupChanged(d, 6) || IsGroupChanged(d, 4))) {
                r.SettingsWindow->LoadInformation();
                for (int g : {3, 2, 6, 4}) ClearGroupChanged(d, g);
            }
        }
        const Registry::FamilyDescriptor& family = Registry::FamilyOfDevice(d);
        if (r.SpecialWindowOpen != 0 && r.SpecialWindow) {
            // The status line follows the link every second, so that the
            // wait for an answer ends when the answer is in.
            Global::ShowSpecialWindowStatus(d);
            if (family.Line.SpecialWindowReloadsEveryTick) {
                if (r.SpecialWindow) r.SpecialWindow->LoadInformation();
            } else if (r.SpecialWindowOpen != 0 && r.SpecialWindow &&
                       (IsGroupChanged(d, 5) || IsGroupChanged(d, 1) || IsGroupChanged(d, 8))) {
                r.SpecialWindow->LoadInformation();
                for (int g : {5, 1, 8}) ClearGroupChanged(d, g);
            }
        }
        if (r.KeypadWindowOpen != 0 && r.KeypadWindow) {
            r.KeypadWindow->LoadInformation();
            Global::UpdateKeypadStatusBar(d);
        }
        if (r.LogLotsWindowOpen != 0 && r.LogLotsWindow) {
            Global::ShowLogWindowStatus(d);
            LogLotsWindow* lots = r.LogLotsWindow;
            if (family.Line.PagedInstrumentLog && r.LogLotsWindowOpen != 0 && lots) {
                lots->LoadInformation();
                for (int g : {5, 1, 8}) ClearGroupChanged(d, g);
                if (LifeHooks::PollLogEraseEnd) LifeHooks::PollLogEraseEnd(static_cast<int16_t>(d));
                if (LogDownloadState == LogDownload::ReadingPages)
                    lots->ShowGauge(true, LastLogPage);
                else if (LogDownloadState == LogDownload::Idle)
                    lots->ShowGauge(false, LastLogPage);
            } else if (family.Line.InstrumentLogReadByFamily && r.LogLotsWindowOpen != 0 && lots) {
                lots->LoadInformation();
            }
        }
        CommandTable[d][7].Changed = 0;
    }
}

}  // namespace Core

namespace Global {

namespace {

// The status line of a window that follows the device's link: not connected,
// not answering, reading (a read was the last command sent and the link is
// still busy with the device), or nothing.
void ShowLinkStatus(StatusWindow& w, int device, int readingText) {
    const DeviceRecord& r = Devices.at(device);
    const SerialClass* link = DeviceLinks.Find(device);
    const bool pending = link && (link->Busy() || link->HasQueued());
    if (r.Connected == 0)
        w.SetStatus(ThreeBlanks(TextNotConnected), StatusColour::Red);
    else if (r.Answering == 0)
        w.SetStatus(ThreeBlanks(TextNotAnswering), StatusColour::Red);
    else if (IsReadType(r.LastCmdType) && pending)
        w.SetStatus(ThreeBlanks(readingText), StatusColour::Red);
    else
        w.SetStatus(" ");
}

}  // namespace

void HandleLostConnection(int device) {
    DeviceRecord& r = Devices.at(device);
    if (r.DeviceWindowOpen == 0 || !r.DeviceWindow) return;
    if (!(r.Connected != 0 && r.Answering == 0)) {
        r.ReadsDroppedWhileLost = 0;
        r.LineChangedWhilePolling = 0;
        r.DeviceWindow->ShowLostConnection(false);
        r.DeviceWindow->ShowLostConnectionReason({});
        return;
    }
    if (LifeHooks::UnloadGraphWindows) LifeHooks::UnloadGraphWindows();
    if (r.LogDataWindowOpen != 0) {
        if (r.LogDataWindow) r.LogDataWindow->close();
        r.LogDataWindowOpen = 0;
    }
    // Once per loss: the identification the polling then sends now and again
    // to bring the device back is a read too, and must go out.
    if (r.ReadsDroppedWhileLost == 0) {
        Registry::FamilyOfDevice(device).Engine->CancelPendingReads(static_cast<int16_t>(device));
        r.ReadsDroppedWhileLost = -1;
    }
    if (r.LogLotsWindowOpen != 0) {
        if (r.LogLotsWindow) r.LogLotsWindow->CloseForLostConnection();
        r.LogLotsWindowOpen = 0;
    }
    r.NativeTrialFailed = 0;
    r.ModbusTrialFailed = 0;
    if (r.DeviceWindow) {
        r.DeviceWindow->ShowLostConnection(true);
        r.DeviceWindow->ShowLostConnectionReason(r.LineChangedWhilePolling != 0 ? LanguageTexts(TextLineChanged)
                                                                                  : std::string());
    }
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
        names += (names.empty() ? "\"" : ", \"") + name + "\"";
    }
    return names;
}

// The status line names the settings the instrument refused at the last Set;
// the first time, a message tells it too (the fields first showing the values
// the instrument kept, when `showFirst`).
void TellRefusedSettings(SettingsWindow& w, int device, bool showFirst) {
    RefusedSettingsT& refused = RefusedSettings[device];
    const std::string names = RefusedNames(device, refused.entries);
    w.SetStatus("   " + Set671::FormatMessage(LanguageTexts(TextNotChangedStatus), {names}), StatusColour::Red);
    if (refused.told) return;
    refused.told = true;
    if (showFirst) w.LoadInformation();
    Platform::MsgBox(Set671::FormatMessage(LanguageTexts(TextSettingsRefused), {names}), MessageStyle::Exclamation,
                     LanguageTexts(TextSettingsRefusedTitle));
}

// The settings window while the state is reading: the reading text with the
// read's count, Set greyed.
void ShowReading(SettingsWindow& w, int device) {
    w.SetStatus(ThreeBlanks(SettingsStatusTexts::Reading) + ReadCount(device), StatusColour::Red);
    // A read after the writes ends the Set, as it always did.
    SetProgress[device].sending = SetProgress[device].sent = false;
    SettingsTransferPending = 0;
    w.EnableSet(false);
}

}  // namespace

void FollowSettingsRead(int device) {
    DeviceRecord& r = Devices.at(device);
    if (r.SettingsWindowOpen == 0 || !r.SettingsWindow) return;
    if (Core::GetSettingsWindowState(device) == SettingsWindowStates::Reading) ShowReading(*r.SettingsWindow, device);
}

void FollowSettingsReads() {
    for (int d = 1; d <= MaxDevices; ++d) FollowSettingsRead(d);
}

void UpdateSettingsWindowStatus(int device) {
    DeviceRecord& r = Devices.at(device);
    if (r.SettingsWindowOpen == 0 || !r.SettingsWindow) return;
    SettingsWindow& w = *r.SettingsWindow;
    const Registry::FamilyDescriptor& family = Registry::FamilyOfDevice(device);
    // A transfer of a family with a settings transaction is closed (its save
    // queued) once no set is left to send; looked at here, once a second while
    // the window is open and the device answers, before its state is read.
    if (r.Connected != 0 && r.Answering != 0 && family.Line.SettingsTransaction && SettingsTransferPending != 0)
        family.Engine->CloseTransactionWhenSent(static_cast<int16_t>(device));
    namespace S = SettingsWindowStates;
    const int state = Core::GetSettingsWindowState(device);
    switch (state) {
        case S::NotConnected: w.SetStatus(ThreeBlanks(SettingsStatusTexts::NotConnected), StatusColour::Red); break;
        case S::NotAnswering:
            w.SetStatus(ThreeBlanks(SettingsStatusTexts::NotAnswering), StatusColour::Red);
            if (family.Line.SettingsTransaction) {
                DeviceLinks[device].ClearTxBuffers();
                w.RestartAfterSilence();
            }
            break;
        case S::Reading: ShowReading(w, device); break;
        case S::Writing:
            w.SetStatus(ThreeBlanks(SettingsStatusTexts::Sending), StatusColour::Red);
            // A family with a settings transaction sets the flag itself when its
            // sets are queued, and clears it when the transaction ends or stops.
            if (!family.Line.SettingsTransaction) SettingsTransferPending = -1;
            break;
        case S::NotAllValid: w.SetStatus(" "); break;
        case S::SetAnswered: {
            // Every write of the Set was answered: the transfer is over, as a
            // read after it would have ended it.
            SetProgressT& set = SetProgress[device];
            set.sending = false;
            set.sent = !set.lost && RefusedSettings[device].entries.empty();
            SettingsTransferPending = 0;
            [[fallthrough]];
        }
        case S::UpToDate:
        case S::TransactionFailed:
        case S::SaveUnconfirmed:
        case S::SaveUnconfirmedHeld:
            if (SettingsTransferPending == 0) {
                if (w.SettingsLoaded(ValueAsInt(CommandTable[device][46].Value))) SettingsTransferPending = -1;
                RefusedSettingsT& refused = RefusedSettings[device];
                if (refused.entries.empty()) {
                    // After a transaction the instrument left unanswered the line says
                    // the settings were not saved, until the next one.
                    if (state == S::TransactionFailed)
                        w.SetStatus(ThreeBlanks(TextTransactionFailed), StatusColour::Red);
                    else if (state == S::SaveUnconfirmed)
                        w.SetStatus(ThreeBlanks(TextSaveUnconfirmed), StatusColour::Red);
                    else if (state == S::SaveUnconfirmedHeld)
                        w.SetStatus(ThreeBlanks(TextSaveUnconfirmedHeld), StatusColour::DarkBlue);
                    else if (SetProgress[device].sent)
                        w.SetStatus(ThreeBlanks(SettingsStatusTexts::Sent), StatusColour::DarkBlue);
                    else
                        w.SetStatus(ThreeBlanks(SettingsStatusTexts::UpToDate), StatusColour::DarkBlue);
                } else {
                    // Read back after a Set that the instrument partly refused: the
                    // fields show the values it kept, and the operator is told which.
                    TellRefusedSettings(w, device, false);
                }
                w.EnableSet(true);
            } else if (!RefusedSettings[device].entries.empty()) {
                // A Set that reads nothing back: once every refused setting was
                // read again the fields show what the instrument kept, and the
                // operator is told at once, not at the next Request.
                TellRefusedSettings(w, device, true);
            }
            if (FirstSettingsReadPending != 0) {
                FirstSettingsReadPending = 0;
                w.FirstReadComplete();
            }
            break;
        case S::Saved: w.SetStatus(ThreeBlanks(SettingsStatusTexts::Saved), StatusColour::DarkBlue); break;
        case S::SetsRefused: w.SetStatus(ThreeBlanks(SettingsStatusTexts::SetsRefused), StatusColour::Red); break;
        case S::SaveRefused: w.SetStatus(ThreeBlanks(SettingsStatusTexts::SaveRefused), StatusColour::Red); break;
        default: break;
    }
}

void ShowSpecialWindowStatus(int device) {
    DeviceRecord& r = Devices.at(device);
    if (r.SpecialWindowOpen == 0 || !r.SpecialWindow) return;
    ShowLinkStatus(*r.SpecialWindow, device, TextWaiting);
}

void ShowLogWindowStatus(int device) {
    DeviceRecord& r = Devices.at(device);
    if (r.LogLotsWindowOpen == 0 || !r.LogLotsWindow) return;
    LogLotsWindow& w = *r.LogLotsWindow;
    const Registry::FamilyDescriptor& family = Registry::FamilyOfDevice(device);
    const bool familyReads = family.Line.InstrumentLogReadByFamily;
    if (r.Connected == 0) {
        w.SetStatus(ThreeBlanks(TextNotConnected), StatusColour::Red);
    } else if (r.Answering == 0) {
        w.SetStatus(ThreeBlanks(TextNotAnswering), StatusColour::Red);
        if (familyReads) {
            family.Engine->CancelPendingReads(static_cast<int16_t>(device));
        } else {
            if (LifeHooks::CancelLogPageRequests) LifeHooks::CancelLogPageRequests(static_cast<int16_t>(device));
            LogDownloadState = LogDownload::Idle;
        }
        w.SetButtons();
    } else if (IsReadType(r.LastCmdType)) {
        w.SetStatus(ThreeBlanks(TextReadingData), StatusColour::Red);
    } else if (familyReads ? family.Engine->LogBeingRead(static_cast<int16_t>(device))
                        : LogDownloadState == LogDownload::ReadingPages) {
        w.SetStatus(TwoBlanks(TextDownloadingLog));
    } else if (!familyReads && LogDownloadState == LogDownload::EraseAcknowledged) {
        w.SetStatus(TwoBlanks(TextErasingLog));
    } else {
        w.SetStatus(" ");
        w.ShowGauge(false, LastLogPage);
    }
}

void UpdateKeypadStatusBar(int device) {
    DeviceRecord& r = Devices.at(device);
    if (r.KeypadWindowOpen == 0 || !r.KeypadWindow) return;
    KeypadWindow& w = *r.KeypadWindow;
    KeypadLineState& state = KeypadStates.at(device);
    CommandEntry& display = CommandTable[device][10];
    if (display.Requested == 0 && r.Answering == 0) display.Requested = -1;
    bool waiting = state.WaitForLCDResponse || DeviceLinks[device].IsMsgInTxBuffer(TemplateType::Key);
    if (waiting) w.SetStatus(" " + LanguageTexts(TextWaiting));
    switch (state.RemoteControlLCDStatus) {
        case 0:
        case 1:
            if (!waiting) w.SetStatus(" ");
            break;
        case 3: w.SetStatus(LanguageTexts(TextDisplayDamaged)); break;
        case 5: w.SetStatus(LanguageTexts(TextNotAnswering)); break;
        default: break;
    }
}

}  // namespace Global
