#include "ModemFixture.h"

#include <unistd.h>

#include "EngineReset.h"
#include "app/GuardedTimer.h"
#include "app/EngineHooks.h"
#include "app/MDIDevFrame.h"
#include "app/WindowArrange.h"
#include "engine/LifeHooks.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/GenSetForm.h"
#include "engine/CommLink.h"
#include "engine/EngineState.h"
#include "engine/Init.h"
#include "links/CallStatistic.h"
#include "links/CelvoxPI.h"
#include "links/Modem.h"
#include "links/ModemBar.h"
#include "links/ModemLinkState.h"
#include "links/ModemSettings.h"
#include "platform/Ini.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

namespace ModemTest {

void ResetModemLink() {
    ResetModemLinkState();
    ModemSettings = ModemSettingsRecord{};
    CallStatistics = CallStatisticsRecord{};
    CallTiming = CallTimingRecord{};
    ModemBarValues = ModemBarValuesRecord{};
    ModemBar::SetMaker({});
    Modem::SetRemoteUnitLogin(nullptr);
    CelvoxPI::SetWaitHost(nullptr);
    ModemLogOn = 0;
    ModemInfoOn = 0;
    AutoRetry = 0;
    DialNumber.clear();
    MasterDevicePassword.clear();
    CurrentLanguage = {0, 0};
}

void ForgetWiring() {
    EngineHooks::Reset();
    Comm::ResetLinks();
    LifeHooks::ResetAll();
    GenSetForm::Links() = GenSetFormLinks{};
    Registry::Services().AddModemDelay = nullptr;
    Resizcod::ModemBarBottom = [] { return 10 + 360; };
    ModemBar::SetMaker({});
}

Line::Line(int step) : folder(true), stepMs(step) {
    savedLanguageFile_ = LanguageFile;
    savedLanguageSection_ = LanguageSection;
    TestSupport::ResetEngineState();
    ResetModemLink();
    TestSupport::LoadEnglishTexts();
    const std::string path = modem.OpenPty();
    Platform::WriteProfileString(folder.File("kv41700.ini"), "Ports", "3", path);
    Platform::ForgetCachedProfiles();
    ComPort = 3;
    Init::OpenCommPort();
    PortNotOpen = 0;
    Comm::MSComm1().SetModemLines(&modem);
    modem.peer = &peer;
    Platform::SetShellService(this);
}

Line::~Line() {
    Platform::SetShellService(nullptr);
    Comm::MSComm1().SetModemLines(nullptr);
    TestSupport::ResetEngineState();
    ResetModemLink();
    LanguageFile = savedLanguageFile_;
    LanguageSection = savedLanguageSection_;
    LanguageTexts.Clear();
}

void Line::DoEvents() {
    ++events;
    clock.Advance(stepMs);
    if (onEvents) onEvents();
    modem.Poll();
    usleep(20);
    modem.Poll();
    if (!frame) return;
    frame->SerialManagerTimer->Tick();
    const int64_t now = clock.TickMs();
    if (now >= nextMeasQuery_) {
        nextMeasQuery_ = now + 1000;
        frame->MeasQueryTimer->Tick();
    }
    if (now >= nextModemTick_) {
        nextModemTick_ = now + 1234;
        frame->tmrMeasQuery->Tick();
    }
}

void Line::RunMs(int64_t ms) {
    const int64_t end = clock.TickMs() + ms;
    while (clock.TickMs() < end) DoEvents();
}

bool Line::RunUntil(const std::function<bool()>& done, int64_t maxMs) {
    const int64_t end = clock.TickMs() + maxMs;
    while (!done()) {
        if (clock.TickMs() >= end) return false;
        DoEvents();
    }
    return true;
}

void Line::RunTicks(int n) {
    for (int i = 0; i < n; ++i) {
        const int64_t next = clock.TickMs() + 1234;
        Modem::ManageModemLink();
        // A tick that ran long (a dial) leaves the next one to the timer's next beat.
        int64_t due = next;
        while (due <= clock.TickMs()) due += 1234;
        RunMs(due - clock.TickMs());
    }
}

int Line::RunTicksUntil(const std::function<bool()>& done, int max) {
    int n = 0;
    while (!done() && n < max) {
        RunTicks(1);
        ++n;
    }
    return n;
}

void Line::DefaultModemSettings() {
    ModemSettings.InitString = "AT&FV1&D0&C1X3E0S7=120";
    ModemSettings.DialString = "ATDT<Data phone number>";
    ModemSettings.DisconnectType = 1;
    DialNumber = "0123456";
    MasterDevicePassword = "1234";
    CommMode = 2;
}

}  // namespace ModemTest
