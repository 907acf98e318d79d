/*
 * Turns the rows of a device's command table into what the front panel shows: reading texts, mode
 * and state lines, and lamp colours. The functions read the shared CommandTable and Devices and
 * change neither, so a caller can compose the readings as often as it likes. RuleOf comes first,
 * because ComposeReadings needs its result to know whether the display flags count. UpdateLeds is
 * the one with memory: the caller keeps the lamps and the blink phase between calls, and each call
 * in an error or alarm state moves the blink one step.
 */
#include "families/qma/QMADisplay.h"

#include <cmath>

#include "engine/EngineState.h"
#include "families/common/window/ReadingText.h"
#include "families/qma/QMA2XX/QMABitTexts.h"
#include "registry/NetConfig.h"
#include "services/LanguageTexts.h"
#include "services/Utilities.h"

namespace QMADisplay {
namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int Manual = 4835;         // "Manual"
constexpr int ControllerOff = 4836;  // "Controller off"
}  // namespace Txt

constexpr int HalogenEntry = 1, PHEntry = 2, TemperatureEntry = 3, MVEntry = 4;
constexpr int StatusByteEntry = 6, ErrorWordEntry = 7, AlarmWordEntry = 8, MeasuringStateEntry = 10;
constexpr int ModeEntry = 76;
constexpr int PHFlagEntry = 175, MVFlagEntry = 176, TemperatureFlagEntry = 177;

// Gives a reference into the shared table, so callers see the row as it stands now. The device
// goes through at(), while the entry number is used as it is and must be a row of the table.
const CommandEntry& Entry(int device, int entry) { return CommandTable.at(static_cast<size_t>(device))[entry]; }

// The value of a valid entry, ">>>>" for one refused as out of range, "----" otherwise.
template <class Format>
Reading Shown(const CommandEntry& e, Format format) {
    Reading r;
    if (e.Requested == 0) return r;
    r.visible = true;
    // Valid is tested before ErrorFlag, so a row that holds a valid value shows it even if its
    // error flag is set.
    if (e.Valid != 0)
        r.text = format(e.Value);
    else
        r.text = e.ErrorFlag != 0 ? ">>>>" : "----";
    return r;
}

// A display flag that lets its reading show: valid and holding 0.
bool FlagShows(const CommandEntry& flag) { return flag.Valid != 0 && flag.Value.ToDouble(1) == 0; }

// Counts bits from the right end of a text of binary digits. For "1010000", bit 4 is digits[7 - 1
// - 4] = digits[2] = '1' and bit 6 is digits[0] = '1'. A text too short to hold the bit, an empty
// one included, counts as 0.
bool Bit(const std::string& digits, size_t bit) {
    const size_t n = digits.size();
    return n > bit && digits[n - 1 - bit] == '1';
}

}  // namespace

// The class is tested before the version, so version "1.1a" with class "1.2x" gets the flags.
FirmwareRule RuleOf(const std::string& version, const std::string& versionClass) {
    if (versionClass == "1.2x" || versionClass == "1.3") return FirmwareRule::WithFlags;
    if (version == "1.1a") return FirmwareRule::WithoutFlags;
    if (version == "1.2a" || version == "1.2b" || version == "1.2e") return FirmwareRule::WithFlags;
    return FirmwareRule::None;
}

Readings ComposeReadings(int device, FirmwareRule rule, int16_t tempUnit) {
    Readings d;
    const bool chlorine = QMA2XX::SubTypeNumber(Devices.at(static_cast<size_t>(device)).DevSubType) == 0;
    d.halogen = Shown(Entry(device, HalogenEntry),
                      [&](const Variant& v) { return ReadingText::FormatFixed(v.ToDouble(), chlorine ? 2 : 1); });
    d.pH = Shown(Entry(device, PHEntry), [](const Variant& v) { return ReadingText::FormatFixed(v.ToDouble(), 2); });
    d.mV = Shown(Entry(device, MVEntry), [](const Variant& v) { return v.ToText(); });
    const CommandEntry& t = Entry(device, TemperatureEntry);
    d.temperature = Shown(t, [&](const Variant& v) {
        const double c = v.ToDouble();
        return ReadingText::FormatFixed(tempUnit == 1 ? Global::CelsiusToFahrenheit(c) : c, 1);
    });
    // Without a valid value the unit stays unset, so "----" and ">>>>" leave the label's caption
    // alone.
    if (d.temperature.visible && t.Valid != 0) d.temperature.unit = Registry::TemperatureUnitText(tempUnit == 1 ? 1 : 0);
    if (rule == FirmwareRule::WithFlags) {
        // The flags are applied after formatting, so a closed flag replaces even a valid value or
        // ">>>>" and drops the unit set above. Hidden readings stay hidden, and the halogen
        // reading has no flag.
        const std::pair<Reading*, int> gated[] = {
            {&d.pH, PHFlagEntry}, {&d.mV, MVFlagEntry}, {&d.temperature, TemperatureFlagEntry}};
        for (const auto& [reading, flag] : gated)
            if (reading->visible && !FlagShows(Entry(device, flag))) {
                reading->text = "----";
                reading->unit.reset();
            }
    }
    return d;
}

std::optional<std::string> ControllerModeText(const CommandEntry& mode) {
    if (mode.Valid == 0) return std::nullopt;
    const double v = mode.Value.ToDouble(-1);
    if (v == 0) return LanguageTexts(Txt::ControllerOff);
    if (v == 2) return LanguageTexts(Txt::Manual);
    return std::string();
}

int MeasuringStateTextNumber(int value) {
    switch (value) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 11: case 24: case 25:
        return 4823;
    case 10: return 4822;
    case 12: case 19: return 4827;
    case 13: case 20: return 4828;
    case 14: return 4816;
    case 15: case 16: return 4818;
    case 17: return 4821;
    case 18: return 4820;
    case 21: return 4817;
    case 22: case 23: return 4819;
    case 26: case 27: return 4824;
    default: return 0;
    }
}

std::optional<std::string> MeasuringStateText(int device) {
    if (Devices.at(static_cast<size_t>(device)).Answering == 0) return std::string();
    const CommandEntry& e = Entry(device, MeasuringStateEntry);
    if (e.Valid == 0) return std::nullopt;
    const double v = e.Value.ToDouble(-1);
    // The whole-number and size tests come before the cast: 10.5 would otherwise be cut to 10 and
    // show that state's text, and a double too large for int must not be cast at all. Refused
    // values give 0 and so an empty line.
    const int n = v == std::floor(v) && std::fabs(v) < 1e6 ? MeasuringStateTextNumber(static_cast<int>(v)) : 0;
    return n ? LanguageTexts(n) : std::string();
}

void UpdateLeds(int device, bool logTransfer, Lamps& lamps, bool& blinking) {
    using namespace Colour;
    lamps.text = logTransfer ? Off : TextGreen;
    if (logTransfer) {
        lamps.alarm = lamps.dosing = lamps.dosingAB = lamps.sysErr = Off;
        lamps.panel = TransferGrey;
        return;
    }
    if (Devices.at(static_cast<size_t>(device)).Answering == 0) {
        lamps.alarm = lamps.dosing = lamps.dosingAB = lamps.sysErr = Off;
        lamps.panel = Black;
        return;
    }
    const std::string status = Entry(device, StatusByteEntry).Value.ToText();
    lamps.dosingAB = Bit(status, 4) ? LampGreen : Off;
    lamps.dosing = Bit(status, 6) ? LampGreen : Off;

    const CommandEntry& halogen = Entry(device, HalogenEntry);
    if (halogen.Requested == 0) {
        lamps.alarm = lamps.dosing = lamps.sysErr = Off;
        lamps.panel = Black;
        return;
    }
    const CommandEntry& mode = Entry(device, ModeEntry);
    const CommandEntry& errors = Entry(device, ErrorWordEntry);
    const CommandEntry& alarms = Entry(device, AlarmWordEntry);
    // While one of these rows has no usable answer, the alarm and error lamps, the panel and the
    // blink phase stay as the last step left them. The dosing lamps are already updated by then.
    if (!((halogen.Valid != 0 || halogen.ErrorFlag != 0) && mode.Valid != 0 && errors.Valid != 0 && alarms.Valid != 0))
        return;
    const double m = mode.Value.ToDouble(-1);
    if (m == 0 || m == 2) {
        // Off or in manual control the analyzer lights one lamp steadily.
        lamps.sysErr = m == 0 ? Red : Off;
        lamps.alarm = m == 2 ? Red : Off;
        lamps.panel = Black;
        return;
    }
    if (m == 1) lamps.sysErr = lamps.alarm = Off;
    const bool E = errors.Value.ToDouble() != 0, A = alarms.Value.ToDouble() != 0;
    // An error alone alternates two steps: lamp red on a black panel with the phase set to true,
    // then lamp off on a red panel with the phase back to false.
    if (E) {
        if (!blinking) {
            lamps.sysErr = Red;
            lamps.panel = Black;
            blinking = true;
        } else {
            lamps.sysErr = Off;
            lamps.panel = Red;
            blinking = false;
        }
    } else {
        lamps.sysErr = Off;
        if (!blinking) lamps.panel = Black;
    }
    // This block tests the phase the other way round from the error block, which has just flipped
    // it. With both active, the alarm lamp therefore lights in the same step as the error lamp.
    if (A) {
        if (blinking) {
            lamps.alarm = Red;
            lamps.panel = Black;
            blinking = false;
        } else {
            lamps.alarm = Off;
            lamps.panel = Red;
            blinking = true;
        }
    } else {
        lamps.alarm = Off;
        if (blinking) lamps.panel = Black;
    }
    // With both active the two blocks above flip the phase twice, which would leave it where it
    // began and stop the blink. This third flip moves it on: from false it goes true, false, true
    // and ends with both lamps red on black; the next call goes false, true, false and ends with
    // both lamps off on a red panel.
    if (E && A) {
        if (blinking) {
            lamps.panel = Red;
            blinking = false;
        } else {
            lamps.panel = Black;
            blinking = true;
        }
    }
}

}  // namespace QMADisplay
