#pragma once
// What the work-mode windows of the log file viewer hand back: the data sheet
// to open (with its "$") and the work mode the viewer takes for it. The viewer
// reads both as soon as the window has closed.
#include <string>

namespace LogViewerChoice {
extern std::string ChosenLogSheet;
extern int ChosenWorkMode;
}  // namespace LogViewerChoice
