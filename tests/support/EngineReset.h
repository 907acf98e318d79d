#pragma once
// Puts the engine, the device table and the communication settings back to
// what the program has before any location is loaded, with the English texts.
// End-to-end fixtures call it before each test.
namespace TestSupport {

void ResetEngineState();

}  // namespace TestSupport
