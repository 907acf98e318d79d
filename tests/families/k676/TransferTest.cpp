// The KV 676 edit transaction seen from the settings editor: which rows go out
// as SETs and in which order, the probe-change senders, what the SAV answer
// stores and reports, a transfer the probe ends, and the retries of an
// unanswered UPD or SAV.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "K676Fixture.h"
#include "engine/Refresh.h"
#include "families/k676/SettingsFile676.h"
#include "families/k676/SettingsTransfer676.h"
#include "families/k676/SettingsWorkTable676.h"
#include "registry/FamilyDescriptor.h"

using namespace K676Test;
using namespace pH676Code;

namespace {

// The window's side, as the transfer calls it.
class Hooks : public EditorHooks676 {
public:
    // Each call is kept with its argument, so a test can compare both the number of calls and the
    // reason given.
    void disableControls(bool fromFile) override { disabled.push_back(fromFile); }
    void EnableCommandButtons(bool enabled) override { buttons = enabled; }
    void ShowParamValue(int entry, bool) override { shown.push_back(entry); }
    void ShowLoadedSettings(bool) override {}
    void SetNeedSettings(bool need) override { needSettings = need; }
    void SetSettingsShown(bool s) override { settingsShown = s; }
    // Stands for the check boxes of the schedule times. An entry outside the set counts as
    // cleared, and the transfer then sends 2500 for it instead of a time.
    bool ScheduleTimeTicked(int entry) const override { return ticked.count(entry) != 0; }

    std::vector<bool> disabled;
    std::vector<int> shown;
    bool buttons = true, needSettings = false, settingsShown = true;
    // Entry 187 is left out, so unless a test changes the set, its box counts as cleared.
    std::set<int> ticked{188, 189};
};

class K676Transfer : public K676Fixture {
protected:
    void SetUp() override {
        K676Fixture::SetUp();
        Make();
    }
    static SettingsWorkRow676& Row(int e) { return SettingsWorkTable(Dev).Row(e); }
    // Fills the two columns a save compares: what the controller last reported and what the user
    // left in the editor. Passing the same value twice makes an unchanged setting that still
    // counts as context, such as a control type that decides what else is sent.
    static void Edit(int e, const Variant& controller, const Variant& edited) {
        Row(e).ControllerValue = controller;
        Row(e).EditedValue = edited;
    }
    // The entries of the SETs queued, in order.
    static std::vector<int> SetsQueued() {
        // The queue can hold other requests as well, so only entries made from the SET template
        // are collected, in queue order.
        std::vector<int> out;
        for (const auto& q : DeviceLinks[Dev].HighQueue())
            if (q.ReqEntry == Template::Set) out.push_back(q.Code);
        return out;
    }
    static std::vector<std::string> Texts() { return Queued(); }
    static PH676Family::TransactionState& T() { return PH676Family::Transaction(Dev); }
    // Starting a transaction queues requests of its own. They are dropped here, so what a test
    // finds in the queue afterwards comes from the call it makes next.
    void Open() {
        transfer.StartTransaction();
        ClearQueues();
    }

    TestSupport::ScriptedMessageBoxes boxes;
    Hooks hooks;
    // Declared after the hooks it is given, so it is built after them and destroyed before them.
    SettingsTransfer676 transfer{Dev, hooks};
};

TEST_F(K676Transfer, SenderOrderForAFixtureOfEdits) {
    Edit(59, Variant(7), Variant("7"));  // compared as stored values: a text is not the number
    Edit(52, Variant(3), Variant("3"));  // compared as numbers: the same
    Edit(139, Variant(0), Variant(2));   // relay 5
    Edit(149, Variant(1), Variant(1));   // analog output 2 tracks the main reading
    Edit(151, Variant(2), Variant(2));
    AddNamedValue(Dev, 153, "mainMin", Variant(4));
    // A named value belongs to one choice of reading and takes the place of the plain edited value
    // when that choice is active. Output 2 tracks the main reading, so 4, 9 and 7 are what its
    // minimum, maximum and hold value send.
    AddNamedValue(Dev, 154, "mainMax", Variant(9));
    AddNamedValue(Dev, 155, "mainHoldVal", Variant(7));
    Edit(186, Variant(2), Variant(2));  // cleaning on its schedule
    Edit(187, Variant(830), Variant(830));  // box cleared: 2500
    Edit(188, Variant(2500), Variant(2500));
    Edit(189, Variant(2500), Variant(2500));
    // Only 188 is ticked. 187 therefore becomes 2500 against the controller's 830 and is sent; 189
    // becomes 2500 too, but the controller already has that, so nothing goes out for it.
    hooks.ticked = {188};
    E(233).Value = 2;
    Edit(362, Variant(2), Variant(3));  // probe constant 2
    Edit(72, Variant(5), Variant(5));   // setpoint 1: PID, temperature
    Edit(71, Variant(1), Variant(1));
    Edit(73, Variant(25), Variant(25));
    // Setpoint 1 works on the temperature, so 30 is sent in place of the 25 in the plain column.
    // The 1 given to 428 equals the controller's value and is not sent.
    AddNamedValue(Dev, 73, "tempSp", Variant(30));
    AddNamedValue(Dev, 75, "tempVal", Variant(2));
    Edit(428, Variant(1), Variant(1));
    AddNamedValue(Dev, 428, "tempVal", Variant(1));
    Edit(76, Variant(60), Variant(120));

    Open();
    transfer.doSave();
    // The groups do not follow the entry numbers: general settings, relays, outputs, schedules and
    // probe constants go before the setpoints. 149 is missing because the choice to track did not
    // change, and 52, 71 and 72 are unchanged.
    EXPECT_EQ(SetsQueued(), (std::vector<int>{59, 139, 151, 152, 153, 154, 155, 156, 157, 187, 362, 73, 75, 76}))
        << "output 2 tracks: its record from O22 on, changed or not";
    // The indexes used below are positions in the list just compared, so a change in the order of
    // sending must be made in both places.
    const auto& q = DeviceLinks[Dev].HighQueue();
    EXPECT_NE(q[0].Text.find("SETG27+00000007"), std::string::npos) << q[0].Text;
    EXPECT_NE(q[2].Text.find("SETO22+0***Main"), std::string::npos) << q[2].Text;
    EXPECT_NE(q[4].Text.find("SETO24+00000004"), std::string::npos) << q[4].Text;
    EXPECT_NE(q[9].Text.find("SETL11+00002500"), std::string::npos) << q[9].Text;
    EXPECT_NE(q[11].Text.find("SETC11+00000030"), std::string::npos) << q[11].Text;
    // Result 1 marks a SET that is queued and still waits for its answer; 2 stands for accepted
    // and 3 for refused or unanswered.
    for (int e : SetsQueued()) EXPECT_EQ(Row(e).SetResult, 1) << e;
    EXPECT_EQ(SettingsTransferPending, -1);
    EXPECT_EQ(T().WriteTransaction, 0);

    // The change test counts what is sent, except a written form of the same number.
    EXPECT_TRUE(transfer.HasChangedSettings());
    // From here the differences are taken away one by one. Row 59 keeps its number 7 against the
    // text 7: a save sends it, but it is not a change to warn the user about.
    Edit(139, Variant(2), Variant(2));
    Edit(362, Variant(3), Variant(3));
    Edit(76, Variant(120), Variant(120));
    SetNamedValue(Dev, 73, "tempSp", Variant(25));
    // The controller column of 75 was left empty, and an empty value compares equal to 0, so 0
    // removes this difference. The same holds for the three output values set to 0 below.
    SetNamedValue(Dev, 75, "tempVal", Variant(0));
    Edit(187, Variant(2500), Variant(2500));
    AddNamedValue(Dev, 156, "mainMax", Variant(0));
    EXPECT_TRUE(transfer.HasChangedAnalogOutput(2)) << "its values against the controller's";
    SetNamedValue(Dev, 153, "mainMin", Variant(0));
    SetNamedValue(Dev, 154, "mainMax", Variant(0));
    SetNamedValue(Dev, 155, "mainHoldVal", Variant(0));
    EXPECT_FALSE(transfer.HasChangedSettings());
}

TEST_F(K676Transfer, AThreeRelayControllerNeverSendsRelaysFourAndFive) {
    // The fixture has already made a 0540, which must be removed before the three-relay model
    // takes its place.
    ResetAll();
    Make("0320");
    Edit(138, Variant(0), Variant(1));
    Edit(139, Variant(0), Variant(2));
    Edit(137, Variant(0), Variant(5));
    Edit(72, Variant(0), Variant(0));  // setpoint off: at most its control type
    // Changed from 1 to 9 but not sent, because the setpoint it belongs to is off. The edit to
    // relay 3 is the only one that may go out.
    Edit(73, Variant(1), Variant(9));
    Open();
    transfer.doSave();
    EXPECT_EQ(SetsQueued(), std::vector<int>{137});
}

TEST_F(K676Transfer, NothingIsSentOutsideTheWindowsTransaction) {
    // A real edit without StartTransaction before the save. The empty queue then shows that the
    // missing transaction holds it back and not a lack of changes.
    Edit(59, Variant(1), Variant(5));
    transfer.doSave();
    EXPECT_TRUE(SetsQueued().empty());
    EXPECT_EQ(SettingsTransferPending, 0);
}

TEST_F(K676Transfer, ProbeChangeSenders) {
    E(233).Value = 2;
    // A probe constant is found by its code, not by its place: the code stands in 353 or 359 and
    // the value three entries further on. The senders have to search the constants present for the
    // code they need.
    E(353).Value = 1;   // constant 1: the DO unit (value entry 356)
    E(359).Value = 10;  // constant 2: the DO measure mode (value entry 362)
    using Change = SettingsTransfer676::ProbeChange;
    struct Case {
        const char* what;
        Change change;
        double mode, unit;
        std::vector<int> sent;
    } cases[] = {
        {"mode 0 with a unit: the unit goes to 0 first", Change::DOMode, 0, 2, {356, 362}},
        {"mode 1: the mode alone", Change::DOMode, 1, 2, {362}},
        {"a unit change", Change::DOUnit, 0, 2, {356}},
    };
    for (const Case& c : cases) {
        // The pending flags are shared state of the module and outlive a case, so they are cleared
        // before the next change is started.
        DOProbeChangePending() = {};
        // Both columns get the same value, so it is the kind of change passed to StartProbeChange,
        // and not a difference in the row, that makes the sender act.
        Edit(362, Variant(c.mode), Variant(c.mode));
        Edit(356, Variant(c.unit), Variant(c.unit));
        transfer.StartProbeChange(c.change);
        ClearQueues();
        transfer.doDOprobeChange();
        EXPECT_EQ(SetsQueued(), c.sent) << c.what;
        EXPECT_EQ(SettingsTransferPending, -1) << c.what;
        ClearQueues();
    }
    EXPECT_EQ(Row(356).ControllerValue.ToDouble(), 2);
    // The answer to the SAV ends the probe change: it clears the pending flags and releases the
    // editor, which would otherwise go on refusing to set.
    transfer.handleDOprobeChangeSavOK();
    EXPECT_FALSE(DOProbeChangePending().Any());
    EXPECT_FALSE(transfer.isSetting()) << "Set works again after a probe change";
    // A probe without the constants sends nothing.
    ECProbeChangePending().mode = -1;
    // The constants present are those of a DO probe, so the EC sender finds no row for its mode
    // although the flag is set.
    transfer.StartTransaction();
    ClearQueues();
    transfer.doECprobeChange();
    EXPECT_TRUE(SetsQueued().empty());
}

TEST_F(K676Transfer, SaveAcknowledged) {
    E(233).Value = 2;
    E(353).Value = 8;  // constant 1: the resolution (value entry 356)
    E(359).Value = 4;  // constant 2: the temperature compensation (value entry 362)
    // The limits 0..3 let the staged 1 and 2 be stored. Entry 59 holds 99, above its limit, and
    // shows the other outcome.
    E(356).MinValue = E(362).MinValue = Variant(0);
    E(356).MaxValue = E(362).MaxValue = Variant(3);
    const struct {
        int entry;
        int16_t result;
        const char* fileValue;
        const char* refusal;
    } rows[] = {{52, 2, "2", ""}, {113, 3, "", "2"}, {114, 3, "", NoAnswerCode}, {115, 3, "", "7"},
                {356, 2, "1", ""}, {362, 2, "2", ""}, {59, 2, "99", ""}};
    // The rows are set as they stand when the SETs have been answered: accepted rows with the
    // value to store, refused ones with the code for the reason.
    for (const auto& r : rows) {
        Row(r.entry).SetResult = r.result;
        Row(r.entry).FileValue = r.fileValue;
        Row(r.entry).RefusalCode = r.refusal;
    }
    Open();
    transfer.handle_SAV_ACK();
    // Only the stored entries are shown again in the window; the refused ones and the invalid 59
    // are not.
    EXPECT_EQ(hooks.shown, (std::vector<int>{52, 356, 362}));
    EXPECT_EQ(E(52).Value.ToDouble(), 2);
    EXPECT_EQ(Row(52).SetResult, 0);
    EXPECT_EQ(Row(59).SetResult, 2) << "a value valid refuses stays for the next save";
    EXPECT_EQ(Row(59).FileValue, "99");
    // Two constants have effects beyond their own entry. The temperature compensation is copied to
    // entry 47, which is marked valid and changed, and a resolution of 1 gives the primary reading
    // a format with one decimal.
    EXPECT_EQ(E(47).Value.ToDouble(), 2);
    EXPECT_EQ(E(47).Valid, -1);
    EXPECT_EQ(E(47).Changed, -1);
    EXPECT_EQ(State(Dev).Of(Reading::Primary).format, "###0.0");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Could not SET some parameters !");
    EXPECT_EQ(boxes.shown[0].prompt,
              "Some paramaters could not be set! See the list below for more information:\r\n\r\n" +
                  SettingCaption(Dev, 113) + "; Reason: Set value > maximum value\r\n" + SettingCaption(Dev, 114) +
                  "; Reason: no answer\r\n" + SettingCaption(Dev, 115) + "; Reason: Not documented error!\r\n");
    // One refused SET is enough for the save to count as refused in part, even though the accepted
    // values were stored.
    EXPECT_EQ(T().SetsRefused, -1);
    EXPECT_EQ(T().SaveAcknowledged, 0);
    EXPECT_FALSE(transfer.isSetting());

    // A second round with no new refusals: the three refused rows must not be reported again, and
    // row 59, still waiting with its 99, does not bring up a message either.
    Open();
    transfer.handle_SAV_ACK();
    EXPECT_EQ(boxes.shown.size(), 1u) << "nothing refused: no message";
    EXPECT_EQ(T().SaveAcknowledged, -1);
}

TEST_F(K676Transfer, SaveErrorWord) {
    Open();
    // A pending probe change is set up so that the end of the test can show it is dropped together
    // with the refused save.
    DOProbeChangePending().unit = -1;
    std::string empty;
    transfer.handle_SAV_error(empty);
    // The transaction has to stay open here, because an empty word carries no verdict from the
    // controller.
    EXPECT_TRUE(transfer.isSetting()) << "an empty word changes nothing";
    EXPECT_TRUE(boxes.shown.empty());
    std::string word = "000000f02";
    transfer.handle_SAV_error(word);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Could not SET new values !");
    EXPECT_NE(boxes.shown[0].prompt.find("CH2 Alarm Category:"), std::string::npos);
    EXPECT_EQ(T().SaveRefused, -1);
    EXPECT_FALSE(transfer.isSetting());
    EXPECT_FALSE(DOProbeChangePending().Any()) << "the next UPD sends the settings again";
}

TEST_F(K676Transfer, AProbeGoneDuringTheTransferStopsIt) {
    Edit(59, Variant(1), Variant(5));
    // The queue is not cleared this time, so the requests of the transaction itself wait there
    // beside the SET. The probe's going has to remove both kinds.
    transfer.StartTransaction();
    transfer.doSave();
    ASSERT_FALSE(SetsQueued().empty());
    transfer.handleNoProbe();
    EXPECT_TRUE(Queued().empty()) << "no SET, UPD or SAV left";
    EXPECT_EQ(SettingsTransferPending, 0);
    EXPECT_EQ(T().Aborted, -1);
    EXPECT_FALSE(transfer.isSetting());
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(hooks.disabled, std::vector<bool>{false});
    EXPECT_FALSE(hooks.buttons);
    // Without a transfer the probe's going is not a message.
    transfer.handleNoProbe();
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(K676Transfer, AnUnansweredUpdIsTriedAgainButASaveGoesOnce) {
    const Registry::FamilyDescriptor& family = Registry::FamilyOfDevice(Dev);
    // The UPD runs first, then the SAV. Both end the transfer with one message, but they differ in
    // the retries and in the state that is left.
    for (bool save : {false, true}) {
        Open();
        if (save) {
            // Brings the transaction to the point where its SAV is under way: with the pending
            // flag set, the engine queues the SAV, and clearing the queue stands for sending it.
            SettingsTransferPending = -1;
            family.Engine->CloseTransactionWhenSent(Dev);  // SAV queued
            ClearQueues();
        }
        // The UPD goes again up to the link's attempt count; the SAV never
        // does: the controller may have committed it.
        const int attempts = save ? 1 : DeviceLinks[Dev].MaxAttemptDevice;
        // Each failure but the last queues exactly one new UPD and stays silent. With an attempt
        // count of 3 that is two repeats, and the third failure, after the loop, ends the
        // transfer. For a save the loop does not run.
        for (int attempt = 1; attempt < attempts; ++attempt) {
            UpdateNotAcknowledged(Dev, false);
            ASSERT_EQ(Queued().size(), 1u) << attempt;
            EXPECT_EQ(Queued()[0].substr(Queued()[0].find("UPD"), 3), "UPD");
            ClearQueues();
            EXPECT_TRUE(boxes.shown.empty());
        }
        save ? SaveNotAnswered(Dev) : UpdateNotAcknowledged(Dev, false);
        for (const std::string& q : Queued()) EXPECT_EQ(q.find("SAV"), std::string::npos) << q;
        ASSERT_EQ(boxes.shown.size(), 1u) << save;
        EXPECT_NE(boxes.shown[0].prompt.find(save ? "SAV was not answered" : "UPD was not acknowledged"),
                  std::string::npos);
        EXPECT_FALSE(transfer.isSetting());
        EXPECT_EQ(T().WriteTransaction, 0);
        EXPECT_EQ(SettingsTransferPending, 0);
        // An unanswered save is told by what is read back: nothing of it yet.
        EXPECT_EQ(family.Engine->TransactionState(Dev), save ? Registry::FamilyEngine::Transaction::SaveUnconfirmed
                                                             : Registry::FamilyEngine::Transaction::Failed);
        // The engine's no-answer and the answer check both report it: told once.
        if (save) SaveNotAnswered(Dev);
        EXPECT_EQ(boxes.shown.size(), 1u);
        // The boxes live as long as the fixture, so they are emptied to let the next pass count
        // from zero.
        boxes.shown.clear();
    }
    // The engine's own re-sends spent: the end at once.
    Open();
    // The second argument says that no attempts are left, so a single call does what took the
    // whole loop before.
    UpdateNotAcknowledged(Dev, true);
    EXPECT_EQ(boxes.shown.size(), 1u);
    // A failed transaction does not block the next one: starting again leads from Failed to Open.
    // Loading the window then drops the open transaction and releases the editor.
    transfer.StartTransaction();
    EXPECT_EQ(family.Engine->TransactionState(Dev), Registry::FamilyEngine::Transaction::Open);
    transfer.WindowLoaded();
    EXPECT_EQ(family.Engine->TransactionState(Dev), Registry::FamilyEngine::Transaction::NotOpen);
    EXPECT_FALSE(transfer.isSetting());
}

TEST_F(K676Transfer, ASetNeverAnsweredIsMarked) {
    // The late report may change a row only while its result is 1. An accepted SET keeps its 2, so
    // its value can still be stored when the save is acknowledged.
    Row(59).SetResult = 1;
    SetNotAnswered(Dev, 59);
    EXPECT_EQ(Row(59).SetResult, 3);
    EXPECT_EQ(RefusalReason(Row(59).RefusalCode), "no answer");
    Row(60).SetResult = 2;
    SetNotAnswered(Dev, 60);
    EXPECT_EQ(Row(60).SetResult, 2) << "only a SET still waiting";
}

TEST_F(K676Transfer, RefreshDropsTheWorkStateAndAsksForEverything) {
    // A row marked as loaded shows that the work table is really dropped; were the mark to
    // survive, old values could pass for freshly read ones.
    Row(59).Loaded = true;
    transfer.doRefresh();
    EXPECT_FALSE(hooks.settingsShown);
    EXPECT_TRUE(hooks.needSettings);
    EXPECT_FALSE(hooks.buttons);
    EXPECT_FALSE(Row(59).Loaded);
    // The refresh request must not stay set once the full request is queued, or the settings could
    // be asked for a second time.
    EXPECT_EQ(Devices[Dev].RefreshRequest, 0) << "taken by the request of every setting";
    EXPECT_FALSE(Queued().empty());
}

}  // namespace
