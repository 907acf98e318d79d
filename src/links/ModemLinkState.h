#pragma once
// The one modem line of the program: its state, the result of the last dial
// and the flags and counters through which clicks, dialogs and timers reach the
// modem link manager (Modem::ManageModemLink), which acts on them at its next
// tick. Program-wide; ResetModemLinkState gives each its start value.
#include <cstdint>
#include <string>

#include "engine/EngineTypes.h"

// One of ModemStates.
extern int16_t ModemState;
// The result of the last dial (ModemPI::Dial); 29 also after a receive
// overflow behind a CONNECT.
extern int16_t DialResult;

// Requests, raised by commands and dialogs, acted on by the next tick.
extern bool DialRequested;
extern bool CheckRequested;
extern bool EndCallRequested;
// Asked by the modem bar's End Call or Disconnect All while a dial runs
// (Modem::GiveUpDial): the dial stops (result 2).
extern bool ModemCancelRequested;

// The modem is busy with one operation (see Modem::IsModemBusy).
extern bool ModemDialing;
extern bool ModemHangingUp;
extern bool ModemConfiguring;
extern bool ModemChecking;

// The modem's answer to the stop of a dial told a call not made ("NO
// CARRIER"), or the dial was stopped before its dial command: it is in
// command mode without a call, and the hang-up that follows sends "ATH" at
// once. Taken by that hang-up; a new dial clears it.
extern bool ModemOutOfCall;

// The bar must be drawn again; the call time changed since the bar showed it.
extern bool BarRefreshDue;
extern bool CallTimeChanged;
// A call start or end waits to be recorded by the call statistics.
extern bool CallStartPending;
extern bool CallEndPending;

// Failed dials of the current series (0..11) and the ticks counted since the last
// redial while automatic redial runs (held at 11).
extern int16_t RedialCount;
extern int16_t RedialTickCount;
// Calls of Modem::IsStatusCheckDue since its last periodic test (0..24).
extern int16_t StatusCheckTicks;
// Minutes of a standing call without an answering device (0..2).
extern int16_t IdleMinuteCount;
// The hang-up policy asks for a hang-up.
extern bool AutoHangUpDue;
// Modem::StartPendingDevices runs; a device was started by the modem link.
extern bool DeviceStartInProgress;
extern bool TreeRefreshDue;
// The modem dialogue of the last dial, lines ended by CR LF.
extern std::string DialTranscript;

// What the Hayes layer and the modem link keep for the cellular unit behind the
// remote modem: a log-in session is open, the unit accepted the log-in, the
// unit's ready prompt came with the CONNECT, and the challenge that followed it
// (at most 5 characters).
extern bool CelvoxSessionActive;
extern bool CelvoxLoggedIn;
extern bool CelvoxReadySeen;
extern std::string CelvoxChallenge;
// What the far end said after the CONNECT line, read with the dial's answer and
// not yet taken: the start of the remote unit's words (its ready prompt, whole
// or cut short). The wait for the remote unit, or else the cellular unit's
// log-in, goes on from it, so that a prompt is the log-in's however the dial's
// answer and the unit's words are cut into reads.
extern std::string CallFarEndWords;
// The cellular unit's reply being collected (CelvoxPI::ReadUnitReply), the tick
// count every wait of the unit dialogue is measured from, and the number of the
// target network the unit is asked to open (always 0).
extern std::string CelvoxReply;
extern int64_t CelvoxTimeMark;
extern int16_t CelvoxTarget;

// The general settings dialog was last loaded in GPRS mode (a lost carrier then
// leaves the windows alone).
extern bool GprsSettingsOpened;

// The GPRS link: "1" starts it with a modem call ([Internet] GPRSCall, or the
// command line), the location whose unit it last reached (255: none yet), and
// a close of the TCP connection by the unit that is expected (after "WAT") or
// was reported already.
extern std::string GprsCall;
extern int CelvoxLastLocation;
extern bool TcpCloseExpected;

// The Hayes layer's exchange: the tick count its answer waits are measured
// from, and the command line last sent until the next answer is read (a modem
// whose echo is on sends it back ahead of its answer).
extern int64_t ModemTimeMark;
extern std::string PendingEcho;

// Every value above back to its start.
void ResetModemLinkState();
