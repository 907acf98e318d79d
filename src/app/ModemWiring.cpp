#include "app/ModemWiring.h"

#include <QMdiArea>
#include <QRadioButton>

#include "platform/StateRegistry.h"
#include "app/AppState.h"
#include "app/EngineEntry.h"
#include "app/GenSetForm.h"
#include "app/GuardedTimer.h"
#include "app/ImgLib.h"
#include "app/MDIDevFrame.h"
#include "app/ModemChoice.h"
#include "app/WindowArrange.h"
#include "engine/CommLink.h"
#include "engine/ConnectionLife.h"
#include "engine/EngineState.h"
#include "engine/Init.h"
#include "engine/LifeHooks.h"
#include "links/AdvanSet.h"
#include "links/CallDuration.h"
#include "links/CallStatistic.h"
#include "links/Modem.h"
#include "links/ModemBar.h"
#include "links/ModemConfig.h"
#include "links/ModemLink.h"
#include "links/ModemLinkState.h"
#include "links/ModemMsgForm.h"
#include "links/ModemSettings.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/NetConfig.h"
#include "services/LanguageTexts.h"

namespace ModemWiring {

namespace {

enum Texts : int { TxtHangUpAtExit = 86, TxtHangUpAtExitTitle = 87, TxtHangUpFailed = 88, TxtHangUpFailedTitle = 89 };

// The main window as the bar sees it.
class MainWindowHost : public ModemBarHost {
public:
    int MainWidthTwips() override {
        MDIDevFrame* f = MDIDevFrame::Instance();
        return f ? f->Width() : 15360;
    }
    void ArrangeNetworkWindow() override { Global::ArrangeNetworkWindow(); }
    void EnableModemTimers(bool on) override {
        if (MDIDevFrame* f = MDIDevFrame::Instance()) f->tmrMeasQuery->SetEnabled(on);
        ImgLib::Instance().CheckModemTimer->SetEnabled(on);
    }
    void ShowCallDuration(QWidget* owner) override {
        CallDuration dialog(owner, MDIDevFrame::Instance());
        dialog.exec();
    }
};

MainWindowHost mainWindowHost;
ModemChoice modemChoice;

MainWindowHost& Host() { return mainWindowHost; }

ModemBarView* MakeBar() {
    MDIDevFrame* f = MDIDevFrame::Instance();
    if (!f || !f->mdiArea) return nullptr;
    return new ModemMsgForm(f->mdiArea->viewport(), Host());
}

// The exit's hang-up; the main window closes once it has ended (the call no
// longer standing, the exit asks nothing more), unless the hang-up was not
// confirmed and the operator keeps the program open.
Dialogue::Task<> HangUpAndClose() {
    co_await Modem::BeforeHangUp();
    const bool hungUp = co_await Modem::TerminateModemConnection();
    if (!hungUp) {
        // The line may still stand: the operator decides whether to close anyway.
        if (Platform::MsgBox(LanguageTexts(TxtHangUpFailed),
                             Platform::MbYesNo | Platform::MbCritical | Platform::MbDefaultButton2,
                             LanguageTexts(TxtHangUpFailedTitle)) != Platform::IdYes)
            co_return;
    }
    if (MDIDevFrame* f = MDIDevFrame::Instance()) f->close();
}

Dialogue::Task<> HangUpAfterDisconnect() { co_await Modem::HangUpCall(); }

}  // namespace

bool CloseAppConnection() {
    if (CommMode != CommModes::RemoteModem || ModemState != ModemStates::Connected) return true;
    CallTimeChanged = true;
    CallStatistic::AccumulateCallTime();
    Special::ShowModemStatus();
    const int question = Platform::MbYesNo | Platform::MbQuestion | Platform::MbDefaultButton2;
    if (Platform::MsgBox(LanguageTexts(TxtHangUpAtExit), question, LanguageTexts(TxtHangUpAtExitTitle)) !=
        Platform::IdYes)
        return false;
    Global::DisconnectAllAndCloseWindows();
    Dialogue::Start(HangUpAndClose());
    return false;
}

void HangUpAfterDisconnectAll() {
    if (CommMode != CommModes::RemoteModem) return;
    // Disconnect All disconnects every device: a call asked for or being set
    // up for them is given up (the dial stopped, the call that comes up hung
    // up), whatever the hang-up choice, by the set-up's own end.
    if (Modem::GiveUpCallSetUp()) return;
    // A hang-up that runs is not joined by a second operation on the modem,
    // and an idle line has no call to hang up.
    if (Modem::IsModemBusy() || Modem::MustKeepConnection() || ModemState == ModemStates::Idle) return;
    // The link's own hang-up: the bar shows it, the call's end is recorded and
    // the line is left without a call (or with the hang-up failed), so that
    // the next Connect dials. The modem is busy meanwhile, so that no tick
    // starts a second operation on it, and a Connect given meanwhile dials
    // once it has ended.
    Dialogue::Start(HangUpAfterDisconnect(), [] { ModemHangingUp = false; });
}

void ConfigureModem(QWidget* owner) {
    if (PortNotOpen != 0) {
        if (Init::OpenCommPort() != -1) return;
        PortNotOpen = 0;
    }
    ModemConfig dialog(owner);
    dialog.exec();
}

void Install() {
    auto& links = EngineEntry::links();
    links.ManageModemLink = [] { Modem::ManageModemLink(); };
    links.RelayoutInModemMode = [] { Global::RelayoutInModemMode(); };
    links.LoadCallStatistics = [] { CallStatistic::LoadCallStatistics(); };
    links.ResetCallStatistics = [] { CallStatistic::ResetCallStatistics(); };
    links.SaveCallStatistics = [] { CallStatistic::SaveCallStatistics(); };
    links.ResetCallTiming = [] { CallStatistic::ResetCallTiming(); };
    links.LoadModemSettings = [] { Special::LoadModemSettings(); };
    links.SaveModemSettings = [] { Special::SaveModemSettings(); };
    links.IsModemBusy = [] { return Modem::IsModemBusy(); };
    links.CloseAppConnection = [] { return CloseAppConnection(); };
    Modem::SetConnectAllFlags([](bool running) {
        if (running) AppState::AskLogFileName = 0;
        AppState::ConnectingAll = running ? -1 : 0;
    });

    ModemLinks::Register();
    LifeHooks::EndCallRequested = [] { return EndCallRequested; };
    LifeHooks::ModemState = [] { return static_cast<int>(ModemState); };
    LifeHooks::ModemDelayMs = [] { return static_cast<int>(ModemSettings.DelayMs); };
    Registry::Services().AddModemDelay = [](int16_t device) { Modem::AddModemDelay(device); };

    GenSetFormLinks& gen = GenSetForm::Links();
    gen.ResetCallTiming = [] { CallStatistic::ResetCallTiming(); };
    gen.ArrangeModemBar = [] { Special::ArrangeModemBar(); };
    // Closing the settings lays the main window out for the line chosen: the
    // modem bar goes with the remote-modem mode, and the network window and
    // the device windows take its place.
    gen.ArrangeNetworkWindow = [] { Global::ArrangeNetworkWindow(); };
    gen.SetGprsModeFlag = [](int16_t on) { GprsSettingsOpened = on != 0; };
    gen.ShowAdvanSet = [](QWidget* owner) {
        auto* general = qobject_cast<GenSetForm*>(owner);
        const bool remote = general && (general->optRemoteRS485->isChecked() ||
                                        general->optRemoteGSMSupervisor->isChecked());
        AdvanSet dialog(owner, owner, remote);
        dialog.exec();
    };
    gen.ShowCallDuration = [](QWidget* owner) { Host().ShowCallDuration(owner); };
    AdvanSet::SetAutodetection(&modemChoice);

    ModemBar::SetMaker(&MakeBar);
    Resizcod::ModemBarBottom = [] {
        ModemBarView* bar = ModemBar::Existing();
        return bar ? bar->BottomTwips() : 10 + 360;
    };
}

}  // namespace ModemWiring

KV_REGISTER_WIRING_RESET([] {
    ModemWiring::mainWindowHost = {};
    ModemWiring::modemChoice = {};
});
