#pragma once
// The program's state as the engine and end-to-end fixtures start from it: the
// one reset, then online on port 1 at 9600 baud.
namespace TestSupport {

void ResetEngineState();
// Loads the English texts of the program folder.
void LoadEnglishTexts();

}  // namespace TestSupport
