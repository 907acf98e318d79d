/*
 * Defines the modem line's program-wide variables and puts them all back together. Every start
 * value stands twice, in the definition and in ResetModemLinkState, so a variable that is added or
 * changed must be kept equal in both places. The reset is also registered with the state registry.
 */
#include "links/ModemLinkState.h"

#include "platform/StateRegistry.h"

int16_t ModemState = ModemStates::Idle;
int16_t DialResult = 0;
bool DialRequested = false;
bool CheckRequested = false;
bool EndCallRequested = false;
bool ModemCancelRequested = false;
bool ModemDialing = false;
bool ModemHangingUp = false;
bool ModemConfiguring = false;
bool ModemChecking = false;
bool ModemOutOfCall = false;
bool BarRefreshDue = false;
bool CallTimeChanged = false;
bool CallStartPending = false;
bool CallEndPending = false;
int16_t RedialCount = 0;
int16_t RedialTickCount = 0;
int16_t StatusCheckTicks = 0;
int16_t IdleMinuteCount = 0;
bool AutoHangUpDue = false;
bool DeviceStartInProgress = false;
bool TreeRefreshDue = false;
std::string DialTranscript;
bool CelvoxSessionActive = false;
bool CelvoxLoggedIn = false;
bool CelvoxReadySeen = false;
std::string CelvoxChallenge;
std::string CallFarEndWords;
std::string CelvoxReply;
int64_t CelvoxTimeMark = 0;
int16_t CelvoxTarget = 0;
bool GprsSettingsOpened = false;
std::string GprsCall = "0";
int CelvoxLastLocation = 255;
bool TcpCloseExpected = false;
int64_t ModemTimeMark = 0;
std::string PendingEcho;

// Only assigns values: it closes no port and stops no dialogue, so an operation still under way
// would go on with its busy flag cleared.
void ResetModemLinkState() {
    ModemState = ModemStates::Idle;
    DialResult = 0;
    DialRequested = CheckRequested = EndCallRequested = ModemCancelRequested = false;
    ModemDialing = ModemHangingUp = ModemConfiguring = ModemChecking = false;
    ModemOutOfCall = false;
    BarRefreshDue = CallTimeChanged = CallStartPending = CallEndPending = false;
    RedialCount = RedialTickCount = StatusCheckTicks = IdleMinuteCount = 0;
    AutoHangUpDue = DeviceStartInProgress = TreeRefreshDue = false;
    DialTranscript.clear();
    CelvoxSessionActive = CelvoxLoggedIn = CelvoxReadySeen = false;
    CelvoxChallenge.clear();
    CallFarEndWords.clear();
    CelvoxReply.clear();
    CelvoxTimeMark = 0;
    CelvoxTarget = 0;
    GprsSettingsOpened = false;
    // The start value is the text "0", so clear(), as used for the other strings, would not
    // restore it.
    GprsCall = "0";
    CelvoxLastLocation = 255;
    TcpCloseExpected = false;
    ModemTimeMark = 0;
    PendingEcho.clear();
}

KV_REGISTER_STATE_RESET(ResetModemLinkState);
