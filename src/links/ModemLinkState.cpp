#include "links/ModemLinkState.h"

void ResetModemLinkState() {
    ModemState = ModemStates::Idle;
    DialResult = 0;
    DialRequested = CheckRequested = EndCallRequested = ModemCancelRequested = false;
    ModemDialing = ModemHangingUp = ModemConfiguring = ModemChecking = false;
    BarRefreshDue = CallTimeChanged = CallStartPending = CallEndPending = false;
    RedialCount = RedialTickCount = StatusCheckTicks = IdleMinuteCount = 0;
    AutoHangUpDue = DeviceStartInProgress = TreeRefreshDue = false;
    DialTranscript.clear();
    CelvoxSessionActive = CelvoxLoggedIn = CelvoxReadySeen = false;
    CelvoxChallenge.clear();
    CelvoxReply.clear();
    CelvoxTimeMark = 0;
    CelvoxTarget = 0;
    GprsSettingsOpened = false;
    GprsCall = "0";
    CelvoxLastLocation = 255;
    TcpCloseExpected = false;
    ModemTimeMark = 0;
    PendingEcho.clear();
}
