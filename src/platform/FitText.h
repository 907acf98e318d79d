#pragma once
// Captions that must be read whole in a control of fixed width: the control's
// font is made smaller until the caption fits.
class QWidget;

namespace Platform {

// Sets the control's font back to the size it was designed with, then makes it
// smaller, half a point at a time down to minimumPointSize, until the control's
// size hint fits its width; true when the caption fits.
bool FitCaption(QWidget& control, double minimumPointSize = 6.0);

}  // namespace Platform
