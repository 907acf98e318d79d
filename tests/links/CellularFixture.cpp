/*
 * Puts the simulated cellular unit on the test line and sets the program's globals to match the
 * way it is reached. A test builds a UnitLine, picks local, modem or GPRS with a Use method and
 * lets the clock run, each pass polling the unit and the TCP client. The link's state is global,
 * so it is reset when a line is built and again when it goes.
 */
#include "CellularFixture.h"

#include "engine/CommLink.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "links/CelvoxPI.h"
#include "links/ModemLinkState.h"
#include "platform/Ini.h"
#include "platform/ProgramInstance.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"

namespace CellularTest {

void ResetCellularLink() {
    CelvoxPI::SetWaitHost(nullptr);
    GprsCall = "0";
    // 255 is also what the location reads as without a tree, so no change of location is seen.
    CelvoxLastLocation = 255;
    TcpCloseExpected = false;
    CelvoxLinkPassword.clear();
    CelvoxLinkPasswordOn = 0;
    SelectedLocationAddress.clear();
    SelectedLocationPhone.clear();
    ConnectCancelled = false;
    ConnectBatchDone = true;
    Comm::WS().Close();
    Platform::ReleaseProgramLock();
}

UnitLine::UnitLine(int stepMs) : Line(stepMs) { ResetCellularLink(); }

UnitLine::~UnitLine() {
    ResetCellularLink();
    // The port outlives this object and must let go of the unit before that member is destroyed.
    Comm::MSComm1().SetModemLines(nullptr);
}

void UnitLine::Pass() {
    Line::Pass();
    unit.Poll();
    // The TCP client's events, as the program's timers deliver them.
    Comm::WS().Poll();
}

void UnitLine::MoveLine() {
    if (!local_) {
        Line::MoveLine();
        return;
    }
    // Waits only when the program has written something, so an idle pass is not held up here.
    if (ProgramWrote()) unit.AwaitProgram(LineWaitUs);
    modem.Poll();
    if (unit.Poll()) AwaitAnswer();
}

void UnitLine::UseLocalUnit() {
    local_ = true;
    Comm::MSComm1().SetPortOpen(false);
    Comm::MSComm1().SetModemLines(&unit);
    Platform::WriteProfileString(folder.File("kv41700.ini"), "Ports", "3", unit.OpenPty());
    Platform::ForgetCachedProfiles();
    CommMode = 3;
    CelvoxLink = 0;
    ComPort = 3;
}

void UnitLine::UseUnitBehindModem() {
    DefaultModemSettings();
    modem.peer = &unit;
    CommMode = 2;
    CelvoxLink = -1;
}

void UnitLine::UseRemoteNetworkBehindModem(const std::string& masterPassword) {
    UseUnitBehindModem();
    // Replaces the -1 set by the call above, so it has to come after it.
    CelvoxLink = 0;
    unit.faults.prompt = "RDY\r\n";
    unit.password = masterPassword;
    unit.passAfterPassword = true;
}

void UnitLine::UsePassword(const std::string& password) {
    unit.password = password;
    CelvoxLinkPassword = password;
    CelvoxLinkPasswordOn = -1;
}

void UnitLine::UseGprsUnit() {
    DefaultModemSettings();
    Platform::WriteProfileString(folder.File("kv41700.ini"), "Internet", "Port", std::to_string(unit.ListenTcp()));
    Platform::ForgetCachedProfiles();
    SelectedLocationAddress = "127.0.0.1";
    SelectedLocationPhone = "0123456";
    CommMode = 5;
    CelvoxLink = -1;
}

}  // namespace CellularTest
