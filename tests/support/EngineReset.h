#pragma once
// The program's state as the engine and end-to-end fixtures start from it: the
// one reset, then online on port 1 at 9600 baud.
namespace TestSupport {

void ResetEngineState();
// ResetEngineState, then the window factory's services of the engine and the
// log workbooks as the program installs them, and the log workbooks' template
// and table ready: the state the end-to-end fixtures of the families start from.
void ResetForDeviceWindows();
// Loads the English texts of the program folder, or of the built program's
// folder when the test has none of its own; throws when no text was read.
void LoadEnglishTexts();

}  // namespace TestSupport
