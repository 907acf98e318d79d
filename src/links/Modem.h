#pragma once
// The modem link manager: the ModemState machine of the one modem line, driven
// by the main window's 1234 ms tick in remote-modem mode (CommMode 2). Clicks
// and dialogs only raise flags (DialRequested, CheckRequested, EndCallRequested)
// that the next tick acts on. It dials with automatic redial, hangs up on
// request or by the hang-up policy, checks the carrier, starts the devices that
// asked for the call, and keeps the call time (CallStatistic) and the bar
// (Special::ShowModemStatus) up to date.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Dialogue.h"

namespace Platform { class SerialPort; }

// The log-in answer of a cellular unit behind the remote modem; the
// cellular-unit link installs one (Modem::SetRemoteUnitLogin).
class RemoteUnitLogin {
public:
    virtual ~RemoteUnitLogin() = default;
    // Answers the unit's challenge with the password: 1 accepted (ACK), 2 cancelled
    // (CAN), 3 refused (NAK), anything else undecided.
    virtual Dialogue::Task<int16_t> AnswerChallenge(Platform::SerialPort& port, std::string password) = 0;
};

namespace Modem {

// Language texts of the link manager.
enum Texts : int {
    TxtCallFailed = 4400,
    TxtNoModemAnswer = 4401,
    TxtNoDialtone = 4402,
    TxtNoCarrier = 4403,
    TxtNoAnswer = 4404,
    TxtBusy = 4405,
    TxtNoDialAnswer = 4406,
    TxtCancelled = 4407,
    TxtDialError = 4408,
    TxtCarrierLost = 4483,
    TxtCarrierLostTitle = 4484,
    TxtUnitCancelled = 5009,
    TxtUnitCancelledTitle = 4366,
    // None of the devices of a call's batch answered (%v the device or the
    // list): the call is hung up now (hang-up policy 1), or it stays up and
    // they are asked again; one device, several.
    TxtNoneAnsweredHangUp1 = 971,
    TxtNoneAnsweredHangUp = 972,
    TxtNoneAnsweredCallStays1 = 973,
    TxtNoneAnsweredCallStays = 974,
    TxtConnectAllTitle = 7662,
};

// The notice after a call's batch of devices: as on the other links when some
// answered; when none did, what the hang-up policy does with the call (under
// policy 1 it is hung up at once, under the others the devices are asked again
// while it stands), and no hint at the local port, which the call has proved.
void TellNotAnsweredInCall(const std::vector<int>& devices, size_t batchSize);

// Dials in a series: the first dial and at most this many redials.
constexpr int16_t MaxRedials = 10;
// Ticks between a failed dial and the next redial.
constexpr int16_t RedialTicks = 11;
// Calls of IsStatusCheckDue between two periodic carrier tests.
constexpr int16_t StatusCheckPeriod = 25;
// Idle minutes of a standing call before a status check is asked.
constexpr int16_t IdleMinutesBeforeCheck = 3;

// One tick: redial count, status check, hang-up policy, hang-up, dial or redial,
// call time, bar and tree. The tick is a dialogue of its own (its hang-up and
// dial wait for the modem as states, Dialogue::Task): the call returns at its
// first wait, and the ticks that come while it runs do nothing, as a tick that
// runs keeps its timer's next ones out.
void ManageModemLink();
// True while a tick's dialogue runs.
bool TickRunning();
// A dial (state 102) with its outcome: the call (104) and the start of the
// waiting devices, or a failed call (106) and the redial count.
Dialogue::Task<> InitiateModemConnection();
// Hangs up (state 105, then 101 or 110); true when the modem confirmed.
Dialogue::Task<bool> TerminateModemConnection();
// Before a hang-up (the tick's, the exit's, Disconnect All's): marks the modem
// busy, so that no other starts meanwhile, and ends once no dialogue with a
// cellular unit runs on the line (the "DSC" of the devices a disconnect
// closed): the hang-up's guard time starts after it, as when that dialogue
// held whoever disconnected.
Dialogue::Task<> BeforeHangUp();
// Ends the call (the tick's hang-up on request or by the policy, and
// Disconnect All's): BeforeHangUp, TerminateModemConnection, the devices
// disconnected and their windows closed once the modem hung up, and the
// requests to end the call cleared. True when the modem confirmed.
Dialogue::Task<bool> HangUpCall();
// Connects the devices of the call one after another; those identified get
// their windows after the polling's next tick (their log workbooks may ask the
// operator), those silent are told and asked again by the polling.
void StartPendingDevices();
bool IsStatusCheckDue();
void ClearConnectPending();
// True while a dial, hang-up, configuration or status check uses the modem.
bool IsModemBusy();
// True while a call that has come up waits for the remote side's prompt (the
// cellular unit's, a remote network gateway's): the wait reads the line, so
// the engine does not, not even to drop what it finds there.
bool AwaitingRemoteSide();
// True while a device waits for the line or answers, or with policy 2.
bool MustKeepConnection();
// Adds [Modem] Delay to the answer time-out of the device's 40 templates (held
// at 32767 ms).
void AddModemDelay(int16_t device);
// Empty for DialResult 0, else text 4400 & " - " & the result's text.
std::string DialResultText();

// Connect, Connect All and the network tree in states 101, 106 and 110: a new
// dial series for the devices they marked.
void RequestDial();
// The dial series ends and no device waits for its call any more; a dial
// that runs is told to stop (the modem's dial stopped), and the modem is then
// hung up (End Call while no call stands, Disconnect All).
void GiveUpDial();
// Disconnect All: the call asked for or being set up is given up, and no
// device waits for it any more. A dial series ends; a dial that runs stops
// (the modem told to stop dialling) and hangs up; a call that has come up
// and waits for the remote unit ends the wait and is hung up by the next
// tick. True when there was one to give up (its own end hangs up); a call
// that stands, its devices connecting or connected, is left as it is.
bool GiveUpCallSetUp();
// The line's call is ending: a dial given up and being stopped, a hang-up
// that runs, or one the next tick makes while the call stands. A Connect given
// meanwhile waits for it to end, then dials.
bool CallEnding();
// The hidden window's 60 s timer: a minute of a standing call without an
// answering device; the third asks for a status check.
void CountIdleMinute();

// The log-in of a cellular unit behind the remote modem (null: none installed,
// every challenge stays undecided).
void SetRemoteUnitLogin(RemoteUnitLogin* login);
// The main window's Connect All flags: set as its Connect All sets them when a
// call's batch of devices starts (running), the batch flag cleared when the
// operator cancels it. The program's wiring installs it (empty: nothing set).
void SetConnectAllFlags(std::function<void(bool running)> set);

}  // namespace Modem

namespace Special {
// Tests the carrier (state 109): 104 when held, else 101 with the call's end
// recorded. Returns the new ModemState.
int16_t CheckModemStatus();
// ModemState := 101.
void SetModemIdle();
}  // namespace Special
