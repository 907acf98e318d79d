#pragma once
// The rules of the basic pH settings editor that need no window: the model
// set-up of the editor from the family's variant table, and the field and
// partner checks of the basic controllers' editor with the pH analog output's
// span of 1.
#include <array>
#include <string>
#include <vector>

#include "families/basic/BasicFields.h"
#include "families/common/editor/FieldRules.h"

namespace PHEditorRules {

// ---------------------------------------------------------------- model set-up

using Basic::EditorSetup;
// The set-up chosen by type code and variant code (compared exactly).
EditorSetup SetupFor(const std::string& typeCode, const std::string& variantCode);

using Basic::AnalogOutputItems;
using Basic::RelayListTexts;

// ---------------------------------------------------------------- field checks

// The field rules every editor shares (families/common/editor/FieldRules.h).
using FieldRules::DateAccepted;
using FieldRules::FormatPattern;
using FieldRules::GeneralForm;
using FieldRules::IsNumeric;
using FieldRules::SpinStep;
using FieldRules::TimeFieldValue;
using FieldRules::ToNumber;

// The least gap between the analog output's low and high values.
constexpr double OutputSpan = 1;

using Basic::MaxAlarmAccepted;
using Basic::MinAlarmAccepted;
inline bool MaxOutputAccepted(const std::string& maxText, const std::string& minText) {
    return Basic::MaxOutputAccepted(maxText, minText, OutputSpan);
}
inline bool MinOutputAccepted(const std::string& minText, const std::string& maxText) {
    return Basic::MinOutputAccepted(minText, maxText, OutputSpan);
}

// ---------------------------------------------------------------- saving

// The controls that Set stores, in the order they are handled.
using SaveControl = Basic::Field;
using FieldRules::ControlContent;
using FieldRules::ControlKind;
using FieldRules::SaveOutcome;

struct SaveStep {
    SaveControl control;
    ControlKind kind;
    int messageText;  // language text shown when the content is refused (0: none)
    int tab;          // page brought to the front for it
};
// The steps of Set's walk, in order.
std::vector<SaveStep> SaveSteps();

// Checks every enabled control in order (FieldRules::CollectValues).
using Basic::CollectValues;

}  // namespace PHEditorRules
