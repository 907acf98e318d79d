/*
 * Describes the KV 676 family to the program and runs the settings transaction the engine asks it
 * about. Register fills one descriptor with window openers, line rules and an Engine676. Engine676
 * works on a TransactionState per device: the save is queued after the last set has left the
 * transmit buffer, unanswered commands are passed to pH676Code, and the flags are condensed into
 * one state. A save without an answer is judged by comparing the acknowledged values with those
 * read back.
 */
#include "families/k676/PH676Family.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/StateRegistry.h"
#include "engine/Core.h"
#include "families/common/window/DeviceViews.h"
#include "families/k676/Answers676.h"
#include "families/k676/DevPH676.h"
#include "families/k676/OptionPH676Form.h"
#include "families/k676/SetPH676Form.h"
#include "families/k676/RemoteKV676.h"
#include "families/k676/SettingsTransfer676.h"
#include "engine/Dispatch.h"
#include "families/k676/ExtraOptions676Form.h"
#include "families/k676/Kv676Protocol.h"
#include "families/k676/pH676Code.h"
#include "engine/EngineState.h"
#include "engine/EngineTypes.h"
#include "engine/LineProtocol.h"
#include "engine/SerialClass.h"
#include "registry/DeviceRecord.h"
#include "platform/TextHelpers.h"
#include "registry/FamilyDescriptor.h"

namespace PH676Family {

namespace {

constexpr int SaveTemplate = 22;

// Indexed directly by device number, which is why there is one element more than MaxDevices.
std::array<TransactionState, MaxDevices + 1> Transactions{};
KV_REGISTER_START_VALUE(Transactions, {});

// What the engine asks of the family.
class Engine676 : public Registry::FamilyEngine {
public:
    // The first match decides, so the order carries meaning. SaveUnconfirmed comes before Failed
    // because both are set together, and the plain Failed would hide it. The answers to sets and
    // save count only once WriteTransaction is set, that is after the save was queued; until then
    // the state is NotOpen. A refused set outranks an acknowledged save.
    Transaction TransactionState(int16_t device) override {
        const PH676Family::TransactionState& t = PH676Family::Transaction(device);
        if (t.SaveUnconfirmed != 0)
            return UnconfirmedSaveHeld(device) ? Transaction::SaveUnconfirmedHeld : Transaction::SaveUnconfirmed;
        if (t.Failed != 0) return Transaction::Failed;
        if (t.WriteTransaction == 0) return Transaction::NotOpen;
        if (t.SetsRefused != 0) return Transaction::SetsRefused;
        if (t.SaveRefused != 0) return Transaction::SaveRefused;
        if (t.SaveAcknowledged != 0) return Transaction::Saved;
        return Transaction::Open;
    }
    // The save closes the transaction once every set has gone, and only once.
    void CloseTransactionWhenSent(int16_t device) override {
        PH676Family::TransactionState& t = PH676Family::Transaction(device);
        // Sets still waiting for transmission must go first, or the save would overtake them. A
        // WriteTransaction already set means the save was queued before, so repeated calls queue
        // no second one.
        if (DeviceLinks[device].IsMsgInTxBuffer(TemplateType::SetSetting) || t.WriteTransaction != 0) return;
        // A transfer the probe ended has nothing to save.
        if (t.Aborted != 0) return;
        Core::QueueDeviceCommand(device, SaveTemplate, 0, Variant(0), true);
        t.WriteTransaction = -1;
    }
    // A SET, UPD or SAV of the transaction that the instrument never answered.
    void NotAnswered(int16_t device, int) override {
        // The entry number in the signature is ignored; the template and parameter of LastAnswer
        // tell which command went unanswered.
        const QueuedCommand& a = LastAnswer;
        if (a.ReqEntry == pH676Code::Template::Set)
            pH676Code::SetNotAnswered(device, a.ReqParam);
        else if (a.ReqEntry == pH676Code::Template::Update)
            pH676Code::UpdateNotAcknowledged(device, true);
        else if (a.ReqEntry == pH676Code::Template::Save)
            pH676Code::SaveNotAnswered(device);
    }
    // Only in the own protocol, and only after a setup change or a refresh
    // request: the readings, status and information requests and a read of
    // every setting, without the calibration record.
    bool RequestAllData(int16_t device) override {
        DeviceRecord& d = Devices.at(static_cast<size_t>(device));
        if (DeviceLinks[device].Protocol().AnswersInRegisters()) return true;
        // Returns true although nothing is queued; every path of this method does so.
        if (!IsSetupUpdateNeeded(device) && d.RefreshRequest == 0) return true;
        // Cleared before the requests go out, so one refresh request leads to one full read. A
        // reported setup change is not cleared here.
        d.RefreshRequest = 0;
        Core::RequestMeasurements(device, true);
        Core::RequestStatus(device, true);
        Core::RequestDeviceInfo(device, true);
        Core::RequestAnalyzerValues(device, true);
        const int get = Core::FirstTemplate(device, TemplateType::GetSetting);
        // Without a template for reading settings only the four requests above are made.
        if (get == 0) return true;
        for (int i = 1; i <= MaxCommandEntry; ++i) {
            const CommandEntry& e = CommandTable[device][i];
            if (e.State == 2 || e.State == 3) Core::QueueDeviceCommand(device, get, i, Variant(0), true);
        }
        return true;
    }
};

}  // namespace

// The at() throws std::out_of_range for a device number outside the table.
TransactionState& Transaction(int device) { return Transactions.at(static_cast<size_t>(device)); }

bool UnconfirmedSaveHeld(int device) {
    const TransactionState& t = Transaction(device);
    // With a set not taken, or with no acknowledged value to compare, nothing can show that the
    // save held.
    if (t.SetNotTaken != 0 || t.Acknowledged.empty()) return false;
    for (const auto& [entry, sent] : t.Acknowledged) {
        const CommandEntry& e = CommandTable.at(static_cast<size_t>(device)).at(static_cast<size_t>(entry));
        // An entry without a valid value cannot confirm what was sent.
        if (e.Valid == 0) return false;
        const auto x = sent.ToNumber(), y = e.Value.ToNumber();
        // Numbers are compared with a relative tolerance that never falls below 1e-9: for 7 the
        // permitted difference is 7e-9, for 0.001 it is 1e-9. If either side is no number, the
        // trimmed texts must be equal.
        const bool same = x && y ? std::abs(*x - *y) <= 1e-9 * std::max(1.0, std::abs(*x))
                                 : TextHelpers::Trim(sent.ToText()) == TextHelpers::Trim(e.Value.ToText());
        if (!same) return false;
    }
    return true;
}

bool IsSetupUpdateNeeded(int device) { return pH676Code::IsSetupUpdateNeeded(device) != 0; }

void Register() {
    Registry::FamilyDescriptor f;
    f.Name = "PH676";
    f.Models = {{"KV676", " KV676"}};
    f.Windows.CaptionByNumber = true;
    f.Windows.DoubleClickHint = false;
    f.Windows.WorkModeEntry = true;
    f.Windows.LinkNeedsModel = true;
    f.Logs.NeverLogs = true;
    f.Logs.ShowColumns = [](int16_t device) {
        // ViewOf yields null when the device has no such view, and the call is then skipped.
        if (K676DisplayView* view = ViewOf<K676DisplayView>(device)) view->DoLog();
    };
    // Its own command numbering: settings reach entry 431, and the codes the
    // other families use for logs and events mean other things here.
    f.Line.LastSettingEntry = MaxCommandEntry;
    f.Line.EngineLogCommands = false;
    f.Line.SampleWaitsForReading = false;
    f.Line.ExtraModemDelays = 2;
    f.Line.SettingsTransaction = true;
    f.Line.ImageKeypad = true;
    // Its dialect of the own protocol (checksummed sets, the display image).
    static const Kv676Protocol protocol;
    // The descriptor keeps only the address, so the protocol object is static and outlives this
    // function.
    f.Line.Protocol = &protocol;
    f.MakeDeviceWindow = [] { return new DevPH676; };
    f.Windows.Sizes = {4400, 2500, 9500, 3110, 5900};
    f.Openers[Registry::Opener::Options] = ShowOptionsDialog<OptionPH676Form>;
    f.Openers[Registry::Opener::Settings] = ShowSettingsEditor<SetPH676Form>;
    f.Openers[Registry::Opener::SpecialOptions] = ShowSpecial676Form;
    f.Openers[Registry::Opener::RemoteKeypad] = ShowRemoteKV676;
    f.Windows.HelpContext = 5;
    f.Windows.RestoresPrinter = true;
    f.Engine = std::make_shared<Engine676>();
    // The descriptor is moved away here; every field must be set before this line.
    Registry::RegisterFamily(std::move(f));
}

}  // namespace PH676Family
