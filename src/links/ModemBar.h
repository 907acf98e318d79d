#pragma once
// The modem status bar as the modem link sees it: the texts and colours it
// should show (worked out from ModemState by Special::ShowModemStatus) and the
// window that shows them. The window registers a maker; the bar is made the
// first time it is touched in remote-modem mode. Without a maker (tests of the
// link alone) the values are still worked out and nothing is drawn.
#include <cstdint>
#include <functional>
#include <string>

// The bar's public values: the texts of its two labels and their colours (RGB).
struct ModemBarValuesRecord {
    std::string ModemMsgString1;
    std::string ModemMsgString2;
    uint32_t ModemMsgBack = 0xFFFF00;
    uint32_t ModemMsgColor = 0x0000FF;
};
extern ModemBarValuesRecord ModemBarValues;

namespace ModemBarColours {
enum : uint32_t { Blue = 0x0000FF, Purple = 0xC000C0, Red = 0xFF0000, Magenta = 0xFF00FF, Yellow = 0xFFFF00 };
}

// What the modem link asks of the bar window.
class ModemBarView {
public:
    virtual ~ModemBarView() = default;
    // Puts ModemBarValues into the labels (label 1 shows the redial count while
    // dialing a redial) and places the controls.
    virtual void UpdateModemBar() = 0;
    // End Call enabled in states 102 and 104 only.
    virtual void SetModemMsgButton(int16_t state) = 0;
    // End Call disabled (a log-in to the unit behind the call gave up or was cancelled).
    virtual void DisableEndCall() = 0;
    virtual void SetModemMsgLabelPosition() = 0;
    // The two labels' texts, set directly by the connect and the status check.
    virtual void SetLabelText(int label, const std::string& text) = 0;
    // Places the bar on the main window (top 10, left 40, its width less 300, height 360).
    virtual void ArrangeModemBar() = 0;
    // The bar's bottom edge in twips.
    virtual int BottomTwips() const = 0;
};

namespace ModemBar {

// Language texts of the bar.
enum Texts : int {
    TxtIdle = 940,
    TxtDialing = 941,
    TxtConnected = 943,
    TxtHangingUp = 944,
    TxtChecking = 936,
    TxtHangUpFailed = 937,
    TxtCheckingLine = 951,
    TxtEndCall = 952,
    TxtEndCallAsk = 82,
    TxtEndCallTitle = 83,
    TxtRedial = 84,
    TxtRedialOf = 85,
    TxtCallTime = 4409,
};

// The maker of the bar window (installed by the windows; empty in tests of the link).
void SetMaker(std::function<ModemBarView*()> maker);
// The bar in remote-modem mode, made when missing; null in other modes or without a maker.
ModemBarView* Bar();
// The bar when it exists, without making it.
ModemBarView* Existing();
// Forgets the bar (its window was closed).
void Forget(ModemBarView* bar);
// The main window's layout: in remote-modem mode the bar is made when missing
// and placed; in any other mode it is closed.
void FollowMode();

// Both texts and the text colour for the current ModemState (see the .cpp table).
ModemBarValuesRecord ValuesForState();

}  // namespace ModemBar

namespace Special {
// Works out the bar's values from ModemState and draws the bar; nothing in mode 5.
void ShowModemStatus();
// Places the bar and its labels, in remote-modem mode only.
void ArrangeModemBar();
}  // namespace Special
