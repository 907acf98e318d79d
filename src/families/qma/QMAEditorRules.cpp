/*
 * Decides what the editor's boxes may hold and what is passed on when the settings are saved.
 * Numbers are first brought to a display format; on leaving a field its text is then checked
 * against the row's limits and against the partner row it must stay above or below. Each leave
 * function returns a verdict, the text to show and whether that text counts as a change. Saving
 * walks the fields in a fixed order, turns each shown value into what its row stores and stops at
 * the first one it cannot convert. Nothing here keeps state between calls: the remembered and
 * partner texts come from the caller.
 */
#include "families/qma/QMAEditorRules.h"

#include <cmath>
#include <cstdio>

#include "engine/Dispatch.h"
#include "families/common/editor/FieldRules.h"
#include "families/qma/QMAEditorCatalogue.h"
#include "engine/EngineState.h"
#include "services/IniFiles.h"

namespace QMAEditorRules {

namespace {

bool In(int entry, std::initializer_list<int> rows) {
    for (int r : rows)
        if (r == entry) return true;
    return false;
}

// The position in this table is the code a row stores. Codes 0 to 9 rise by 0.1 up to "1.0"; then
// code 10 is "1.5" and code 11 is "2.0". Every text has its point as second character, which
// DeltaCode relies on.
const char* const kDeltas[12] = {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0", "1.5", "2.0"};

// A number as the engine's range check takes it (the value times the scale,
// rounded to the digits a setting can have).
std::string ScaledText(double v) {
    char buf[48];
    // Ten significant digits drop the noise that scaling adds: 0.29 times 100 is
    // 28.999999999999996 as a double, but comes out as "29".
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// The value must already be scaled. Mind the order of the arguments: device comes first here,
// while the engine's check takes the row first.
bool InRange(int device, int row, double scaled) {
    std::string text = ScaledText(scaled);
    return Core::ValidateNumericValue(row, text, device, false);
}

// Looks at the characters alone: an empty text passes, and so does a "-" anywhere. Telephone
// numbers need that, as they are padded with dashes; other rows are checked further by
// LeaveInteger.
bool IntegerChars(const std::string& text) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- formats

std::string LoadFormat(int entry, int subType) {
    // These rows show two decimals for sub type 0 and one for every other sub type. A row found in
    // none of the lists gets an empty format.
    if (In(entry, {47, 49, 51, 54, 55, 100})) return subType == 0 ? "##0.00" : "##0.0";
    if (In(entry, {106, 125, 127, 129, 130})) return "##0.0";
    if (In(entry, {105, 107, 108, 110, 112, 113})) return "##0.00";
    return {};
}

// Unlike LoadFormat this does not depend on the sub type. An empty result makes NormaliseFloat
// fall back to "0.00".
std::string LeaveFormat(int entry) {
    if (In(entry, {106, 125, 127, 129, 130})) return "0.0";
    if (In(entry, {47, 49, 51, 54, 55, 100, 105, 107, 108, 110, 112, 113})) return "0.00";
    return {};
}

std::optional<std::string> NormaliseFloat(const std::string& text, const std::string& format) {
    // Works on a copy, because the decimal sign is replaced in place.
    std::string t = text;
    Global::ToLocaleDecimal(t);
    const auto n = FieldRules::ToNumber(t);
    if (!n) return std::nullopt;
    return FieldRules::FormatPattern(*n, format.empty() ? "0.00" : format);
}

std::string DeltaText(double code) {
    // Besides codes outside the table this turns away fractions such as 2.5, and also NaN, which
    // is unequal to itself. Only whole codes from 0 to 11 reach the cast and the index.
    if (code < 0 || code > 11 || code != std::floor(code)) return {};
    return kDeltas[static_cast<int>(code)];
}

// The reverse of DeltaText, by exact text with a point or a comma: "1.5" and "1,5" both give 10,
// while "1" or "0.50" give nothing.
std::optional<int> DeltaCode(const std::string& text) {
    for (int i = 0; i < 12; ++i) {
        std::string comma = kDeltas[i];
        comma[1] = ',';
        if (text == kDeltas[i] || text == comma) return i;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- temperature

bool IsTemperatureRow(int entry) { return In(entry, {125, 127, 129, 130}); }
double ToFahrenheit(double celsius) { return celsius * 9.0 / 5.0 + 32.0; }
double ToCelsius(double fahrenheit) { return (fahrenheit - 32.0) * 5.0 / 9.0; }

// A text that is no number comes back untouched. The result is rounded to one decimal, so
// switching there and back can shift a Fahrenheit value: 77.1 becomes 25.1, which returns as 77.2.
std::string SwitchUnitText(const std::string& shown, bool toFahrenheit) {
    const auto t = FieldRules::ToNumber(shown);
    if (!t) return shown;
    return FieldRules::FormatPattern(toFahrenheit ? ToFahrenheit(*t) : ToCelsius(*t), "##0.0");
}

// ---------------------------------------------------------------- loading

bool WarningBit(const std::string& binaryText, int bit) {
    // Bit 0 is the last character, so a text without its leading zeros still reads correctly and a
    // bit beyond its length counts as clear. With "100", bit 2 is set and bit 3 is not. The bit
    // number must not be negative.
    if (static_cast<int>(binaryText.size()) < bit + 1) return false;
    return binaryText[binaryText.size() - 1 - static_cast<size_t>(bit)] == '1';
}

std::string DayMonthYear(double day, double month, double year, const char* yearPattern) {
    return FieldRules::FormatPattern(std::nearbyint(day), "00") + "/" +
           FieldRules::FormatPattern(std::nearbyint(month), "00") + "/" +
           FieldRules::FormatPattern(std::nearbyint(year), yearPattern);
}

// ---------------------------------------------------------------- leaving a field

std::optional<OrderPair> OrderPairOf(int entry) {
    // Either row finds its pair. The place within a pair decides which row must be the greater,
    // not the row number: 55 stands before 54. No row belongs to two pairs.
    static const OrderPair pairs[] = {{49, 51}, {55, 54}, {108, 110}, {112, 113},
                                      {125, 127}, {129, 130}, {118, 120}, {122, 123}};
    for (const OrderPair& p : pairs)
        if (p.high == entry || p.low == entry) return p;
    return std::nullopt;
}

bool OrderHolds(const std::string& highText, const std::string& lowText) {
    const auto high = FieldRules::ToNumber(highText), low = FieldRules::ToNumber(lowText);
    // A partner that holds no number (never answered, or a lone "-") cannot be
    // compared: the rule waits until both boxes hold numbers.
    if (!high || !low) return true;
    // Equal values do not hold: the high one must be truly greater.
    return *high > *low;
}

namespace {
// Puts the two texts in high and low order, whichever row is being left. A row without a pair
// passes, and its partner text is ignored.
bool PairHolds(int row, const std::string& own, const std::string& partner) {
    const auto pair = OrderPairOf(row);
    if (!pair) return true;
    return row == pair->high ? OrderHolds(own, partner) : OrderHolds(partner, own);
}
}  // namespace

// Formats first, then checks the range and the pair. Every refusal hands back the remembered text,
// so the box can return to its last good value.
Leave LeaveFloat(int device, int row, const std::string& text, const std::string& remembered,
                 const std::string& partner, bool fahrenheit) {
    const auto shown = NormaliseFloat(text, LeaveFormat(row));
    if (!shown) return {Verdict::Refused, remembered, false};
    const CommandEntry& e = CommandTable.at(device).at(row);
    // Read from the formatted text, so the number checked is the one the box will show: 0.004 left
    // in a two-decimal row is judged as 0.
    const double number = *FieldRules::ToNumber(*shown);
    double v = number * e.Scale;
    if (IsTemperatureRow(row) && fahrenheit) {
        // The Fahrenheit bounds are the row's own Celsius limits converted.
        const double lowF = ToFahrenheit(e.MinValue.ToDouble()), highF = ToFahrenheit(e.MaxValue.ToDouble());
        const double f = number;
        // The small margin keeps a value exactly on a limit from being refused over the rounding
        // of the converted bounds.
        if (f < lowF - 1e-9 || f > highF + 1e-9) return {Verdict::Refused, remembered, false};
        // Both texts are compared as shown, so the partner must be in Fahrenheit too. Converting
        // would not change which of them is greater.
        if (!PairHolds(row, *shown, partner)) return {Verdict::Refused, remembered, false};
        v = ToCelsius(f) * e.Scale;
        // Rounded to the hundredths the analyzer holds, so that 41.0 gives 5.
        v = std::nearbyint(v * 1e6) / 1e6;
    }
    if (!InRange(device, row, v)) return {Verdict::Refused, remembered, false};
    if (!PairHolds(row, *shown, partner)) return {Verdict::Refused, remembered, false};
    return {Verdict::Kept, *shown, *shown != remembered};
}

Leave LeaveInteger(int device, int row, const std::string& text, const std::string& remembered,
                   const std::string& partner) {
    if (!IntegerChars(text)) return {Verdict::Refused, remembered, false};
    // Telephone numbers skip the range and pair checks. A changed one shorter than 15 characters
    // is filled up with dashes, so 11 digits get 4. An empty one stays empty, which is how a
    // number is cleared.
    if (row == 65 || row == 67) {
        if (text == remembered) return {Verdict::Kept, text, false};
        std::string padded = text;
        if (!padded.empty() && padded.size() < 15) padded.append(15 - padded.size(), '-');
        return {Verdict::Kept, padded, true};
    }
    // A text that is no number passes this test, because OrderHolds waits for two numbers. The
    // number check below must therefore stay.
    if (!PairHolds(row, text, partner)) return {Verdict::Refused, remembered, false};
    // An empty text, a lone "-" or digits with a "-" between them are no number.
    const auto number = FieldRules::ToNumber(text);
    // The number goes to the range check as typed, without the row's scale that LeaveFloat
    // applies.
    if (!number || !InRange(device, row, *number)) return {Verdict::Refused, remembered, false};
    return {Verdict::Kept, text, text != remembered};
}

Leave LeaveDate(const std::string& text, const std::string& remembered) {
    if (!FieldRules::DateAccepted(text)) return {Verdict::Restored, remembered, false};
    return {Verdict::Kept, text, text != remembered};
}

Leave LeaveTime(const std::string& text, const std::string& remembered) {
    const auto four = FieldRules::TimeFieldValue(text);
    if (!four) return {Verdict::Restored, remembered, false};
    // Hour and minute are taken by position from "hh:mm", which relies on TimeFieldValue having
    // accepted the text first. "23:59" is the last time kept; "24:00" brings back the remembered
    // one.
    const long hour = std::lround(*FieldRules::ToNumber(text.substr(0, 2)));
    const long minute = std::lround(*FieldRules::ToNumber(text.substr(3, 2)));
    if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60) return {Verdict::Restored, remembered, false};
    return {Verdict::Kept, text, text != remembered};
}

// True means the choice must be refused. On a QMA29 each output is judged by its own range and
// quantity: row 140 with range2 at 2 and quantity2 at 3 is refused, whatever the first output
// holds. On the other groups only the first output is judged, and the range position that excludes
// quantities 2 and 3 is 5.
bool AnalogOutputRefused(QMA2XX::ModelGroup group, int row, const Outputs& at) {
    const auto takesOther = [](int quantity) { return quantity == 2 || quantity == 3; };
    if (group == QMA2XX::ModelGroup::QMA29) {
        if (row == 53 || row == 92) return at.range1 == 2 && takesOther(at.quantity1);
        if (row == 140 || row == 141) return at.range2 == 2 && takesOther(at.quantity2);
        return false;
    }
    if (row == 53 || row == 92) return at.range1 == 5 && takesOther(at.quantity1);
    return false;
}

// ---------------------------------------------------------------- saving

const std::vector<int>& SaveOrder() {
    // The order has an effect: CollectValues stops at the first refusal, so it settles which
    // values are already collected by then. Keys 58, 56 and 69 stand for whole masked boxes, so
    // the other rows of those boxes are not listed.
    static const std::vector<int> order{47,  100, 48,  101, 49,  51,  50,  52,  131, 54,  55,  46,  135, 136,
                                        108, 110, 109, 111, 112, 113, 102, 103, 105, 106, 107, 104, 132, 137,
                                        138, 124, 125, 127, 129, 130, 126, 128, 134, 118, 120, 119, 121, 122,
                                        123, 133, 53,  92,  140, 141, 58,  56,  62,  64,  65,  66,  67,  68,
                                        72,  73,  74,  75,  93,  94,  95,  96,  97,  98,  69,  76,  77,  78,
                                        99,  79,  80,  81,  82,  83};
    return order;
}

// Gathers the values to store without checking ranges or pairs again; that is the work of the
// leave functions. A box that is missing, disabled or not in the catalogue adds nothing.
SaveOutcome CollectValues(const std::map<int, Shown>& shown, bool fahrenheit, bool qma29) {
    using QMAEditorCatalogue::Control;
    SaveOutcome out;
    for (int key : SaveOrder()) {
        if ((key == 140 || key == 141) && !qma29) continue;
        const auto it = shown.find(key);
        if (it == shown.end() || !it->second.enabled) continue;
        const Shown& s = it->second;
        const QMAEditorCatalogue::Field* f = QMAEditorCatalogue::FieldOf(key);
        if (!f) continue;
        // What was collected before a refusal stays collected.
        const auto refuse = [&](Refusal why) {
            out.failedKey = key;
            out.refusal = why;
            out.tab = f->tab;
            return out;
        };
        switch (f->control) {
        case Control::Combo: out.stores.emplace_back(key, Variant(s.listIndex)); break;
        case Control::Float:
        case Control::Integer:
            // The row stores the position in the delta table, so "1.5" goes out as 10. An empty
            // box matches no delta and is refused, not listed among the emptied ones.
            if (key == 106) {
                const auto code = DeltaCode(s.text);
                if (!code) return refuse(Refusal::Delta);
                out.stores.emplace_back(key, Variant(*code));
                break;
            }
            // Rows store Celsius, so a shown 41.0 goes out as the number 5. In Celsius display the
            // text goes on unchanged through the general case below.
            if (IsTemperatureRow(key) && fahrenheit) {
                // An empty temperature is passed over without a word.
                if (s.text.empty()) break;
                const auto t = FieldRules::ToNumber(s.text);
                if (!t) return refuse(Refusal::Temperature);
                out.stores.emplace_back(key, Variant(ToCelsius(*t)));
                break;
            }
            // An empty box is told and keeps its row's value; the walk goes on.
            // A telephone number may be empty: no number is set (the analyzer
            // answers one so), or the operator emptied it to clear it.
            if (s.text.empty() && key != 65 && key != 67) {
                out.emptied.push_back({key, f->tab});
                break;
            }
            out.stores.emplace_back(key, Variant(s.text));
            break;
        case Control::DateBox:
        case Control::ExpiryBox: {
            const std::vector<int> rows = QMAEditorCatalogue::BoxEntries(key);
            // The length tests keep substr from starting beyond the end, which would throw.
            // "05/03/2024" gives "05", "03" and "2024", and for key 58 these go to rows 60, 59 and
            // 58.
            const std::string pieces[] = {s.text.size() >= 2 ? s.text.substr(0, 2) : "",
                                          s.text.size() >= 5 ? s.text.substr(3, 2) : "",
                                          s.text.size() >= 10 ? s.text.substr(6, 4) : ""};
            // Day, month, year in turn: the pieces before a refused one stay.
            for (int k = 0; k < 3; ++k) {
                if (!FieldRules::IsNumeric(pieces[k])) return refuse(Refusal::Date);
                out.stores.emplace_back(rows[static_cast<size_t>(k)], Variant(pieces[k]));
            }
            break;
        }
        case Control::TimeBox: {
            if (!FieldRules::TimeFieldValue(s.text)) return refuse(Refusal::Time);
            out.stores.emplace_back(56, Variant(s.text.substr(0, 2)));
            out.stores.emplace_back(57, Variant(s.text.substr(3, 2)));
            break;
        }
        }
    }
    // Reached only when no field was refused. Emptied boxes do not prevent it, so the caller must
    // look at that list as well.
    out.ok = true;
    return out;
}

}  // namespace QMAEditorRules
