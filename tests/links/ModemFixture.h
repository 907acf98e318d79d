#pragma once
// The modem link against the simulated Hayes modem on a pseudo-terminal, the
// program's clock manual. Every time the program lets events run, the clock
// moves one step and the modem does one round; with a main window attached its
// three timers run by that clock as well (the 20 ms scheduler on every step,
// the 1000 ms and the 1234 ms timers when due); last, the program's dialogues
// whose wait is over go on, as their timers resume them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Shell.h"
#include "sim/Bus.h"
#include "sim/HayesModem.h"

class MDIDevFrame;
class NetForm;
class QWidget;
namespace kvsim { class PHInstrument; }

namespace ModemTest {

class Line : public Platform::ShellService {
public:
    // The modem's pty is port 3, opened as the engine opens it; the modem's lines
    // stand in for the port's.
    explicit Line(int stepMs = 10);
    ~Line() override;

    bool StartProgram(const std::string&, const std::vector<std::string>&) override { return true; }
    bool OpenUrl(const std::string& url) override {
        urls.push_back(url);
        return true;
    }
    void DoEvents() override;

    // Lets events run for ms of the program's clock.
    void RunMs(int64_t ms);
    bool RunUntil(const std::function<bool()>& done, int64_t maxMs);
    // n ticks of the modem link manager, 1234 ms apart, as the main window's
    // timer gives them; a tick that runs long (a dial) leaves the next one to the
    // timer's next beat after it.
    void RunTicks(int n);
    // Ticks until done, at most max; the ticks run.
    int RunTicksUntil(const std::function<bool()>& done, int max);

    // A modem set up as the advanced settings' defaults, a location with a number.
    void DefaultModemSettings();

    // Runs on every event pump (an operator's click in the middle of a wait).
    std::function<void()> onEvents;
    // The main window whose timers the clock runs (none: the link alone).
    MDIDevFrame* frame = nullptr;

    TestSupport::TempProgramFolder folder;
    TestSupport::ScopedManualClock clock;
    TestSupport::ScriptedMessageBoxes boxes;
    kvsim::HayesModem modem;
    kvsim::Bus bus;
    kvsim::BusPeer peer{bus};
    std::vector<std::string> urls;
    int stepMs;
    int64_t events = 0;

protected:
    // One pass of the events before the dialogues go on: the clock's step, the
    // line, the main window's timers.
    virtual void Pass();
    // One round of the simulated end of port 3, the modem here. Bytes cross the
    // pseudo-terminal in the kernel's time, not within the write: what the
    // program wrote since the last round is awaited at the modem's end and what
    // the modem sends at the program's, each wait ending as soon as the bytes
    // are there. A quiet line costs no wait.
    virtual void MoveLine();
    // Whether the program wrote on its port since the last look.
    bool ProgramWrote();
    // Waits until what the simulated end sent can be read at the program's port.
    void AwaitAnswer();
    // The most one wait for bytes on their way lasts (microseconds).
    static constexpr int LineWaitUs = 5000;

private:
    uint64_t written_ = 0;
    int64_t nextMeasQuery_ = 0, nextModemTick_ = 0;
    std::string savedLanguageFile_, savedLanguageSection_;
};

// Saves a picture of the window with the run's screenshots.
void Picture(QWidget& window, const std::string& name);

// A remote site in Network.mdb: location "Remote" (phone 0123456, the unit's
// address, master device 7) with a ZO642 at address 7 in slot 1; the
// instrument on the line's bus shows pH 6.85.
kvsim::PHInstrument& AddRemoteSite(Line& line, const std::string& address = "");

// The program's own wiring and its main window with the network tree, the
// location of row 0 selected; the line runs the window's timers. Closing puts
// the windows away as the program does and takes the wiring out again.
class ProgramWindows {
public:
    explicit ProgramWindows(Line& line);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    // Double click on the device's tree row (the location's devices shown first
    // when the tree shows them no more).
    void DoubleClickDevice(int device);
    // The device's window shows the reading.
    bool Shows(int device, const char* reading) const;

    Line& line;
    std::unique_ptr<MDIDevFrame> frame;
    NetForm* net = nullptr;
};

// Every value of the modem link, its settings and statistics back to their start.
void ResetModemLink();
// Takes the link wiring (ModemWiring::Install, CellularWiring::Install) out of the program again.
void ForgetWiring();

}  // namespace ModemTest
