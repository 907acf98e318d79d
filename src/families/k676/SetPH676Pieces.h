#pragma once
// What the pages of the KV 676 settings editor share: the placeholders of
// values not shown, the builders of their frames and controls, the value
// conversions, and the controls of each setpoint.
#include <QString>

#include <cmath>
#include <string>

#include "engine/Variant.h"
#include "families/common/editor/EditorPages.h"
#include "families/common/editor/EntryControls.h"
#include "platform/QtText.h"

namespace SetPH676Pieces {

// A value box holding no value, a probe information label, a calibration line.
constexpr const char* Blank = "-----";
constexpr const char* NoInfo = "----";
constexpr const char* NoCalLine = "- - - - -";

inline int AsInt(const Variant& v, int fallback = -1) {
    const auto n = v.ToNumber();
    return n ? static_cast<int>(std::lround(*n)) : fallback;
}

template <class W>
W* At(const ControlArray<W>& a, int i) {
    return EntryControls::At(a, i);
}

using EditorPages::Check;
using EditorPages::Frame;
using EditorPages::Grid;
using EditorPages::Keep;
using EditorPages::Label;
using EditorPages::List;
using EditorPages::Named;
using EditorPages::Picker;
using EditorPages::SetItems;
// A value box, empty.
inline QLineEdit* Box(ControlArray<QLineEdit>& a, int i, QWidget* parent, const char* name) {
    return EditorPages::Box(a, i, parent, name, Blank);
}

// Setpoint controls by setpoint 1 / 2.
struct SetpointControls {
    int enable, param, mode, onoff, prop, pid, value, minOn, overtimeCheck, overtimeBox, hyst, propDev, pidDev,
        propBand, pidBand, gain, frame, onoffFrame, propFrame, pidFrame;
    std::array<int, 6> units;  // value, hysteresis, prop dev, pid dev, prop band, pid band
    int propPeriod, pidPeriod, reset, rate;
};
inline const SetpointControls& Controls(int setpoint) {
    static const SetpointControls one{1, 4, 5, 6, 7, 8, 10, 11, 7, 29, 3, 4, 6, 62, 60, 61, 5, 6, 7, 8,
                                      {3, 0, 1, 2, 13, 12}, 0, 1, 4, 6};
    static const SetpointControls two{2, 9, 10, 11, 12, 13, 12, 13, 8, 30, 14, 15, 17, 65, 63, 64, 9, 10, 11, 12,
                                      {7, 6, 5, 4, 15, 14}, 2, 3, 5, 7};
    return setpoint == 2 ? two : one;
}

}  // namespace SetPH676Pieces
