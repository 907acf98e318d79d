#pragma once
// The fields of the basic controllers' settings editor as one table: for each
// field the control that holds it, the setting it edits, how Set reads it, the
// text shown when Set refuses it, its page and place in the Tab order, its frame
// and caption. The table builds the controls and answers which fields a page
// has, which fields Set stores and in what order; a family gives, per style of
// field, how a value is checked when the operator leaves the field and the
// pattern it is shown in. The rules that need no window are here too.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "families/basic/BasicSettings.h"
#include "families/common/editor/FieldRules.h"

class QWidget;
struct BasicControls;

namespace Basic {

// The editor's fields, in the order Set checks and stores them.
enum class Field {
    CheckCtrlEnabled, TextMaxAlarm, TextMinAlarm, ComboRelay0, TextSetPoint0, TextHysteresis0,
    TextDeviation0, TextResetTime0, TextRateTime0, ComboRelay1, TextSetPoint1, TextHysteresis1,
    TextDeviation1, TextResetTime1, TextRateTime1, TextPropControl, MaskEdBoxAlarm, TextRelayOnTime,
    ComboAnalogOutput, TextMaxOutputValue, TextMinOutputValue, MaskEdBoxDate, MaskEdBoxTime, Count
};
constexpr int FieldCount = static_cast<int>(Field::Count);

// What kind of value a field holds; a family says per style how it is checked
// and shown.
enum class Style { Check, List, SetPoint, Band, RelayTime, Alarm, Output, Period, OnTime, Mask, Date, Clock, Count };
constexpr int StyleCount = static_cast<int>(Style::Count);

// The frames of the pages, in the order they stand on their page.
enum class Frame {
    ControlTop, Relay1, Relay2, Alarm, Timing, AnalogOutput, MeasureRange, DateTime, Count
};
constexpr int FrameCount = static_cast<int>(Frame::Count);

// Makes a control of the member's type inside `parent`, keeps it in its member
// of the editor and returns it.
using MakeControl = QWidget* (*)(BasicControls& controls, QWidget* parent);

struct FrameRow {
    Frame frame;
    MakeControl member;  // the group box; null for rows that stand on the page itself
    const char* name;    // the group box's object name
    int page;
    int caption;         // language text of the box's title (0: none)
    const char* designCaption;
};

struct FieldRow {
    Field field;
    MakeControl member;
    const char* name;                  // the control's object name
    int setting;                       // the Setting it edits
    FieldRules::ControlKind kind;      // how Set reads it
    Style style;
    int refusal;                       // language text when Set refuses its content
    Frame frame;
    int tab;                           // its place in its page's Tab order
    int caption;                       // language text of its label (0: none)
    const char* labelName;             // the label's object name (null: no label)
    const char* designCaption;         // the label's text before the language texts are set
    const char* mask = nullptr;        // the input mask of a masked field
    int unitCaption = 0;               // language text of a unit label after the field (0: none)
    const char* unitName = nullptr;
    const char* unitDesignCaption = nullptr;
    bool spin = false;                 // spin buttons after the field step its whole number
};

// The table, in the order the controls stand on their pages.
std::span<const FieldRow> Fields();
std::span<const FrameRow> Frames();
const FieldRow& RowOf(Field field);
const FrameRow& FrameOf(Frame frame);
int PageOf(const FieldRow& row);

// The fields in the order Set checks and stores them (page by page, in Tab order).
std::vector<const FieldRow*> SaveOrder();
// The fields of a page in Tab order.
std::vector<const FieldRow*> PageOrder(int page);

// How a family checks and shows the fields of a style.
struct FieldStyle {
    FieldRules::FieldKind check = FieldRules::FieldKind::None;
    const char* checkPattern = nullptr;  // the form an accepted number is shown in
    const char* loadPattern = nullptr;   // the form a loaded value is shown in
    int maxLength = 0;                   // the most characters a text field takes (0: no limit)
    int pointRefusal = 0;                // language text when the number holds a "." (0: allowed)
};
using FieldStyles = std::array<FieldStyle, StyleCount>;

// ---------------------------------------------------------------- partner rules

// Maximum alarm: refused when the minimum holds a number not below it.
bool MaxAlarmAccepted(const std::string& maxText, const std::string& minText);
// Minimum alarm: refused unless the maximum's number is above it.
bool MinAlarmAccepted(const std::string& minText, const std::string& maxText);
// Maximum analog output value: refused when the minimum's number plus the span is above it.
bool MaxOutputAccepted(const std::string& maxText, const std::string& minText, double span);
// Minimum analog output value: refused unless the maximum is at least it plus the span.
bool MinOutputAccepted(const std::string& minText, const std::string& maxText, double span);

// Set's walk over the contents of the fields in save order (FieldRules::CollectValues).
FieldRules::SaveOutcome CollectValues(const std::array<FieldRules::ControlContent, FieldCount>& contents);

}  // namespace Basic
