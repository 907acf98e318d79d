#pragma once
// Hands the engine's services to the parts of the program that call them through
// registered function objects (the device-window factory). The main window calls
// this once at start-up.
namespace EngineServices {
void Register();
}
