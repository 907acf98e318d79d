#pragma once
// The rules of the basic pH settings editor that need no window: which controls
// each model has and the entry each one edits, the relay-mode and analog output
// lists, and the checks of a field when the operator leaves it.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "families/ph/PHCode.h"

namespace PHEditorRules {

// ---------------------------------------------------------------- model set-up

// The editor's set-up for one model: the entry of every setting (0 when the
// model lacks it; the date's day, month and year and the time take four
// consecutive entries), the relay-mode lists ('A'..'D', or 0 for an empty
// list) and the analog output list and notice.
struct EditorSetup {
    std::string procedure;                                // empty: no set-up, design state
    std::array<int, PHCode::SettingCount> entry{};       // by PHCode::Setting
    char relay1List = 0, relay2List = 0;
    bool analogList = false;     // ComboAnalogOutput filled (code 40 present)
    bool noticeShown = false;    // LabelAnalogOutputCapability (40, 41, 42 all missing)
    bool relay2Frame = false;    // FrameRelay2 enabled (some relay-2 setting present)
    bool analogFrame = false;    // FrameAnalogOutput, ComboAnalogOutput, FrameMeasureRange enabled
    bool Has(int setting) const { return entry[setting] != 0; }
};

// The set-up chosen by type code and variant code (compared exactly).
EditorSetup SetupFor(const std::string& typeCode, const std::string& variantCode);
// The set-up of a named procedure such as "Init_PH642_523".
EditorSetup SetupOfProcedure(const std::string& procedure);

// The language text numbers of a relay-mode list, in list order.
std::vector<int> RelayListTexts(char list);
// The six fixed items of the analog output list.
const std::array<const char*, 6>& AnalogOutputItems();

// ---------------------------------------------------------------- field checks

// A numeric text: an optional sign, digits and the regional decimal separator
// (blanks around it allowed), as the whole text.
bool IsNumeric(const std::string& text);
std::optional<double> ToNumber(const std::string& text);

// A number written with a format pattern of "0" and "#" digits and an optional
// decimal point ("#0.00", "##0.0", "#0", "0000"), rounded, with the regional
// separator and as many leading zeros as the pattern has "0" before the point;
// "00:00" gives at least four digits with a colon before the last two.
std::string FormatPattern(double value, const std::string& pattern);

// A number in general form (07.50 -> 7.5, 3.0 -> 3) with the regional separator.
std::string GeneralForm(double value);

// The device date "dd/mm/yyyy": accepted when day, month and year are numbers,
// 1997 <= year <= 2099, the month 1..12 and the day within the month.
bool DateAccepted(const std::string& text);

// A "##:##" field as the four-digit text handed to the check ("12:30" -> "1230");
// nothing when either half is not a number.
std::optional<std::string> TimeFieldValue(const std::string& text);

// Partner rules, on the field's own text and the partner's text.
// Maximum alarm: refused when the minimum holds a number not below it.
bool MaxAlarmAccepted(const std::string& maxText, const std::string& minText);
// Minimum alarm: refused unless the maximum's number is above it.
bool MinAlarmAccepted(const std::string& minText, const std::string& maxText);
// Maximum analog output value: refused when the minimum's number plus 1 is above it.
bool MaxOutputAccepted(const std::string& maxText, const std::string& minText);
// Minimum analog output value: refused unless the maximum is at least it plus 1.
bool MinOutputAccepted(const std::string& minText, const std::string& maxText);

// The spin button of the maximum relay ON time: the new text after a step down
// or up within low..high (an empty or non-numeric text counts as high).
std::string SpinStep(const std::string& text, int low, int high, bool up);

// ---------------------------------------------------------------- saving

// The controls that Set stores, in the order they are handled.
enum class SaveControl {
    CheckCtrlEnabled, TextMaxAlarm, TextMinAlarm, ComboRelay0, TextSetPoint0, TextHysteresis0,
    TextDeviation0, TextResetTime0, TextRateTime0, ComboRelay1, TextSetPoint1, TextHysteresis1,
    TextDeviation1, TextResetTime1, TextRateTime1, TextPropControl, MaskEdBoxAlarm, TextRelayOnTime,
    ComboAnalogOutput, TextMaxOutputValue, TextMinOutputValue, MaskEdBoxDate, MaskEdBoxTime, Count
};
enum class ControlKind { Check, Text, List, HoursMinutes, Date };

struct SaveStep {
    SaveControl control;
    ControlKind kind;
    int messageText;  // language text shown when the content is refused (0: none)
    int tab;          // page brought to the front for it
};
const std::array<SaveStep, static_cast<int>(SaveControl::Count)>& SaveSteps();

// What one control holds when Set is pressed: text of boxes, "1"/"0" of the
// check box, the selected position of lists (-1 none).
struct ControlContent {
    bool enabled = false;
    std::string tag;
    std::string text;
    int listIndex = -1;
    bool checked = false;
};

struct SaveOutcome {
    bool ok = false;
    int failedStep = -1;                              // index into SaveSteps() when refused
    std::vector<std::pair<int, std::string>> stores;  // entry, Value to store
};

// Checks every enabled control in order and collects the values to store. The
// caller stores them only when all pass, so a refused field never leaves part
// of the edit in the command table.
SaveOutcome CollectValues(const std::array<ControlContent, static_cast<int>(SaveControl::Count)>& controls);

}  // namespace PHEditorRules
