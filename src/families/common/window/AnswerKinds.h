#pragma once
// The kinds of answer a device window's `valid` checks, once for every family:
// each family maps its command-table entries to these kinds and states, in
// Rules, where its instruments differ. The same check serves the engine's
// answers (update true: an accepted value is stored) and the settings editor's
// typed values (update false: nothing is stored, except where a kind says that
// its value is stored whatever the caller asks).
#include <optional>
#include <string>

struct CommandEntry;

namespace AnswerKinds {

enum class Kind {
    // A number within the entry's bounds, divided by its scale; stored only with update.
    Number,
    // A reading: within its bounds it is stored and stamped with the PC's date
    // and time (entries 182 and 183); a number outside leaves the bound it
    // passed as the value and the entry refused. Stored whatever the caller asks.
    Reading,
    // A status letter of the family's set, stored as it came.
    StatusLetter,
    // A calibration date DDMMYY, stored "dd/mm/yyyy" (year 2000 + YY).
    CalibrationDate,
    // A calibration time HHMM, stored "hh:mm".
    CalibrationTime,
    // "N" (no value), or a number within the entry's bounds; stored whatever the caller asks.
    NumberOrN,
    // A duration 100 x minutes + seconds: seconds 0..59, the whole within the bounds.
    MinutesSeconds,
    // A time of day 100 x hours + minutes: hours 0..23, minutes 0..59; no bounds.
    HoursMinutes,
    // The instrument clock's year, checked with the day and month already stored in
    // the two entries before it; accepting it makes those two valid as well.
    Year,
    // A hexadecimal word within the bounds; the value becomes its number.
    HexWord,
};

// Where the families' instruments differ.
struct Rules {
    // A calibration date or time whose pair of characters is not two digits:
    // read as 0 (and so refused unless 0 is allowed there), or refused outright.
    bool nonDigitPairReadsZero = false;
    // The last YY of a calibration date (2000 + YY).
    int lastCalibrationYear = 99;
    // The years the instrument's clock takes.
    int firstClockYear = 2000, lastClockYear = 2099;
    // The status letters; with letterMayBePart any part of the set is taken
    // ("NA"), else exactly one of its letters.
    const char* statusLetters = "NAC";
    bool letterMayBePart = false;
    // An empty letter (a reading that ended in a digit) is taken.
    bool letterMayBeEmpty = false;
};

// The answer as a number divided by the entry's scale, and its text: -1 and "0"
// when the answer is not a number or the scale is not positive.
struct Scaled {
    std::optional<double> number;
    double value = -1;
    std::string text = "0";
};

// The start of every check: the scaled number, and with update the entry marked
// refused (Valid 0, ErrorFlag -1) until the check accepts the value.
Scaled Begin(CommandEntry& e, const std::string& value, bool update);

// The check of one kind, after Begin. `value` may come back converted (the
// regional decimal mark, a hexadecimal word's number).
bool Check(Kind kind, const Rules& rules, int device, int entry, std::string& value, bool update, const Scaled& scaled);

// Begin and Check for an entry 0..431 of the device; false for any other entry
// and for an answer that breaks a conversion.
bool Valid(Kind kind, const Rules& rules, int device, int entry, std::string& value, bool update);

// An accepted value: stored, valid, no error.
void Accept(CommandEntry& e, const std::string& value);

}  // namespace AnswerKinds
