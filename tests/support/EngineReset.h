#pragma once
// Puts the engine, the device table and the communication settings back to
// what the program has before any location is loaded. End-to-end fixtures
// call it before each test.
namespace TestSupport {

void ResetEngineState();
// Loads the English texts of the program folder.
void LoadEnglishTexts();

}  // namespace TestSupport
