#pragma once
// A new user's site of basic pH controllers at bus addresses 1..n, nothing
// known about them (protocol not yet known): the site provisioned from a file
// with `-C` (the unit's password "secret"; device 1, password 1234, the master
// device), the program's wiring, main window and network tree, the site's row
// selected. The instruments hang on a local RS-485 line (a pseudo-terminal,
// as the operator then sets in the network settings), behind the cellular
// unit over GPRS (loopback TCP, the unit named by its address or a host name),
// or behind the dial-up modem's call: the cellular unit, or a remote network
// whose gateway asks for the master device's password ("RDY" alone after the
// CONNECT) and then passes the traffic.
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CellularFixture.h"
#include "TestSupport.h"
#include "sim/Instrument.h"
#include "sim/Simulator.h"

class MDIDevFrame;

namespace LinksTest {

enum class Way { Rs485, Gprs, Modem };

struct FreshLinkSiteOptions {
    Way way = Way::Rs485;
    int devices = 1;
    // Through the modem: a plain remote network rather than the cellular unit.
    bool plainNetwork = false;
    // Over GPRS: the unit's address as the location stores it.
    std::string gprsHost = "127.0.0.1";
    // The location names device 1 its master device; false: none.
    bool masterDevice = true;
    // The simulator family of the instruments ("ph": basic pH controllers in
    // the own protocol; "qma": analyzers in Modbus).
    std::string family = "ph";
    // Through the modem or over GPRS: the modem's init and dial strings and
    // the hang-up choice as the advanced settings' Set Default gives them;
    // false: as the program reads them from a fresh program folder (empty,
    // none chosen).
    bool modemSetUp = true;
};

class FreshLinkSite {
public:
    explicit FreshLinkSite(const FreshLinkSiteOptions& options);
    ~FreshLinkSite();
    FreshLinkSite(const FreshLinkSite&) = delete;
    FreshLinkSite& operator=(const FreshLinkSite&) = delete;

    kvsim::Bus& Bus() { return way == Way::Rs485 ? sim.bus() : line.bus; }
    // The simulated instrument of a slot (1..).
    kvsim::Instrument& Instrument(int slot) { return *instruments.at(static_cast<size_t>(slot - 1)); }
    // The number of device windows open.
    int WindowsOpen() const;
    // The program ended (File > Exit, answered Yes should it ask) and started
    // again on the same program folder, as at any start: the program's state
    // reset, its settings, locations and devices read from the folder (the
    // program password remembered), the site selected as the window shows.
    // The far end stays as it was. Not while the program runs on real timers.
    // False when the program did not end or the main window did not load.
    bool Restart();

    // From here the program runs as users run it: the main window's own timers
    // on the wall clock, the program's own event pump, the far end of the line
    // (the instruments, the modem, the unit) polled by a timer of its own on
    // the same thread. The program's clock and its timers run `scale` times
    // as fast as the wall clock (TestSupport::ScopedWallClock). Undone when it
    // goes.
    class OnRealTimers {
    public:
        explicit OnRealTimers(FreshLinkSite& site, int scale = 1);
        ~OnRealTimers();
        OnRealTimers(const OnRealTimers&) = delete;
        OnRealTimers& operator=(const OnRealTimers&) = delete;

    private:
        FreshLinkSite& site_;
        TestSupport::ScopedWallClock wall_;
        QTimer farEnd_;
    };
    // Runs on every pass of the far end's timer (a fault the far end turns
    // on at a moment of the exchange).
    std::function<void()> onFarEnd;

    const Way way;
    CellularTest::UnitLine line{20};
    kvsim::Simulator sim;
    std::vector<kvsim::Instrument*> instruments;
    std::unique_ptr<ModemTest::ProgramWindows> program;
    MDIDevFrame* frame = nullptr;
};

}  // namespace LinksTest
