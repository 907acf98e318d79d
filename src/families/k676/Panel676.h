#pragma once
// The KV 676 front panel as values: the reading labels from the command table
// (every second, and once the probe is known), and the colours of the panel,
// its text and its eight lamps from the status words.
#include <array>
#include <cstdint>

#include "families/k676/K676Views.h"

namespace pH676Code {

namespace Colour676 {
constexpr uint32_t Off = 0x404040, Blue = 0x0000FF, Red = 0xFF0000, Yellow = 0xFFFF00, Green = 0x00C000,
                   Black = 0x000000, LightGrey = 0xE0E0E0, Text = 0x00FF00;
}

// The lamps in panel order: relays 1..5, the alarm relay, the control relay, hold.
constexpr int LampCount = 8;
constexpr int AlarmLamp = 5, ControlLamp = 6, HoldLamp = 7;
struct PanelColours676 {
    uint32_t panel = Colour676::Black, text = Colour676::Text;
    std::array<uint32_t, LampCount> lamps{Colour676::Off, Colour676::Off, Colour676::Off, Colour676::Off,
                                          Colour676::Off, Colour676::Off, Colour676::Off, Colour676::Off};
    bool operator==(const PanelColours676&) const = default;
};
// One second of the lamps; the control relay's state 3 blinks, turning blinkingOn.
PanelColours676 ComposeLamps(int device, bool logTransfer, bool& blinkingOn);

// The readings as the display shows them: dashes while the keypad is open;
// otherwise the changed readings in their probe's formats (">>>>" for an
// error, "----" for no value), the temperature in the instrument's unit, the
// auxiliary reading for probe kinds above 2 with NeedmVOnLCD, and the
// compensation mode when it changed.
DisplayLabels676 ComposeReadings(int device);

}  // namespace pH676Code
