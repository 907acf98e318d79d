// The KV 880 settings editor's first read as the operator meets it: a site
// provisioned with nothing known, Connect All, Device > Instrument Settings,
// and, while the items still arrive, another page shown or a special command
// answered whose code is also a setup item's (HLD, EVF, EVN and GEN answer
// under E90, E91, E92 and E99). Every item shows what the instrument
// answered, whatever page is shown, and a Set from the error page sends the
// operator's change alone.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <functional>
#include <string>
#include <vector>

#include "FreshSite.h"
#include "ModalScript.h"
#include "PlantTree.h"
#include "SimRequests.h"
#include "WindowChecks.h"
#include "engine/Core.h"
#include "engine/EngineState.h"
#include "families/common/editor/EntryEditorTables.h"
#include "families/k880/SetKV880Form.h"
#include "registry/OutlineTree.h"
#include "sim/KV880Instrument.h"

namespace {

using TestSupport::FreshSite;

constexpr int Slot = 1;
constexpr int ErrorPage = 9;

// The error page's reaction rows and what the instrument holds for each.
struct ReactionRow {
    int entry;
    const char* code;
};
constexpr ReactionRow PowerReset{158, "E90"}, Eeprom{159, "E91"}, Watchdog{160, "E92"};
constexpr int AlarmRelayMode = 161;  // E99

// The operator's page tab clicked.
void ShowPage(SetKV880Form& editor, int page) {
    QTabBar* bar = editor.SSTabDevice->tabBar();
    TestSupport::UserClick(bar, bar->tabRect(page).center());
}

// What the six boxes of a reaction row stand for.
int Shown(const SetKV880Form& editor, int entry) { return editor.RelayActionCode(entry); }

class K880FirstRead : public ::testing::Test {
protected:
    void SetUp() override {
        inst = &static_cast<kvsim::KV880Instrument&>(site.Instrument(Slot));
        inst->SetModel("224", "32");
        // What the operator's instrument held: alarm relay on power reset and
        // watchdog, alarm relay and hold on EEPROM corruption, a level relay.
        inst->SetValue(PowerReset.code, 1);
        inst->SetValue(Eeprom.code, 7);
        inst->SetValue(Watchdog.code, 1);
        inst->SetValue("E99", 0);
        // An event log of two records: its count and its records are digits
        // too, which a reaction row would take.
        inst->events = {"Er02 010521 1230 N N 0 0", "SC10 010521 1300 N N +0*OFF +0OOHI"};
    }

    // Connect All, the controller met anew (a connect reads only the items
    // the display and the log need): the editor's read is its first.
    void Connect() {
        if (Devices[Slot].Connected != 0) ASSERT_TRUE(site.DisconnectAll());
        ASSERT_TRUE(site.ConnectAll());
        // The connect's own read over, as long before the operator opens the editor.
        const auto connectRead = [] {
            if (Devices[Slot].DeviceWindowOpen == 0 || Devices[Slot].Answering == 0) return false;
            for (int e = 46; e <= 161; ++e) {
                const CommandEntry& entry = CommandTable[Slot][e];
                if (entry.RefreshMark != 0 && entry.State != 0 && entry.Valid == 0) return false;
            }
            return true;
        };
        ASSERT_TRUE(site.wire.RunUntil(connectRead, 30));
        site.wire.RunSeconds(2);
        ASSERT_EQ(CommandTable[Slot][PowerReset.entry].Valid, 0) << "read before the editor";
    }

    // Device > Instrument Settings for the controller; `during` runs on the
    // editor once every tick of its first read (the seconds since it opened),
    // `after` once the editor shows the read complete.
    void OpenEditor(const std::function<void(SetKV880Form&, double)>& during,
                    const std::function<void(SetKV880Form&)>& after) {
        OpenEditorAt(0, during, after);
    }
    // The same, opened `tick` ticks (of 20 ms) into the program's second: the
    // editor draws what changed once a second, so where the last items of the
    // read fall against that second follows when it opened.
    void OpenEditorAt(int tick, const std::function<void(SetKV880Form&, double)>& during,
                      const std::function<void(SetKV880Form&)>& after) {
        Connect();
        ASSERT_TRUE(site.wire.RunUntil([&] { return site.wire.ticks % 50 == tick; }, 2));
        bool shown = false;
        TestSupport::WhenShown<SetKV880Form>(
            [&](SetKV880Form& editor) {
                int ticks = 0;
                site.wire.onTick = [&] { during(editor, ++ticks / 50.0); };
                const bool read = site.wire.RunUntil([&] { return ReadComplete(editor); }, 90);
                site.wire.onTick = nullptr;
                EXPECT_TRUE(read) << "the first read did not end: " << editor.StatusBarSSPanel->text().toStdString();
                if (read) after(editor);
                editor.close();
            },
            &shown);
        OutlineTree& tree = *site.net->OutlineDevicesTree;
        tree.SetListIndex(TestSupport::PlantTree::RowOf(tree, TreeNodeKind::Device, Slot));
        ASSERT_TRUE(site.Menu("smnuSettings"));
        EXPECT_TRUE(shown) << "no settings editor";
    }

    static bool ReadComplete(const SetKV880Form& editor) {
        return editor.CmdInstrumentID[0]->isEnabled() &&
               editor.StatusBarSSPanel->text().toStdString() == "   " + LanguageTexts(1702);
    }

    // The error page shows the instrument's reactions and its alarm relay mode.
    void ExpectErrorPageAsTheInstrumentHolds(const SetKV880Form& editor) {
        for (const ReactionRow& row : {PowerReset, Eeprom, Watchdog}) {
            SCOPED_TRACE(row.code);
            EXPECT_EQ(Shown(editor, row.entry), static_cast<int>(inst->Value(row.code)));
            EXPECT_EQ(editor.WorkTable.Row(row.entry).ControllerValue, inst->Value(row.code));
            EXPECT_EQ(editor.WorkTable.Row(row.entry).Changed, 0);
        }
        EXPECT_EQ(editor.getComboValue(AlarmRelayMode), static_cast<int>(inst->Value("E99")));
        // Every other row of the page too.
        for (int entry = 143; entry <= 157; ++entry) {
            const CommandEntry& e = CommandTable[Slot][entry];
            if (e.Requested == 0) continue;
            EXPECT_EQ(Shown(editor, entry), static_cast<int>(inst->Value(e.CodeText.ToText()))) << entry;
        }
    }

    FreshSite site{{{"k880", 5}}};
    kvsim::KV880Instrument* inst = nullptr;
};

// The page shown during the first read, as the operator switches: the items
// arriving meanwhile showed nowhere (the last items of the read, E90..E99, are
// marked in the special commands' group, which does not draw the editor), and
// Refresh redrew nothing.
TEST_F(K880FirstRead, ErrorPageDuringFirstReadShowsWhatTheInstrumentAnswered) {
    struct Case {
        const char* what;
        std::function<void(SetKV880Form&, double)> during;
    } cases[] = {
        {"the error page 2 s after the editor appeared",
         [](SetKV880Form& f, double s) {
             if (s >= 2 && f.SSTabDevice->currentIndex() != ErrorPage) ShowPage(f, ErrorPage);
         }},
        {"every page in turn while the read runs",
         [](SetKV880Form& f, double s) {
             const int page = static_cast<int>(s * 4) % f.SSTabDevice->count();
             if (f.SSTabDevice->currentIndex() != page) ShowPage(f, page);
         }},
    };
    for (const Case& c : cases)
        for (int tick = 0; tick < 50; tick += 5) {
            SCOPED_TRACE(std::string(c.what) + ", opened " + std::to_string(tick * 20) + " ms into a second");
            OpenEditorAt(tick, c.during, [&](SetKV880Form& f) {
                ExpectErrorPageAsTheInstrumentHolds(f);
                f.CmdInstrumentID[5]->click();  // Refresh
                ExpectErrorPageAsTheInstrumentHolds(f);
            });
        }
}

// HLD, EVF, EVN and GEN answered during the read: an acknowledge, the event
// log and its count, a free text. None is a value of E90, E91, E92 or E99, and
// a Set from the error page afterwards sends the operator's change alone.
TEST_F(K880FirstRead, SpecialCommandsAnsweredDuringTheReadLeaveTheSetupItemsAsRead) {
    struct Case {
        const char* what;
        double at;  // seconds after the editor appeared
    } cases[] = {{"at the start of the read", 0.1}, {"in the middle", 2}, {"as the last items come", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t specialsBefore = inst->specials.size();
        bool sent = false;
        OpenEditor(
            [&](SetKV880Form& f, double s) {
                // "As the last items come": once E63, the item read before E90, is asked for.
                const bool due = c.at >= 0 ? s >= c.at : TestSupport::Requests(*inst, inst->requests.size() - 1) ==
                                                             std::vector<std::string>{"GETE63"};
                if (sent || !due) return;
                sent = true;
                for (int code : {158, 159, 160, 161}) Core::SendSpecialCommand(Slot, code);
                ShowPage(f, ErrorPage);
            },
            [&](SetKV880Form& f) {
                ASSERT_TRUE(sent);
                EXPECT_EQ(std::vector<std::string>(inst->specials.begin() + static_cast<long>(specialsBefore),
                                                   inst->specials.end()),
                          (std::vector<std::string>{"HLD", "EVF", "EVN", "GEN"}));
                ExpectErrorPageAsTheInstrumentHolds(f);

                // The 22 mA box of the power-reset row ticked, then Set: one SET, the
                // instrument's reaction with the 22 mA added.
                const size_t setsBefore = inst->sets.size();
                f.Cur22Check.at(PowerReset.entry)->click();
                f.CmdInstrumentID[0]->click();
                ASSERT_TRUE(site.wire.RunUntil([&] { return ReadComplete(f) && inst->sets.size() > setsBefore; }, 60));
                std::vector<std::string> sets;
                for (size_t i = setsBefore; i < inst->sets.size(); ++i) sets.push_back(inst->sets[i].substr(0, 4));
                EXPECT_EQ(sets, std::vector<std::string>{"E90="});
                EXPECT_EQ(inst->Value(PowerReset.code), 3);
                EXPECT_EQ(inst->Value(Eeprom.code), 7);
                EXPECT_EQ(inst->Value(Watchdog.code), 1);
                EXPECT_EQ(inst->Value("E99"), 0);
                ExpectErrorPageAsTheInstrumentHolds(f);
                inst->SetValue(PowerReset.code, 1);  // as the next case expects
            });
    }
}

}  // namespace
