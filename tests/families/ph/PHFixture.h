#pragma once
// The engine against the simulator on a pseudo-terminal, with a basic pH
// controller in the network and its window opened through the factory.
#include <functional>
#include <string>
#include <vector>

#include "BasicWire.h"
#include "TestSupport.h"
#include "families/ph/DevPH.h"
#include "platform/Shell.h"
#include "sim/PHInstrument.h"
#include "sim/Simulator.h"

namespace PHTest {

// Devices, tables, links, scheduler, hooks and flags back to start; online.
void ResetEngine();
// A configured, enabled own-protocol basic pH device, stored in Network.mdb and
// known with its variant in ApplicationConfig.
void AddDevice(int device, int address, const std::string& type, const std::string& variant);

// Where the screenshots of a test run go (made when missing).
std::string ScreenshotFolder();

// The engine against the simulator, with the basic pH family's instruments and
// device windows.
using Wire = TestSupport::BasicWire<kvsim::PHInstrument, DevPH>;

// The row of the family's variant table whose set-up is named `procedure`
// ("Init_PH642_423"); -1 when none is.
int VariantNamed(const std::string& procedure);
// The name of the set-up the type and variant codes choose; empty when none.
std::string ChosenName(const std::string& type, const std::string& variant);

// The rows of the device's data sheet, read back from its workbook.
std::vector<std::vector<std::string>> SheetRows(int device);

}  // namespace PHTest
