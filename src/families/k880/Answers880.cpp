/*
 * Checks the answers of a KV 880 device, stores accepted ones and starts what depends on them.
 * Valid guards Check, which first reshapes the text (a reading loses its unit, a level-type answer
 * its indicator), then lets AnswerKinds::Begin prepare the number, and then picks the check by
 * entry: log page, reaction item, shared kind, level or a case of its own. StoreAdditionalInfo has
 * to see the raw answer before the check, because ApplyValueScale takes the scale from what it
 * kept. The work mode steers units, scales and the log sheet, so a new mode or concentration unit
 * can reload the log grid.
 */
#include "families/k880/Answers880.h"

#include <cmath>
#include <exception>
#include <optional>

#include "engine/ChangeMarks.h"
#include "engine/Dispatch.h"
#include "engine/EngineState.h"
#include "engine/SampleRound.h"
#include "engine/Trace.h"
#include "families/common/keypad/LCD.h"
#include "families/common/logs/LogData.h"
#include "families/common/window/AnswerKinds.h"
#include "families/k880/KV880Code.h"
#include "families/k880/KV880DisplayView.h"
#include "families/k880/SetKV880Rules.h"
#include "families/k880/SetupCodes880.h"
#include "families/k880/WorkModes880.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogSheets.h"
#include "services/LanguageTexts.h"

namespace KV880Code {

namespace {

CommandEntry& At(int device, int entry) { return CommandTable.at(static_cast<size_t>(device)).at(static_cast<size_t>(entry)); }

using AnswerKinds::Accept;
using Kind = AnswerKinds::Kind;

// A list answer's position as a whole number; nothing for a number outside
// what a list can hold (no int conversion of an out-of-range number).
std::optional<int> ListPosition(const std::optional<double>& number) {
    // Written as a negated range so that NaN, for which both comparisons are false, is turned away
    // too. The cast cuts off decimals: 2.7 becomes 2.
    if (!number || !(*number >= -1000 && *number <= 1000)) return std::nullopt;
    return static_cast<int>(*number);
}

// Calibration dates of the years 00..99 with the calendar's leap days (a pair
// that is no number reads as 0); the clock from 2000; the reading letter any
// part of "NAC", empty included.
AnswerKinds::Rules Rules880() {
    AnswerKinds::Rules r;
    r.nonDigitPairReadsZero = true;
    r.lastCalibrationYear = 99;
    r.firstClockYear = 2000;
    r.lastClockYear = 2099;
    r.statusLetters = "NAC";
    r.letterMayBePart = true;
    r.letterMayBeEmpty = true;
    return r;
}

// An empty result sends the entry on to the level test and the switch in Check. StatusWord is a
// hex word as well but is left to that switch, because a follow-up runs after its check.
std::optional<Kind> KindOf(int paramIndex) {
    switch (paramIndex) {
    case 1: case 2: case 3: return Kind::Reading;
    case Entry::AlarmWord: case Entry::Model: case 173: return Kind::HexWord;
    case Entry::ReadingLetter: return Kind::StatusLetter;
    case Entry::CalibrationDate: return Kind::CalibrationDate;
    case Entry::CalibrationTime: return Kind::CalibrationTime;
    case Entry::C33: case Entry::C60: return Kind::MinutesSeconds;
    case 94: case 95: case Entry::r03: return Kind::HoursMinutes;
    case Entry::r02: return Kind::Year;
    default: return std::nullopt;
    }
}

bool Numeric(int entry, std::string& value, int device, bool store) {
    return Core::ValidateNumericValue(entry, value, device, store);
}

// Only the flags change; the value stored earlier stays in the entry.
void Refuse(CommandEntry& e) {
    e.Valid = 0;
    e.ErrorFlag = -1;
}

// The reaction items: 0..47, E91 6..11 or 30..47; the settings editor shows
// or hides its SMS column by the outcome, a measuring-only 910 never showing
// it (the column was shown again as the items were read while its editor
// filled).
bool ReactionItem(int device, int entry, const std::string& value, bool update, const AnswerKinds::Scaled& s) {
    CommandEntry& e = At(device, entry);
    const double v = s.number.value_or(-1);
    // With 20 the item E91 is refused, since it lies between its two ranges, while the other items
    // accept it; 48 is refused for all. An answer with no number fails on the first condition.
    const bool ok = s.number && (entry == Entry::E91 ? (v >= 6 && v <= 11) || (v >= 30 && v <= 47) : v >= 0 && v <= 47);
    if (ok && update) Accept(e, value);
    if (!ok && update) Refuse(e);
    // Runs for a mere check as well as for a stored answer, so the column follows what is typed in
    // the editor. The view can be missing even while the flag is set, hence the second test.
    if (Devices.at(device).SettingsWindowOpen != 0)
        if (KV880SettingsView* settings = ViewOf<KV880SettingsView>(device)) settings->InitSMSControls(ok && SetKV880Rules::SMSColumnShown(Devices[device].DeviceModel));
    return ok;
}

// A list item whose option index also sets a window value: in range, stored
// unchanged.
bool ListItem(int device, int entry, const std::string& value, bool update, const AnswerKinds::Scaled& s) {
    CommandEntry& e = At(device, entry);
    const auto lo = e.MinValue.ToNumber(), hi = e.MaxValue.ToNumber();
    // An entry without a readable lower or upper limit refuses the value. The scaled number is
    // only compared; what gets stored is the text.
    const bool ok = s.number && lo && hi && *s.number >= *lo && *s.number <= *hi;
    // Unlike ReactionItem, a value out of range is not marked with Refuse here; the caller just
    // gets false.
    if (ok && update) Accept(e, value);
    return ok;
}

// The data sheet of the device's work mode taken over by the log: the grid
// reloaded and laid out again.
void RenewLogSheet(int device) {
    DeviceLogFile& file = DeviceLogFiles.at(static_cast<size_t>(device));
    // The sheet name changes even when no display view is open, and before the grid is filled, so
    // that a fill which looks it up meets the new sheet.
    file.SheetName = Global::GetLogSheetName(static_cast<int16_t>(device), Devices.at(device).DeviceType);
    if (KV880DisplayView* view = ViewOf<KV880DisplayView>(device)) {
        view->FillLogGrid();
        view->DoLog();
    }
}

// The work mode answered: `changed` when it is not the one known before.
void WorkModeFollowUp(int device, KV880WindowValues& values, bool changed) {
    DeviceRecord& r = Devices.at(device);
    if (r.LogRequest != 0) {
        Global::WriteLogFileWorkMode(static_cast<int16_t>(device));
        RenewLogSheet(device);
    }
    // The first answer only clears the flag. Each later one restores the reading requests, even
    // when the mode is the same as before.
    if (values.WorkModeFirstAnswer)
        values.WorkModeFirstAnswer = false;
    else
        RestoreReadingRequests(device);
    // A new mode's sample waits for a round of that mode; the mode read again
    // unchanged (an editor reads every setting) leaves the due sample its round.
    if (changed) SampleRound::Restart(device);
    WorkModeChanged(device);
}

// A new concentration unit in the concentration mode moves the log to the
// sheet of that unit.
void ConcentrationUnitFollowUp(int device) {
    if (Devices.at(device).LogRequest == 0 || WorkModeOf(device) != 1) return;
    const std::string sheet = Global::GetLogSheetName(static_cast<int16_t>(device), Devices.at(device).DeviceType);
    // The names are compared so that the same unit answered again does not reload the grid.
    if (sheet != DeviceLogFiles.at(static_cast<size_t>(device)).SheetName) RenewLogSheet(device);
}

bool Check(int paramIndex, std::string& pValue, int device, bool update, KV880WindowValues& values) {
    CommandEntry& e = At(device, paramIndex);
    if (paramIndex == Entry::Reading) {
        // The unit has to be taken before ParseReadingValue, whose result replaces the text.
        // "1.234mS" leaves "mS" in ReadingUnitAnswer, "1.234" in pValue and "#0.000" as the
        // display format.
        const std::string unit = ParseReadingUnit(pValue);
        values.ReadingUnitAnswer.clear();
        for (const char* u : {"uS", "mS"})
            if (pValue.find(u) != std::string::npos && values.ReadingUnitAnswer.empty()) values.ReadingUnitAnswer = u;
        pValue = ParseReadingValue(pValue, values);
        // An unknown mode is an empty optional, which equals neither 0 nor 1, so both unit values
        // then stay as they were; mode 2 leaves them alone too.
        const std::optional<int> mode = WorkModeOf(device);
        if (mode == 0) values.KV880_CrtCondMeasUnit = unit;
        if (mode == 1) values.KV880_CrtConcMeasUnit = unit;
    }
    const bool level = IsLevelItem(paramIndex);
    if (level) {
        // Comes before Begin, which is handed the entry and should find the scale that belongs to
        // this answer.
        ApplyValueScale(device, paramIndex);
        // An answer starts with its decimal-point indicator; a value the
        // settings editor checks (update false) is the number as typed.
        if (update && !pValue.empty()) pValue.erase(0, 1);
    }
    const AnswerKinds::Scaled scaled = AnswerKinds::Begin(e, pValue, update);
    // DependsOn 0 means no dependency. Otherwise the item is refused until the entry it depends on
    // is valid, whatever its own text says.
    if (e.DependsOn != 0 && At(device, e.DependsOn).Valid == 0) return false;

    if (paramIndex >= FirstLogPageEntry && paramIndex <= LastLogPageEntry)
        return LogData::AcceptLogPage(device, paramIndex, pValue);
    if (paramIndex >= Entry::E00 && paramIndex <= Entry::E92) return ReactionItem(device, paramIndex, pValue, update, scaled);
    const AnswerKinds::Rules rules = Rules880();
    // Asked before the level test, so an entry with a kind is always checked as that kind.
    if (const std::optional<Kind> kind = KindOf(paramIndex))
        return AnswerKinds::Check(*kind, rules, device, paramIndex, pValue, update, scaled);
    if (level) return Numeric(paramIndex, pValue, device, update);
    switch (paramIndex) {
    case Entry::StatusWord:
        if (!AnswerKinds::Check(Kind::HexWord, rules, device, paramIndex, pValue, update, scaled)) return false;
        StatusWordFollowUp(device, ViewOf<KV880DisplayView>(device));
        return true;
    case Entry::Display:
        return LCD::AcceptDisplayAnswer(device, pValue);
    case Entry::CalibrationRecord:
        // The text is compared, not its number, so "01" would be refused.
        if (pValue != "0" && pValue != "1") {
            Refuse(e);
            return false;
        }
        Accept(e, pValue);
        return true;
    // These are taken as they come: no number, range or format is tested here.
    case 13: case 16: case 17: case 18: case 19: case 20: case 168: case 170: case Entry::EventLogEnd:
        Accept(e, pValue);
        return true;
    case Entry::G00: {
        // Read before Numeric, because with update the new mode may be stored there and the old
        // one would be lost.
        const std::optional<int> before = WorkModeOf(device);
        if (!Numeric(paramIndex, pValue, device, update)) return false;
        // The first answer counts as a change even if the mode number is the same. The argument is
        // evaluated before WorkModeFollowUp clears WorkModeFirstAnswer.
        if (update) WorkModeFollowUp(device, values, values.WorkModeFirstAnswer || before != WorkModeOf(device));
        return true;
    }
    case Entry::G01:
        if (const std::optional<int> p = ListPosition(scaled.number)) values.KV880_CrtCondRange = *p;
        return ListItem(device, paramIndex, pValue, update, scaled);
    case Entry::G02:
        if (const std::optional<int> p = ListPosition(scaled.number)) values.KV880_CrtTDSRange = *p;
        return ListItem(device, paramIndex, pValue, update, scaled);
    case Entry::G03: {
        static const char* const units[] = {"ppm/ppt", "ppm", "ppt", "%"};
        // An answer without a usable number becomes -1, which the test below keeps from indexing
        // the table. Position 3 gives "%".
        const int unit = ListPosition(scaled.number).value_or(-1);
        if (unit >= 0 && unit <= 3) values.KV880_CrtConcMeasUnit = units[unit];
        if (!ListItem(device, paramIndex, pValue, update, scaled)) return false;
        if (update) ConcentrationUnitFollowUp(device);
        return true;
    }
    case Entry::G04: {
        // Has to keep step with byFormat in ApplyValueScale: position 2 is "#0.00" here and scale
        // 100 there, two decimals in both.
        static const char* const formats[] = {"####", "##0.0", "#0.00", "0.000"};
        const int format = ListPosition(scaled.number).value_or(-1);
        if (format >= 0 && format <= 3) values.KV880_ConcFormat = formats[format];
        return ListItem(device, paramIndex, pValue, update, scaled);
    }
    case Entry::b01: {
        const bool ok = ListItem(device, paramIndex, pValue, update, scaled);
        // Called after ListItem, so that an accepted value is already in the entry.
        if (update) ApplyCompensationMode(device);
        return ok;
    }
    case Entry::I00:
        if (!Numeric(paramIndex, pValue, device, update)) return false;
        // Reached only when Numeric has accepted the value, so a refused input type changes
        // nothing further.
        if (update) ApplyInputType(device);
        return true;
    default:
        return Numeric(paramIndex, pValue, device, update);
    }
}

}  // namespace

std::string ParseReadingValue(const std::string& text, KV880WindowValues& values) {
    if (text.size() < 3) return " ";
    std::string number = " ";
    for (const char* unit : {"uS", "mS", "ppm", "ppt", "%"}) {
        const size_t p = text.find(unit);
        if (p != std::string::npos) {
            number = text.substr(0, p);
            break;
        }
    }
    const size_t point = number.find('.');
    // The place of the point gives the decimals, for a reading of four digits: "12.34" has it at 2
    // and gets "#0.00", "123.4" at 3 and gets "#0.0". A number without a point, or the " " of an
    // answer with no unit, gets "####0". The place is counted from the first character, so a sign
    // or blank in front counts as well.
    values.KV880_1st_ReadingFormat = point == 1 ? "#0.000" : point == 2 ? "#0.00" : point == 3 ? "#0.0" : "####0";
    return number;
}

std::string ParseReadingUnit(const std::string& text) {
    if (text.size() < 3) return " ";
    // The conductivity units are replaced by the language's text, while the others are returned as
    // the device sent them, along with anything that follows: "35.0ppm" gives "ppm".
    if (text.find("uS") != std::string::npos) return LanguageTexts(ConductivityUnitText);
    if (text.find("mS") != std::string::npos) return LanguageTexts(ConductivityMilliUnitText);
    for (const char* unit : {"ppm", "ppt", "%"}) {
        const size_t p = text.find(unit);
        if (p != std::string::npos) return text.substr(p);
    }
    return " ";
}

void StoreAdditionalInfo(int device, int entry, const std::string& answer) {
    CommandEntry& e = At(device, entry);
    if (entry == Entry::G04) {
        const size_t x = answer.find('x');
        // Positions count from 1 so that "0" can mean no "x" at all: "00x0" gives "3".
        e.AdditionalInfo = x == std::string::npos ? "0" : std::to_string(x + 1);
        return;
    }
    switch (entry) {
    case 46: case 47: case 48: case 64: case 73: case 75: case 78: case 79: case 80: case 84: case 85: case 86:
    case 89: case 90: case 93: case 113: case 114: case 115: case 116: case 126:
        // The second character is kept as text: "+2123" gives "2". With a shorter answer there is
        // no indicator, and ApplyValueScale then leaves the scale alone outside mode 1.
        e.AdditionalInfo = answer.size() >= 2 ? answer.substr(1, 1) : std::string();
        return;
    default:
        return;
    }
}

void ApplyValueScale(int device, int entry) {
    const std::optional<int> mode = WorkModeOf(device);
    // With the mode unknown or outside 0..2 the entry keeps the scale it had.
    if (!mode || *mode < 0 || *mode > 2) return;
    CommandEntry& e = At(device, entry);
    // A fixed scale, the same in each of the three modes, so neither the format nor the indicator
    // is looked at.
    if (entry == Entry::d05) {
        e.Scale = 100;
        return;
    }
    if (*mode == 1) {
        const std::optional<double> format = At(device, Entry::G04).Value.ToNumber();
        static const int16_t byFormat[] = {1, 10, 100, 1000};
        // The stored format is the index: 2 gives a scale of 100. A missing or out-of-range format
        // leaves the scale unchanged, and the range test keeps the index inside the table.
        if (format && *format >= 0 && *format <= 3) e.Scale = byFormat[static_cast<int>(*format)];
        return;
    }
    // The indicators do not rise with the scale: "1" stands for 100 but "2" for 10. Any other text
    // leaves the scale as it was.
    const std::string& indicator = e.AdditionalInfo;
    if (indicator == "0" || indicator == "3") e.Scale = 1;
    if (indicator == "1") e.Scale = 100;
    if (indicator == "2") e.Scale = 10;
}

bool Valid(int paramIndex, std::string& pValue, int device, bool update, KV880WindowValues& values) {
    // Keeps a bad entry number away from the table, so it is refused without an exception or a
    // trace line.
    if (paramIndex < 0 || paramIndex > MaxCommandEntry) return false;
    try {
        // Nothing is rolled back when this throws: changes already made to pValue or values stay,
        // although the result is false.
        return Check(paramIndex, pValue, device, update, values);
    } catch (const std::exception&) {
        Trace::GaveUp("an answer that breaks a conversion (refused)");
        // An answer that breaks a conversion is refused; the engine asks again.
        return false;
    }
}

}  // namespace KV880Code
