/*
 * Decides whether a device's answer is acceptable for its kind and, if so, puts the value into its
 * command entry. Valid is the entry point: it bounds the entry number, lets Begin parse and scale
 * the text, then hands both forms to Check. With update set, Begin marks the entry as failed first
 * and a successful store reverses that, so a refusal needs no clean-up. The caller's Rules supply
 * the limits that differ between families.
 */
#include "families/common/window/AnswerKinds.h"

#include <cmath>
#include <exception>

#include "engine/Dispatch.h"
#include "engine/EngineState.h"
#include "engine/HexHelpers.h"
#include "engine/Trace.h"
#include "families/common/window/ReadingText.h"
#include "platform/TextHelpers.h"
#include "services/Globals.h"
#include "services/Utilities.h"

namespace AnswerKinds {

namespace {

using TextHelpers::TwoDigits;

CommandEntry& At(int device, int entry) {
    return CommandTable.at(static_cast<size_t>(device)).at(static_cast<size_t>(entry));
}

// Value and flags change together; this is what lifts the failed mark set by Begin.
void Store(CommandEntry& e, const Variant& value) {
    e.Value = value;
    e.Valid = -1;
    e.ErrorFlag = 0;
}

int MonthLength(int year, int month) {
    // A month outside 1..12 has 0 days, which refuses every day and keeps the table index in
    // range.
    if (month < 1 || month > 12) return 0;
    return DaysInMonth[static_cast<size_t>(month)] +
           Global::IsLeapFebruary(static_cast<int16_t>(year), static_cast<int16_t>(month));
}

bool Within(double v, const CommandEntry& e) {
    const auto lo = e.MinValue.ToNumber(), hi = e.MaxValue.ToNumber();
    // Both limits are inclusive, and an entry whose limits are not numbers accepts nothing.
    return lo && hi && v >= *lo && v <= *hi;
}

// A pair of a calibration date or time: -1 when the rules refuse it.
int Pair(const std::string& text, size_t pos, const Rules& rules) {
    // Reading a bad pair as 0 helps only years, hours and minutes; a day or month of 0 is still
    // refused by the callers.
    return TextHelpers::DigitPair(text, pos).value_or(rules.nonDigitPairReadsZero ? 0 : -1);
}

bool Letter(const std::string& value, const Rules& rules) {
    const std::string set = rules.statusLetters;
    // Emptiness is settled first because find would report an empty string as present in any set.
    if (value.empty()) return rules.letterMayBeEmpty;
    if ((!rules.letterMayBePart && value.size() != 1)) return false;
    // When parts are allowed, the value must be a contiguous run of the set: with the set ABC, AB
    // passes and AC does not.
    return set.find(value) != std::string::npos;
}

}  // namespace

void Accept(CommandEntry& e, const std::string& value) { Store(e, Variant(value)); }

Scaled Begin(CommandEntry& e, const std::string& value, bool update) {
    Scaled s;
    s.number = ParseNumber(value);
    if (s.number && e.Scale > 0) {
        // The scale is a divisor: an answer of 712 with a scale of 100 becomes 7.12.
        s.value = *s.number / e.Scale;
        s.text = NumberText(s.value);
    }
    if (update) {
        // The entry counts as failed until a check stores a value, so this has to run before
        // Check.
        e.Valid = 0;
        e.ErrorFlag = -1;
    }
    return s;
}

// Expects s to come from Begin for the same value. May rewrite value, as the hex case does, so
// callers must not rely on the original text afterwards.
bool Check(Kind kind, const Rules& rules, int device, int entry, std::string& value, bool update, const Scaled& s) {
    CommandEntry& e = At(device, entry);
    switch (kind) {
    case Kind::Number:
        return Core::ValidateNumericValue(entry, value, device, update);
    case Kind::Reading:
        return ReadingText::AcceptReading(device, entry, value);
    case Kind::StatusLetter:
        if (!Letter(value, rules)) return false;
        Accept(e, value);
        return true;
    case Kind::CalibrationDate: {
        // The text is day, month, two-digit year: 150324 is stored as 15/03/2024 if the rules
        // allow year 24. The year is tested before the day because the length of February depends
        // on it.
        const int day = Pair(value, 0, rules), month = Pair(value, 2, rules), year = Pair(value, 4, rules);
        if (year < 0 || year > rules.lastCalibrationYear || month < 1 || month > 12) return false;
        if (day < 1 || day > MonthLength(2000 + year, month)) return false;
        Accept(e, TwoDigits(day) + "/" + TwoDigits(month) + "/" + std::to_string(2000 + year));
        return true;
    }
    case Kind::CalibrationTime: {
        // Four digits without a separator: 0935 is stored as 09:35.
        const int hours = Pair(value, 0, rules), minutes = Pair(value, 2, rules);
        if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return false;
        Accept(e, TwoDigits(hours) + ":" + TwoDigits(minutes));
        return true;
    }
    case Kind::NumberOrN:
        if (value == "N") {
            Accept(e, "N");
            return true;
        }
        return Core::ValidateNumericValue(entry, value, device, true);
    case Kind::MinutesSeconds: {
        if (!s.number) return false;
        // The last two digits are the seconds: 1230 leaves 30 and passes, 1275 leaves 75 and is
        // refused. The minutes are bounded only by the entry's own limits.
        const double seconds = s.value - 100 * std::trunc(s.value / 100);
        if (seconds < 0 || seconds > 59 || !Within(s.value, e)) return false;
        if (update) Accept(e, s.text);
        return true;
    }
    case Kind::HoursMinutes: {
        if (!s.number) return false;
        // 2359 splits into 23 and 59; 2400 is refused for its hours.
        const double hours = std::trunc(s.value / 100), minutes = s.value - 100 * hours;
        if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return false;
        if (update) Accept(e, s.text);
        return true;
    }
    case Kind::Year: {
        // Day and month are taken from the two entries before this one, so an entry below 2 has
        // none to read.
        if (!s.number || entry < 2) return false;
        const long year = std::lround(s.value);
        const int day = static_cast<int>(At(device, entry - 2).Value.ToDouble(-1));
        const int month = static_cast<int>(At(device, entry - 1).Value.ToDouble(-1));
        if (year < rules.firstClockYear || year > rules.lastClockYear || month < 1 || month > 12) return false;
        if (day < 1 || day > MonthLength(static_cast<int>(year), month)) return false;
        if (update) {
            Store(e, Variant(static_cast<int>(year)));
            // Day and month can be judged only together with the year, as 29 February shows, so
            // accepting the year also marks those two entries valid.
            for (int k : {entry - 2, entry - 1}) {
                At(device, k).Valid = -1;
                At(device, k).ErrorFlag = 0;
            }
        }
        return true;
    }
    case Kind::HexWord: {
        const double number = Global::HexToNumber(value);
        // The caller's text becomes the decimal number, FF turning into 255, and this happens even
        // when the range check then refuses it.
        value = NumberText(number);
        if (!Within(number, e)) return false;
        Accept(e, value);
        return true;
    }
    }
    return false;
}

bool Valid(Kind kind, const Rules& rules, int device, int entry, std::string& value, bool update) {
    // Checked before At is called, so a bad entry number is refused without raising and tracing an
    // exception.
    if (entry < 0 || entry > MaxCommandEntry) return false;
    try {
        const Scaled s = Begin(At(device, entry), value, update);
        return Check(kind, rules, device, entry, value, update, s);
    } catch (const std::exception&) {
        // Exceptions from parsing, table access or the checks all end as a refusal and do not
        // reach the caller.
        Trace::GaveUp("an answer that breaks a conversion (refused)");
        // An answer that breaks a conversion is refused; the engine asks again.
        return false;
    }
}

}  // namespace AnswerKinds
