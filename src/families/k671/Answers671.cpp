/*
 * Tests an answer or typed value against the rule of its command-table entry and starts what an
 * accepted one sets off. Valid bounds the index and turns exceptions into a refusal. Check then
 * goes through the dependency, the log pages, the action codes and the shared kinds before its own
 * switch. The control answer and the event-log answer share the state in Special::EventLogRequest:
 * the second asks for control again, the first confirms it or retries. Both reach the dialog
 * through ViewOf and go on without it.
 */
#include "families/k671/Answers671.h"

#include <exception>
#include <optional>

#include "engine/Core.h"
#include "engine/Dispatch.h"
#include "engine/EngineState.h"
#include "engine/HexHelpers.h"
#include "engine/LifeState.h"
#include "engine/Trace.h"
#include "families/common/window/AnswerKinds.h"
#include "families/common/logs/EventLog.h"
#include "families/common/keypad/LCD.h"
#include "families/common/logs/LogData.h"
#include "families/common/window/ReadingText.h"
#include "families/common/status/SharedEntries.h"
#include "families/common/status/StatusDecoding671.h"
#include "families/k671/K671DisplayView.h"
#include "families/k671/MeasureMode671.h"
#include "families/k671/SetupCodes671.h"
#include "families/k671/ExtraOptions671View.h"
#include "families/k671/pH671Code.h"
#include "platform/MessageBox.h"
#include "services/FormatMessage.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"
#include "services/Utilities.h"

namespace pH671Code {

namespace {

constexpr int ControlOnNotice = 4731, ControlOnNoticeTitle = 4732, ControlOnNoticeDevice = 4738;

// Both indices go through at(), so a number outside the table, a negative one included, throws;
// during an answer check Valid catches that and refuses the answer.
CommandEntry& At(int device, int entry) { return CommandTable.at(static_cast<size_t>(device)).at(static_cast<size_t>(entry)); }

// Runs after a stored C00 answer. While the notice is pending and EventLogControlOff is 0, control
// is due to be on again: a value of 1 ends the wait with the notice, and another value sends the
// enable and asks again, which leads back here.
void ControlFollowUp(int device) {
    if (Special671View* special = ViewOf<Special671View>(device)) special->SetLogRequestButton(device);
    Special::EventLogRequestState& state = Special::EventLogRequest(device);
    if (state.ControlOnNoticePending == 0) return;
    UpdateControlStatusLabel(device);
    if (state.EventLogControlOff == 0) {
        if (At(device, ControlEntryOf(device)).Value.ToDouble(-1) == 1) {
            // Cleared before the message box, so that a C00 answer handled while the box is open
            // returns at the pending test instead of raising a second notice.
            state.ControlOnNoticePending = 0;
            const std::string title = LanguageTexts(ControlOnNoticeDevice) + " " + std::to_string(device) + " - " +
                                      LanguageTexts(ControlOnNoticeTitle);
            Platform::MsgBox(Set671::FormatMessage(LanguageTexts(ControlOnNotice), {device}),
                             Platform::MbInformation | Platform::MbOkOnly, title);
        } else {
            SendControlEnable(device, 1);
            RequestControlEnable(device);
        }
    } else if (state.ControlOnRetryPending != 0) {
        // Control is still off for the event log here, so the enable is repeated once for each
        // time the retry flag is set.
        SendControlEnable(device, 1);
        RequestControlEnable(device);
        state.ControlOnRetryPending = 0;
    }
}

void EventLogFollowUp(int device) {
    // An answer that cannot be decoded at all lists as one that does not decode.
    if (!Special::DecodeEventLogReply(device, At(device, Entry::EventLog).Value.ToText())) Special::EventLogCount = -1;
    Special::EventLogRequestState& state = Special::EventLogRequest(device);
    if (state.EventLogControlOff != 0) {
        // Cleared before control is asked for: ControlFollowUp can only reach its notice with this
        // flag at 0.
        state.EventLogControlOff = 0;
        SendControlEnable(device, 1);
        RequestControlEnable(device);
    }
    if (Special671View* special = ViewOf<Special671View>(device)) special->DisplayLogRecords();
}

bool InRanges(double v, std::initializer_list<std::pair<double, double>> ranges) {
    for (const auto& [lo, hi] : ranges)
        if (v >= lo && v <= hi) return true;
    return false;
}

// The fixed ranges of the alarm and error action codes E00..E50.
bool ActionCodeAllowed(int entry, double v) {
    // Both ends of a range belong to it. Code 12 is refused for entry 133, as it lies between
    // 0..11 and 24..35, but accepted for entry 135, whose range is 0..47.
    if (entry >= 130 && entry <= 132) return InRanges(v, {{0, 5}, {24, 29}});
    if (entry == 135) return InRanges(v, {{0, 47}});
    if (entry == 143) return InRanges(v, {{6, 11}, {30, 35}});
    return InRanges(v, {{0, 11}, {24, 35}});
}

using AnswerKinds::Accept;
using Kind = AnswerKinds::Kind;

// The answers of the family: a calibration date or time whose pair is not two
// digits is refused; dates up to 2099; the clock from 2000; one status letter.
const AnswerKinds::Rules Rules671{false, 99, 2000, 2099, "NAC", false};

bool Numeric(int entry, std::string& value, int device, bool store) {
    return Core::ValidateNumericValue(entry, value, device, store);
}

// The kind of the entries without a follow-up of their own.
std::optional<Kind> KindOf(int paramIndex) {
    // The status word is a hexadecimal word too but is left out, because a kind found here returns
    // from Check before its switch, and StatusWordFollowUp would not run.
    switch (paramIndex) {
    case 1: case 2: case 3: return Kind::Reading;
    case Entry::AlarmWord: case Entry::HopAnswer: return Kind::HexWord;
    case Entry::ReadingLetter: return Kind::StatusLetter;
    case 13: return Kind::CalibrationDate;
    case 14: return Kind::CalibrationTime;
    case 15: case 16: case 17: case 18: case 19: case 20: return Kind::NumberOrN;
    case 67: case 77: return Kind::MinutesSeconds;
    case 68: case 69: case 110: return Kind::HoursMinutes;
    case 109: return Kind::Year;
    default: return std::nullopt;
    }
}

bool Check(int paramIndex, std::string& pValue, int device, bool update, bool& awaitingFirstMeasureMode) {
    CommandEntry& e = At(device, paramIndex);
    // The measure mode known before this answer: read again unchanged (an
    // editor, a Request, bit 12 of the status), it keeps the due sample's round.
    const std::optional<std::string> modeBefore =
        paramIndex == Entry::G00 && e.Valid != 0 ? std::optional<std::string>(e.Value.ToText()) : std::nullopt;
    const AnswerKinds::Scaled scaled = AnswerKinds::Begin(e, pValue, update);
    // A DependsOn of 0 means no dependency. Otherwise the entry is refused until the one it
    // depends on holds a valid value.
    if (e.DependsOn != 0 && At(device, e.DependsOn).Valid == 0) return false;

    if (paramIndex >= LogData::FirstPageEntry && paramIndex < LogData::FirstPageEntry + LogData::PageCount)
        return LogData::AcceptLogPage(device, paramIndex, pValue);
    if (paramIndex >= 130 && paramIndex <= 145) {
        // Text that gives no number is refused here, before the optional is read.
        const bool ok = scaled.number.has_value() && ActionCodeAllowed(paramIndex, *scaled.number);
        if (ok) {
            Accept(e, pValue);
        } else {
            e.Valid = 0;
            e.ErrorFlag = -1;
        }
        return ok;
    }
    if (const std::optional<Kind> kind = KindOf(paramIndex))
        return AnswerKinds::Check(*kind, Rules671, device, paramIndex, pValue, update, scaled);
    switch (paramIndex) {
    case Entry::StatusWord:
        if (!AnswerKinds::Check(Kind::HexWord, Rules671, device, paramIndex, pValue, update, scaled)) return false;
        KV880Code::StatusWordFollowUp(device, ViewOf<K671DisplayView>(device));
        return true;
    case Entry::Display:
        return LCD::AcceptDisplayAnswer(device, pValue);
    case Entry::G00:
        if (!Numeric(paramIndex, pValue, device, update)) return false;
        if (update) {
            // The last argument is true for the first answer after loading, for a changed mode,
            // and when no valid mode was known, since an empty optional differs from every text.
            // The old text had to be copied earlier because storing replaces e.Value.
            HandleMeasureModeAnswer(device, awaitingFirstMeasureMode,
                                    awaitingFirstMeasureMode || modeBefore != e.Value.ToText());
            awaitingFirstMeasureMode = false;
        }
        return true;
    case Entry::G01:
        if (!Numeric(paramIndex, pValue, device, update)) return false;
        // A stored 0 in G01 sets the Requested flag of F11 to -1; another value clears it.
        if (update) At(device, Entry::F11).Requested = e.Value.ToDouble(-1) == 0 ? -1 : 0;
        return true;
    case Entry::C00:
        if (!Numeric(paramIndex, pValue, device, update)) return false;
        if (update) ControlFollowUp(device);
        return true;
    case Entry::I00:
        if (!Numeric(paramIndex, pValue, device, update)) return false;
        if (update) ApplyInputType(device, e.Value.ToDouble(-1) != 1 ? -1 : 0);
        return true;
    case Entry::EventLog:
        // Stored first, because EventLogFollowUp decodes the text of the table entry and not
        // pValue.
        Accept(e, pValue);
        EventLogFollowUp(device);
        return true;
    case Entry::FreeText:
    case 163:
        Accept(e, pValue);
        return true;
    default:
        return Numeric(paramIndex, pValue, device, update);
    }
}

}  // namespace

bool Valid(int paramIndex, std::string& pValue, int device, bool update, bool& awaitingFirstMeasureMode) {
    if (paramIndex < 0 || paramIndex > MaxCommandEntry) return false;
    try {
        return Check(paramIndex, pValue, device, update, awaitingFirstMeasureMode);
    } catch (const std::exception&) {
        Trace::GaveUp("an answer that breaks a conversion (refused)");
        // An answer that breaks a conversion is refused; the engine asks again.
        return false;
    }
}

void UpdateControlStatusLabel(int device) {
    Special671View* special = ViewOf<Special671View>(device);
    if (!special) return;
    // An empty optional means there is nothing to paint, and the label stays as it was.
    if (const std::optional<ControlStatusLabel> label = ControlStatusLabelState(device)) special->ShowControlStatus(*label);
}

}  // namespace pH671Code
