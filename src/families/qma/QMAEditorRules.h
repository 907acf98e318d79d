#pragma once
// The rules of the analyzer settings editor that need no window: the number
// formats of its boxes, the pH dosing delta's codes, the temperature unit, the
// checks of a field when the operator leaves it (range through the engine's
// check with storing off, the order pairs, the Fahrenheit bounds, the analog
// output combinations, the GSM numbers, dates and times, and whether the row
// is marked), and the walk that collects the shown values Set stores. The
// window only shows what these return.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Variant.h"
#include "families/qma/QMA2XX/RegisterMapQMA.h"

namespace QMAEditorRules {

// ---------------------------------------------------------------- formats

// The form a loaded value takes in its float box ("##0.00" for the halogen
// values of a chlorine analyzer, "##0.0" for other halogens and the
// temperatures, ...); empty for a row without one.
std::string LoadFormat(int entry, int subType);
// The form a float box takes when it is left ("0.00" or "0.0").
std::string LeaveFormat(int entry);
// The text a float box shows: "1,5" or "1.5" as a number in the format, with
// the regional decimal mark; nothing for an empty text or one that is no number.
std::optional<std::string> NormaliseFloat(const std::string& text, const std::string& format);

// The pH dosing delta: its twelve texts by code ("0.1" .. "2.0"); empty for a
// code outside 0..11.
std::string DeltaText(double code);
// The code of a shown delta, written with a point or a comma; nothing for any
// other text.
std::optional<int> DeltaCode(const std::string& text);

// ---------------------------------------------------------------- temperature

bool IsTemperatureRow(int entry);
double ToFahrenheit(double celsius);
double ToCelsius(double fahrenheit);
// A box's text when the unit list changes: its number converted and written
// "##0.0"; the text as it was when it holds no number.
std::string SwitchUnitText(const std::string& shown, bool toFahrenheit);

// ---------------------------------------------------------------- loading

// Bit k of the warning word held as binary digits (most significant first).
bool WarningBit(const std::string& binaryText, int bit);
// "dd/mm/yyyy" (or "dd/mm/yy" with the year pattern "00") from three numbers.
std::string DayMonthYear(double day, double month, double year, const char* yearPattern);

// ---------------------------------------------------------------- leaving a field

enum class Verdict {
    Kept,      // accepted: the box shows `shown`, the row marked when `mark`
    Refused,   // the remembered value comes back with the invalid-value message
    Restored,  // the remembered text comes back without a message
};
struct Leave {
    Verdict verdict = Verdict::Kept;
    std::string shown;
    bool mark = false;
};

// A float box left. `partner` is the text of the other box of its order pair
// (empty when it has none); `fahrenheit` while the unit list shows position 1.
// The range is checked against the row's limits on `device` with storing off.
Leave LeaveFloat(int device, int row, const std::string& text, const std::string& remembered,
                 const std::string& partner, bool fahrenheit);
// A whole-number box left (GSM numbers padded to 15 with "-").
Leave LeaveInteger(int device, int row, const std::string& text, const std::string& remembered,
                   const std::string& partner);
// A date box left ("dd/mm/yyyy": 1997..2099, the real leap rule).
Leave LeaveDate(const std::string& text, const std::string& remembered);
// The time box left ("hh:mm": 00..23, 00..59).
Leave LeaveTime(const std::string& text, const std::string& remembered);

// The order pair of a row: the row whose number must be greater, and the other.
struct OrderPair {
    int high, low;
};
std::optional<OrderPair> OrderPairOf(int entry);
// True unless both texts are numbers and the high one is not greater.
bool OrderHolds(const std::string& highText, const std::string& lowText);

// The list positions the analog output rule reads.
struct Outputs {
    int range1 = 0, quantity1 = 0, range2 = 0, quantity2 = 0;  // 53, 92, 140, 141
};
// True when leaving the list `row` with these positions is refused: a current
// range whose third item (position 5, on the QMA 29 position 2) is taken with
// the temperature or the ORP (positions 2 and 3).
bool AnalogOutputRefused(QMA2XX::ModelGroup group, int row, const Outputs& at);

// ---------------------------------------------------------------- saving

// What one control shows when Set is pressed, by its entry (masked boxes by
// their key entry 58, 56 and 69).
struct Shown {
    bool enabled = false;
    std::string text;
    int listIndex = -1;
};

enum class Refusal { None, Delta, Date, Time, Temperature };
struct EmptyBox {
    int key;  // the box's entry
    int tab;  // the tab that holds it
};
struct SaveOutcome {
    bool ok = false;
    int failedKey = 0;        // the refused control's entry (or key)
    Refusal refusal = Refusal::None;
    int tab = 0;              // the tab brought to the front
    std::vector<EmptyBox> emptied;                // told one after the other
    std::vector<std::pair<int, Variant>> stores;  // entry, Value
};

// Walks every enabled control in the order Set takes them and collects what
// it writes: a list's position (an Integer), a box's text (a String), the pH
// delta's code, a Fahrenheit temperature as Celsius (a Double), the pieces of
// a date or time (Strings). An empty box writes nothing and is listed in
// `emptied` (an empty Fahrenheit temperature is passed over unlisted, an
// empty telephone number is written empty); the walk goes on. A delta that is none of its texts, a date or time piece that
// is no number, or a Fahrenheit text that is no number ends the walk: what
// was collected before it (a date's earlier pieces among it) stays in
// `stores` and is written all the same.
SaveOutcome CollectValues(const std::map<int, Shown>& shown, bool fahrenheit, bool qma29);

// The entries of the controls Set reads, in order (masked boxes by key).
const std::vector<int>& SaveOrder();

}  // namespace QMAEditorRules
