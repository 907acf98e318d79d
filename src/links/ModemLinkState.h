#pragma once
// The one modem line of the program: its state, the result of the last dial
// and the flags and counters through which clicks, dialogs and timers reach the
// modem link manager (Modem::ManageModemLink), which acts on them at its next
// tick. Program-wide; ResetModemLinkState gives each its start value.
#include <cstdint>
#include <string>

// ModemState: 101 idle, 102 dialing, 104 connected, 105 hanging up, 106 call
// failed (DialResult says why), 109 checking the modem, 110 hang-up failed.
namespace ModemStates {
enum : int16_t { Idle = 101, Dialing = 102, Connected = 104, HangingUp = 105, CallFailed = 106, Checking = 109,
                 HangUpFailed = 110 };
}

inline int16_t ModemState = ModemStates::Idle;
// The result of the last dial (ModemPI::Dial); 29 also after a receive
// overflow behind a CONNECT.
inline int16_t DialResult = 0;

// Requests, raised by commands and dialogs, acted on by the next tick.
inline bool DialRequested = false;
inline bool CheckRequested = false;
inline bool EndCallRequested = false;
// Asked by the modem bar's End Call while a dial runs: the dial stops (result 2).
inline bool ModemCancelRequested = false;

// The modem is busy with one operation (see Modem::IsModemBusy).
inline bool ModemDialing = false;
inline bool ModemHangingUp = false;
inline bool ModemConfiguring = false;
inline bool ModemChecking = false;

// The bar must be drawn again; the call time changed since the bar showed it.
inline bool BarRefreshDue = false;
inline bool CallTimeChanged = false;
// A call start or end waits to be recorded by the call statistics.
inline bool CallStartPending = false;
inline bool CallEndPending = false;

// Failed dials of the current series (0..11) and the ticks counted since the last
// redial while automatic redial runs (held at 11).
inline int16_t RedialCount = 0;
inline int16_t RedialTickCount = 0;
// Calls of Modem::IsStatusCheckDue since its last periodic test (0..24).
inline int16_t StatusCheckTicks = 0;
// Minutes of a standing call without an answering device (0..2).
inline int16_t IdleMinuteCount = 0;
// The hang-up policy asks for a hang-up.
inline bool AutoHangUpDue = false;
// Modem::StartPendingDevices runs; a device was started by the modem link.
inline bool DeviceStartInProgress = false;
inline bool TreeRefreshDue = false;
// The modem dialogue of the last dial, lines ended by CR LF.
inline std::string DialTranscript;

// What the Hayes layer and the modem link keep for the cellular unit behind the
// remote modem: a log-in session is open, the unit accepted the log-in, the
// unit's ready prompt came with the CONNECT, and the challenge that followed it
// (at most 5 characters).
inline bool CelvoxSessionActive = false;
inline bool CelvoxLoggedIn = false;
inline bool CelvoxReadySeen = false;
inline std::string CelvoxChallenge;
// The cellular unit's reply being collected (CelvoxPI::ReadUnitReply), the tick
// count every wait of the unit dialogue is measured from, and the number of the
// target network the unit is asked to open (always 0).
inline std::string CelvoxReply;
inline int64_t CelvoxTimeMark = 0;
inline int16_t CelvoxTarget = 0;

// The general settings dialog was last loaded in GPRS mode (a lost carrier then
// leaves the windows alone).
inline bool GprsSettingsOpened = false;

// The GPRS link: "1" starts it with a modem call ([Internet] GPRSCall, or the
// command line), the location whose unit it last reached (255: none yet), and
// a close of the TCP connection by the unit that is expected (after "WAT") or
// was reported already.
inline std::string GprsCall = "0";
inline int CelvoxLastLocation = 255;
inline bool TcpCloseExpected = false;

// The Hayes layer's exchange: the tick count its answer waits are measured
// from, and the command line last sent until the next answer is read (a modem
// whose echo is on sends it back ahead of its answer).
inline int64_t ModemTimeMark = 0;
inline std::string PendingEcho;

// Every value above back to its start.
void ResetModemLinkState();
