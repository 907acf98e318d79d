#pragma once
// Shared procedures that work on the user interface: a wait that lets events
// run, selecting the focused field's text, centring a window on the screen.
#include <cstdint>

class QWidget;

namespace Global {

// The busy pointer (hourglass) for as long as the object lives.
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// Selects the whole text of the control that has the focus in the active
// window; does nothing when there is no such control.
void SelectActiveControlText();

}  // namespace Global

namespace Black {

// Waits the given milliseconds while pending events (timers, port events,
// clicks) run; with hourglass set the busy pointer is shown meanwhile.
// A duration of 0 or less returns at once.
void Delay(int16_t duration, bool hourglass);

// Places the window in the middle of its screen.
void CenterForm(QWidget* window);

}  // namespace Black
