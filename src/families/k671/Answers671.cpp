#include "families/k671/Answers671.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/Core.h"
#include "engine/Dispatch.h"
#include "engine/EngineState.h"
#include "engine/HexHelpers.h"
#include "engine/LifeState.h"
#include "families/common/EventLog.h"
#include "families/common/LCD.h"
#include "families/common/LogData.h"
#include "families/common/ReadingText.h"
#include "families/common/StatusDecoding671.h"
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

CommandEntry& At(int device, int entry) { return CommandTable.at(static_cast<size_t>(device)).at(static_cast<size_t>(entry)); }

void Accept(CommandEntry& e, const Variant& value) {
    e.Value = value;
    e.Valid = -1;
    e.ErrorFlag = 0;
}

std::string Two(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

// The two characters at pos as a number; -1 when they are not two digits.
int Pair(const std::string& s, size_t pos) {
    if (s.size() < pos + 2) return -1;
    const char a = s[pos], b = s[pos + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

int MonthLength(int year, int month) {
    if (month < 1 || month > 12) return 0;
    return DaysInMonth[static_cast<size_t>(month)] +
           Global::IsLeapFebruary(static_cast<int16_t>(year), static_cast<int16_t>(month));
}

bool Within(double v, const CommandEntry& e) {
    const auto lo = e.MinValue.ToNumber(), hi = e.MaxValue.ToNumber();
    return lo && hi && v >= *lo && v <= *hi;
}

bool Numeric(int entry, std::string& value, int device, bool store) {
    return Core::ValidateNumericValue(entry, value, device, store);
}

// A hexadecimal word: the value becomes its number, accepted within the bounds.
bool HexWord(CommandEntry& e, std::string& pValue) {
    const double number = Global::HexToNumber(pValue);
    pValue = NumberText(number);
    if (!Within(number, e)) return false;
    Accept(e, Variant(pValue));
    return true;
}

void ShowOnDisplay(int device) {
    if (K671DisplayView* view = ViewOf<K671DisplayView>(device)) UpdateLcdMessages(device, *view);
}

void StatusFollowUp(int device) {
    DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    if (IsSetupUpdateNeeded(device) != 0 && r.KeypadWindowOpen == 0) {
        if (r.SettingsWindowOpen != 0 && r.SettingsWindow) {
            Core::RequestStatus(device, true);
            Core::RequestAllSettings(device, true);
        } else {
            r.RefreshRequest = -1;
            Core::RequestMarkedSettings(device, true);
        }
    }
    if (IsCalibrationRequestNeeded(device) != 0) RequestCalibrationData(device);
    ShowOnDisplay(device);
}

void ControlFollowUp(int device) {
    if (Special671View* special = ViewOf<Special671View>(device)) special->SetLogRequestButton(device);
    FamilyLineState& state = FamilyStates.at(static_cast<size_t>(device));
    if (state.ControlOnNoticePending == 0) return;
    UpdateControlStatusLabel(device);
    if (state.EventLogControlOff == 0) {
        if (At(device, ControlEntryOf(device)).Value.ToDouble(-1) == 1) {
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
        SendControlEnable(device, 1);
        RequestControlEnable(device);
        state.ControlOnRetryPending = 0;
    }
}

void EventLogFollowUp(int device) {
    // An answer that cannot be decoded at all lists as one that does not decode.
    if (!Special::DecodeEventLogReply(device, At(device, Entry::EventLog).Value.ToText())) Special::EventLogCount = -1;
    FamilyLineState& state = FamilyStates.at(static_cast<size_t>(device));
    if (state.EventLogControlOff != 0) {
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
    if (entry >= 130 && entry <= 132) return InRanges(v, {{0, 5}, {24, 29}});
    if (entry == 135) return InRanges(v, {{0, 47}});
    if (entry == 143) return InRanges(v, {{6, 11}, {30, 35}});
    return InRanges(v, {{0, 11}, {24, 35}});
}

bool Check(int paramIndex, std::string& pValue, int device, bool update, bool& awaitingFirstMeasureMode) {
    CommandEntry& e = At(device, paramIndex);
    const std::optional<double> number = ParseNumber(pValue);
    double scaled = -1;
    std::string scaledText = "0";
    if (number && e.Scale > 0) {
        scaled = *number / e.Scale;
        scaledText = NumberText(scaled);
    }
    if (update) {
        e.Valid = 0;
        e.ErrorFlag = -1;
    }
    if (e.DependsOn != 0 && At(device, e.DependsOn).Valid == 0) return false;

    if (paramIndex >= LogData::FirstPageEntry && paramIndex < LogData::FirstPageEntry + LogData::PageCount)
        return LogData::AcceptLogPage(device, paramIndex, pValue);
    if (paramIndex >= 130 && paramIndex <= 145) {
        const bool ok = number.has_value() && ActionCodeAllowed(paramIndex, *number);
        if (ok) {
            Accept(e, Variant(pValue));
        } else {
            e.Valid = 0;
            e.ErrorFlag = -1;
        }
        return ok;
    }
    switch (paramIndex) {
    case 1:
    case 2:
    case 3:
        return ReadingText::AcceptReading(device, paramIndex, pValue);
    case Entry::StatusWord:
        if (!HexWord(e, pValue)) return false;
        StatusFollowUp(device);
        return true;
    case Entry::AlarmWord:
    case Entry::HopAnswer:
        return HexWord(e, pValue);
    case Entry::ReadingLetter:
        // One status letter; a longer text is no letter at all.
        if (pValue.size() != 1 || std::string("NAC").find(pValue) == std::string::npos) return false;
        Accept(e, Variant(pValue));
        return true;
    case Entry::Display:
        return LCD::AcceptDisplayAnswer(device, pValue);
    case 13: {
        const int day = Pair(pValue, 0), month = Pair(pValue, 2), year = Pair(pValue, 4);
        if (year < 0 || year > 99 || month < 1 || month > 12 || day < 1 || day > MonthLength(2000 + year, month))
            return false;
        Accept(e, Variant(Two(day) + "/" + Two(month) + "/" + std::to_string(2000 + year)));
        return true;
    }
    case 14: {
        const int hour = Pair(pValue, 0), minute = Pair(pValue, 2);
        if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return false;
        Accept(e, Variant(Two(hour) + ":" + Two(minute)));
        return true;
    }
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
        if (pValue == "N") {
            Accept(e, Variant("N"));
            return true;
        }
        return Numeric(paramIndex, pValue, device, true);
    case Entry::G00:
        if (!Numeric(paramIndex, pValue, device, update)) return false;
        if (update) {
            HandleMeasureModeAnswer(device, awaitingFirstMeasureMode);
            awaitingFirstMeasureMode = false;
        }
        return true;
    case Entry::G01:
        if (!Numeric(paramIndex, pValue, device, update)) return false;
        if (update) At(device, Entry::F11).Requested = e.Value.ToDouble(-1) == 0 ? -1 : 0;
        return true;
    case Entry::C00:
        if (!Numeric(paramIndex, pValue, device, update)) return false;
        if (update) ControlFollowUp(device);
        return true;
    case 67:
    case 77: {
        if (!number) return false;
        const double minutes = std::trunc(scaled / 100), seconds = scaled - 100 * minutes;
        if (seconds < 0 || seconds > 59 || !Within(scaled, e)) return false;
        if (update) Accept(e, Variant(scaledText));
        return true;
    }
    case 68:
    case 69:
    case 110: {
        if (!number) return false;
        const double hours = std::trunc(scaled / 100), minutes = scaled - 100 * hours;
        if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return false;
        if (update) Accept(e, Variant(scaledText));
        return true;
    }
    case Entry::I00:
        if (!Numeric(paramIndex, pValue, device, update)) return false;
        if (update) ApplyInputType(device, e.Value.ToDouble(-1) != 1 ? -1 : 0);
        return true;
    case 109: {
        if (!number) return false;
        const long year = std::lround(scaled);
        const int day = static_cast<int>(At(device, 107).Value.ToDouble(-1));
        const int month = static_cast<int>(At(device, 108).Value.ToDouble(-1));
        if (year < 2000 || year > 2099 || month < 1 || month > 12 || day < 1 ||
            day > MonthLength(static_cast<int>(year), month))
            return false;
        if (update) {
            Accept(e, Variant(static_cast<int>(year)));
            for (int k : {107, 108}) {
                At(device, k).Valid = -1;
                At(device, k).ErrorFlag = 0;
            }
        }
        return true;
    }
    case Entry::EventLog:
        Accept(e, Variant(pValue));
        EventLogFollowUp(device);
        return true;
    case Entry::FreeText:
    case 163:
        Accept(e, Variant(pValue));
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
        // An answer that breaks a conversion is refused; the engine asks again.
        return false;
    }
}

void UpdateControlStatusLabel(int device) {
    Special671View* special = ViewOf<Special671View>(device);
    if (!special) return;
    if (const std::optional<ControlStatusLabel> label = ControlStatusLabelState(device)) special->ShowControlStatus(*label);
}

}  // namespace pH671Code
