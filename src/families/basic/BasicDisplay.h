#pragma once
// The front panel of the basic controllers (pH, ORP, conductivity): a reading
// as its display shows it (the value, ">>>>" for a refused answer, "----" for
// none yet), and the two lamps and the panel colours that a status letter
// lights, with the alarm's blink.
#include <cstdint>
#include <optional>
#include <string>

struct CommandEntry;

namespace Basic {

struct DisplayField {
    bool visible = true;
    std::string text;
    std::optional<std::string> unit;  // empty: the unit label keeps its caption
};
// A reading's field: hidden when not requested; the value with `decimals`
// decimals when valid, else `refused` after a refused answer and `none` before
// any.
DisplayField ReadingField(const CommandEntry& e, int decimals, const char* refused, const char* none);

// Colours as 0xRRGGBB.
namespace Colour {
constexpr uint32_t LightGrey = 0xC0C0C0, DarkGrey = 0x404040, Green = 0x00C000, Red = 0xFF0000,
                   Black = 0x000000, TransferGrey = 0xE0E0E0, TextGreen = 0x00FF00;
}
struct PanelColours {
    uint32_t controlLamp = Colour::LightGrey, alarmLamp = Colour::LightGrey, panel = Colour::Black,
             text = Colour::TextGreen;
};

// What a status letter lights: both lamps, the control lamp, the alarm lamp
// blinking (with the panel in opposite phase), or nothing.
enum class LetterLamps { Both, Control, AlarmBlinking, None };

// The panel during an instrument log transfer: grey, with dark grey lamps and text.
void TransferColours(PanelColours& c);
// The panel of a device that does not answer: dark lamps on black.
void IdleColours(PanelColours& c);
// The lamps of a letter; a blinking alarm turns the phase.
void LetterColours(LetterLamps lamps, PanelColours& c, bool& blinking);

}  // namespace Basic
