/*
 * Decides whether the settings of two relays agree with the alarm limits and with each other. The
 * two entry points find the device's open windows, collect the flags and texts, and pass them to
 * CheckRelayValues, which turns the texts into whole hundredths, applies the rules and answers
 * with a result code. The numbers read are also left in the shared RelayCheckValues, from which
 * CheckECRelaysConfiguration takes its flags, so those must be set before it is called.
 */
#include "families/common/editor/Checking.h"

#include <cmath>
#include <limits>
#include <optional>

#include "platform/StateRegistry.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindow.h"
#include "services/NumberText.h"

namespace Checking {

RelayCheckValuesType RelayCheckValues;
KV_REGISTER_START_VALUE(RelayCheckValues, {});

namespace {

struct BadValue {
    RelayCheckResult result;
};

int64_t Hundredths(const std::string& text) {
    const std::optional<double> v = NumberText::ToNumber(text);
    if (!v) throw BadValue{RelayCheckResult::NotNumeric};
    const double scaled = std::nearbyint(*v * 100.0);  // default rounding: half to even
    if (!(scaled >= std::numeric_limits<int32_t>::min() && scaled <= std::numeric_limits<int32_t>::max()))
        throw BadValue{RelayCheckResult::Overflow};
    return static_cast<int64_t>(scaled);
}

struct Relay {
    int mode = 0;
    int64_t sp = 0, hys = 0, dev = 0;
    bool fMode = false, fSp = false, fHys = false, fDev = false;
};

Relay ReadRelay(bool fMode, bool fSp, bool fHys, bool fDev, int listIndex, const std::string& sp,
                const std::string& hys, const std::string& dev, int modeOffset) {
    Relay r;
    r.fMode = fMode;
    r.fSp = fSp;
    r.fHys = fHys;
    r.fDev = fDev;
    // With the mode flag off no text is parsed, so unreadable text in that relay's fields refuses
    // nothing and its values stay 0.
    if (!fMode) return r;
    r.mode = listIndex + modeOffset;
    if (fSp) r.sp = Hundredths(sp);
    if (fHys) r.hys = Hundredths(hys);
    if (fDev) r.dev = Hundredths(dev);
    return r;
}

// The rules of one relay against the alarms; false when one is broken.
bool RelayWithinAlarms(const Relay& r, int64_t maxAlarm, int64_t minAlarm) {
    // Mode 0 is exempt from the alarm rules, even when its set point lies outside them.
    if (!r.fMode || r.mode == 0) return true;
    if (r.fSp) {
        if (r.sp > maxAlarm) return false;
        if (r.sp < minAlarm) return false;
    }
    switch (r.mode) {
    // The set point shifted by its hysteresis or deviation must stay within the alarm too;
    // reaching it exactly passes. In mode 1, set point 1000 less hysteresis 50 gives 950, refused
    // when minAlarm is 960.
    case 1: return !(r.fSp && r.fHys && r.sp - r.hys < minAlarm);
    case 2: return !(r.fSp && r.fHys && r.sp + r.hys > maxAlarm);
    case 3: return !(r.fSp && r.fDev && r.sp + r.dev > maxAlarm);
    case 4: return !(r.fSp && r.fDev && r.sp - r.dev < minAlarm);
    default: return true;
    }
}

// The rule of a pair of relays on opposite sides; false when broken.
bool PairConsistent(const Relay& a, const Relay& b) {
    if (!a.fMode || !b.fMode) return true;
    const int m1 = a.mode, m2 = b.mode;
    // Each pairing appears in both orders, so swapping the relays gives the same answer. Here
    // relay a at 1000 less 50 gives 950 and relay b at 900 plus 60 gives 960, so the bands overlap
    // and the pair is refused; equal edges pass. A pairing not listed, or one lacking a needed
    // flag, passes.
    if (m1 == 1 && m2 == 2 && a.fSp && a.fHys && b.fSp && b.fHys) return !(a.sp - a.hys < b.sp + b.hys);
    if (m1 == 2 && m2 == 1 && a.fSp && a.fHys && b.fSp && b.fHys) return !(b.sp - b.hys < a.sp + a.hys);
    if (m1 == 3 && m2 == 2 && a.fSp && b.fSp && b.fHys) return !(a.sp < b.sp + b.hys);
    if (m1 == 2 && m2 == 3 && a.fSp && a.fHys && b.fSp) return !(a.sp + a.hys > b.sp);
    if (m1 == 4 && m2 == 1 && a.fSp && b.fSp && b.fHys) return !(a.sp > b.sp - b.hys);
    if (m1 == 1 && m2 == 4 && a.fSp && a.fHys && b.fSp) return !(a.sp - a.hys < b.sp);
    if (m1 == 3 && m2 == 4 && a.fSp && b.fSp) return !(a.sp < b.sp);
    if (m1 == 4 && m2 == 3 && a.fSp && b.fSp) return !(b.sp < a.sp);
    return true;
}

}  // namespace

RelayCheckResult CheckRelayValues(const RelayFlags& f, const RelayTexts& t, int modeOffset) {
    RelayCheckValuesType& v = RelayCheckValues;
    try {
        // Read in order, leaving each value as soon as it is known.
        const Relay r1 = ReadRelay(f.r1Mode, f.r1SetPoint, f.r1Hysteresis, f.r1Deviation, t.r1ListIndex,
                                   t.r1SetPoint, t.r1Hysteresis, t.r1Deviation, modeOffset);
        // Stored before relay 2 is read: if a later text is refused, these hold the new values
        // while the fields not yet reached keep their earlier ones.
        v.R1Mode = static_cast<int16_t>(r1.mode);
        v.R1SetPoint = static_cast<int32_t>(r1.sp);
        v.R1Hysteresis = static_cast<int32_t>(r1.hys);
        v.R1Deviation = static_cast<int32_t>(r1.dev);
        const Relay r2 = ReadRelay(f.r2Mode, f.r2SetPoint, f.r2Hysteresis, f.r2Deviation, t.r2ListIndex,
                                   t.r2SetPoint, t.r2Hysteresis, t.r2Deviation, modeOffset);
        v.R2Mode = static_cast<int16_t>(r2.mode);
        // The rules below use the int64 values in r2, not these float copies.
        v.R2SetPoint = static_cast<float>(r2.sp);
        v.R2Hysteresis = static_cast<float>(r2.hys);
        v.R2Deviation = static_cast<float>(r2.dev);
        // The alarm texts must be numbers even when both relays are off.
        const int64_t maxAlarm = Hundredths(t.maxAlarm);
        v.MaxAlarm = static_cast<int32_t>(maxAlarm);
        const int64_t minAlarm = Hundredths(t.minAlarm);
        v.MinAlarm = static_cast<float>(minAlarm);

        if (!RelayWithinAlarms(r1, maxAlarm, minAlarm)) return RelayCheckResult::Refused;
        if (!RelayWithinAlarms(r2, maxAlarm, minAlarm)) return RelayCheckResult::Refused;
        if (!PairConsistent(r1, r2)) return RelayCheckResult::Refused;
        return RelayCheckResult::Consistent;
    } catch (const BadValue& bad) {
        // the value that failed its check gives the answer.
        return bad.result;
    }
}

namespace {
// The caller may pass null for out when the yes or no answer is enough.
bool Finish(RelayCheckResult r, RelayCheckResult* out) {
    if (out) *out = r;
    return r == RelayCheckResult::Consistent;
}
}  // namespace

bool CheckRelaysConfiguration(int deviceNo, RelayCheckResult* result) {
    // Device numbers start at 1, and the range is tested before Devices is indexed.
    if (deviceNo < 1 || deviceNo > MaxDevices) return Finish(RelayCheckResult::NotOpen, result);
    const DeviceRecord& d = Devices[deviceNo];
    if (!d.SettingsWindowOpen || !d.DeviceWindowOpen || !d.SettingsWindow || !d.DeviceWindow)
        return Finish(RelayCheckResult::NotOpen, result);
    // A window that does not offer the relay interface gives null here and is answered as NotOpen.
    const auto* controls = dynamic_cast<const RelayControls*>(d.SettingsWindow.get());
    const auto* settings = dynamic_cast<const RelaySettings*>(d.DeviceWindow.get());
    if (!controls || !settings) return Finish(RelayCheckResult::NotOpen, result);
    return Finish(CheckRelayValues(settings->RelaySettingFlags(), controls->RelayControlTexts(),
                                   settings->RelayModeOffset()),
                  result);
}

bool CheckECRelaysConfiguration(int deviceNo, RelayCheckResult* result) {
    if (deviceNo < 1 || deviceNo > MaxDevices) return Finish(RelayCheckResult::NotOpen, result);
    const DeviceRecord& d = Devices[deviceNo];
    // Only the settings window is needed, because the flags come from RelayCheckValues and not
    // from the device window.
    if (!d.SettingsWindowOpen || !d.SettingsWindow) return Finish(RelayCheckResult::NotOpen, result);
    const auto* controls = dynamic_cast<const RelayControls*>(d.SettingsWindow.get());
    if (!controls) return Finish(RelayCheckResult::NotOpen, result);
    const RelayCheckValuesType& v = RelayCheckValues;
    RelayFlags f;
    f.r1Mode = v.R1ModeEnabled != 0;
    f.r1SetPoint = v.R1SetPointEnabled != 0;
    f.r1Hysteresis = v.R1HysteresisEnabled != 0;
    f.r1Deviation = v.R1DeviationEnabled != 0;
    f.r2Mode = v.R2ModeEnabled != 0;
    f.r2SetPoint = v.R2SetPointEnabled != 0;
    f.r2Hysteresis = v.R2HysteresisEnabled != 0;
    f.r2Deviation = v.R2DeviationEnabled != 0;
    // With offset 0 the list position is itself the mode, so the first item is mode 0.
    return Finish(CheckRelayValues(f, controls->RelayControlTexts(), 0), result);
}

}  // namespace Checking

