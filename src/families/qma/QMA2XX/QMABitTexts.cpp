#include "families/qma/QMA2XX/QMABitTexts.h"

#include "engine/Variant.h"
#include "services/LanguageTexts.h"

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int FirstError = 4775;      // "No sample water", the first of the seven error texts
constexpr int AlarmsBefore = 4785;    // the alarm texts follow it from alarm 2 ("pH too high") on
constexpr int FirstWarning = 4795;    // "Reagent low", the first of the warning texts
constexpr int CalibrationDue = 4796;  // "calibration due"
constexpr int HalogenName = 4997;     // "Chlorine", then "Bromine" and "Iodine" by sub type
constexpr int HalogenTooHigh = 5020;  // "Chlorine too high", then bromine and iodine by sub type
constexpr int HalogenTooLow = 5023;   // "Chlorine too low", then bromine and iodine by sub type
}  // namespace Txt

}  // namespace

namespace QMA2XX {

int SubTypeNumber(const std::string& subType) {
    const auto n = ParseNumber(subType);
    return n ? static_cast<int>(*n) : 0;
}

BitTexts BitTextsFor(const std::string& subType) {
    const int s = SubTypeNumber(subType);
    BitTexts t;
    for (int k = 0; k < 16; ++k) {
        t.Errors[k] = k <= 6 ? LanguageTexts(Txt::FirstError + k) : "E" + std::to_string(k - 6);
        if (k == 0)
            t.Alarms[k] = LanguageTexts(Txt::HalogenTooHigh + s);
        else if (k == 1)
            t.Alarms[k] = LanguageTexts(Txt::HalogenTooLow + s);
        else
            t.Alarms[k] = k <= 7 ? LanguageTexts(Txt::AlarmsBefore + k) : "A" + std::to_string(k - 7);
        t.Warnings[k] = k == 1 ? LanguageTexts(Txt::HalogenName + s) + " " + LanguageTexts(Txt::CalibrationDue)
                               : LanguageTexts(Txt::FirstWarning + k);
    }
    return t;
}

}  // namespace QMA2XX
