#pragma once
// The rules of a settings editor's fields that need no window: numbers in the
// regional form, format patterns, the device date and the hours-and-minutes
// fields, spin steps, and the walk that checks every field before anything is
// stored. Every family's settings editor uses them.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace FieldRules {

// A numeric text: an optional sign, digits and the regional decimal separator
// (blanks around it allowed), as the whole text.
bool IsNumeric(const std::string& text);
std::optional<double> ToNumber(const std::string& text);

// A number written with a format pattern of "0" and "#" digits and an optional
// decimal point ("#0.00", "##0.0", "#0", "0000", "###0.###"), rounded, with
// the regional separator, as many leading zeros as the pattern has "0" before
// the point and the decimals written "#" only when significant;
// "00:00" gives at least four digits with a colon before the last two,
// "00:00:00" at least six digits in pairs separated by colons; an empty
// pattern gives the general form.
std::string FormatPattern(double value, const std::string& pattern);

// A number rounded to `decimals` places, halves away from zero (2.675 with two
// places gives 2.68 although its binary form lies just below).
double RoundHalfAway(double value, int decimals);
// FormatPattern of the number rounded halves away from zero first.
std::string FormatRounded(double value, const std::string& pattern);

// The range check of a numeric box: the text must read as a number within
// minimum..maximum (both inclusive, before rounding). Accepted, the text becomes
// the number in the pattern; refused, the tip names the range in the pattern.
struct RangeCheck {
    bool accepted = false;
    std::string text;  // the box's new text (accepted) or its text as typed
    std::string tip;   // empty when accepted
};
RangeCheck CheckRange(const std::string& text, double minimum, double maximum, const std::string& pattern);
// The pattern of a range check: a given format wins, else a whole number
// ("#0"), else `decimals` places ("#0.0", "#0.00").
std::string RangePattern(bool integer, int decimals, const std::string& format);

// A number in general form (07.50 -> 7.5, 3.0 -> 3) with the regional separator.
std::string GeneralForm(double value);

// The device date "dd/mm/yyyy": accepted when day, month and year are numbers,
// 1997 <= year <= 2099, the month 1..12 and the day within the month.
bool DateAccepted(const std::string& text);

// A "##:##" field as the four-digit text handed to the check ("12:30" -> "1230"),
// a "##:##:##" field as six digits ("00:01:30" -> "000130"); nothing when a
// pair is not a number.
std::optional<std::string> TimeFieldValue(const std::string& text);

// A spin button's step down or up within low..high (an empty or non-numeric
// text counts as high), written "#0".
std::string SpinStep(const std::string& text, int low, int high, bool up);

// How a field is checked when the operator leaves it.
enum class FieldKind {
    None,       // not checked
    Scaled,     // a number with the regional decimal mark, times the entry's scale for the check
    Plain,      // a whole number
    Truncated,  // a number cut to its whole part toward zero, shown and checked so
    Time,       // "hh:mm"
    Date,       // "dd/mm/yyyy", its day, month and year in three entries
    List,       // a list's position
};

// ---------------------------------------------------------------- saving

enum class ControlKind { Check, Text, List, HoursMinutes, Date };

// What one control holds when Set is pressed: text of boxes, "1"/"0" of a check
// box, the selected position of lists (-1 none), and the entry in its tag.
struct ControlContent {
    bool enabled = false;
    std::string tag;
    std::string text;
    int listIndex = -1;
    bool checked = false;
};

struct SaveOutcome {
    bool ok = false;
    int failedStep = -1;                              // index of the refused control
    std::vector<std::pair<int, std::string>> stores;  // entry, Value to store
};

// Checks every enabled control in order, each by its kind, and collects the
// values to store: a check box "1"/"0", a number as typed, a list's position, a
// time "hhmm", a date as day, month and year into three entries. The first
// refused control ends the walk with nothing collected, so the caller, which
// stores only when all pass, never leaves part of an edit in the command table.
SaveOutcome CollectValues(const std::vector<ControlKind>& kinds, const std::vector<ControlContent>& controls);

}  // namespace FieldRules
