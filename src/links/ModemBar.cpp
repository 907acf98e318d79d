/*
 * Turns ModemState into the texts and colours of the modem bar and passes them to a view made on
 * demand by an installed maker. ShowModemStatus rebuilds ModemBarValues as a whole and then has
 * the view update itself. The view exists only for remote-modem mode: Bar creates it at first use,
 * and FollowMode deletes it once the mode has changed.
 */
#include "links/ModemBar.h"

#include "links/CallStatistic.h"
#include "links/Modem.h"
#include "links/ModemLinkState.h"
#include "platform/Clock.h"
#include "platform/StateRegistry.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"
#include "services/LanguageTexts.h"

ModemBarValuesRecord ModemBarValues;

namespace ModemBar {

namespace {
std::function<ModemBarView*()> maker;
ModemBarView* bar = nullptr;
}  // namespace

void SetMaker(std::function<ModemBarView*()> m) {
    maker = std::move(m);
    bar = nullptr;
}

// Null outside remote-modem mode or while no maker is installed, so callers must test the result.
// A maker that returns null is asked again at the next call.
ModemBarView* Bar() {
    if (CommMode != CommModes::RemoteModem) return nullptr;
    if (!bar && maker) bar = maker();
    return bar;
}

ModemBarView* Existing() { return bar; }

void Forget(ModemBarView* b) {
    if (bar == b) bar = nullptr;
}

void FollowMode() {
    if (CommMode == CommModes::RemoteModem) {
        Special::ArrangeModemBar();
        return;
    }
    ModemBarView* old = bar;
    // Cleared before the delete, so that nothing called during destruction can reach the dying
    // view through Existing.
    bar = nullptr;
    delete old;
}

// Not a pure read: building a call time clears CallTimeChanged, so a second call without a new
// change returns no time text.
ModemBarValuesRecord ValuesForState() {
    using namespace ModemBarColours;
    ModemBarValuesRecord v;
    v.ModemMsgBack = Yellow;
    auto callTime = [](double seconds) {
        CallTimeChanged = false;
        return "  -  " + LanguageTexts(TxtCallTime) + " " + CallStatistic::FormatDurationShort(seconds);
    };
    switch (ModemState) {
    case ModemStates::Idle:
        v.ModemMsgString1 = LanguageTexts(TxtIdle);
        v.ModemMsgColor = Blue;
        break;
    case ModemStates::Dialing:
        v.ModemMsgString1 = LanguageTexts(TxtDialing) + " " + DialNumber + " ";
        v.ModemMsgColor = Purple;
        break;
    case ModemStates::Connected:
        v.ModemMsgString1 = LanguageTexts(TxtConnected);
        if (CallTimeChanged) v.ModemMsgString2 = callTime(CallStatistics.LastCallDur);
        v.ModemMsgColor = Red;
        break;
    case ModemStates::HangingUp:
        v.ModemMsgString1 = LanguageTexts(TxtHangingUp);
        v.ModemMsgColor = Purple;
        break;
    case ModemStates::CallFailed:
        v.ModemMsgString1 = Modem::DialResultText();
        v.ModemMsgColor = Magenta;
        break;
    case ModemStates::Checking:
        v.ModemMsgString1 = LanguageTexts(TxtChecking);
        v.ModemMsgColor = Magenta;
        break;
    case ModemStates::HangUpFailed:
        v.ModemMsgColor = Magenta;
        if (CallTimeChanged) {
            // The call time stopped growing: the seconds since the call started.
            const Platform::LocalDateTime t = Platform::Now();
            double seconds = CallStatistic::SecondsOfDay(static_cast<int16_t>(t.hour), static_cast<int16_t>(t.minute),
                                                         static_cast<int16_t>(t.second)) -
                             CallStatistics.StartTime;
            // Corrects a call that ran past midnight: started at 86370 (23:59:30) and now at 20
            // gives -86350, which becomes 50 seconds.
            if (seconds < 0) seconds += 86400;
            v.ModemMsgString1 = LanguageTexts(TxtConnected);
            v.ModemMsgString2 = callTime(seconds);
        } else {
            v.ModemMsgString1 = LanguageTexts(TxtHangUpFailed);
        }
        break;
    default:
        break;
    }
    return v;
}

}  // namespace ModemBar

namespace Special {

void ShowModemStatus() {
    // In this mode ModemBarValues keeps its last content; in the other modes it is refreshed even
    // when there is no view to show it.
    if (CommMode == CommModes::Gprs) return;
    ModemBarValues = ModemBar::ValuesForState();
    if (ModemBarView* bar = ModemBar::Bar()) bar->UpdateModemBar();
}

void ArrangeModemBar() {
    if (CommMode != CommModes::RemoteModem) return;
    if (ModemBarView* bar = ModemBar::Bar()) bar->ArrangeModemBar();
}

}  // namespace Special

KV_REGISTER_START_VALUE(ModemBarValues, {});
KV_REGISTER_WIRING_RESET([] {
    ModemBar::maker = nullptr;
    ModemBar::bar = nullptr;
});
