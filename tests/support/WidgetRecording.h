#pragma once
// A window written out as text, one line per widget: its class, object name,
// geometry (when asked), enabled and hidden state, its texts and list items (a widget's
// children in the order of their lines, not the order they were made in), then
// the widgets the Tab key reaches, in their order. Two recordings of one window
// made by different code are equal when the code built the same window, so a
// change to how pages are built is checked by recording before and after.
#include <string>

class QWidget;

namespace TestSupport {

// Whether a recording holds each widget's place and size. They follow the
// fonts of the machine (a button as wide as its caption, a form as tall as its
// rows), so a recording kept in the repository leaves them out; everything else
// in it is the same on every machine.
enum class Geometry { Recorded, Left };

// The widget and every widget inside it (the inner parts of lists, time fields
// and tab strips left out), depth by depth.
std::string RecordWidgets(const QWidget& top, Geometry geometry = Geometry::Recorded);
// The widgets of the focus chain from the window that the Tab key stops at,
// one a line, once round.
std::string RecordFocusChain(const QWidget& window);

}  // namespace TestSupport
