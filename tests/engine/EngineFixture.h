#pragma once
// A known state of the engine for each test, and command sets like the ones the
// families install.
#include <string>

#include "engine/EngineState.h"

namespace EngineTest {

// Puts devices, tables, links, the scheduler, the ports and the hooks back to
// their start.
void ResetEngine();
// A configured and enabled device with the record's usual line limits.
void SetUpDevice(int device, int address, int commtype = 0, const std::string& type = "ZI640");
// An own-protocol command set (templates 1..12) with the entries it names:
// 1 MDR, 2 PHR, 3 MVR, 4 TMR, 5 CAR, 6 PWD, 7 SET, 8 GET, 9 KUP, 10 C*!, 11 RST, 12 LGP.
void InstallNativeSet(int device);
// A Modbus command set: 1 identification, 2 reading (entry 1, register 0100),
// 3 get, 4 set, 5 password (entry 43, register 1E00).
void InstallModbusSet(int device);
// Language text n as the engine shows it.
std::string Text(int n);
// Loads the English language texts of the program folder in use.
void LoadEnglishTexts();
// The texts in a queue, in order.
std::string QueueTexts(int device, bool high);

}  // namespace EngineTest
