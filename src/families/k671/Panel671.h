#pragma once
// The emulated front panel of a KV 671 device window as values: the texts of
// the readings (once a second, for the readings whose answers changed), the
// one-time choice of the readings by the measure mode first reported, and the
// colours of the panel and its six lamps (control, alarm, relays 1..4) from the
// status word. The device window DevPH671 draws them.
#include <array>
#include <cstdint>

#include "families/k671/K671DisplayView.h"

namespace pH671Code {

// Colours as 0xRRGGBB.
namespace Colour671 {
constexpr uint32_t DarkGrey = 0x404040, Green = 0x00C000, Red = 0xFF0000, Yellow = 0xFFFF00,
                   BrightGreen = 0x00FF00, LightGrey = 0xE0E0E0, Black = 0x000000;
}

// The readings' labels (0 main reading, 2 mV, 4 temperature, 5 its unit; 3
// shown or hidden) for the readings marked changed: "#0.00" pH, "####0.0" mV in
// pH mode, "####0" in ORP mode, "#0.0" temperature (in Fahrenheit for tempUnit
// 1); a refused reading the over-range marks with the regional decimal mark, a
// reading never answered dashes. While the remote keypad is open every reading
// shows dashes.
LcdLayout671 ComposeReadings(int device, int16_t tempUnit, bool keypadOpen);

// The one-time choice of readings of a window, once the measure mode is known:
// in pH mode without the pH reading, pH and temperature on and mV off; in ORP
// mode without the mV reading, mV on and the others off; each in the record's
// request and log-column flags and the entry; then the display is laid out for
// the mode. `pending` and `checked` are the window's flags.
void SelectReadingsOnce(int device, bool& pending, bool& checked);

struct PanelColours671 {
    uint32_t panel = Colour671::Black, text = Colour671::BrightGreen;
    std::array<uint32_t, 6> lamps{Colour671::DarkGrey, Colour671::DarkGrey, Colour671::DarkGrey,
                                  Colour671::DarkGrey, Colour671::DarkGrey, Colour671::DarkGrey};
    bool operator==(const PanelColours671&) const = default;
};
// One second of the lamps: grey on light grey during a log transfer or while
// the remote keypad is open; from the status word while the device answers (a
// blinking alarm lamp alternates with a red panel, turning `blinkingOn`); all
// dark on black otherwise.
PanelColours671 ComposeLamps(int device, bool logTransfer, bool& blinkingOn);

}  // namespace pH671Code
