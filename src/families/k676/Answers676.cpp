#include "families/k676/Answers676.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include "engine/Trace.h"
#include "platform/StateRegistry.h"
#include "engine/ChangeMarks.h"
#include "engine/Core.h"
#include "engine/Dispatch.h"
#include "engine/EngineState.h"
#include "engine/HexHelpers.h"
#include "engine/LifeState.h"
#include "engine/SerialClass.h"
#include "families/common/window/AnswerKinds.h"
#include "families/common/window/DeviceViews.h"
#include "families/k676/PH676Family.h"
#include "families/k676/SettingsTransfer676.h"
#include "families/k676/pH676Code.h"
#include "registry/DeviceRecord.h"
#include "services/LanguageTexts.h"

namespace pH676Code {

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int Setup = 73;        // "SETUP"
constexpr int Calibration = 74;  // "CALIBRATION"
constexpr int Hold = 75;         // "HOLD"
constexpr int Error = 76;        // "ERROR"
}  // namespace Txt

constexpr const char* NoProbeText = "No probe connected";
constexpr const char* LoadingProbeText = "Loading probe info ...";

ProbeChangeFlags DOFlags, ECFlags;
KV_REGISTER_START_VALUE(DOFlags, {});
KV_REGISTER_START_VALUE(ECFlags, {});

CommandEntry& At(int device, int entry) {
    return CommandTable.at(static_cast<size_t>(device)).at(static_cast<size_t>(entry));
}

void Store(CommandEntry& e, const std::string& value) { AnswerKinds::Accept(e, value); }

// The whole text as a number, "." as its separator; nothing for any other text.
std::optional<double> Number(const std::string& text) { return ParseNumber(text); }
// The same rounded to a whole number; a text that is no number, or a number
// beyond what a stored whole number holds, is refused before it is converted.
long long WholeNumber(const std::string& text) {
    const auto n = Number(text);
    if (!n) throw std::invalid_argument("no number");
    if (!(std::fabs(*n) <= 2147483647.0)) throw std::out_of_range("number out of range");
    return std::llround(*n);
}

std::string WithoutStars(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '*') out += c;
    return out;
}

bool Hex(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

void IncrementCounter(int16_t& counter) {
    if (counter > 100) counter = 4;
    ++counter;
}

// Which reading a probe-block entry 209..232 describes, and its place in the block.
Reading BlockOf(int entry) { return static_cast<Reading>((entry - Entry::F10) / 6); }
int PlaceInBlock(int entry) { return (entry - Entry::F10) % 6; }

// The settings window is told the probe went away or changed and will reload.
void ProbeLostForEditor(int device) {
    if (K676SettingsView* editor = ViewOf<K676SettingsView>(device)) {
        Core::InvalidateSettings(device);
        editor->handleNoProbe();
        State(device).settingsReloadPending = true;
    }
    if (SettingsTransferPending != 0) AbortTransfer(device);
}

void StatusSteps(int device) {
    DeviceState676& s = State(device);
    s.RemoteStatus = GetRemoteStatus(device);
    const DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    if (K676SettingsView* editor = ViewOf<K676SettingsView>(device)) {
        if (s.RemoteStatus != 2) Core::QueueDeviceCommand(device, Template::RemoteOn, 0, Variant(r.Password), true);
        editor->remoteStatusChanged();
    }
    if (K676KeypadView* keypad = ViewOf<K676KeypadView>(device)) keypad->remoteStatusChanged();
    const bool setupChanged = IsSetupUpdateNeeded(device) != 0;
    const bool probeChanged = IsProbeChanged(device) != 0;
    // Both bits at once ask once: the queue refuses a command it already holds.
    for (bool changed : {setupChanged, probeChanged}) {
        if (!changed) continue;
        ProbeLostForEditor(device);
        PH676_RequestProbeInfo(device);
    }
    UpdateLcdMessages(device);
}

// What was read of a probe that went, or while none was there, is not the
// new probe's: the readings start again only once all of it is read anew.
void ForgetProbeInfo(int device) {
    for (int entry : ProbeInfoEntries()) At(device, entry).Valid = 0;
}

void AlarmSteps(int device) {
    DeviceState676& s = State(device);
    const bool noProbe = IsAlarmBitSet(device, NoProbeBit) != 0;
    if (noProbe || IsAlarmBitSet(device, ProbeMissingBit) != 0) {
        if (s.hasNoProbeStatus) return;
        DisableMeasurementEntries(device);
        ForgetProbeInfo(device);
        s.probeParamsLoaded = false;
        s.loadingProbeParamsMsg = true;
        DeviceLinks[device].ClearTxBuffers();
        if (noProbe) s.hasNoProbeStatus = true;
        ProbeLostForEditor(device);
    } else if (s.hasNoProbeStatus) {
        s.hasNoProbeStatus = false;
        ForgetProbeInfo(device);
        PH676_RequestProbeInfo(device);
    }
}

void ImageCounters(int device, bool good) {
    KeypadLineState& k = KeypadStates[static_cast<size_t>(device)];
    if (good) {
        if (k.LCDOkCounter >= 3 || k.LCDConfirmCounter >= 3) {
            IncrementCounter(k.LCDConfirmCounter);
            k.RemoteControlLCDStatus = 1;
            if (k.LCDConfirmCounter >= 3) k.LCDBadCounter = 0;
            if (k.LCDOkCounter >= 3) k.LCDNoAnswerCounter = 0;
        } else {
            IncrementCounter(k.LCDOkCounter);
        }
        return;
    }
    IncrementCounter(k.LCDBadCounter);
    if (k.LCDBadCounter >= 3) {
        k.LCDConfirmCounter = 0;
        if (k.LCDNoAnswerCounter == 0) k.RemoteControlLCDStatus = 3;
    }
}

void UpdateStep(int device) {
    PH676Family::Transaction(device).Aborted = 0;
    K676SettingsView* editor = ViewOf<K676SettingsView>(device);
    if (!editor) return;
    if (DOFlags.Any())
        editor->doDOprobeChange();
    else if (ECFlags.Any())
        editor->doECprobeChange();
    else
        editor->doSave();
}

void ActivateConstants(int device, long long count) {
    for (int i = FirstConstantEntry; i <= LastConstantEntry; ++i) {
        CommandEntry& e = At(device, i);
        e.State = 0;
        e.Requested = 0;
        e.Group = 3;
    }
    for (int i = FirstConstantEntry; i < FirstConstantEntry + 6 * count && i <= LastConstantEntry; ++i) {
        CommandEntry& e = At(device, i);
        e.State = 3;
        e.Requested = -1;
    }
}

// An entry of a reading's description (F10..F33): its name, its limits (a
// limit that fails its check stays awaited and is asked again), its unit and
// its resolution, which gives the reading's format.
bool ValidDescription(int paramIndex, std::string& pValue, int device, CommandEntry& e) {
    ReadingDescription& d = State(device).Of(BlockOf(paramIndex));
    bool accepted = true;
    switch (PlaceInBlock(paramIndex)) {
    case 0:
        d.name = WithoutStars(pValue);
        Store(e, d.name);
        break;
    case 1: case 2: {
        // A limit that fails its check stays awaited and is asked again.
        accepted = Core::ValidateNumericValue(paramIndex, pValue, device, true);
        if (accepted) {
            CommandEntry& reading = At(device, ReadingEntry(BlockOf(paramIndex)));
            (PlaceInBlock(paramIndex) == 1 ? reading.MinValue : reading.MaxValue) = Variant(e.Value.ToDouble());
        }
        break;
    }
    case 3:
        d.unit = WithoutStars(pValue);
        Store(e, d.unit);
        break;
    default: {
        const auto n = Number(pValue);
        if (n) e.Value = Variant(*n);
        e.Valid = -1;
        e.ErrorFlag = 0;
        if (PlaceInBlock(paramIndex) == 5 && n) {
            const std::string format = FormatOfResolution(*n);
            if (!format.empty()) d.format = format;
        }
    }
    }
    checkProbeInit(device);
    return accepted;
}

// The entries known by their range: the descriptions, the probe constants,
// f67..f70 and L11..L13; any other by its numeric check.
bool ValidByRange(int paramIndex, std::string& pValue, int device, bool update, CommandEntry& e) {
    if (paramIndex >= Entry::F10 && paramIndex <= Entry::F33) return ValidDescription(paramIndex, pValue, device, e);
    if (paramIndex >= FirstConstantEntry && paramIndex <= LastConstantEntry) {
        const int place = (paramIndex - FirstConstantEntry) % 6;
        if (place == 0 || place == 5) {
            Store(e, pValue);
            return true;
        }
        if (place == 2 || place == 3) {
            const auto n = Number(pValue);
            if (!n) return false;
            Store(e, NumberText(*n));
            CommandEntry& value = At(device, paramIndex - place + 4);
            (place == 2 ? value.MinValue : value.MaxValue) = Variant(*n);
            return true;
        }
    }
    if (paramIndex >= Entry::f67 && paramIndex <= Entry::f70) {
        Store(e, pValue);
        return true;
    }
    if (paramIndex >= Entry::L11 && paramIndex <= Entry::L13) {
        if (pValue.size() < 4) return false;
        Store(e, pValue.substr(pValue.size() - 4));
        return true;
    }
    return Core::ValidateNumericValue(paramIndex, pValue, device, update);
}

bool ValidInner(int paramIndex, std::string& pValue, int device, bool update) {
    if (paramIndex > LastSetupEntry || paramIndex < 0) return false;
    CommandEntry& e = At(device, paramIndex);
    double x = -1;
    if (e.ValueType == 3 && e.Scale != 0) {
        if (const auto n = Number(pValue)) x = *n / e.Scale;
    }
    if (update) {
        e.Valid = 0;
        e.ErrorFlag = -1;
    }
    if (e.DependsOn != 0 && At(device, e.DependsOn).Valid == 0) return false;
    auto check = [&] { return Core::ValidateNumericValue(paramIndex, pValue, device, true); };
    DeviceState676& s = State(device);

    switch (paramIndex) {
    case Entry::Primary: case Entry::Auxiliary: case Entry::Temperature: case Entry::Fourth: {
        if (check()) {
            e.ErrorFlag = 0;
            return true;
        }
        if (Number(pValue)) e.Value = x < e.MinValue.ToDouble() ? e.MinValue : e.MaxValue;
        return false;
    }
    case Entry::StatusWords:
        Store(e, pValue);
        StatusSteps(device);
        return true;
    case Entry::AlarmWord: {
        // An answer that is no hexadecimal number is refused as out of range.
        if (!Hex(pValue)) return false;
        const double value = Global::HexToNumber(pValue);
        pValue = NumberText(value);
        if (value < e.MinValue.ToDouble() || value > e.MaxValue.ToDouble()) return false;
        Store(e, NumberText(value));
        AlarmSteps(device);
        return true;
    }
    case Entry::FollowValue:
        if (pValue.find("NAC") == std::string::npos) return false;
        Store(e, pValue);
        return true;
    case Entry::Image: {
        const bool good = CheckLCDImage(pValue, device, paramIndex);
        e.Valid = good ? -1 : 0;
        e.ErrorFlag = good ? 0 : -1;
        if (Devices.at(static_cast<size_t>(device)).KeypadWindowOpen != 0) ImageCounters(device, good);
        return good;
    }
    case Entry::RemoteMode: {
        // Only a refusal tells that the controller will not take remote mode;
        // a controller that has just restarted is out of it until the next
        // request is taken.
        const bool taken = pValue == std::string(1, AnswerCode::Acknowledged);
        if (update) s.remoteRefused = !taken;
        if (taken) Store(e, pValue);
        return taken;
    }
    case Entry::Update:
    case Entry::Save:
        if (pValue != std::string(1, AnswerCode::Acknowledged)) {
            if (paramIndex == Entry::Update && update) UpdateNotAcknowledged(device, false);
            return false;
        }
        Store(e, pValue);
        if (paramIndex == Entry::Update) UpdateStep(device);
        return true;
    case Entry::G01: {
        const bool ok = check();
        e.Value = ok ? Variant(static_cast<int64_t>(WholeNumber(pValue))) : Variant(2);
        checkProbeInit(device);
        return ok;
    }
    case Entry::G13: case Entry::F05: case Entry::G12: case Entry::G29: case Entry::F00:
        Store(e, pValue);
        return true;
    case Entry::G26: {
        const bool ok = check();
        checkProbeInit(device);
        return ok;
    }
    case Entry::G32: {
        // No matching option: refused and asked again, never taken as a format.
        if (pValue == "255") return false;
        Store(e, std::to_string(WholeNumber(pValue) % 6));
        return true;
    }
    case Entry::r03: {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04lld", WholeNumber(pValue));
        Store(e, buf);
        return true;
    }
    case Entry::F01: case Entry::F03: case Entry::F04:
        Store(e, pValue);
        checkProbeInit(device);
        return true;
    case Entry::F02: {
        const bool ok = check();
        if (ok) e.Value = Variant(static_cast<int64_t>(WholeNumber(pValue)));
        checkProbeInit(device);
        return ok;
    }
    case Entry::F40: {
        const bool ok = check();
        if (ok) {
            const long long n = WholeNumber(pValue);
            e.Value = Variant(static_cast<int64_t>(n));
            // An open editor waits for every constant of the probe read now: a
            // probe that came with more of them than the one its read began
            // with (a controller back from a silence with another probe, no
            // change reported) has those it lacked read too. The constants it
            // had the read asked for already, and are not asked twice: the
            // answer to this read is dispatched a second after it came, when
            // the first of them have been answered. After a reported change
            // the whole read follows.
            std::vector<int> added;
            for (int i = FirstConstantEntry; i < FirstConstantEntry + 6 * n && i <= LastConstantEntry; ++i)
                if (At(device, i).State == 0) added.push_back(i);
            ActivateConstants(device, n);
            if (update && ViewOf<K676SettingsView>(device) && !s.settingsReloadPending)
                for (int i : added) Core::QueueDeviceCommand(device, Template::Get, i, Variant(0), true);
        }
        checkProbeInit(device);
        return ok;
    }
    default: break;
    }
    return ValidByRange(paramIndex, pValue, device, update, e);
}

}  // namespace

bool Valid(int paramIndex, std::string& pValue, int device, bool update) {
    try {
        return ValidInner(paramIndex, pValue, device, update);
    } catch (const std::exception&) {
        Trace::GaveUp("an answer that breaks a conversion (refused)");
        // An answer that cannot be converted where its row converts it is refused.
        return false;
    }
}

void checkProbeInit(int device) {
    DeviceState676& s = State(device);
    // While the alarm word reports no probe, answers of a settings read do not
    // start the readings again.
    if (s.hasNoProbeStatus) return;
    for (int entry : ProbeInfoEntries()) {
        const CommandEntry& e = At(device, entry);
        if (e.Valid == 0 || e.ErrorFlag != 0) return;
    }
    InitMeasurementEntries(device);
    SetLcdLayoutForProbe(device);
    s.probeParamsLoaded = true;
    UpdateLcdMessages(device);
    if (K676DisplayView* view = ViewOf<K676DisplayView>(device)) view->ProbeLoaded();
    if (s.settingsReloadPending) {
        if (K676SettingsView* editor = ViewOf<K676SettingsView>(device)) {
            Devices.at(static_cast<size_t>(device)).RefreshRequest = -1;
            editor->SetNeedSettings(true);
            Core::RequestAllDeviceData(device);
            s.settingsReloadPending = false;
        }
    }
}

bool CheckLCDImage(const std::string& text, int device, int paramIndex) {
    if (text.empty()) return false;
    const size_t n = text.size();
    std::string image;
    image.reserve(n - 1);
    unsigned sum = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        sum = (sum + b) & 0xFFu;
        image.push_back(static_cast<char>(255 - b));
    }
    const unsigned expected = (256 - sum) & 0xFFu;
    if (static_cast<unsigned char>(text[n - 1]) != expected) return false;
    if (Devices.at(static_cast<size_t>(device)).KeypadWindowOpen != 0) At(device, paramIndex).Value = Variant(image);
    return n >= 1025;
}

DisplayLabels676 LayoutForProbe(int device) {
    DisplayLabels676 l;
    const DeviceState676& s = State(device);
    const int kind = static_cast<int>(At(device, Entry::F02).Value.ToDouble(-1));
    const bool fahrenheit = At(device, Entry::G26).Value.ToDouble() == 1;
    const std::string tempUnit = std::string(fahrenheit ? "\u00B0F" : "\u00B0C");
    if (kind >= 1 && kind <= 3) {
        l.shown[0] = l.shown[1] = true;
        l.text[1] = s.readings[static_cast<size_t>(Reading::Primary)].unit;
        l.shown[2] = l.shown[3] = false;
        l.shown[4] = l.shown[5] = kind >= 2;
        if (kind >= 2) l.text[5] = tempUnit;
        if (kind == 3 && Devices.at(static_cast<size_t>(device)).NeedmVOnLCD != 0) {
            l.shown[2] = l.shown[3] = true;
            l.text[3] = s.readings[static_cast<size_t>(Reading::Aux1)].unit;
        }
    }
    const int compensation = static_cast<int>(At(device, Entry::G01).Value.ToDouble(-1));
    l.shown[6] = compensation == 0 || compensation == 1;
    if (compensation == 0 || compensation == 1) l.text[6] = compensation == 0 ? "ATC" : "MTC";
    return l;
}

void SetLcdLayoutForProbe(int device) {
    if (K676OptionsView* options = ViewOf<K676OptionsView>(device)) options->DynamicInitpH676(device);
    if (K676DisplayView* view = ViewOf<K676DisplayView>(device)) view->ApplyDisplayLabels(LayoutForProbe(device));
    Core::MarkGroupChanged(device, 0);
}

MessageLines676 MessageLines(int device) {
    MessageLines676 lines;
    DeviceState676& s = State(device);
    if (GetStatusB14Code(device) == 2) lines[0] = LanguageTexts(Txt::Setup);
    std::optional<std::string> line1;
    if (s.hasNoProbeStatus) {
        line1 = NoProbeText;
    } else if (s.probeParamsLoaded) {
        if (s.loadingProbeParamsMsg) s.loadingProbeParamsMsg = false;
    } else if (!s.loadingProbeParamsMsg) {
        line1 = LoadingProbeText;
        s.loadingProbeParamsMsg = true;
    } else {
        line1 = LoadingProbeText;
    }
    const bool quiet = !s.loadingProbeParamsMsg && !s.hasNoProbeStatus;
    if (IsStatusB0Or7Set(device) != 0) line1 = LanguageTexts(Txt::Hold);
    else if (quiet) line1.reset();
    if (IsStatusB15Set(device) != 0) line1 = LanguageTexts(Txt::Error);
    else if (IsStatusB0Or7Set(device) == 0 && quiet) line1.reset();
    lines[1] = line1;
    if (IsStatusB12Set(device) != 0) lines[2] = LanguageTexts(Txt::Calibration);
    return lines;
}

void UpdateLcdMessages(int device) {
    const MessageLines676 lines = MessageLines(device);
    if (K676DisplayView* view = ViewOf<K676DisplayView>(device)) view->ShowMessageLines(lines);
}

ProbeChangeFlags& DOProbeChangePending() { return DOFlags; }
ProbeChangeFlags& ECProbeChangePending() { return ECFlags; }

namespace {

// The value a set was queued with, from the value field it went out with (the
// field the command keeps): a list's option as its index, a number as its value
// before the entry's scale, a text as it stands. Nothing when the field holds
// no option or no number of the entry's range: such a set is not sent again.
std::optional<Variant> QueuedValueOfField(int device, int entry, const std::string& field) {
    const CommandEntry& e = At(device, entry);
    switch (e.ValueType) {
    case 4: {
        const std::string index = Core::FindOptionIndex(device, entry, field);
        if (index == "255") return std::nullopt;
        return Variant(static_cast<int64_t>(std::stoi(index)));
    }
    case 5:
        return Variant(field);
    default: {
        const auto n = Number(field);
        if (!n || e.Scale == 0 || !std::isfinite(*n / e.Scale)) return std::nullopt;
        return Variant(*n / e.Scale);
    }
    }
}

}  // namespace

bool SpecialValidation(int device) {
    const QueuedCommand& a = LastAnswer;
    const std::string& text = a.Text;
    const bool transport = text.size() == 1 && (text[0] == AnswerCode::Refused || text[0] == AnswerCode::Invalid ||
                                                text[0] == AnswerCode::Cancelled || text[0] == AnswerCode::NoAnswer);
    const bool acknowledged = text == std::string(1, AnswerCode::Acknowledged);
    if (a.ReqEntry == Template::Set) {
        SettingsWorkTable676& table = SettingsWorkTable(device);
        if (!table.HasRow(a.ReqParam)) return false;
        SettingsWorkRow676& row = table.Row(a.ReqParam);
        if (acknowledged) {
            row.SetResult = 2;
            const CommandEntry& e = At(device, a.ReqParam);
            const std::string sent = a.ReqValue.ToText();
            if (const auto value = QueuedValueOfField(device, a.ReqParam, sent))
                PH676Family::Transaction(device).Acknowledged[a.ReqParam] = *value;
            switch (e.ValueType) {
            case 3:
                if (a.Code >= Entry::L11 && a.Code <= Entry::L13) {
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "%04lld", std::llround(ParseNumber(sent).value_or(0)));
                    row.FileValue = buf;
                } else {
                    row.FileValue = sent;
                }
                break;
            case 4: row.FileValue = Core::FindOptionIndex(device, a.ReqParam, sent); break;
            case 5: row.FileValue = Core::KeepDigits(sent); break;
            default: row.FileValue.clear();
            }
            return true;
        }
        row.SetResult = 3;
        if (!transport)
            row.RefusalCode = text;
        else if (const auto value = QueuedValueOfField(device, a.ReqParam, a.ReqValue.ToText()))
            Core::ResendSetting(device, a.Code, *value);
        return true;
    }
    if (a.ReqEntry == Template::Save) {
        if (transport) {
            SaveNotAnswered(device);
            return true;
        }
        PH676Family::Transaction(device).SaveAttempts = 0;
        SettingsTransferPending = 0;
        K676SettingsView* editor = ViewOf<K676SettingsView>(device);
        if (!editor) return true;
        if (acknowledged) {
            if (DOFlags.Any())
                editor->handleDOprobeChangeSavOK();
            else if (ECFlags.Any())
                editor->handleECprobeChangeSavOK();
            else
                editor->handle_SAV_ACK();
        } else {
            std::string answer = text;
            editor->handle_SAV_error(answer);
        }
        return true;
    }
    return false;
}

void AbortTransfer(int device) {
    PH676Family::Transaction(device).Aborted = -1;
    SettingsTransferPending = 0;
    Core::RemoveQueuedCommands(device, -1, "SET");
    Core::RemoveQueuedCommands(device, 0, "SET");
}

}  // namespace pH676Code

