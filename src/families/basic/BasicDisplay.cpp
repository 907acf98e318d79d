/*
 * Turns a command entry into the text of a display reading, and a lamp choice into the four
 * colours of the front panel. The colour functions write into the caller's PanelColours, and the
 * blink phase is the caller's too, so nothing is kept here between calls.
 */
#include "families/basic/BasicDisplay.h"

#include "engine/EngineTypes.h"
#include "families/common/ReadingText.h"

namespace Basic {

DisplayField ReadingField(const CommandEntry& e, int decimals, const char* refused, const char* none) {
    DisplayField f;
    f.visible = e.Requested != 0;
    if (!f.visible) return f;
    // Valid decides first: a valid value is shown even if ErrorFlag is set, and the flag only
    // picks the placeholder.
    if (e.Valid != 0)
        f.text = ReadingText::FormatFixed(e.Value.ToDouble(), decimals);
    else
        f.text = e.ErrorFlag != 0 ? refused : none;
    return f;
}

void TransferColours(PanelColours& c) {
    c.controlLamp = c.alarmLamp = Colour::DarkGrey;
    c.panel = Colour::TransferGrey;
    c.text = Colour::DarkGrey;
}

void IdleColours(PanelColours& c) {
    c.controlLamp = c.alarmLamp = Colour::DarkGrey;
    c.panel = Colour::Black;
    c.text = Colour::TextGreen;
}

void LetterColours(LetterLamps lamps, PanelColours& c, bool& blinking) {
    c.text = Colour::TextGreen;
    switch (lamps) {
    case LetterLamps::Both:
        c.controlLamp = Colour::Green;
        c.alarmLamp = Colour::Red;
        c.panel = Colour::Black;
        break;
    case LetterLamps::Control:
        c.controlLamp = Colour::Green;
        c.alarmLamp = Colour::DarkGrey;
        c.panel = Colour::Black;
        break;
    case LetterLamps::AlarmBlinking:
        c.controlLamp = Colour::DarkGrey;
        // With the phase false the lamp is red on a black panel; the flip below makes the next
        // call show a dark lamp on red.
        c.alarmLamp = blinking ? Colour::DarkGrey : Colour::Red;
        c.panel = blinking ? Colour::Red : Colour::Black;
        blinking = !blinking;
        break;
    case LetterLamps::None:
        IdleColours(c);
        break;
    }
}

}  // namespace Basic
