#pragma once
// Captions that must be read whole in a control of fixed width: the control's
// font is made smaller until the caption fits.
class QWidget;

namespace Platform {

// Sets the control's font back to the size it was designed with, then makes it
// smaller, half a point at a time down to minimumPointSize, until the caption
// fits the control's width (CaptionWidth); true when it fits.
bool FitCaption(QWidget& control, double minimumPointSize = 6.0);
// The width the control needs for its caption in its present font (a push
// button: its text and margins, without the style's least width of a dialog
// button; any other control: its size hint).
int CaptionWidth(const QWidget& control);

}  // namespace Platform
