#pragma once
// Shared procedures that work on the user interface: a pause of a dialogue,
// selecting the focused field's text, centring a window on the screen.
#include <cstdint>

#include "platform/Dialogue.h"

class QTabWidget;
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

// A pause of a dialogue (co_await Black::Delay(...)): the dialogue waits the
// given milliseconds on the program's clock, as a state its timer ends, while
// everything else (timers, port events, clicks) runs; with hourglass set the
// busy pointer is shown meanwhile. A duration of 0 or less ends at once.
Dialogue::Task<> Delay(int16_t duration, bool hourglass);

// Places the window in the middle of its screen.
void CenterForm(QWidget* window);

// Hides a page of a tab control and takes it out of the keyboard's reach: a
// hidden page that stays enabled is still shown by Ctrl+Tab, blank and
// without its tab.
void HidePage(QTabWidget* tabs, int page);

// Where a dialog opened over the main window places itself, in twips from the
// screen's top-left corner: top half of (main height - dialog height) when the
// dialog is more than 1000 twips lower than the main window, else half of
// (screen height - dialog height); left half of (main width - dialog width)
// when the main window is wider, else half of (screen width - dialog width);
// each difference halved toward zero. extraTop is added to the top.
struct TwipsPoint {
    int left = 0, top = 0;
};
TwipsPoint DialogPosition(int mainWidth, int mainHeight, int screenWidth, int screenHeight, int width, int height,
                          int extraTop = 0);
// Moves the dialog there (the screen rule when there is no main window).
void PlaceOverMainWindow(QWidget* dialog, const QWidget* mainWindow, int extraTop = 0);

// The program's main window (its top-level QMainWindow), for the windows of the
// lower layers that place themselves over it or take it as their parent; null
// while there is none.
QWidget* MainWindow();

}  // namespace Black
