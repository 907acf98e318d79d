#pragma once
// What the KV 676 family code tells the windows of a device: the device window
// draws the display laid out for the probe and its message lines; the settings
// editor follows the remote-editing state, the probe and the transfer; the
// remote keypad follows the remote-editing state and the lamps; the options
// dialog refreshes its reading boxes. Each window implements its view; the
// family code finds the open one with ViewOf.
#include <array>
#include <optional>
#include <string>

// The reading labels of the display, shown or hidden, and the texts of the
// unit labels and of the compensation label for the connected probe.
struct DisplayLabels676 {
    std::array<std::optional<bool>, 7> shown{};  // nothing: the label is left as it is
    std::array<std::optional<std::string>, 7> text{};
};

// The display's three message lines: a text shown, or hidden and emptied.
using MessageLines676 = std::array<std::optional<std::string>, 3>;

class K676DisplayView {
public:
    virtual ~K676DisplayView() = default;
    virtual void ApplyDisplayLabels(const DisplayLabels676& layout) = 0;
    virtual void ShowMessageLines(const MessageLines676& lines) = 0;
    // The probe information became complete: the device pop-up follows.
    virtual void ProbeLoaded() = 0;
    // The log grid's header by the options' column flags (after OK in the
    // options dialog).
    virtual void DoLog() = 0;
};

class K676SettingsView {
public:
    virtual ~K676SettingsView() = default;
    virtual void remoteStatusChanged() = 0;
    virtual void handleNoProbe() = 0;
    virtual void SetNeedSettings(bool need) = 0;
    // The edit transaction is open (UPD acknowledged): send the probe change or
    // the changed settings.
    virtual void doDOprobeChange() = 0;
    virtual void doECprobeChange() = 0;
    virtual void doSave() = 0;
    // How the save ended.
    virtual void handle_SAV_ACK() = 0;
    virtual void handle_SAV_error(std::string& answer) = 0;
    virtual void handleDOprobeChangeSavOK() = 0;
    virtual void handleECprobeChangeSavOK() = 0;
    // The transaction ended without the controller's answer (told already):
    // the window enables Set again.
    virtual void TransactionEnded() {}
};

class K676KeypadView {
public:
    virtual ~K676KeypadView() = default;
    virtual void remoteStatusChanged() = 0;
    virtual void UpdateLedsStatus() = 0;
};

class K676OptionsView {
public:
    virtual ~K676OptionsView() = default;
    virtual void DynamicInitpH676(int device) = 0;
};
