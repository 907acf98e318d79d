// The KV 676 edit transaction, settings file, report and refresh end to end:
// the main window connects a KV 676 from its network tree, the real engine
// talks to the simulated controller on a pseudo-terminal, and a stand-in for
// the settings window (no pages: it keeps the work table as the pages would)
// drives the editor's transfer the way its buttons do.
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ConnectRun.h"
#include "app/AppWiring.h"
#include "app/NetWinWire.h"
#include "families/k676/K676Plant.h"
#include "engine/Core.h"
#include "engine/Refresh.h"
#include "families/k676/Answers676.h"
#include "families/k676/DevPH676.h"
#include "families/k676/K676Views.h"
#include "families/k676/PH676Family.h"
#include "families/k676/SettingsFile676.h"
#include "families/k676/SettingsReport676.h"
#include "families/k676/SetPH676Rules.h"
#include "families/k676/SettingsTransfer676.h"
#include "families/k676/SettingsWorkTable676.h"
#include "families/k676/pH676Code.h"
#include "logs/ReportTables.h"
#include "logs/SettingsExport.h"
#include "logs/SettingsLines.h"
#include "sim/KV676Instrument.h"
#include "WindowChecks.h"

using namespace NetWin;
using namespace pH676Code;

namespace {

constexpr int Dev = 1;

// The settings window as far as the transfer needs it: the work table filled
// from the command table once every setting is in, the buttons, the status line.
class Editor676 : public QWidget, public SettingsWindow, public K676SettingsView, public EditorHooks676 {
public:
    // The window registers itself in Devices[Dev] before it asks for data, so that the engine has
    // a window to report to. The work table is emptied and the settings held so far are
    // invalidated before the new request, so the rows fill from fresh answers and not from values
    // read during the connect.
    Editor676() : transfer(Dev, *this) {
        DeviceNo = Dev;
        Devices[Dev].SettingsWindow = this;
        Devices[Dev].SettingsWindowOpen = -1;
        ResetSettingsWorkTable(Dev, false);
        Core::InvalidateSettings(Dev);
        Devices[Dev].RefreshRequest = -1;
        Core::RequestAllDeviceData(Dev);
    }
    ~Editor676() override {
        // The entry is cleared only if it still points here, so a window that has registered
        // itself since is not unhooked.
        if (Devices[Dev].SettingsWindow == this) {
            Devices[Dev].SettingsWindow = nullptr;
            Devices[Dev].SettingsWindowOpen = 0;
        }
    }

    // SettingsWindow
    void SetStatus(const std::string& caption, int) override { status = caption; }
    QWidget* Widget() override { return this; }
    void LoadInformation() override {}
    void FillSettingsReport() override { PutPHSettings(Dev); }
    void EnableSet(bool) override {}
    // Filling the rows hangs on needSettings inside ShowLoadedSettings, so a repeated call after
    // the load changes nothing.
    bool SettingsLoaded(int) override {
        ShowLoadedSettings(false);
        return false;
    }
    void RestartAfterSilence() override { transfer.doRefresh(); }

    // K676SettingsView
    void remoteStatusChanged() override {
        // The buttons come back only when the settings are on show and no transaction is running;
        // otherwise a change of the remote status could reopen Set in the middle of one.
        if (shown && !transfer.isSetting()) buttons = true;
    }
    void handleNoProbe() override { transfer.handleNoProbe(); }
    void SetNeedSettings(bool need) override { needSettings = need; }
    void doDOprobeChange() override { transfer.doDOprobeChange(); }
    void doECprobeChange() override { transfer.doECprobeChange(); }
    void doSave() override { transfer.doSave(); }
    void handle_SAV_ACK() override { transfer.handle_SAV_ACK(); }
    void handle_SAV_error(std::string& answer) override { transfer.handle_SAV_error(answer); }
    void handleDOprobeChangeSavOK() override { transfer.handleDOprobeChangeSavOK(); }
    void handleECprobeChangeSavOK() override { transfer.handleECprobeChangeSavOK(); }
    void TransactionEnded() override { transfer.TransactionEnded(); }

    // EditorHooks676
    void disableControls(bool) override { shown = false; }
    void EnableCommandButtons(bool enabled) override { buttons = enabled; }
    // From the controller, both columns get the same value, so the row does not count as edited.
    // From a file only EditedValue changes and ControllerValue keeps what the device holds; that
    // difference is what Set later sends. File text that is no number is kept as text.
    void ShowParamValue(int entry, bool fromFile) override {
        SettingsWorkRow676& row = SettingsWorkTable(Dev).Row(entry);
        if (fromFile) {
            const auto n = ParseNumber(row.FileValue);
            row.EditedValue = n ? Variant(*n) : Variant(row.FileValue);
        } else {
            row.ControllerValue = row.EditedValue = CommandTable[Dev][entry].Value;
        }
        row.Loaded = true;
    }
    void ShowLoadedSettings(bool fromFile) override {
        // needSettings makes the load a one-time step: it is dropped at the end, and rows edited
        // since are not overwritten until SetNeedSettings(true) asks for another load.
        if (!needSettings) return;
        SettingsWorkTable676& table = SettingsWorkTable(Dev);
        for (int e = table.FirstEntry(); e <= table.LastEntry(); ++e) {
            const SettingsWorkRow676& row = table.Row(e);
            // The && belongs to the second branch alone. From a file the rows marked 5 are taken;
            // from the controller, the entries with a State other than 0 whose row is not loaded
            // yet.
            if (fromFile ? row.SetResult == 5 : CommandTable[Dev][e].State != 0 && !row.Loaded) ShowParamValue(e, fromFile);
        }
        // The setpoint page keeps the setpoint per controlled parameter.
        ClearNamedValues(Dev, 73);
        // The names of entry 73 are cleared first because AddNamedValue throws on a name that
        // exists, and this runs again on every later load.
        AddNamedValue(Dev, 73, "mainSp", table.Row(73).EditedValue);
        needSettings = false;
        shown = buttons = true;
        ++loads;
    }
    void SetSettingsShown(bool s) override { shown = s; }

    // An edit of a row, as the pages make it.
    static void Edit(int entry, const Variant& value) { SettingsWorkTable(Dev).Row(entry).EditedValue = value; }
    // The setpoint is edited through its named value, not through the row's EditedValue as in
    // Edit. "mainSp" exists only after ShowLoadedSettings has run; before that SetNamedValue
    // throws.
    static void EditSetpoint(double value) { SetNamedValue(Dev, 73, "mainSp", Variant(value)); }
    // Set, as its button: something changed, then the transaction opens.
    bool Set() {
        // False means that nothing was started, either because the buttons are off or because no
        // row differs; the tests assert on it so that they do not wait for a transaction that
        // never opened.
        if (!buttons || !transfer.HasChangedSettings()) return false;
        transfer.StartTransaction();
        return true;
    }

    // Members are built in the order of declaration, so this one receives *this before status and
    // the flags below have their initial values; its constructor must not call back into the hooks
    // that use them.
    SettingsTransfer676 transfer;
    std::string status;
    bool needSettings = true, shown = false, buttons = false;
    int loads = 0;
};

int RowOf(OutlineTree& tree, int device) {
    // The kind is tested before the device number, so a row of another kind that gives the same
    // number is passed over. -1 tells the caller that the device has no row.
    for (int r = 0; r < tree.ListCount(); ++r)
        if (Global::NetTreeQuery(KindOfRow, r) == static_cast<int16_t>(TreeNodeKind::Device) &&
            Global::NetTreeQuery(DeviceOfRow, r) == device)
            return r;
    return -1;
}

// The commands of the transaction the controller received, without checksums.
std::vector<std::string> Mnemonics(const kvsim::KV676Instrument& kv) {
    std::vector<std::string> out;
    // rfind with position 0 tests for the prefix only. "SETC11+000007.5" and its checksum become
    // "SETC11", the command with its field; anything else keeps three letters, such as "UPD" or
    // "SAV".
    for (const std::string& c : kv.transaction) out.push_back(c.substr(0, c.rfind("SET", 0) == 0 ? 6 : 3));
    return out;
}

class K676TransferWire : public ::testing::Test {
protected:
    void TearDown() override {
        // The editor goes first: its destructor takes it out of Devices[Dev], so closing the
        // device windows cannot reach a settings window that is gone. The frame goes last.
        editor.reset();
        TestSupport::CloseDeviceWindows();
        frame.reset();
    }

    // A "0540" with a pH probe at address 5, its setpoint 1 ON/OFF low at 7,
    // connected from the tree, and the settings window open with every setting in.
    void Start() {
        // The fields are set before the plant is connected, so that the first reading already
        // finds them.
        kv.Put("C10", "+0***OOLO");
        kv.Put("C11", "+0000007");
        K676Test::PlantWithOneKV676("0540", 5);
        AppWiring::ConnectSubsystems();
        frame = std::make_unique<MDIDevFrame>();
        frame->show();
        NetForm* net = Menu::LoadNetworkWindow(*frame);
        ASSERT_NE(net, nullptr);
        net->OutlineDevicesTree_Click(0);
        const int row = RowOf(*net->OutlineDevicesTree, Dev);
        ASSERT_GE(row, 0);
        net->OutlineDevicesTree->SetListIndex(row);
        net->OutlineDevicesTree_DblClick(row);
        TestSupport::AwaitConnect();
        ASSERT_NE(dynamic_cast<DevPH676*>(Devices[Dev].DeviceWindow.get()), nullptr);
        // The probe's parameters are awaited before the editor exists, because its constructor
        // invalidates the settings and requests everything anew.
        ASSERT_TRUE(wire.RunUntil([] { return State(Dev).probeParamsLoaded; }, 60));
        editor = std::make_unique<Editor676>();
        const bool loaded = wire.RunUntil([&] { return editor->loads > 0; }, 120);
        if (!loaded) {
            std::string missing;
            // On a timeout, this names the entries that were requested, are in state 2 or 3 and
            // have no valid answer, so the failure shows which settings held up the load.
            for (int e = 46; e <= 431; ++e) {
                const CommandEntry& c = CommandTable[Dev][e];
                if (c.Requested != 0 && (c.State == 2 || c.State == 3) && c.Valid == 0) missing += " " + std::to_string(e);
            }
            ADD_FAILURE() << "status \"" << editor->status << "\" state " << Core::GetSettingsWindowState(Dev)
                          << " missing" << missing << " answering " << Devices[Dev].Answering;
        }
        ASSERT_TRUE(loaded);
        // The 7 put into C11 arrives in row 73, which ties the entry to the field; the tests below
        // rely on that pair and on 7 as the starting value.
        ASSERT_EQ(SettingsWorkTable(Dev).Row(73).ControllerValue.ToDouble(), 7);
    }
    static PH676Family::TransactionState& T() { return PH676Family::Transaction(Dev); }
    // Both must hold: the editor's transfer is over and the shared count of pending transfers is
    // back to zero.
    bool Settled() const { return !editor->transfer.isSetting() && SettingsTransferPending == 0; }

    Wire wire;
    TestSupport::ScriptedCommonDialogs dialogs;
    std::unique_ptr<MDIDevFrame> frame;
    // The bus inside wire owns the instrument and this is only a reference to it, so wire has to
    // be declared before kv.
    kvsim::KV676Instrument& kv = static_cast<kvsim::KV676Instrument&>(
        wire.sim.bus().Add(std::make_unique<kvsim::KV676Instrument>(5, "0540", kvsim::Probe676::PH)));
    std::unique_ptr<Editor676> editor;
};

TEST_F(K676TransferWire, OneEditedSetpointIsWrittenSavedAndShown) {
    Start();
    Editor676::EditSetpoint(7.5);
    ASSERT_TRUE(editor->Set());
    EXPECT_FALSE(editor->buttons);
    ASSERT_TRUE(wire.RunUntil([&] { return T().SaveAcknowledged != 0; }, 30)) << editor->status;
    // Only the edited entry is sent: one SET between UPD and SAV, although the whole table is
    // loaded.
    EXPECT_EQ(Mnemonics(kv), (std::vector<std::string>{"UPD", "SETC11", "SAV"}));
    ASSERT_EQ(kv.sets.size(), 1u);
    // Six characters of command and nine of value make 15: the sign, then 7.5 filled with zeros to
    // eight places. What follows is the checksum, which the refusedSets check covers.
    EXPECT_EQ(kv.sets[0].substr(0, 15), "SETC11+000007.5");
    EXPECT_EQ(kv.refusedSets, 0) << "the checksum was right";
    EXPECT_EQ(kv.Field("C11"), "+000007.5");
    EXPECT_EQ(kv.saves, 1);
    EXPECT_EQ(SettingsWorkTable(Dev).Row(73).ControllerValue.ToDouble(), 7.5) << "shown as the controller's";
    EXPECT_EQ(CommandTable[Dev][73].Value.ToDouble(), 7.5);
    EXPECT_FALSE(editor->transfer.isSetting());
    ASSERT_TRUE(wire.RunUntil([&] { return editor->status == "   " + LanguageTexts(1705); }, 5)) << editor->status;
    ASSERT_TRUE(wire.RunUntil([&] { return editor->buttons; }, 10));
    EXPECT_TRUE(wire.boxes.shown.empty());
    // The written 7.5 is now in ControllerValue as well, so edit and controller agree and there is
    // nothing left to send.
    EXPECT_FALSE(editor->transfer.HasChangedSettings());
}

TEST_F(K676TransferWire, ARefusedSetIsListedWithItsReason) {
    Start();
    // The simulator answers the SET of C11 with 2, which the message must turn into the reason
    // about the maximum. The second edit shows that a refusal of one entry does not undo or hold
    // back another.
    kv.setAnswers["C11"] = "2";
    Editor676::EditSetpoint(9);
    Editor676::Edit(59, Variant(4));  // G27, taken
    ASSERT_TRUE(editor->Set());
    ASSERT_TRUE(wire.RunUntil([&] { return T().SetsRefused != 0; }, 30))
        << editor->status << " " << ::testing::PrintToString(kv.transaction) << " "
        << ::testing::PrintToString(kv.requests) << (wire.boxes.shown.empty() ? "" : wire.boxes.shown[0].prompt);
    ASSERT_EQ(wire.boxes.shown.size(), 1u);
    EXPECT_EQ(wire.boxes.shown[0].title, "Could not SET some parameters !");
    EXPECT_NE(wire.boxes.shown[0].prompt.find(SettingCaption(Dev, 73) + "; Reason: Set value > maximum value"),
              std::string::npos)
        << wire.boxes.shown[0].prompt;
    EXPECT_EQ(kv.Field("G27"), "+00000004");
    EXPECT_EQ(CommandTable[Dev][59].Value.ToDouble(), 4);
    EXPECT_EQ(CommandTable[Dev][73].Value.ToDouble(), 7) << "the refused value is not stored";
    ASSERT_TRUE(wire.RunUntil([&] { return editor->status == "   " + LanguageTexts(1706); }, 5)) << editor->status;
}

TEST_F(K676TransferWire, AnErrorWordGivesItsCategories) {
    Start();
    // Two of the nine digits are 1, and the prompt below has one line for each, under its own
    // category.
    kv.savErrorWord = "100000010";
    Editor676::EditSetpoint(8);
    ASSERT_TRUE(editor->Set());
    ASSERT_TRUE(wire.RunUntil([&] { return T().SaveRefused != 0; }, 30)) << editor->status;
    ASSERT_EQ(wire.boxes.shown.size(), 1u);
    EXPECT_EQ(wire.boxes.shown[0].prompt,
              "There where issues setting the new values.\r\nPlease see the following issues:\r\n"
              "\r\nGeneral Category:\r\nController in remote view\r\n"
              "\r\nClean Category:\r\nNo Output associated for Rinse\r\n");
    EXPECT_EQ(kv.saves, 0);
    EXPECT_FALSE(editor->transfer.isSetting());
    ASSERT_TRUE(wire.RunUntil([&] { return editor->status == "   " + LanguageTexts(1707); }, 5)) << editor->status;
}

TEST_F(K676TransferWire, AnUnansweredSaveGoesOnceAndTheSettingsAreReadBack) {
    Start();
    kv.savSilent = 100;
    // The count is taken before the transaction, because the read-back is recognised by a load
    // beyond it.
    const int loads = editor->loads;
    Editor676::EditSetpoint(8);
    ASSERT_TRUE(editor->Set());
    ASSERT_TRUE(wire.RunUntil([&] { return !wire.boxes.shown.empty(); }, 120)) << editor->status;
    EXPECT_NE(wire.boxes.shown[0].prompt.find("SAV was not answered"), std::string::npos);
    EXPECT_NE(wire.boxes.shown[0].prompt.find("read again"), std::string::npos);
    EXPECT_EQ(T().WriteTransaction, 0);
    // What the controller holds is read back, and Set works again.
    ASSERT_TRUE(wire.RunUntil([&] { return editor->loads > loads && editor->buttons && editor->shown; }, 120))
        << editor->status;
    // The extra run gives a repeated SAV time to turn up. It is then counted twice over: among the
    // transaction's commands and among all requests the instrument received.
    wire.RunSeconds(30);
    EXPECT_EQ(std::count(kv.transaction.begin(), kv.transaction.end(), "SAV"), 1) << "sent once";
    EXPECT_EQ(std::count_if(kv.requests.begin(), kv.requests.end(),
                            [](const std::string& r) { return r.find("SAV") != std::string::npos; }),
              1);
    EXPECT_TRUE(Settled());
    EXPECT_EQ(editor->status, "   " + LanguageTexts(7941)) << "read back without the new setpoint";
    kv.savSilent = 0;
    Editor676::EditSetpoint(8);
    // Set would return false if the table already held 8, so this also shows that the read-back
    // replaced the unsaved edit with the controller's value.
    ASSERT_TRUE(editor->Set());
    ASSERT_TRUE(wire.RunUntil([&] { return T().SaveAcknowledged != 0; }, 60)) << editor->status;
    EXPECT_EQ(kv.Field("C11"), "+00000008");
    EXPECT_EQ(wire.boxes.shown.size(), 1u);
}

TEST_F(K676TransferWire, AProbeRemovedInTheMiddleMeansNoSave) {
    Start();
    Editor676::EditSetpoint(8);
    // Three entries are edited so that SETs are still outstanding when the probe goes after the
    // first one.
    Editor676::Edit(59, Variant(4));
    Editor676::Edit(60, Variant(6));
    ASSERT_TRUE(editor->Set());
    bool pulled = false;
    wire.onTick = [&] {
        // The transaction holds UPD and the first SET once its size is 2. The flag makes the
        // removal happen once, since the hook runs on every tick.
        if (pulled || kv.transaction.size() < 2) return;
        // The first SET is in: the probe goes, and the alarm word says so.
        pulled = true;
        kv.Pull();
        std::string alarm = "00080000";
        // The alarm word is handed straight to the device window, so the test does not depend on
        // when the next poll would bring it.
        Devices[Dev].DeviceWindow->valid(8, alarm, Dev, true);
    };
    ASSERT_TRUE(wire.RunUntil([&] { return pulled; }, 30));
    // The hook refers to the local variable pulled, and wire outlives this test body, so it is
    // removed before the body ends.
    wire.onTick = nullptr;
    wire.RunSeconds(10);
    EXPECT_EQ(std::count(kv.transaction.begin(), kv.transaction.end(), "SAV"), 0);
    EXPECT_EQ(kv.saves, 0);
    ASSERT_EQ(wire.boxes.shown.size(), 1u);
    EXPECT_NE(wire.boxes.shown[0].prompt.find("nothing was saved"), std::string::npos);
    EXPECT_TRUE(Settled()) << editor->transfer.isSetting() << SettingsTransferPending;
}

TEST_F(K676TransferWire, ADissolvedOxygenUnitChangeRunsTheProbeChange) {
    // The probe is swapped before Start, so that the connect and the load already read the DO
    // probe's constants.
    kv.Plug(kvsim::Probe676::DO);
    Start();
    const int unit = Set676::ProbeConstantByType(Dev, 1);
    ASSERT_GE(unit, 352) << "the simulated DO probe has a unit constant";
    // The unit's value is the constant's fifth entry, f01 being entry 352.
    char code[4];
    // With unit 352 the entry is 356 and the code 356 - 351 = 5, printed as "f05". The buffer
    // holds these three characters and the terminating zero.
    std::snprintf(code, sizeof code, "f%02d", unit + 4 - 351);
    SettingsWorkTable(Dev).Row(unit + 4).ControllerValue = Variant(1);
    // This path does not go through Set, so neither the button state nor HasChangedSettings is
    // asked; the row must hold the new unit before the call.
    editor->transfer.StartProbeChange(SettingsTransfer676::ProbeChange::DOUnit);
    ASSERT_TRUE(wire.RunUntil([&] { return Settled() && kv.saves == 1; }, 30)) << editor->status;
    EXPECT_EQ(Mnemonics(kv), (std::vector<std::string>{"UPD", "SET" + std::string(code), "SAV"}));
    EXPECT_EQ(kv.Field(code), "+00000001");
    EXPECT_FALSE(DOProbeChangePending().Any());
    EXPECT_FALSE(ECProbeChangePending().Any());
    EXPECT_TRUE(wire.boxes.shown.empty());
}

TEST_F(K676TransferWire, SettingsFileSavedAndLoaded) {
    Start();
    const std::string path = wire.folder.Path() + "kv676.k6s";
    // The controller's values, not the edits: the operator is asked first.
    Editor676::EditSetpoint(6);
    wire.boxes.Answer(Platform::IdYes);
    // Answers are queued before the call, since the message box and the file dialog are served
    // from them while SaveSettingsFile runs.
    dialogs.saveAnswers.push_back(path);
    editor->transfer.SaveSettingsFile();
    ASSERT_EQ(wire.boxes.shown.size(), 1u);
    EXPECT_EQ(wire.boxes.shown[0].title, "Do you want to continue ?");
    EXPECT_EQ(dialogs.requests.back().fileName, "KV676_0540.k6s");
    std::ifstream in(path, std::ios::binary);
    std::stringstream saved;
    saved << in.rdbuf();
    EXPECT_NE(saved.str().find("\"C11\",\"+00000007\"\r\n"), std::string::npos);

    // One byte flipped on its way: refused.
    std::string flipped = saved.str();
    // Position 8 is the last digit of the nine characters, so 7 becomes 6 in the first such value,
    // whichever entry that is. Length and layout stay as they were.
    flipped[flipped.find("+00000007") + 8] = '6';
    const std::string damaged = wire.folder.Path() + "damaged.k6s";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(damaged, std::ios::binary) << flipped;
    dialogs.openAnswers.push_back(damaged);
    editor->transfer.LoadSettingsFile();
    ASSERT_EQ(wire.boxes.shown.size(), 2u);
    EXPECT_EQ(wire.boxes.shown[1].prompt, std::string(LoadErrorOpening) + "Your settings file is corupted !");

    // The probe now reads 0..5: the setpoint 7 is pulled down and left as an edit.
    CommandTable[Dev][211].Value = Variant(5);
    dialogs.openAnswers.push_back(path);
    editor->transfer.LoadSettingsFile();
    ASSERT_EQ(wire.boxes.shown.size(), 3u);
    EXPECT_EQ(wire.boxes.shown[2].title, "Some values changed !");
    EXPECT_NE(wire.boxes.shown[2].prompt.find(SettingCaption(Dev, 73) + "; Reason: Set value > maximum value"),
              std::string::npos);
    const SettingsWorkRow676& row = SettingsWorkTable(Dev).Row(73);
    // The file's 7 is above the limit of 5 set in entry 211, so the edit becomes 5 while the
    // controller's 7 stays. That difference is the pending change; the mark and the file's text
    // are gone from the row.
    EXPECT_EQ(row.EditedValue.ToDouble(), 5);
    EXPECT_EQ(row.ControllerValue.ToDouble(), 7);
    EXPECT_EQ(row.SetResult, 0);
    EXPECT_TRUE(row.FileValue.empty());
    EXPECT_TRUE(editor->transfer.HasChangedSettings()) << "pending edits, sent by Set";
}

TEST_F(K676TransferWire, RefreshDisablesTheButtonsUntilTheSettingsAreBack) {
    Start();
    ASSERT_TRUE(editor->buttons);
    const int loads = editor->loads;
    editor->transfer.doRefresh();
    EXPECT_FALSE(editor->buttons);
    EXPECT_FALSE(editor->shown);
    // One tick is not enough to bring the buttons back; they return with the next completed load,
    // which is when loads goes up.
    wire.Tick();
    EXPECT_FALSE(editor->buttons);
    ASSERT_TRUE(wire.RunUntil([&] { return editor->loads > loads; }, 120)) << editor->status;
    EXPECT_TRUE(editor->buttons);
}

TEST_F(K676TransferWire, TheReportExportedAsText) {
    Start();
    const std::vector<std::string> expected = {
        Global::PadSettingsLabel(LanguageTexts(549)) + "KV676",
        Global::PadSettingsLabel(LanguageTexts(550)) + "0540",
        "General Settings",
        "Setpoint 1",
        Global::PadSettingsLabel(" Set point 1 Enabled") + "Enabled",
        Global::PadSettingsLabel(" " + SettingCaption(Dev, 73)) + "7.00pH",
        Global::PadSettingsLabel(" Rinse relay") + "None",
    };
    // The item strings have to be in place before the export.
    Global::PutItemStringsIntoMDB();  // as the start-up does
    // The text export of the main window's command.
    const std::string txt = wire.folder.Path() + "report.txt";
    dialogs.saveAnswers.push_back(txt);
    ASSERT_TRUE(Reports::SaveSettingsToFile(Dev));
    std::ifstream in(txt);
    std::stringstream exported;
    exported << in.rdbuf();
    const auto missing = TestSupport::LinesNotIn(expected, exported.str(), false);
    // The message, with its call to front(), is evaluated only when the check fails, and then the
    // list has an element.
    EXPECT_TRUE(missing.empty()) << missing.front() << "\n" << exported.str();
    EXPECT_TRUE(wire.boxes.shown.empty());
}

}  // namespace
