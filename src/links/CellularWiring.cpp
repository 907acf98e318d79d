/*
 * Hands the cellular unit's functions to the modem code, the engine and GenSetForm as callbacks,
 * once the links are registered. The callbacks work on the session flags that CelvoxPI reads, on
 * the TCP link and on AppState::GprsCall. Those that need the serial port fetch it at each call,
 * not at Install.
 */
#include "links/CellularWiring.h"

#include "app/AppState.h"
#include "app/EngineEntry.h"
#include "engine/CommLink.h"
#include "engine/LifeHooks.h"
#include "links/CellularLink.h"
#include "links/CelvoxPI.h"
#include "links/CelvoxPassword.h"
#include "links/Modem.h"
#include "links/ModemLinkState.h"
#include "links/TcpUI.h"
#include "links/WaitCelvox.h"
#include "app/GenSetForm.h"

namespace CellularWiring {

namespace {

// The log-in answer of a unit that answers a modem call.
class UnitLogin : public RemoteUnitLogin {
public:
    int16_t AnswerChallenge(Platform::SerialPort& port, const std::string& password) override {
        return CelvoxPI::AnswerChallenge(port, password);
    }
};

// Sends nothing to the unit. PassesTraffic turns false at once, and the next log-in through a
// modem waits for the ready prompt again (state 2) instead of going on at 6 or 7.
void ForgetSession() {
    CelvoxLoggedIn = false;
    CelvoxSessionActive = false;
    CelvoxReadySeen = false;
}

}  // namespace

void Install() {
    CellularLinks::Register();
    CelvoxPI::SetWaitHost(&WaitCelvoxWindows::Host());
    // Static because Modem is given its address, which must outlive Install.
    static UnitLogin login;
    Modem::SetRemoteUnitLogin(&login);

    LifeHooks::ConnectCelvox = [] { return CelvoxPI::ConnectCelvox(Comm::MSComm1()); };
    LifeHooks::DisconnectCelvox = [] { CelvoxPI::DisconnectCelvox(Comm::MSComm1()); };

    auto& links = EngineEntry::links();
    links.ClearCelvoxSession = [] { ForgetSession(); };
    links.CloseTcpLink = [] { TcpUI::CloseTcpLink(); };

    GenSetFormLinks& gen = GenSetForm::Links();
    gen.ShowCelvoxPassword = [](QWidget* owner) {
        CelvoxPassword dialog(owner);
        dialog.exec();
    };
    // Stopped() turns true, so a log-in at its password or target step gives up without a message.
    gen.CancelCelvoxLogin = [] { CelvoxSessionActive = false; };
    gen.ClearCelvoxLinkFlags = [] { ForgetSession(); };
    gen.CloseTcpLink = [] { TcpUI::CloseTcpLink(); };
    gen.GetGprsCall = [] { return AppState::GprsCall; };
    gen.SetGprsCall = [](const std::string& value) { AppState::GprsCall = value; };
}

}  // namespace CellularWiring
