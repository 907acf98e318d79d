#pragma once
// The answer check of the basic controllers' device windows: which kind of
// answer each command-table entry holds, by the entries the model variant gave
// its settings, and the check of that kind (families/common/window/AnswerKinds.h).
// A family states where its instruments differ in its AnswerMap.
#include <string>

#include "families/basic/BasicSettings.h"
#include "families/common/window/AnswerKinds.h"

namespace Basic {

struct AnswerMap {
    AnswerKinds::Rules rules;
    // Entries 15 up to this one hold calibration values that may read "N".
    int lastCalibrationValue = 20;
    // The proportional control period is checked as minutes and seconds, as
    // the alarm mask time is.
    bool periodAsMinutesSeconds = false;
};

// Readings 1..3, status letter 9, calibration date 13 and time 14, the
// calibration values, the alarm mask time (and the period), the clock's year
// and time; a number for every other entry.
AnswerKinds::Kind KindOf(int entry, const SettingItems& items, const AnswerMap& map);

// The device window's `valid`: the check of the entry's kind.
bool Valid(int entry, std::string& value, int device, bool update, const SettingItems& items, const AnswerMap& map);

}  // namespace Basic
