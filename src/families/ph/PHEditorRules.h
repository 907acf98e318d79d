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
// decimal point ("#0.00", "##0.0", "#0"), rounded, with the regional separator.
std::string FormatPattern(double value, const std::string& pattern);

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

}  // namespace PHEditorRules
