#pragma once
// The KV 676 settings editor's side of an edit transaction, widget-free: Set
// opens it with UPD; once the controller acknowledges UPD the changed settings
// go out as SETs in a fixed order (or, for a probe change, the new measure mode
// and unit); the engine then queues SAV, and its answer stores and shows the
// acknowledged settings, lists the refused ones or decodes the error word. A
// transaction the controller leaves unanswered ends after a few retries with a
// message, and one the probe ends queues no SAV. Also the settings file's Save
// and Load and the Refresh of the window. The window (SetPH676Form) owns one
// SettingsTransfer676 and gives it the few things only it can do (EditorHooks676).
#include <string>

#include "engine/Variant.h"

namespace pH676Code {

// What the transfer asks of the settings window.
class EditorHooks676 {
public:
    virtual ~EditorHooks676() = default;
    // Every setting control disabled and showing its placeholder (fromFile: a
    // settings file is being loaded).
    virtual void disableControls(bool fromFile) = 0;
    // Set, Refresh, Load, Save and Print (CmdInstrumentID 0, 1, 6, 5, 2).
    virtual void EnableCommandButtons(bool enabled) = 0;
    // The entry's row taken from the command table (fromFile: from its
    // FileValue) and its control shown.
    virtual void ShowParamValue(int entry, bool fromFile) = 0;
    // The pages filled from the work table (fromFile: the rows marked 5 only).
    virtual void ShowLoadedSettings(bool fromFile) = 0;
    virtual void SetNeedSettings(bool need) = 0;
    virtual void SetSettingsShown(bool shown) = 0;
    // Whether the check box of a schedule time (L11..L13, entries 187..189) is
    // ticked. Default: ticked (the edited time is sent when it differs).
    virtual bool ScheduleTimeTicked(int entry) const;
};

class SettingsTransfer676 {
public:
    SettingsTransfer676(int device, EditorHooks676& hooks) : device_(device), hooks_(hooks) {}

    // isSetting: a transaction of the window is under way.
    bool isSetting() const;
    // The window's load: nothing of an earlier window's transaction is left
    // (isSetting, WriteTransaction676, the outcome and probe-change flags).
    void WindowLoaded();

    // ---------------------------------------------------------------- sending
    // Whether anything that Set sends was edited.
    bool HasChangedSettings() const;
    // Set, once HasChangedSettings and the window's checks passed: the
    // transaction flags set, the outcome cleared, the buttons disabled, UPD queued.
    void StartTransaction();
    // A probe-change start (the new mode or unit is in the constants'
    // ControllerValue already): its flag set, then as StartTransaction.
    enum class ProbeChange { DOMode, DOUnit, ECMode, ECUnit };
    void StartProbeChange(ProbeChange change);
    // UPD acknowledged: the SETs queued (only while isSetting).
    void doSave();
    void doDOprobeChange();
    void doECprobeChange();

    // ---------------------------------------------------------------- answers
    void handle_SAV_ACK();
    void handle_SAV_error(std::string& answer);
    void handleDOprobeChangeSavOK();
    void handleECprobeChangeSavOK();
    // The probe changed or went away, or the settings are read anew: the work
    // state dropped; a transfer under way is stopped and the operator told.
    void handleNoProbe();
    // The transaction ended without an answer (the family told the operator).
    void TransactionEnded();
    // Refresh: everything read again from the controller.
    void doRefresh();
    // The controller was taken for silent: everything read again, as Refresh
    // reads it. A silence is no probe change: a save left unconfirmed keeps its
    // outcome, for the settings read again tell whether the controller holds
    // the new values (the SAV's own missing answer is such a silence).
    void RestartAfterSilence();

    // ---------------------------------------------------------------- settings file
    // Save: the controller's settings into a .k6s file the operator names.
    void SaveSettingsFile();
    // Load: a .k6s file the operator chooses, checked and staged as edits.
    void LoadSettingsFile();

    // The senders (public for their tests).
    void SendAnalogOutput(int output);
    void SendCleaning();
    void SendProbeConstants();
    void SendSetpoint(int channel, int setpoint);
    bool HasChangedAnalogOutput(int output) const;
    bool HasChangedCleaning() const;
    bool HasChangedProbeConstants() const;
    bool HasChangedSetpoint(int channel, int setpoint) const;

private:
    void Send(int entry, const Variant& value);
    void SendWhenDiffers(int entry, bool asNumbers);
    void Sent();

    int device_;
    EditorHooks676& hooks_;
};

// The reason shown for a refused SET's answer; "no answer" for a SET the
// controller never answered (RefusalCode NoAnswerCode).
std::string RefusalReason(const std::string& code);
constexpr const char* NoAnswerCode = "no answer";

// The family's side of an unanswered transaction, called from the answer
// handling. The UPD answered with anything but ACK (noAnswer: not at all, the
// engine's re-sends spent) is tried again up to the link's attempt count, then
// the transaction ends (EndTransaction). The SAV answered with NAK, BEL or CAN
// or not at all is never sent again: the transaction ends at once, the
// operator is told the save is not confirmed, and an open editor reads the
// settings back. A SET never answered is marked refused with "no answer".
void UpdateNotAcknowledged(int device, bool noAnswer);
void SaveNotAnswered(int device);
void SetNotAnswered(int device, int entry);
// Ends the device's transaction: nothing more is sent, every transaction flag
// is cleared, the status line says the settings were not saved, the message is
// shown and the window enables Set again.
void EndTransaction(int device, const std::string& message);

}  // namespace pH676Code
