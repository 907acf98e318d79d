/*
 * Turns the state of a KV 676 controller into plain colours and label texts, without touching a
 * widget. ComposeLamps reads the status words through the pH676Code queries, and ComposeReadings
 * takes values from the command table and formats from the device state. Both look first at
 * whether the keypad window is open, since the panel then shows no live readings.
 */
#include "families/k676/Panel676.h"

#include "engine/ChangeMarks.h"
#include "engine/EngineState.h"
#include "families/common/editor/FieldRules.h"
#include "families/k676/pH676Code.h"
#include "registry/DeviceRecord.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

namespace pH676Code {

namespace {

const CommandEntry& At(int device, int entry) {
    return CommandTable.at(static_cast<size_t>(device)).at(static_cast<size_t>(entry));
}

std::string ReadingText(const CommandEntry& e, const std::string& format, bool fahrenheit = false) {
    if (e.Valid != 0) {
        // The conversion comes before the formatting, so the pattern rounds the converted value:
        // 25 becomes 77.
        const double v = e.Value.ToDouble();
        return FieldRules::FormatPattern(fahrenheit ? v * 1.8 + 32 : v, format);
    }
    return e.ErrorFlag != 0 ? ">>>>" : "----";
}

}  // namespace

PanelColours676 ComposeLamps(int device, bool logTransfer, bool& blinkingOn) {
    using namespace Colour676;
    PanelColours676 c;
    const DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    // Lamps stay off in this case and also when the device is not answering, because their colours
    // are set only in the branch below.
    if (logTransfer || r.KeypadWindowOpen != 0) {
        c.panel = LightGrey;
    } else if (r.Answering != 0) {
        if (IsAlarmRelayOn(device) != 0) c.lamps[AlarmLamp] = Red;
        if (IsHoldOn(device) != 0) c.lamps[HoldLamp] = Yellow;
        switch (GetControlRelayState(device)) {
        case 0: c.lamps[ControlLamp] = Green; break;
        case 1: c.lamps[ControlLamp] = Yellow; break;
        case 2: c.lamps[ControlLamp] = Red; break;
        default:
            if (!blinkingOn) {
                c.lamps[ControlLamp] = Red;
            } else {
                c.panel = Red;
            }
            // The phase belongs to the caller and is turned once per call in this state, so the
            // calling rate sets the blinking rate.
            blinkingOn = !blinkingOn;
        }
        for (int k = 0; k < 5; ++k)
            if (IsRelayOn(device, k) != 0) c.lamps[static_cast<size_t>(k)] = Blue;
    }
    if (logTransfer) c.text = Off;
    return c;
}

// Readings are filled in only when their entry is marked as changed; other labels keep the
// defaults of DisplayLabels676.
DisplayLabels676 ComposeReadings(int device) {
    DisplayLabels676 l;
    const DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    if (r.KeypadWindowOpen != 0) {
        l.text[0] = l.text[2] = "----";
        l.text[4] = l.text[6] = "---";
        return l;
    }
    DeviceState676& s = State(device);
    if (Core::IsEntryChanged(device, Entry::Primary))
        l.text[0] = ReadingText(At(device, Entry::Primary), s.Of(Reading::Primary).format);
    // Both conditions are needed: an F02 value of 3 with NeedmVOnLCD at -1 shows the auxiliary
    // reading, a value of 2 hides its two labels.
    const bool aux = At(device, Entry::F02).Value.ToDouble() > 2 && r.NeedmVOnLCD != 0;
    if (aux) {
        if (Core::IsEntryChanged(device, Entry::Auxiliary)) {
            l.shown[2] = l.shown[3] = true;
            l.text[3] = s.Of(Reading::Aux1).unit;
            l.text[2] = ReadingText(At(device, Entry::Auxiliary), s.Of(Reading::Aux1).format);
        }
    } else {
        l.shown[2] = l.shown[3] = false;
    }
    if (Core::IsEntryChanged(device, Entry::Temperature)) {
        const CommandEntry& t = At(device, Entry::Temperature);
        const bool fahrenheit = At(device, Entry::G26).Value.ToDouble() == 1;
        l.text[4] = ReadingText(t, s.Of(Reading::Temperature).format, fahrenheit);
        // The unit is set only along with a valid value, not beside the dashes.
        if (t.Valid != 0) l.text[5] = std::string(fahrenheit ? "\u00B0F" : "\u00B0C");
    }
    const CommandEntry& compensation = At(device, Entry::G01);
    if (Core::IsEntryChanged(device, Entry::G01) && compensation.Valid != 0) {
        // The fallback of -1 keeps an unreadable value from passing as mode 0: the label is hidden
        // and its text emptied.
        const int mode = static_cast<int>(compensation.Value.ToDouble(-1));
        l.shown[6] = mode == 0 || mode == 1;
        l.text[6] = mode == 0 ? "ATC" : mode == 1 ? "MTC" : "";
        // Reached only with a valid value, so a change that arrives without one stays marked for a
        // later call.
        Core::ClearEntryChanged(device, Entry::G01);
    }
    return l;
}

}  // namespace pH676Code
