#pragma once
// The engine against the simulator on a pseudo-terminal, with a basic pH
// controller in the network and its window opened through the factory.
#include <functional>
#include <string>
#include <vector>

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

// Runs the 20 ms and 1000 ms timers against the simulator.
class Wire : public Platform::ShellService {
public:
    Wire();
    ~Wire() override;
    bool StartProgram(const std::string&, const std::vector<std::string>&) override { return true; }
    bool OpenUrl(const std::string& url) override {
        urls.push_back(url);
        return true;
    }
    void DoEvents() override { Tick(); }

    void Tick();
    void RunSeconds(double seconds);
    bool RunUntil(const std::function<bool()>& done, double maxSeconds);

    kvsim::PHInstrument& AddInstrument(int address, const std::string& type, const std::string& variant);
    // Connects the device and opens its window through the factory.
    DevPH* Open(int device);

    TestSupport::TempProgramFolder folder;
    TestSupport::ScopedManualClock clock;
    TestSupport::ScriptedMessageBoxes boxes;
    kvsim::Simulator sim;
    std::vector<std::string> urls;
    int ticks = 0;
};

// The rows of the device's data sheet, read back from its workbook.
std::vector<std::vector<std::string>> SheetRows(int device);

}  // namespace PHTest
