#pragma once
// The cellular-unit link against the simulated unit, on the program's manual
// clock: the unit on a pseudo-terminal of its own (the local unit), behind the
// simulated modem (the remote unit), or on a loopback TCP port (the GPRS unit).
// Every time the program lets events run the clock moves one step, the modem
// and the unit do one round, and an attached main window's timers run.
#include <string>

#include "ModemFixture.h"
#include "sim/CellularUnit.h"

namespace CellularTest {

class UnitLine : public ModemTest::Line {
public:
    explicit UnitLine(int stepMs = 10);
    ~UnitLine() override;

    // The local unit on port 3 (CommMode 3), its lines through the port's seam.
    void UseLocalUnit();
    // The remote unit answering the modem's calls (CommMode 2 with CelvoxLink).
    void UseUnitBehindModem();
    // Behind the modem's calls a remote network (CommMode 2 without
    // CelvoxLink) whose gateway asks for the master device's password ("RDY"
    // alone after the CONNECT), then passes the traffic.
    void UseRemoteNetworkBehindModem(const std::string& masterPassword);
    // The GPRS unit at 127.0.0.1 on a loopback port written to [Internet] Port
    // (CommMode 5 with CelvoxLink); the modem stays on port 3 for the wake-up call.
    void UseGprsUnit();
    // The unit asks for this password, and the program's settings give it.
    void UsePassword(const std::string& password);

    kvsim::CellularUnit unit{bus};

protected:
    // The unit's round and the TCP client's events after the line's.
    void Pass() override;
    // The local unit in the modem's place once it is on port 3.
    void MoveLine() override;

private:
    bool local_ = false;
};

// Everything the cellular link keeps, back to its start.
void ResetCellularLink();

}  // namespace CellularTest
