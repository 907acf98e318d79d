#pragma once
// What the pages of the KV 676 settings editor share: the placeholders of
// values not shown, the builders of their frames and controls, the value
// conversions, and the controls of each setpoint.
#include <QString>

#include <array>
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

using EditorPages::Keep;
using EditorPages::List;
using EditorPages::Named;
using EditorPages::SetItems;

// Setpoint controls by setpoint 1 / 2.
struct SetpointControls {
    int enable, param, mode, onoff, prop, pid, value, minOn, overtimeCheck, overtimeBox, hyst, propDev, pidDev,
        propBand, pidBand, gain, frame, onoffFrame, propFrame, pidFrame;
    std::array<int, 6> units;  // value, hysteresis, prop dev, pid dev, prop band, pid band
    int propPeriod, pidPeriod, reset, rate;
    int output;  // the label of the outputs the setpoint drives
};
inline const SetpointControls& Controls(int setpoint) {
    static const SetpointControls one{1, 4, 5, 6, 7, 8, 10, 11, 7, 29, 3, 4, 6, 62, 60, 61, 5, 6, 7, 8,
                                      {3, 0, 1, 2, 13, 12}, 0, 1, 4, 6, 49};
    static const SetpointControls two{2, 9, 10, 11, 12, 13, 12, 13, 8, 30, 14, 15, 17, 65, 63, 64, 9, 10, 11, 12,
                                      {7, 6, 5, 4, 15, 14}, 2, 3, 5, 7, 48};
    return setpoint == 2 ? two : one;
}

// The controls of analog output k (1 to 4), each array numbering its
// outputs' controls one output after the other: its frame, its lists (mode,
// data channel, parameter, output range, value in hold), its value boxes and
// their units (for 0 mA, for 20 mA, the fixed value), the check box of 22 mA
// on alarm and the nine captions of its lines.
struct AnalogOutputControls {
    int frame, mode, channel, param, range, hold;
    int zero, full, fixed, zeroUnit, fullUnit, fixedUnit;
    int onAlarm;
    std::array<int, 9> captions;
};
inline AnalogOutputControls AnalogOutput(int k) {
    AnalogOutputControls c{k,         5 * k + 1, 5 * k + 2, 5 * k + 3, 5 * k + 4, 5 * k + 5, 5 * k - 5, 5 * k - 4,
                           5 * k - 3, 3 * k - 3, 3 * k - 2, 3 * k - 1, 5 * k - 5, {}};
    for (int j = 0; j < 9; ++j) c.captions[static_cast<size_t>(j)] = 9 * k - 4 + j;
    return c;
}

// The probe information labels of a frame: the probe's model, firmware,
// serial number and factory calibration (Ch1ProbeInfo); those of the pH/ORP
// and DO probes' frame and those of the EC probe's tab.
struct ProbeInfoLabels {
    int model, firmware, serialNo, factoryCal;
};
constexpr ProbeInfoLabels ProbeFrameInfo{5, 6, 7, 8}, ECProbeTabInfo{1, 2, 3, 4};
// The four lines of the probe's last calibration (Ch1Labels), of the frame and
// of the EC probe's tab.
constexpr std::array<int, 4> ProbeFrameCalibration{10, 11, 12, 13}, ECProbeTabCalibration{74, 75, 76, 77};

// The alarm frame's controls of the main parameter (0) and of the temperature (1).
struct AlarmControls {
    int frame, highEnabled, lowEnabled, high, low, maskTime, delayOff, highUnit, lowUnit;
};
inline const AlarmControls& Alarm(int parameter) {
    static const AlarmControls main{14, 3, 4, 21, 22, 23, 24, 8, 9};
    static const AlarmControls temperature{15, 5, 6, 25, 26, 27, 28, 10, 11};
    return parameter == 1 ? temperature : main;
}

}  // namespace SetPH676Pieces
