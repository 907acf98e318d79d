#pragma once
// Placement of the network window and of the device windows. Sizes and
// positions are in twips (15 to a pixel).
#include <array>
#include <cstdint>
#include <functional>

class MDIDevFrame;
class QMdiArea;
class NetForm;

struct WindowPosition {
    int Left = 0;
    int Top = 0;
};

constexpr int MaxWindowPositions = 64;
// Entries 1..64 (entry 0 unused), computed by Resizcod::ComputeWindowPositions.
extern std::array<WindowPosition, MaxWindowPositions + 1> WindowPositions;

namespace Resizcod {

constexpr int CascadeStep = 330;
constexpr int SecondColumnShift = 1320;  // entry 23 starts a second column this far right
constexpr int CompactWidth = 4400;
constexpr int CompactHeight = 2700;

// The positions for a network window of width netWidth (0 when hidden) and a
// first top of firstTop: entry 1 at (netWidth, firstTop), each next one 330
// lower and further right, entry 23 back at firstTop and 1320 right of entry 1,
// entries 32..64 at (0, 0).
std::array<WindowPosition, MaxWindowPositions + 1> ComputePositions(int netWidth, int firstTop);
// Fills WindowPositions from the network window's visibility and width and, in
// remote-modem mode, the bottom of the modem bar; resets the cascade counter.
void ComputeWindowPositions();
extern int CascadeCounter;

// The bottom of the modem bar in twips (remote-modem mode); set by the modem bar,
// by default its standard place: top 10, height 360.
extern std::function<int()> ModemBarBottom;

// Gives every open device window the compact size at the next slot, in slot order.
void CascadeDeviceWindows();
// Window > Tile: the windows of the area but the network window side by side at
// their own size, in the order they opened, row after row right of the network
// window; a window that no longer fits a row starts the next. A device window's
// contents are laid out for its size, so a tile never makes one smaller.
void TileDeviceWindows(QMdiArea& area);

}  // namespace Resizcod

namespace Global {
// Places the network window for the mode in force: along the main window's left
// edge, or right below the modem bar in remote-modem mode.
void ArrangeNetworkWindow();
// In remote-modem mode the same as ArrangeNetworkWindow; nothing otherwise.
void RelayoutInModemMode();
}  // namespace Global

namespace Menu {
// Makes the network window as a child of the main window, loads and places it.
NetForm* LoadNetworkWindow(MDIDevFrame& frame);
// Shows or hides the network window and keeps the "Entire Network" marks equal.
void SetEntireNetwork(bool visible);
bool EntireNetwork();
}  // namespace Menu
