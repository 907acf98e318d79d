#pragma once
// Checks that several window tests make: the folder that keeps the pictures
// and printed reports of a run, a text with its runs of blanks squeezed (to
// compare printed pages read back as text), the lines of a settings report,
// whether a tool is installed, the
// walk of the Tab key through a dialog, a window shown as the active one, and
// the device windows closed at the end.
#include <optional>
#include <string>
#include <vector>

#include <QPoint>
#include <Qt>

class QWidget;

namespace TestSupport {

// build/screenshots/, made when missing.
std::string ScreenshotFolder();
// Runs of blanks and tabs as one blank; blanks at the start of a line dropped.
std::string Squeezed(const std::string& text);
bool HaveTool(const char* name);
// The text of a PDF file read back with pdftotext, its blanks squeezed;
// nothing only when the tool is not installed (the caller then skips). A
// missing or damaged file fails the running test and reads as no text.
std::optional<std::string> PdfText(const std::string& pdf);
// The report lines (trailing blanks cut; with `squeezed` also leading blanks,
// and runs of blanks made one) that the text does not hold.
std::vector<std::string> LinesNotIn(const std::vector<std::string>& lines, const std::string& text, bool squeezed);
// A settings report's line: its label (language text) padded to the value
// column, then the value; and a line within a relay's group, indented.
std::string ReportLine(int text, const std::string& value);
std::string ReportSubLine(int text, const std::string& value);
// The widgets the Tab key visits from `start` (given the focus first) until
// it comes back to `start` or to a child of `back` (at most 60).
std::vector<QWidget*> TabWalk(QWidget* start, const QWidget* back);
// The window shown and made the active one, its events run; false where the
// platform gives it no activation.
bool ShowActive(QWidget& window);
// A double click of the left button on the widget (a device window's display
// switches its view so).
void DoubleClick(QWidget* widget);
// Input as the operator gives it: delivered through the window system to the
// window holding the widget, so a window that a modal dialog blocks takes none
// of it. A left click in the middle of the widget (or at a point of it: a
// corner that another window does not cover); a key pressed and released in
// the widget's window (its shortcuts, such as a button's Alt+letter, first),
// for the widget that has the focus there.
void UserClick(QWidget* widget, std::optional<QPoint> at = std::nullopt);
void UserKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Every open device window unloaded as the program unloads them when it ends
// (no disconnect asked), and the events that follow run.
void CloseDeviceWindows();

}  // namespace TestSupport
