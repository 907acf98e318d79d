/*
 * Connects the cellular log-in to the windows and links around it: Install() fills the hooks, and
 * later calls run through them. The log-in reports to one wait host, which creates its window on
 * demand, and the modem code gets one object that answers a unit's challenge. Both are handed out
 * by pointer, so they are file-level objects that keep their address.
 */
#include "app/CellularWiring.h"

#include <QPointer>
#include <QTreeWidget>

#include "platform/StateRegistry.h"
#include "app/EngineEntry.h"
#include "app/GenSetForm.h"
#include "app/ImgLib.h"
#include "app/MDIDevFrame.h"
#include "app/NetForm.h"
#include "engine/CommLink.h"
#include "engine/LifeHooks.h"
#include "links/CellularLink.h"
#include "links/CelvoxPI.h"
#include "links/CelvoxPassword.h"
#include "links/Modem.h"
#include "links/ModemLinkState.h"
#include "links/TcpUI.h"
#include "links/WaitCelvox.h"

namespace CellularWiring {

namespace {

// The log-in answer of a unit that answers a modem call.
class UnitLogin : public RemoteUnitLogin {
public:
    Dialogue::Task<int16_t> AnswerChallenge(Platform::SerialPort& port, std::string password) override {
        return CelvoxPI::AnswerChallenge(port, std::move(password));
    }
};
UnitLogin unitLogin;

// Shared by the engine's and GenSetForm's hooks, so both clear the same three flags.
void ForgetSession() {
    CelvoxLoggedIn = false;
    CelvoxSessionActive = false;
    CelvoxReadySeen = false;
}

}  // namespace

}  // namespace CellularWiring

// ---------------------------------------------------------------- the wait window

namespace WaitCelvoxWindows {

namespace {

// The log-in's wait window over the main window, with the hidden data window's
// clock pictures and the network window's tree.
class MainWindowWait : public CelvoxWaitHost {
public:
    void ShowWait() override {
        // A window that has been hidden meanwhile is thrown away and built anew; one still visible
        // is reused, so a second call opens no second window.
        if (window_ && !window_->isVisible()) CloseWait();
        if (!window_) {
            NetForm* net = NetForm::Instance();
            window_ = new WaitCelvox(MDIDevFrame::Instance(), ImgLib::Instance().PictureClipClock,
                                     net ? net->Tree() : nullptr);
        }
        window_->show();
        window_->raise();
        // Paints at once, without waiting for the event loop to get its turn.
        window_->repaint();
    }
    void SetWaitLabel(const std::string& text) override {
        if (window_) window_->SetStatus(QString::fromStdString(text));
    }
    void CloseWait() override {
        // Never from the window's own handlers: the log-in closes it between its waits.
        delete window_.data();
        window_.clear();
    }
    // A hidden window counts as none, in line with ShowWait(), which replaces it.
    WaitCelvox* Current() const { return window_ && window_->isVisible() ? window_.data() : nullptr; }

private:
    // Turns null by itself if the window is deleted elsewhere, such as by a Qt parent, so
    // CloseWait() does not delete it twice.
    QPointer<WaitCelvox> window_;
};

MainWindowWait waitHost;

MainWindowWait& TheHost() { return waitHost; }

}  // namespace

CelvoxWaitHost& Host() { return TheHost(); }

WaitCelvox* Current() { return TheHost().Current(); }

}  // namespace WaitCelvoxWindows

namespace CellularWiring {

void Install() {
    CellularLinks::Register();
    CelvoxPI::SetWaitHost(&WaitCelvoxWindows::Host());
    Modem::SetRemoteUnitLogin(&unitLogin);

    LifeHooks::ConnectCelvox = [](std::function<void(bool)> done) {
        CelvoxPI::StartLogin(Comm::MSComm1(), std::move(done));
    };
    LifeHooks::DisconnectCelvox = [] { CelvoxPI::StartDisconnect(Comm::MSComm1()); };

    auto& links = EngineEntry::links();
    links.ClearCelvoxSession = [] { ForgetSession(); };
    links.CloseTcpLink = [] { TcpUI::CloseTcpLink(); };

    GenSetFormLinks& gen = GenSetForm::Links();
    gen.ShowCelvoxPassword = [](QWidget* owner) {
        CelvoxPassword dialog(owner);
        dialog.exec();
    };
    // Drops the active flag alone; CelvoxLoggedIn and CelvoxReadySeen keep their values, unlike in
    // ForgetSession().
    gen.CancelCelvoxLogin = [] { CelvoxSessionActive = false; };
    gen.ClearCelvoxLinkFlags = [] { ForgetSession(); };
    gen.CloseTcpLink = [] { TcpUI::CloseTcpLink(); };
    gen.GetGprsCall = [] { return GprsCall; };
    gen.SetGprsCall = [](const std::string& value) { GprsCall = value; };
}

}  // namespace CellularWiring

KV_REGISTER_STATE_RESET([] { WaitCelvoxWindows::waitHost.CloseWait(); });
// Assigns into the same object, so the pointer given to Modem stays valid.
KV_REGISTER_WIRING_RESET([] { CellularWiring::unitLogin = {}; });
