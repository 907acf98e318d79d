/*
 * Works out what the front panel shows, leaving the drawing to the caller. Reading texts come from
 * the command table entries marked changed, lamp colours from the device's status. The choice of
 * readings is the one step here that writes to the device record and the command table. The flags
 * passed by reference belong to the caller and must survive between calls, because they carry the
 * one-time choice and the blink phase.
 */
#include "families/k671/Panel671.h"

#include "engine/ChangeMarks.h"
#include "engine/EngineState.h"
#include "families/common/status/StatusDecoding671.h"
#include "families/common/window/ReadingText.h"
#include "families/k671/MeasureMode671.h"
#include "families/k671/SetupCodes671.h"
#include "services/Globals.h"
#include "services/Utilities.h"

namespace pH671Code {

namespace {

CommandEntry& At(int device, int entry) { return CommandTable.at(static_cast<size_t>(device)).at(static_cast<size_t>(entry)); }

std::string Decimal() { return LocaleDecimal.empty() ? "." : LocaleDecimal; }

// The fallback -1 matches neither pH (0) nor ORP (1), and SelectReadingsOnce takes it as a mode
// not yet known.
double Mode(int device) { return At(device, Entry::G00).Value.ToDouble(-1); }

// The reading's three places: the record's request and log-column flags and the entry.
void SetReading(int device, int reading, int16_t on) {
    // `reading` must be 1 to 3, since it indexes both arrays and is also the entry number. Reading
    // 3 sets ParamReq3, ParamReqShow3 and entry 3 together, so polling and logging agree.
    DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    int16_t* request[3] = {&r.ParamReq1, &r.ParamReq2, &r.ParamReq3};
    int16_t* show[3] = {&r.ParamReqShow1, &r.ParamReqShow2, &r.ParamReqShow3};
    *request[reading - 1] = on;
    *show[reading - 1] = on;
    At(device, reading).Requested = on;
}

}  // namespace

LcdLayout671 ComposeReadings(int device, int16_t tempUnit, bool keypadOpen) {
    LcdLayout671 l;
    if (keypadOpen) {
        l.labels[0].caption = "----";
        l.labels[2].caption = "----";
        l.labels[4].caption = "---";
        return l;
    }
    const DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    if (Core::IsEntryChanged(device, Entry::PH)) {
        const CommandEntry& e = At(device, Entry::PH);
        // With a point as the decimal mark, a valid 7.012 shows "7.01", an invalid entry with its
        // error flag set shows ">>.>>", and one without it "---".
        if (e.Valid != 0)
            l.labels[0].caption = ReadingText::FormatFixed(e.Value.ToNumber().value(), 2);
        else
            l.labels[0].caption = e.ErrorFlag != 0 ? ">>" + Decimal() + ">>" : "---";
    }
    if (Core::IsEntryChanged(device, Entry::MV)) {
        const CommandEntry& e = At(device, Entry::MV);
        // With the mode unknown both are false: a valid mV value then changes no label, while an
        // invalid one reaches the last branch.
        const bool pH = Mode(device) == 0, orp = Mode(device) == 1;
        const std::string refused = e.ErrorFlag != 0 ? ">>>" + Decimal() + ">" : "----";
        if (e.Valid != 0) {
            // In pH mode mV is an extra reading, shown only on request and with one decimal, as in
            // "215.4". In ORP mode it is the main reading and has none, as in "215".
            if (pH && r.NeedmVOnLCD != 0) {
                l.labels[3].visible = true;
                l.labels[2].caption = ReadingText::FormatFixed(e.Value.ToNumber().value(), 1);
            } else if (orp) {
                l.labels[2].caption = ReadingText::FormatFixed(e.Value.ToNumber().value(), 0);
            }
        } else if (pH) {
            if (r.NeedmVOnLCD != 0) {
                l.labels[3].visible = true;
                l.labels[2].caption = refused;
            } else {
                l.labels[3].visible = false;
            }
        } else {
            l.labels[3].visible = true;
            l.labels[2].caption = refused;
        }
    }
    if (Core::IsEntryChanged(device, Entry::Temperature)) {
        const CommandEntry& e = At(device, Entry::Temperature);
        if (e.Valid != 0) {
            double v = e.Value.ToNumber().value();
            // Converted for display only, the entry keeps Celsius: 25 shows as "77.0" with the
            // Fahrenheit unit.
            if (tempUnit == 1) v = Global::CelsiusToFahrenheit(v);
            l.labels[4].caption = ReadingText::FormatFixed(v, 1);
            l.labels[5].caption = tempUnit == 1 ? "\u00B0F" : "\u00B0C";
        } else {
            l.labels[4].caption = e.ErrorFlag != 0 ? ">>" + Decimal() + ">" : "---";
        }
    }
    return l;
}

void SelectReadingsOnce(int device, bool& pending, bool& checked) {
    // A caller that sets `pending` itself gets the choice made again even after `checked` is true.
    if (!checked && Mode(device) != -1) pending = true;
    if (!pending) return;
    DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    if (Mode(device) == 0) {
        // A selection that already includes pH is left as it is.
        if (r.ParamReq1 == 0) {
            SetReading(device, 1, -1);
            SetReading(device, 3, -1);
            SetReading(device, 2, 0);
            LayoutLcdForMeasureMode(device);
            SetLcdUnitLabels(device);
            r.NeedmVOnLCD = 0;
        }
    } else if (r.ParamReq2 == 0) {
        SetReading(device, 2, -1);
        SetReading(device, 1, 0);
        SetReading(device, 3, 0);
        LayoutLcdForMeasureMode(device);
        SetLcdUnitLabels(device);
        r.NeedmVOnLCD = -1;
    }
    // Closed even when nothing had to change, so the next call does not override what the operator
    // selects later.
    pending = false;
    checked = true;
}

PanelColours671 ComposeLamps(int device, bool logTransfer, bool& blinkingOn) {
    using namespace Colour671;
    PanelColours671 c;
    const DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    // Tested first, so the status word is not consulted in these states and all lamps keep their
    // dark grey default.
    if (logTransfer || r.KeypadWindowOpen != 0) {
        c.panel = LightGrey;
    } else if (r.Answering != 0) {
        c.lamps[0] = IsGreenLedOn(device) != 0 ? Green : DarkGrey;
        switch (GetRedLedState(device)) {
        case 1: c.lamps[1] = Red; break;
        case 2:
            // With the alarm blinking, a call that finds blinkingOn false lights the lamp and the
            // next one reddens the panel instead. The two are not red together.
            if (!blinkingOn) {
                c.lamps[1] = Red;
                blinkingOn = true;
            } else {
                c.panel = Red;
                blinkingOn = false;
            }
            break;
        default: break;
        }
        // Relay n, counted from 0, has lamp 2 + n, so relay index 3 drives lamps[5].
        for (int n = 0; n < 4; ++n) c.lamps[static_cast<size_t>(2 + n)] = IsRelayOn(device, n) != 0 ? Yellow : DarkGrey;
    }
    c.text = logTransfer ? DarkGrey : BrightGreen;
    return c;
}

}  // namespace pH671Code
