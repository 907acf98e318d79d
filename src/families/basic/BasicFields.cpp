/*
 * Holds the settings editor's fields and frames as two constant tables and answers questions about
 * them. Each field row carries a function that makes its control and stores it in BasicControls. A
 * field's page comes from its frame, and page and tab number together give both the Tab order and
 * the order in which Set collects the values. The partner rules compare the texts of two related
 * fields.
 */
#include "families/basic/BasicFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include <algorithm>
#include <stdexcept>
#include <type_traits>

#include "families/basic/BasicSettingsEditor.h"

namespace Basic {

namespace {

// The control of a member, made in `parent` and kept in the member.
template <auto Member>
QWidget* Make(BasicControls& c, QWidget* parent) {
    using Control = std::remove_pointer_t<std::remove_reference_t<decltype(c.*Member)>>;
    // The class to create is read from the member's own type, so a table row needs only the member
    // pointer. A parent widget owns the control under Qt's rules; the member is a plain pointer to
    // it.
    auto* w = new Control(parent);
    c.*Member = w;
    return w;
}
// The same for one element of a member array.
template <auto Member, size_t Index>
QWidget* MakeAt(BasicControls& c, QWidget* parent) {
    using Control = std::remove_pointer_t<typename std::remove_reference_t<decltype(c.*Member)>::value_type>;
    // Index is a template argument so that each array element gets its own function with the
    // MakeControl signature.
    auto* w = new Control(parent);
    (c.*Member)[Index] = w;
    return w;
}

using B = BasicControls;
using K = FieldRules::ControlKind;
using F = Field;
using S = Style;
using R = Frame;

// Qt input mask: two digits, a fixed colon, two digits; the character after the semicolon is shown
// in unfilled places.
constexpr const char* Time = "99:99;_";

// FrameOf indexes this table by the enum value, so the rows must stay in the order of Frame. Rows
// with a null maker have no group box but still give their fields a page.
const FrameRow FrameRows[] = {
    {R::ControlTop, nullptr, nullptr, 1, 0, nullptr},
    {R::Relay1, &Make<&B::FrameRelay1>, "FrameRelay1", 1, 232, "Relay 1"},
    {R::Relay2, &Make<&B::FrameRelay2>, "FrameRelay2", 1, 195, "Relay 2"},
    {R::Alarm, &Make<&B::AlarmFrame>, "AlarmFrame", 1, 243, "Alarm"},
    {R::Timing, nullptr, nullptr, 1, 0, nullptr},
    {R::AnalogOutput, &Make<&B::FrameAnalogOutput>, "FrameAnalogOutput", 2, 217, "Analog output type"},
    {R::MeasureRange, &Make<&B::FrameMeasureRange>, "FrameMeasureRange", 2, 218, "Measure range"},
    {R::DateTime, &Make<&B::FrameDateTime>, "FrameDateTime", 3, 221, "Device's Date and Time"},
};

// These rows need not follow the enum, since RowOf searches by field. The tab number runs across
// all frames of a page: the alarms have 1 and 2 although they come after the relay rows, which run
// from 3 to 14. The two relays share label captions, such as 197 for both setpoints, but have
// their own refusal texts, 737 and 742.
const FieldRow Rows[] = {
    {F::CheckCtrlEnabled, &Make<&B::CheckCtrlEnabled>, "CheckCtrlEnabled", ControlEnable, K::Check, S::Check, 0,
     R::ControlTop, 0, 216, nullptr, "&Control Enabled"},
    {F::ComboRelay0, &MakeAt<&B::ComboRelay, 0>, "ComboRelay_0", R1Mode, K::List, S::List, 769, R::Relay1, 3, 0,
     nullptr, nullptr},
    {F::TextSetPoint0, &MakeAt<&B::TextSetPoint, 0>, "TextSetPoint_0", R1SetPoint, K::Text, S::SetPoint, 737,
     R::Relay1, 4, 197, "LabelSetpoint1", "Setpoint"},
    {F::TextHysteresis0, &MakeAt<&B::TextHysteresis, 0>, "TextHysteresis_0", R1Hysteresis, K::Text, S::Band, 738,
     R::Relay1, 5, 198, "LabelHysteresis1", "Hysteresis"},
    {F::TextDeviation0, &MakeAt<&B::TextDeviation, 0>, "TextDeviation_0", R1Deviation, K::Text, S::Band, 739,
     R::Relay1, 6, 199, "LabelDeviation1", "Deviation"},
    {F::TextResetTime0, &MakeAt<&B::TextResetTime, 0>, "TextResetTime_0", R1ResetTime, K::Text, S::RelayTime, 740,
     R::Relay1, 7, 200, "LabelResetTime1", "Reset time"},
    {F::TextRateTime0, &MakeAt<&B::TextRateTime, 0>, "TextRateTime_0", R1RateTime, K::Text, S::RelayTime, 741,
     R::Relay1, 8, 201, "LabelRateTime1", "Rate time"},
    {F::ComboRelay1, &MakeAt<&B::ComboRelay, 1>, "ComboRelay_1", R2Mode, K::List, S::List, 770, R::Relay2, 9, 0,
     nullptr, nullptr},
    {F::TextSetPoint1, &MakeAt<&B::TextSetPoint, 1>, "TextSetPoint_1", R2SetPoint, K::Text, S::SetPoint, 742,
     R::Relay2, 10, 197, "LabelSetpoint2", "Setpoint"},
    {F::TextHysteresis1, &MakeAt<&B::TextHysteresis, 1>, "TextHysteresis_1", R2Hysteresis, K::Text, S::Band, 743,
     R::Relay2, 11, 198, "LabelHysteresis2", "Hysteresis"},
    {F::TextDeviation1, &MakeAt<&B::TextDeviation, 1>, "TextDeviation_1", R2Deviation, K::Text, S::Band, 744,
     R::Relay2, 12, 199, "LabelDeviation2", "Deviation"},
    {F::TextResetTime1, &MakeAt<&B::TextResetTime, 1>, "TextResetTime_1", R2ResetTime, K::Text, S::RelayTime, 745,
     R::Relay2, 13, 200, "LabelResetTime2", "Reset time"},
    {F::TextRateTime1, &MakeAt<&B::TextRateTime, 1>, "TextRateTime_1", R2RateTime, K::Text, S::RelayTime, 746,
     R::Relay2, 14, 201, "LabelRateTime2", "Rate time"},
    {F::TextMaxAlarm, &Make<&B::TextMaxAlarm>, "TextMaxAlarm", MaxAlarm, K::Text, S::Alarm, 767, R::Alarm, 1, 160,
     "MaxAlarmLabel", "Max Alarm"},
    {F::TextMinAlarm, &Make<&B::TextMinAlarm>, "TextMinAlarm", MinAlarm, K::Text, S::Alarm, 768, R::Alarm, 2, 157,
     "MinAlarmLabel", "Min Alarm"},
    {F::TextPropControl, &Make<&B::TextPropControl>, "TextPropControl", PropControlMode, K::Text, S::Period, 781,
     R::Timing, 15, 231, "LabelPropControl", "Proportional control mode period", nullptr, 203, "LabelPropMinutes",
     "min."},
    {F::MaskEdBoxAlarm, &Make<&B::MaskEdBoxAlarm>, "MaskEdBoxAlarm", AlarmMask, K::HoursMinutes, S::Mask, 728,
     R::Timing, 16, 238, "LabelAlarmMask", "Alarm mask time:", Time},
    {F::TextRelayOnTime, &Make<&B::TextRelayOnTime>, "TextRelayOnTime", MaxRelayONTime, K::Text, S::OnTime, 726,
     R::Timing, 17, 230, "LabelRelayONTime", "Maximum relay ON time:", nullptr, 0, nullptr, nullptr, true},
    {F::ComboAnalogOutput, &Make<&B::ComboAnalogOutput>, "ComboAnalogOutput", AnalogOutputSelection, K::List,
     S::List, 782, R::AnalogOutput, 0, 0, nullptr, nullptr},
    {F::TextMinOutputValue, &Make<&B::TextMinOutputValue>, "TextMinOutputValue", AnalogOutputLow, K::Text, S::Output,
     784, R::MeasureRange, 2, 219, "LabelMinAnalogOutput", "Min. analog output value"},
    {F::TextMaxOutputValue, &Make<&B::TextMaxOutputValue>, "TextMaxOutputValue", AnalogOutputHigh, K::Text, S::Output,
     783, R::MeasureRange, 1, 220, "LabelMaxAnalogOutput", "Max. analog output value"},
    {F::MaskEdBoxDate, &Make<&B::MaskEdBoxDate>, "MaskEdBoxDate", CurrentDay, K::Date, S::Date, 731, R::DateTime, 0,
     209, "DateLabel", "Date ( dd / mm / yyyy )", "99/99/9999;_"},
    {F::MaskEdBoxTime, &Make<&B::MaskEdBoxTime>, "MaskEdBoxTime", CurrentTime, K::HoursMinutes, S::Clock, 732,
     R::DateTime, 1, 208, "TimeLabel", "Time ( hh : mm )", Time},
};

// keep is a plain function pointer, so the lambdas given to it cannot capture and the page travels
// as an argument. The result points into Rows, which lives as long as the program.
std::vector<const FieldRow*> Sorted(bool (*keep)(const FieldRow&, int), int page) {
    std::vector<const FieldRow*> out;
    for (const FieldRow& r : Rows)
        if (keep(r, page)) out.push_back(&r);
    // Page decides first, then tab: TextMaxAlarm (page 1, tab 1) comes before ComboRelay0 (page 1,
    // tab 3), and ComboAnalogOutput (page 2, tab 0) comes after TextRelayOnTime (page 1, tab 17).
    std::stable_sort(out.begin(), out.end(), [](const FieldRow* a, const FieldRow* b) {
        return PageOf(*a) != PageOf(*b) ? PageOf(*a) < PageOf(*b) : a->tab < b->tab;
    });
    return out;
}

}  // namespace

std::span<const FieldRow> Fields() { return Rows; }
std::span<const FrameRow> Frames() { return FrameRows; }

// A value without a row, such as Field::Count, throws.
const FieldRow& RowOf(Field field) {
    for (const FieldRow& r : Rows)
        if (r.field == field) return r;
    throw std::out_of_range("no such field");
}

// The index is not checked, so Frame::Count must not be passed.
const FrameRow& FrameOf(Frame frame) { return FrameRows[static_cast<size_t>(frame)]; }
int PageOf(const FieldRow& row) { return FrameOf(row.frame).page; }

// The filter keeps every row and ignores the page, so the 0 has no effect. With these tab numbers
// the result equals the order of the Field enum.
std::vector<const FieldRow*> SaveOrder() {
    return Sorted([](const FieldRow&, int) { return true; }, 0);
}

std::vector<const FieldRow*> PageOrder(int page) {
    return Sorted([](const FieldRow& r, int p) { return PageOf(r) == p; }, page);
}

// ---------------------------------------------------------------- partner rules

bool MaxAlarmAccepted(const std::string& maxText, const std::string& minText) {
    // Without a number in the minimum any maximum passes, so the maximum can be filled in first.
    // Otherwise the comparison is strict: a minimum of 7 accepts 8 and refuses 7.
    const auto mx = FieldRules::ToNumber(maxText), mn = FieldRules::ToNumber(minText);
    if (!mn) return true;
    return mx && *mn < *mx;
}

bool MinAlarmAccepted(const std::string& minText, const std::string& maxText) {
    // Stricter than the maximum's check: both texts must hold numbers, so a minimum is refused
    // while the maximum has none.
    const auto mx = FieldRules::ToNumber(maxText), mn = FieldRules::ToNumber(minText);
    return mx && mn && *mx > *mn;
}

bool MaxOutputAccepted(const std::string& maxText, const std::string& minText, double span) {
    // The distance may equal the span: with minimum 4 and span 2, a maximum of 6 passes and 5 is
    // refused.
    const auto mx = FieldRules::ToNumber(maxText), mn = FieldRules::ToNumber(minText);
    if (!mn) return true;
    return mx && !(*mn + span > *mx);
}

bool MinOutputAccepted(const std::string& minText, const std::string& maxText, double span) {
    // The same limit seen from the other field, except that a missing maximum refuses the minimum.
    const auto mx = FieldRules::ToNumber(maxText), mn = FieldRules::ToNumber(minText);
    return mx && mn && *mx >= *mn + span;
}

// The contents are indexed by Field value, while kinds and walk are filled side by side in save
// order, so one position in both describes the same field.
FieldRules::SaveOutcome CollectValues(const std::array<FieldRules::ControlContent, FieldCount>& contents) {
    std::vector<FieldRules::ControlKind> kinds;
    std::vector<FieldRules::ControlContent> walk;
    for (const FieldRow* r : SaveOrder()) {
        kinds.push_back(r->kind);
        walk.push_back(contents[static_cast<size_t>(r->field)]);
    }
    return FieldRules::CollectValues(kinds, walk);
}

}  // namespace Basic
