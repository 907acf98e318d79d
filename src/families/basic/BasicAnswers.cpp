/*
 * Maps a command-table entry to its kind of answer and passes that kind, with the family's rules,
 * to the shared check.
 */
#include "families/basic/BasicAnswers.h"

#include "engine/EngineTypes.h"

namespace Basic {

namespace {
// A setting's entry, when the variant laid it out.
bool Is(int item, int entry) { return item >= FirstSettingEntry && item <= MaxCommandEntry && item == entry; }
}  // namespace

AnswerKinds::Kind KindOf(int entry, const SettingItems& items, const AnswerMap& map) {
    using K = AnswerKinds::Kind;
    // The first match wins, so the fixed entries are settled before the variant's settings are
    // looked at. A setting whose item lies outside the settings range never matches, and its entry
    // is checked as a plain number.
    if (entry >= 1 && entry <= 3) return K::Reading;
    if (entry == 9) return K::StatusLetter;
    if (entry == 13) return K::CalibrationDate;
    if (entry == 14) return K::CalibrationTime;
    if (entry >= 15 && entry <= map.lastCalibrationValue) return K::NumberOrN;
    if (Is(items.AlarmMaskItem, entry) || (map.periodAsMinutesSeconds && Is(items.PropControlModeItem, entry)))
        return K::MinutesSeconds;
    if (Is(items.CurrentYearItem, entry)) return K::Year;
    if (Is(items.CurrentTimeItem, entry)) return K::HoursMinutes;
    return K::Number;
}

bool Valid(int entry, std::string& value, int device, bool update, const SettingItems& items, const AnswerMap& map) {
    return AnswerKinds::Valid(KindOf(entry, items, map), map.rules, device, entry, value, update);
}

}  // namespace Basic
