#include "engine/Dispatch.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <vector>

#include "engine/ChangeMarks.h"
#include "engine/ConnectionLife.h"
#include "engine/Core.h"
#include "engine/EngineHooks.h"
#include "engine/Trace.h"
#include "services/LanguageTexts.h"
#include "engine/EngineState.h"
#include "engine/Identify.h"
#include "engine/LifeHooks.h"
#include "engine/LifeState.h"
#include "engine/LineProtocol.h"
#include "engine/SampleRound.h"
#include "engine/SerialClass.h"
#include "engine/SetProgress.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "services/FormatMessage.h"
#include "services/IniFiles.h"
#include "registry/DeviceWindow.h"
#include "registry/FamilyDescriptor.h"

namespace {

constexpr int IdentEntry = 25;
constexpr int DisplayEntry = 10;
constexpr int CalibrationEntry = 12;

// The answer to a change of the log interval, and its title.
constexpr int TextLogIntervalChanged = 4710;  // "The log interval has been changed."
constexpr int TextLogIntervalRefused = 4711;  // "The instrument did not accept the new log interval."
constexpr int TextLogInterval = 4712;         // "Log Interval"

// How often a command of the device is tried.
int AttemptsOf(int device) { return std::max<int>(1, DeviceLinks[device].MaxAttemptDevice); }

// A command for the entry is queued, on the line, or answered and not yet
// dispatched.
bool ReadPending(int device, int entry) {
    SerialClass* link = DeviceLinks.Find(device);
    if (!link) return false;
    const auto forEntry = [entry](const QueuedCommand& q) { return q.Code == entry; };
    if (link->Current() && forEntry(*link->Current())) return true;
    for (auto* queue : {&link->HighQueue(), &link->LowQueue(), &link->ReceivedQueue()})
        if (std::any_of(queue->begin(), queue->end(), forEntry)) return true;
    return false;
}

bool IsOneCharAnswer(const std::string& t) {
    if (t.size() != 1) return false;
    char c = t[0];
    return c == AnswerCode::Acknowledged || c == AnswerCode::Invalid || c == AnswerCode::NoAnswer ||
           c == AnswerCode::Refused || c == AnswerCode::Cancelled;
}

// The instrument's own refusal (or cancel) of a request.
bool RefusedByInstrument(const std::string& t) {
    return t.size() == 1 && (t[0] == AnswerCode::Refused || t[0] == AnswerCode::Cancelled);
}

// An entry exchanged as a setting (changed to be sent, or in step).
bool IsSettingEntry(const CommandEntry& e) { return e.State == 2 || e.State == 3; }

bool IsReadRequest(int templateType) {
    switch (templateType) {
        case TemplateType::Key:
        case TemplateType::Password:
        case TemplateType::SetSetting:
        case TemplateType::SendStoredValue:
        case TemplateType::Special:
        case TemplateType::SettingsSave: return false;
        default: return true;
    }
}

// Answers of register reads and writes (function, byte count, data).
bool AnswersInRegisters(int device) { return DeviceLinks[device].Protocol().AnswersInRegisters(); }

// The mnemonic of the device's template that asks for entry code.
std::string MnemonicFor(int device, int code) {
    for (int t = 1; t <= MaxTemplateEntry; ++t) {
        const CommandTemplate& tp = CommandTemplates[device][t];
        if (tp.Type != TemplateType::None && tp.Code == code) return tp.Mnemonic;
    }
    return {};
}

void SettleSetAnswer(int device, int entry, bool acknowledged) {
    if (entry < 1 || entry > MaxCommandEntry) return;
    CommandEntry& e = CommandTable[device][entry];
    e.ErrorFlag = 0;
    if (acknowledged) {
        e.Valid = -1;
        e.RefusedReads = 0;
        Core::MarkEntryChanged(device, entry);
        return;
    }
    Core::NoteRefusedSetting(device, entry);
    e.Valid = 0;
    const int get = Core::FirstTemplate(device, TemplateType::GetSetting);
    if (get != 0 && !ReadPending(device, entry)) Core::QueueDeviceCommand(device, get, entry, Variant(0), true);
}

void CallLogLotsButtons(DeviceRecord& r) {
    if (r.LogLotsWindowOpen != 0 && r.LogLotsWindow) r.LogLotsWindow->SetButtons();
}

void CancelLogPages(int device) {
    if (LifeHooks::CancelLogPageRequests) LifeHooks::CancelLogPageRequests(static_cast<int16_t>(device));
}

void LogCommandResult(int device, int result) {
    if (LifeHooks::ShowLogCommandResult) LifeHooks::ShowLogCommandResult(static_cast<int16_t>(device), result);
}

// One-character answers to LOG (163), LDE (165) and LWF (168).
void HandleLogCommandAnswer(int device, int code, char c) {
    DeviceRecord& r = Devices[device];
    if (c == AnswerCode::NoAnswer) {
        LogDownloadState = LogDownload::NoAnswer;
        CallLogLotsButtons(r);
        CancelLogPages(device);
        if (code == 163)
            Global::ShowLogIntervalResult(false);
        else
            LogCommandResult(device, 2);
    } else if (c == AnswerCode::Acknowledged) {
        if (code == 163) {
            LogDownloadState = LogDownload::Idle;
            Global::ShowLogIntervalResult(true);
        } else if (code == 165) {
            LogDownloadState = LogDownload::EraseAcknowledged;
            LogEraseAckTime = Platform::TickMs();
        } else {
            LogDownloadState = LogDownload::Idle;
            LogCommandResult(device, 1);
        }
    } else if (c == AnswerCode::Cancelled && code == 168) {
        if (Platform::TickMs() - LogEraseAckTime > 60000) {
            LogCommandResult(device, 2);
            LogDownloadState = LogDownload::Idle;
            CancelLogPages(device);
            LogEraseWaitOver = 0;
        }
    } else {  // refused, invalid, cancelled
        LogDownloadState = LogDownload::Idle;
        CancelLogPages(device);
        if (code == 163)
            Global::ShowLogIntervalResult(false);
        else
            LogCommandResult(device, 2);
    }
    Core::MarkEntryChanged(device, code);
}

// A request the device does not answer: its entry (and the further values its
// answer carries) shows no value rather than the last one as current.
void ShowUnanswered(int device, int code) {
    if (code < 1 || code > MaxCommandEntry) return;
    std::vector<int> entries{code};
    for (int k = 1; k <= 10; ++k)
        if (const int follow = CommandTable[device][code].FollowCodes[k]; follow >= 1 && follow <= MaxCommandEntry)
            entries.push_back(follow);
    for (int entry : entries) {
        CommandEntry& e = CommandTable[device][entry];
        e.Valid = 0;
        e.ErrorFlag = 0;
        Core::MarkEntryChanged(device, entry);
    }
}

// A request for data, sent and unanswered, whose no-answer can leave the device
// answering in part (one never sent, ended behind an unanswered probe, tells
// nothing; the identification, a log page and the keypad's display have their
// own rules).
bool MayBeLeftUnanswered(const QueuedCommand& answer) {
    if (answer.Attempts < 1) return false;
    if (answer.Code < 1 || answer.Code > MaxCommandEntry || answer.Code == IdentEntry) return false;
    if (answer.Code == DisplayEntry || answer.Type == TemplateType::LogPage) return false;
    return LineProtocol::AsksForData(answer.Type) && answer.Type != TemplateType::Identification;
}

// The device answered: it is answering (again). Back after a loss, the requests
// it left unanswered show no value until it answers them.
void NoteAnswering(int device) {
    DeviceRecord& r = Devices[device];
    if (r.Connected == 0) return;
    if (r.Answering == 0)
        if (const SerialClass* link = DeviceLinks.Find(device))
            for (int code : link->Unanswered) ShowUnanswered(device, code);
    r.Answering = -1;
}

void HandleNoAnswer(int device, const QueuedCommand& answer) {
    DeviceRecord& r = Devices[device];
    const Registry::FamilyDescriptor& family = Registry::FamilyOfDevice(device);
    KeypadLineState& state = KeypadStates[device];
    int code = answer.Code;
    bool wasAnswering = r.Answering != 0;
    if (code == IdentEntry && (Core::NoAnswerBeforeConnect(device, answer) || Trial::OnNoAnswer(device))) return;

    // A device that answers in part: lost once for a request it leaves
    // unanswered; taken back, that request goes out once a try and its
    // no-answer shows only its entry unanswered.
    if (wasAnswering && MayBeLeftUnanswered(answer)) {
        SerialClass& link = DeviceLinks[device];
        if (link.LeftUnanswered(code)) {
            ShowUnanswered(device, code);
            family.Engine->NotAnswered(static_cast<int16_t>(device), code);
            return;
        }
        link.Unanswered.insert(code);
    }

    r.Answering = 0;
    AfterConnectRefreshDone[device] = 0;
    if (code == IdentEntry && r.IdentState == 0) r.IdentState = 2;
    // A request for data that went unanswered: the device is lost (a save or a
    // set may go unanswered while the instrument is busy with it). Its window
    // keeps showing the last readings (nothing is redrawn for the loss; the
    // lamps go dark), and no sample is logged from them; a due sample's round
    // on its way goes on and writes its row with what was answered.
    if (wasAnswering && LineProtocol::AsksForData(answer.Type) && !SampleRound::RowOwed(device))
        SampleRound::Drop(device);

    if (r.KeypadWindowOpen != 0 && (code == DisplayEntry || code == CalibrationEntry)) {
        if (code == DisplayEntry) {
            std::string mnemonic = MnemonicFor(device, DisplayEntry);
            if (!mnemonic.empty()) Core::RemoveQueuedCommands(device, -1, mnemonic);
        }
        if (family.Line.ImageKeypad) {
            if (code == DisplayEntry) Core::RequestStatus(device, true);
            if (state.LCDNoAnswerCounter > 100) state.LCDNoAnswerCounter = 4;
            ++state.LCDNoAnswerCounter;
            if (state.LCDNoAnswerCounter > 2) state.LCDOkCounter = 0;
        } else {
            if (code == DisplayEntry) {
                CommandEntry& e = CommandTable[device][DisplayEntry];
                e.Valid = -1;
                e.ErrorFlag = -1;
                Core::MarkEntryChanged(device, DisplayEntry);
            }
            LcdAnswerCountersT& lcd = state.LcdAnswers;
            if (lcd.NoAnswerCount > 100) lcd.NoAnswerCount = 4;
            ++lcd.NoAnswerCount;
            if (lcd.NoAnswerCount > 2) {
                state.RemoteControlLCDStatus = 2;
                lcd.GoodCount = 0;
            }
        }
    }
    if (wasAnswering && r.KeypadWindowOpen != 0) state.RemoteControlLCDStatus = 5;

    // A SET never answered: the Set is not known to have reached the instrument.
    if (answer.Type == TemplateType::SetSetting && !family.Line.SettingsTransaction) SetProgress[device].lost = true;
    family.Engine->NotAnswered(static_cast<int16_t>(device), code);
    if (family.Line.EngineLogCommands && code == 162) {
        Core::RemoveQueuedCommands(device, -1, "RST");
        CommandTable[device][162].Valid = -1;
        CommandTable[device][162].ErrorFlag = 0;
    }
    if (r.LogLotsWindowOpen != 0) {
        LogDownloadState = LogDownload::NoAnswer;
        CallLogLotsButtons(r);
    }
    if (AnswersInRegisters(device)) {
        // Reads still queued behind a lost answer are never sent.
        DeviceLinks[device].Unconnect();
        r.IdentState = 2;
        for (int i = 0; i <= MaxCommandEntry; ++i) {
            CommandEntry& e = CommandTable[device][i];
            e.Valid = 0;
            e.ErrorFlag = 0;
            e.Changed = 0;
        }
    }
}

void DispatchOne(int device, const QueuedCommand& answer) {
    DeviceRecord& r = Devices[device];
    // A reading of the due sample's round is settled by whatever came for it.
    SampleRound::Settled(device, answer);
    const std::string& text = answer.Text;
    int code = answer.Code;
    bool oneChar = IsOneCharAnswer(text);
    char c = oneChar ? text[0] : '\0';
    const Registry::FamilyDescriptor& family = Registry::FamilyOfDevice(device);
    const bool logCommand = family.Line.EngineLogCommands && (code == 163 || code == 165 || code == 168);

    if (c == AnswerCode::NoAnswer) {
        if (logCommand) {
            r.Answering = 0;
            HandleLogCommandAnswer(device, code, c);
            return;
        }
        HandleNoAnswer(device, answer);
        return;
    }
    // Answered: a request the device left unanswered is tried as any other again.
    DeviceLinks[device].Unanswered.erase(code);

    // The verdict on a SET settles its entry (a family with a settings
    // transaction reports its own): acknowledged, the value sent is the
    // instrument's and stays valid; refused, it is noted for the settings
    // status step and read again, so that the editor shows the value the
    // instrument kept whether or not the family reads its settings back.
    if (!family.Line.SettingsTransaction && answer.Type == TemplateType::SetSetting && oneChar) {
        NoteAnswering(device);
        SettleSetAnswer(device, code, c == AnswerCode::Acknowledged);
        return;
    }

    // Set and save answers of a settings transaction go to the window's own check first.
    if (family.Line.SettingsTransaction && (answer.ReqEntry == 8 || answer.ReqEntry == 22) && r.DeviceWindowOpen != 0 &&
        r.DeviceWindow) {
        NoteAnswering(device);
        if (r.DeviceWindow->CheckSettingsAnswer()) return;
    }

    if (logCommand && oneChar) {
        NoteAnswering(device);
        HandleLogCommandAnswer(device, code, c);
        return;
    }

    // A register answer of a device no longer connected is dropped; an answer
    // text still goes on (a late identification is ignored there).
    if (r.Connected == 0 && AnswersInRegisters(device)) {
        r.Answering = 0;
        return;
    }
    NoteAnswering(device);
    Core::HandleAnswer(device);
}

}  // namespace

namespace Core {

void DispatchResponses() {
    for (int d = 1; d <= MaxDevices; ++d) DispatchResponses(d);
}

void DispatchResponses(int device) {
    SerialClass* link = DeviceLinks.Find(device);
    if (!link) return;
    QueuedCommand answer;
    while (link->TakeReceived(answer)) {
        if (!IsDeviceActive(device)) continue;
        LastAnswer = answer;
        DispatchOne(device, answer);
    }
}

void HandleAnswer(int device) {
    const QueuedCommand answer = LastAnswer;
    const int code = answer.Code;
    const Registry::FamilyDescriptor& family = Registry::FamilyOfDevice(device);
    const AnswerPayload payload = DeviceLinks[device].Protocol().ReadAnswer(device, answer);
    if (payload.kind == AnswerPayload::Kind::Invalid) {
        // An exception or another address: nothing is stored.
        family.Engine->AnswerInvalid(static_cast<int16_t>(device), code);
        return;
    }
    if (code < 1 || code > MaxCommandEntry) return;
    switch (payload.kind) {
    case AnswerPayload::Kind::Identification:
        HandleIdentification(device, payload.data);
        return;
    case AnswerPayload::Kind::WriteTaken:
        CommandTable[device][code].Valid = -1;
        CommandTable[device][code].ErrorFlag = 0;
        return;
    default:
        break;
    }
    if (family.Engine->TakeAnswer(static_cast<int16_t>(device), code, payload.data)) return;
    // A command table may give a special command the entry of a setting: the
    // command's answer (an acknowledge, a log, a text) is never the setting's
    // value, which only its own read brings.
    if (answer.Type == TemplateType::Special && IsSettingEntry(CommandTable[device][code])) return;
    for (const AnswerPayload::Value& v : payload.values) {
        if (v.raw) family.Engine->StoreAdditionalInfo(static_cast<int16_t>(device), v.entry, *v.raw);
        const bool accepted = ValidateWithWindow(device, v.entry, v.text);
        if (accepted || v.markedWhenRefused) MarkEntryChanged(device, v.entry);
    }
}

bool ValidateWithWindow(int device, int code, const std::string& value) {
    DeviceRecord& r = Devices.at(device);
    if (r.DeviceWindowOpen == 0 || !r.DeviceWindow) return true;
    std::string copy = value;
    CommandEntry* entry = code >= 1 && code <= MaxCommandEntry ? &CommandTable[device][code] : nullptr;
    if (r.DeviceWindow->valid(code, copy, device, true)) {
        if (entry) entry->RefusedReads = 0;
        return true;
    }
    // Only a read is asked again: a password, key, set or special command sent a
    // second time (with no value) would act on the instrument.
    if (!IsReadRequest(LastAnswer.Type)) return false;
    // A setting is read again only so often (other reads, as of a log page,
    // are asked again until they are taken); the windows are told each time.
    const bool setting = entry && (entry->State == 2 || entry->State == 3);
    if (!setting) {
        // A reading the instrument refused is asked again in its next round,
        // as one it left unanswered: its refusal is its answer for this one.
        if (!(RefusedByInstrument(LastAnswer.Text) && SampleRound::IsRoundReading(device, LastAnswer.Type)))
            RequeueRejectedRequest(device, code);
        return false;
    }
    if (entry->RefusedReads < std::numeric_limits<int16_t>::max()) ++entry->RefusedReads;
    if (entry->RefusedReads < AttemptsOf(device)) RequeueRejectedRequest(device, code);
    MarkEntryChanged(device, code);
    return false;
}

bool ReadOutOfRange(int device, int entry) {
    if (entry < 1 || entry > MaxCommandEntry) return false;
    const int refused = CommandTable[device][entry].RefusedReads;
    // Refused as often as a command is tried, or refused with no read of it
    // left (one queued again may have been taken off the queue since).
    return refused >= AttemptsOf(device) || (refused > 0 && !ReadPending(device, entry));
}

void RequeueRejectedRequest(int device, int code) {
    if (code < 1 || code > MaxCommandEntry) return;
    // A further value of a multi-value answer is asked for by its main entry.
    int main = code;
    for (int guard = 0; guard < 10; ++guard) {
        int owner = 0;
        for (int i = 1; i <= MaxCommandEntry && owner == 0; ++i) {
            const CommandEntry& e = CommandTable[device][i];
            for (int k = 1; k <= 10; ++k)
                if (e.FollowCodes[k] == main && i != main) {
                    owner = i;
                    break;
                }
        }
        if (owner == 0) break;
        main = owner;
    }
    for (int t = 1; t <= MaxTemplateEntry; ++t) {
        const CommandTemplate& tp = CommandTemplates[device][t];
        if (tp.Type != TemplateType::None && tp.Code == main) {
            // A reading no longer polled (switched off since it was sent, as
            // while an instrument reports its probe missing) is not asked again.
            if (tp.Type == TemplateType::Measurement && CommandTable[device][main].Requested == 0) return;
            // A reading of a due sample's round waits for this answer.
            if (SampleRound::IsRoundReading(device, tp.Type)) SampleRound::AskedAgain(device, main);
            QueueDeviceCommand(device, t, 0, Variant(0), false);
            return;
        }
    }
    const CommandEntry& e = CommandTable[device][main];
    if (e.State == 4) {
        if (LogDownloadState != LogDownload::Idle) QueueDeviceCommand(device, 35, main, Variant(0), false);
        return;
    }
    if (e.Requested != 0 && (e.State == 2 || e.State == 3)) {
        int get = FirstTemplate(device, TemplateType::GetSetting);
        if (get != 0) QueueDeviceCommand(device, get, main, Variant(0), false);
    }
}

bool ValidateNumericValue(int entry, std::string& value, int device, bool store) {
    try {
        Global::ToLocaleDecimal(value);
        CommandEntry& e = CommandTable.at(device).at(entry);
        auto number = ParseNumber(value);
        if (!number || e.Scale == 0) return false;
        double x = *number / e.Scale;
        auto lo = e.MinValue.ToNumber(), hi = e.MaxValue.ToNumber();
        if (!lo || !hi || x < *lo || x > *hi) return false;
        if (store) {
            e.Value = Variant(NumberText(x));
            e.Valid = -1;
            e.ErrorFlag = 0;
        }
        return true;
    } catch (...) {
        Trace::GaveUp("checking a numeric answer against its range");
        return false;
    }
}

std::string FindOptionIndex(int device, int entry, const std::string& text) {
    // The longest option the answer holds: an option may be part of another
    // ("5m" of "15m"), and the answer's padding around it differs by family.
    // Of two as long, the first.
    const auto& options = CommandTable.at(device).at(entry).Options;
    size_t best = options.size();
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i].empty() || text.find(options[i]) == std::string::npos) continue;
        if (best == options.size() || options[i].size() > options[best].size()) best = i;
    }
    return best == options.size() ? "255" : std::to_string(best);
}

std::string KeepDigits(const std::string& text) {
    std::string out;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c))) out += c;
    return out;
}

}  // namespace Core

namespace Global {

void ShowLogIntervalResult(bool ok) {
    if (ok)
        Platform::MsgBox(LanguageTexts(TextLogIntervalChanged), Platform::MbInformation,
                         LanguageTexts(TextLogInterval));
    else
        Platform::MsgBox(Set671::FormatMessage(LanguageTexts(TextLogIntervalRefused)), Platform::MbCritical,
                         LanguageTexts(TextLogInterval));
}

}  // namespace Global
