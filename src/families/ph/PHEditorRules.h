#pragma once
// The rules of the basic pH settings editor that need no window: which controls
// each model has and the entry each one edits, the relay-mode and analog output
// lists, and the checks of a field when the operator leaves it.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "families/common/FieldRules.h"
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

// The field rules every editor shares (families/common/FieldRules.h).
using FieldRules::DateAccepted;
using FieldRules::FormatPattern;
using FieldRules::GeneralForm;
using FieldRules::IsNumeric;
using FieldRules::SpinStep;
using FieldRules::TimeFieldValue;
using FieldRules::ToNumber;

// Partner rules, on the field's own text and the partner's text.
// Maximum alarm: refused when the minimum holds a number not below it.
bool MaxAlarmAccepted(const std::string& maxText, const std::string& minText);
// Minimum alarm: refused unless the maximum's number is above it.
bool MinAlarmAccepted(const std::string& minText, const std::string& maxText);
// Maximum analog output value: refused when the minimum's number plus 1 is above it.
bool MaxOutputAccepted(const std::string& maxText, const std::string& minText);
// Minimum analog output value: refused unless the maximum is at least it plus 1.
bool MinOutputAccepted(const std::string& minText, const std::string& maxText);

// ---------------------------------------------------------------- saving

// The controls that Set stores, in the order they are handled.
enum class SaveControl {
    CheckCtrlEnabled, TextMaxAlarm, TextMinAlarm, ComboRelay0, TextSetPoint0, TextHysteresis0,
    TextDeviation0, TextResetTime0, TextRateTime0, ComboRelay1, TextSetPoint1, TextHysteresis1,
    TextDeviation1, TextResetTime1, TextRateTime1, TextPropControl, MaskEdBoxAlarm, TextRelayOnTime,
    ComboAnalogOutput, TextMaxOutputValue, TextMinOutputValue, MaskEdBoxDate, MaskEdBoxTime, Count
};
using FieldRules::ControlContent;
using FieldRules::ControlKind;
using FieldRules::SaveOutcome;

struct SaveStep {
    SaveControl control;
    ControlKind kind;
    int messageText;  // language text shown when the content is refused (0: none)
    int tab;          // page brought to the front for it
};
const std::array<SaveStep, static_cast<int>(SaveControl::Count)>& SaveSteps();

// Checks every enabled control of the table in order (FieldRules::CollectValues).
SaveOutcome CollectValues(const std::array<ControlContent, static_cast<int>(SaveControl::Count)>& controls);

}  // namespace PHEditorRules
