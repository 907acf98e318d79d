#pragma once
// A site as a new user meets it: a fresh program folder, the site provisioned
// through the program's own provisioning file (`-C`) with nothing known about
// any device (no model, protocol not yet known), the program's wiring, English
// texts, main window and network tree with the site's row selected, and the
// simulator's instruments on a pseudo-terminal (or a loopback TCP line). The
// test names the instruments (simulator family and bus address); slot n of the
// site is the n-th instrument. The operator's commands go through the main
// window's menu items. Closed as the program closes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SimWire.h"
#include "app/MDIDevFrame.h"
#include "app/NetForm.h"
#include "sim/Instrument.h"

class OptionsDialogBase;
class SettingsEditorFrame;

namespace TestSupport {

// One simulated instrument of the site: its simulator family ("ph", "orp",
// "ec", "k671", "k676", "k880", "qma" or "generic") and its bus address.
struct SiteInstrument {
    std::string family;
    int address = 0;
};

class FreshSite {
public:
    explicit FreshSite(const std::vector<SiteInstrument>& instruments, SimLine line = SimLine::PseudoTerminal,
                       long baud = 9600);
    ~FreshSite();
    FreshSite(const FreshSite&) = delete;
    FreshSite& operator=(const FreshSite&) = delete;

    // The simulated instrument of a site slot (1..): the n-th instrument given.
    kvsim::Instrument& Instrument(int slot);
    int Slots() const { return static_cast<int>(instruments_.size()); }

    // Triggers an item of the main window's menus (such as "smnuConnectAll");
    // false when the window has no such item or it is disabled.
    bool Menu(const std::string& item);
    // Device > Connect All; Device > Disconnect All answered Yes.
    bool ConnectAll() { return Menu("smnuConnectAll"); }
    bool DisconnectAll();
    // The slot's device row selected in the network tree, then Device > Connect.
    bool ConnectOne(int slot);
    // The slot's device row selected in the network tree; false when it has none.
    bool SelectDevice(int slot);
    // The settings editor of the slot's device opened through Device >
    // Instrument Settings; `during` runs while it is shown (the line running
    // as the test lets it), then its Cancel closes it. False when it did not open.
    bool WithEditor(int slot, const std::function<void(SettingsEditorFrame&)>& during);
    // Device > Options of the slot's device: Automatic logging ticked with the
    // sample delay (s), the workbook `book` answered in the Save dialog, OK.
    // False when the dialog did not open or logging did not stay ticked.
    bool LogEvery(int slot, int seconds, const std::string& book);
    // Device > Options of the slot's device: `during` runs on the dialog, then
    // its OK. False when the dialog did not open.
    bool WithOptions(int slot, const std::function<void(OptionsDialogBase&)>& during);
    // The program, its exit done, started again on the same program folder:
    // the main window loaded as at any start (the program's state reset, its
    // settings, locations and devices read from the folder; the program
    // password remembered), on the site's line. False when the main window
    // did not load.
    bool Restart();

    // The slot's device has asked its instrument for a reading since the mark
    // (requests of the instrument counted before).
    size_t Requests(int slot) const;
    bool AskedForReadingSince(int slot, size_t mark) const;
    // Runs until every given slot has been asked for a reading after its mark;
    // false when `seconds` of the program's clock pass first.
    bool RunUntilPolled(const std::vector<int>& devices, const std::vector<size_t>& marks, double seconds);

    SimWire wire;
    std::unique_ptr<MDIDevFrame> frame;
    NetForm* net = nullptr;

private:
    // The instruments on the simulator's line: the local line, or the Internet
    // mode on the loopback line, whatever the stored site says.
    void UseSiteLine();

    SimLine line_;
    std::vector<SiteInstrument> instruments_;
    std::vector<kvsim::Instrument*> simulated_;
    const std::string savedLanguageFile_, savedLanguageSection_;
};

// The slot's device row selected in the main window's network tree; false
// when the tree has none.
bool SelectDeviceRow(NetForm& net, int slot);
// The slot's device selected, then Device > Options: Automatic logging ticked
// with the sample delay (s), the workbook `book` answered in the Save dialog,
// OK. False when the dialog did not open or logging did not stay ticked.
bool LogThroughOptions(MDIDevFrame& frame, NetForm& net, int slot, int seconds, const std::string& book);

// The full site (12 basic pH, 4 conductivity and 4 ORP controllers, 4 KV 671,
// 4 KV 880, 3 analyzers at addresses 1-31), or `devices` of it taken in turn
// from each family.
std::vector<SiteInstrument> FullSite(int devices = 31);

// The provisioning file of a site named "Plant" with the devices at these bus
// addresses (password 0), at the baud rate.
std::string ProvisioningFile(const std::vector<int>& addresses, long baud);

}  // namespace TestSupport
