// The KV 671 settings editor's cross-field checks over a small work table:
// the relay-settings consistency check in pH and ORP mode, disabled rows, the
// limits of single fields, and the hold and cleaning relay rules.
#include <map>
#include <set>

#include "FakeWorkView.h"
#include "K671Fixture.h"
#include "families/k671/Set671.h"

using namespace K671Test;
using namespace Set671;

namespace {

// A work table: every named row enabled unless switched off.
using WorkTable = TestSupport::FakeWorkView;

// Each name stands for its row's entry number. In these tests the caption of an entry is text 3800
// plus that number, so C11 (53) appears in a prompt as T3853 and O10 (84) as T3884.
enum : int { C10 = 52, C11 = 53, C12 = 54, C13 = 55, C20 = 58, C21 = 59, C22 = 60, C23 = 61, C30 = 64, C31 = 65,
             O01 = 79, O02 = 80, O10 = 84, O12 = 86, O13 = 87, O15 = 89, O20 = 90, O22 = 92, O23 = 93, O25 = 95,
             I01 = 97, I02 = 98, S11 = 117, S21 = 119, L13 = 125, L14 = 126, U00 = 148, U01 = 149 };

// Each test fills the work table, runs a check on it and compares the prompts that the scripted
// message boxes recorded. The prompts carry captions and numbers, so they show which rule spoke
// and with which values.
class Set671Test : public K671Fixture {
protected:
    void SetUp() override {
        K671Fixture::SetUp();
        NumberTexts();
        // These must follow NumberTexts, which would overwrite them. Each %v is filled in turn
        // from the left, so a prompt also proves the order in which a rule passes its values.
        LanguageTexts[4071] = "%v=%v near %v=%v gap %v";
        LanguageTexts[4072] = "above %v=%v";
        LanguageTexts[4073] = "below %v=%v";
        LanguageTexts[4084] = "on/off %v with %v";
        LanguageTexts[4085] = "%v + %v above %v";
        LanguageTexts[4086] = "%v - %v below %v";
        LanguageTexts[4087] = "%v above %v";
        LanguageTexts[4088] = "bands %v %v %v %v";
        // Relay modes off, outputs recording: nothing to compare.
        for (int e : {C10, C20, O01, O02, O10, O20}) table.values[e] = 0;
    }
    // Returns every prompt since boxes.shown was last cleared, which is why the loops below clear
    // it before each case.
    std::vector<std::string> Prompts() const {
        std::vector<std::string> out;
        for (const auto& m : boxes.shown) out.push_back(m.prompt);
        return out;
    }
    WorkTable table;
};

TEST_F(Set671Test, AlarmFramesInPHAndORPMode) {
    struct Case {
        double mode, relayMode, setpoint, alarm, deviation;
        std::vector<std::string> prompts;
    };
    // Relay modes 1 and 3 test setpoint plus alarm against the upper limit, and modes 2 and 4 test
    // setpoint minus alarm against the lower one. So 15.5 + 0.6 = 16.1 breaks the pH maximum of
    // 16, and -1.5 - 0.6 = -2.1 breaks the minimum of -2. Modes 3 and 4 also refuse a deviation
    // larger than the alarm value, such as 1 against 0.6.
    const Case cases[] = {
        {0, 1, 15.5, 0.5, 0, {}},                                   // 16 is the pH maximum, accepted
        {0, 1, 15.5, 0.6, 0, {"T3853 + T3864 above 16"}},
        {1, 1, 1999, 0.6, 0, {}},                                    // ORP uses 2000
        {1, 1, 1999, 2, 0, {"T3853 + T3864 above 2000"}},
        {0, 2, -1.5, 0.6, 0, {"T3853 - T3864 below -2"}},
        {1, 2, -1999, 2, 0, {"T3853 - T3864 below -2000"}},
        {0, 3, 15.5, 0.6, 1, {"T3853 + T3864 above 16", "T3855 above T3864"}},  // both messages
        {0, 4, 7, 0.5, 1, {"T3855 above T3864"}},
        {0, 0, 15.5, 9, 9, {}},                                      // relay off: no frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.relayMode) + "/" + std::to_string(c.alarm));
        boxes.shown.clear();
        table.mode = c.mode;
        table.values[C10] = c.relayMode;
        table.values[C11] = c.setpoint;
        table.values[C30] = c.alarm;
        table.values[C13] = c.deviation;
        // True means that a conflict was found and reported, not that the settings passed.
        EXPECT_EQ(CheckRelaySettingsConsistency(table), !c.prompts.empty());
        EXPECT_EQ(Prompts(), c.prompts);
    }
    // The same on relay 2's rows.
    boxes.shown.clear();
    // Relay 1's rows still hold the numbers of the last case. With its mode at 0 they are ignored,
    // and only relay 2's 15.5 + 0.6 = 16.1 can raise a prompt.
    table.values[C10] = 0;
    table.values[C20] = 1;
    table.values[C21] = 15.5;
    table.values[C31] = 0.6;
    table.mode = 0;
    EXPECT_TRUE(CheckRelaySettingsConsistency(table));
    EXPECT_EQ(Prompts(), std::vector<std::string>{"T3859 + T3865 above 16"});
}

TEST_F(Set671Test, RelayFunctionsAndOutputModes) {
    struct Case {
        std::map<int, double> values;
        std::vector<std::string> prompts;
    };
    // Relay function 1 or 2 conflicts with its own output when that output's mode is 1, and both
    // outputs are reported in one run. An on/off relay mode is a separate rule, and there mode 3
    // of output 2 does conflict. That case sets C21 to 5 and C31 to 1 so that the alarm limit, at
    // 6, stays quiet.
    const Case cases[] = {
        {{{O01, 1}, {O10, 1}}, {"T4080"}},
        {{{O01, 2}, {O02, 1}, {O10, 1}, {O20, 1}}, {"T4080", "T4081"}},
        {{{O02, 2}, {O20, 3}}, {}},  // the second output's option 3 is no conflict for a relay function
        {{{C10, 2}, {O10, 1}}, {"on/off T3852 with T3884"}},
        {{{C20, 1}, {O20, 3}, {C21, 5}, {C31, 1}}, {"on/off T3858 with T3890"}},
        {{{C10, 3}, {O10, 1}}, {}},  // PID with a set output is fine
    };
    for (const Case& c : cases) {
        boxes.shown.clear();
        WorkTable t = table;
        for (const auto& [e, v] : c.values) t.values[e] = v;
        EXPECT_EQ(CheckRelaySettingsConsistency(t), !c.prompts.empty());
        EXPECT_EQ(Prompts(), c.prompts);
    }
}

TEST_F(Set671Test, TheTwoSetpointsAgainstEachOther) {
    struct Case {
        int mode1, mode2;
        double s1, h1, s2, h2;
        const char* prompt;  // nullptr: accepted
    };
    // With modes 1 and 2 the lower edge of one band may touch the upper edge of the other but not
    // cross it: 7.0 - 0.5 = 6.5 accepts 6.0 + 0.5 but not 6.0 + 0.6. A relay in mode 3 or 4 counts
    // with its bare setpoint, so 6.6 + 0.5 = 7.1 lies above 7.0. With modes 3 and 4 together the
    // two setpoints are compared directly.
    const Case cases[] = {
        {1, 2, 7.0, 0.5, 6.0, 0.5, nullptr},                 // 6.5 >= 6.5
        {1, 2, 7.0, 0.5, 6.0, 0.6, "bands T3859 T3860 T3853 T3854"},
        {2, 1, 6.0, 0.5, 7.0, 0.6, "bands T3853 T3854 T3859 T3860"},
        {3, 2, 7.0, 0.5, 6.6, 0.5, "T3859 + T3860 above T3853"},
        {2, 3, 6.6, 0.5, 7.0, 0.5, "T3853 + T3854 above T3859"},
        {4, 1, 7.0, 0.5, 7.4, 0.5, "T3859 - T3860 below T3853"},
        {1, 4, 7.4, 0.5, 7.0, 0.5, "T3853 - T3854 below T3859"},
        {3, 4, 7.0, 0.5, 7.1, 0.5, "T3859 above T3853"},
        {4, 3, 7.1, 0.5, 7.0, 0.5, "T3853 above T3859"},
        {1, 1, 7.0, 5, 7.0, 5, nullptr},                     // the same mode: no comparison
        {1, 3, 7.0, 5, 7.0, 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode1) + std::to_string(c.mode2));
        boxes.shown.clear();
        WorkTable t = table;
        t.values[C10] = c.mode1;
        t.values[C20] = c.mode2;
        t.values[C11] = c.s1;
        t.values[C12] = c.h1;
        t.values[C21] = c.s2;
        t.values[C22] = c.h2;
        // An alarm value of 0.5 keeps every setpoint here well inside the pH range, and a
        // deviation of 0.1 is below it. Those rules stay silent and only the comparison of the
        // setpoints can speak.
        t.values[C30] = t.values[C31] = 0.5;
        t.values[C13] = t.values[C23] = 0.1;
        EXPECT_EQ(CheckRelaySettingsConsistency(t), c.prompt != nullptr);
        EXPECT_EQ(Prompts(), c.prompt ? std::vector<std::string>{c.prompt} : std::vector<std::string>{});
    }
}

TEST_F(Set671Test, DisabledRowsSkipTheirRules) {
    // Values that conflict three ways while every row is enabled: relay 1 on
    // output 1's setpoint, the alarm frame of setpoint 1, the bands of the two
    // setpoints.
    table.values[C10] = 1;
    table.values[C20] = 2;
    table.values[C11] = 15.9;
    table.values[C12] = 0.5;
    table.values[C21] = 15.5;
    table.values[C22] = 0.5;
    table.values[C30] = 0.5;
    table.values[C31] = 0.5;
    table.values[O01] = 1;
    table.values[O10] = 1;
    struct Case {
        std::set<int> disabled;
        const char* prompt;  // nullptr: accepted
    };
    // The rules run in order, and a conflict found early hides the later ones. Disabling O10
    // silences the output conflict and brings up 15.9 + 0.5 = 16.4 above 16. Disabling C30 as well
    // brings up the bands, where 15.5 + 0.5 = 16.0 lies above 15.9 - 0.5 = 15.4. In the last case
    // one disabled band row, C22, is enough to drop that comparison.
    for (const Case& c : {Case{{}, "T4080"}, Case{{O10}, "T3853 + T3864 above 16"},
                          Case{{O10, C30}, "bands T3859 T3860 T3853 T3854"},
                          Case{{O10, C30, C20, C21, C22, C23, C31, O02}, nullptr},
                          Case{{O10, C30, C22}, nullptr}}) {
        boxes.shown.clear();
        table.disabled = c.disabled;
        EXPECT_EQ(CheckRelaySettingsConsistency(table), c.prompt != nullptr);
        EXPECT_EQ(Prompts(), c.prompt ? std::vector<std::string>{c.prompt} : std::vector<std::string>{});
    }
}

TEST_F(Set671Test, LimitsOfSingleFields) {
    // The neighbours that a new value is compared with. Each output has a minimum, a maximum and a
    // hold value between them, for example 4, 10 and 5 for O12, O13 and O15.
    table.values = {{O12, 4.0}, {O13, 10}, {O15, 5}, {O22, 20}, {O23, 80}, {O25, 50}, {I01, 0}, {I02, 100},
                    {S11, 20}, {S21, 25}, {L13, 100}, {L14, 50}, {U00, 60}, {U01, 10}};
    struct Case {
        double measureMode;
        int field;
        double value;
        const char* prompt;  // nullptr: accepted
    };
    // The value under test is passed beside the table, which keeps the other rows' values. The gap
    // itself is allowed: with I01 at 0 and a gap of 60, an I02 of 59 is refused and 60 is
    // accepted. The S rows need a gap of 1 and the U rows a gap of 2, so 59 is too near to 60.
    const Case cases[] = {
        {0, O13, 4.5, "below T3889=5"},                    // under the hold value first
        {0, O12, 6, "above T3889=5"},
        {0, O15, 3, "below T3886=4"},
        {0, O15, 11, "above T3887=10"},
        {0, O15, 7, nullptr},
        {1, O12, -50, nullptr},                             // 60 mV from the maximum
        {0, O22, 60, "above T3895=50"},
        {0, O23, 49, "below T3895=50"},
        {0, I01, 50, "T3897=50 near T3898=100 gap 60"},
        {0, I02, 59, "T3898=59 near T3897=0 gap 60"},
        {0, I02, 60, nullptr},
        {0, S21, 20.5, "T3919=20.5 near T3917=20 gap 1"},
        {0, L13, 40, "below T3926=50"},
        {0, L14, 120, "above T3925=100"},
        {0, U01, 59, "T3949=59 near T3948=60 gap 2"},
        {0, U00, 11, nullptr},                              // U00 is not compared with U01
        {0, 46, 1, nullptr},                                // a field without comparisons
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " = " + std::to_string(c.value));
        boxes.shown.clear();
        // As in the consistency check, true means refused with a prompt.
        EXPECT_EQ(CheckFieldLimits(table, c.field, c.value, c.measureMode), c.prompt != nullptr);
        EXPECT_EQ(Prompts(), c.prompt ? std::vector<std::string>{c.prompt} : std::vector<std::string>{});
    }
    // The span of output 1 is 1 in pH mode and 50 mV otherwise.
    table.values[O15] = 3;
    table.values[O12] = 4.0;
    boxes.shown.clear();
    EXPECT_TRUE(CheckFieldLimits(table, O13, 4.5, 0));
    EXPECT_EQ(Prompts(), std::vector<std::string>{"T3887=4.5 near T3886=4 gap 1"});
    table.values = {{O12, 100}, {O15, 50}};
    boxes.shown.clear();
    // The distance is 130 - 100 = 30, short of the 50 needed in this mode; 130 is above the hold
    // value of 50, so that rule is quiet.
    EXPECT_TRUE(CheckFieldLimits(table, O13, 130, 1));
    EXPECT_EQ(Prompts(), std::vector<std::string>{"T3887=130 near T3886=100 gap 50"});
    table.disabled = {O12};
    EXPECT_FALSE(CheckFieldLimits(table, O13, 130, 1)) << "a disabled row is never compared";
}

TEST_F(Set671Test, HoldAndCleaningRelayRules) {
    using R = RelayRole;
    using O = RelayRuleOutcome;
    // Relays are counted from 0 here, so left = 2 is relay 4's neighbour, relay 3. A yesRelay of
    // -1 means that the decision names no relay.
    struct Case {
        std::array<R, 4> roles;
        int left;
        O outcome;
        int yesRelay = -1;
        bool cancelFocusRelay1 = false;
    };
    const R N = R::None, H = R::Hold, S = R::SingleCleaning, A = R::AlternatingCleaning;
    // A second hold relay brings the warning only when the relay being left is itself a hold
    // relay. Single cleaning tolerates no other cleaning relay, and that warning comes before the
    // question about alternating cleaning. The question arises when just one of relays 3 and 4
    // alternates, and yesRelay is then the one that does not: 3 when index 2 has the role. The
    // cancel flag is set in the case where the relay being left is the one without it.
    const Case cases[] = {
        {{H, N, N, N}, 0, O::Accepted},
        {{H, N, H, N}, 2, O::HoldWarning},
        {{H, N, H, N}, 1, O::Accepted},  // leaving a relay that is not a hold relay
        {{S, N, N, N}, 0, O::Accepted},
        {{S, S, N, N}, 1, O::CleaningWarning},
        {{S, N, A, A}, 0, O::CleaningWarning},
        {{N, N, A, N}, 2, O::AskAlternatingCleaning, 3, false},
        {{N, N, N, A}, 3, O::AskAlternatingCleaning, 2, false},
        {{N, N, N, A}, 2, O::AskAlternatingCleaning, 2, true},
        {{S, N, A, N}, 2, O::CleaningWarning},
        {{N, N, A, A}, 2, O::Accepted},
        {{S, N, S, N}, 2, O::CleaningWarning},
        {{N, N, S, N}, 3, O::Accepted},
    };
    for (const Case& c : cases) {
        const RelayRuleDecision d = CheckRelayFunctionRules(c.roles, c.left);
        EXPECT_EQ(d.outcome, c.outcome) << "leaving relay " << c.left + 1;
        EXPECT_EQ(d.yesRelay, c.yesRelay);
        EXPECT_EQ(d.cancelFocusRelay1, c.cancelFocusRelay1);
    }
    // The role is recognised from a word in the item text, with or without a number in front of
    // it, and letter case matters.
    EXPECT_EQ(RoleOfItemText("T1234 HOLd"), R::Hold);
    EXPECT_EQ(RoleOfItemText("SCLE"), R::SingleCleaning);
    EXPECT_EQ(RoleOfItemText("acle"), R::None) << "case as written";

    // The rules run from firmware 32; a warning puts back the relays the device has.
    Make("DI671", "124", "31");
    EXPECT_FALSE(RelayFunctionRulesApply(Dev));
    Devices[Dev].Version = "32";
    EXPECT_TRUE(RelayFunctionRulesApply(Dev));
    for (int i = 0; i < 4; ++i) Store(79 + i, std::to_string(i + 1));
    // The fixture empties the cache, so it is filled from entries 79 to 82 first. All four
    // functions are then known, yet the result gives only relay 1's and marks the others with -1.
    pH671Code::CacheRelayFunctions(Dev);
    EXPECT_EQ(RelayFunctionsToRestore(Dev), (std::array<int, 4>{1, -1, -1, -1})) << "variant 124 has relay 1 only";
    ShowRelayWarning(HoldWarningText);
    // A count of one also shows that the rule decisions above opened no box themselves; they only
    // return what the caller should do.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "T4091");
    EXPECT_EQ(boxes.shown[0].style, Platform::MbCritical);
    EXPECT_EQ(boxes.shown[0].title, "T1631");
    // The answer has to be scripted before the box opens. The function then hands back the button
    // as pressed, and its box is the second one recorded.
    boxes.Answer(Platform::IdNo);
    EXPECT_EQ(AskAlternatingCleaning(), Platform::IdNo);
    EXPECT_EQ(boxes.shown[1].style, Platform::MbYesNoCancel | Platform::MbQuestion);
    EXPECT_EQ(boxes.shown[1].title, "T3585");
    EXPECT_EQ(GetParamNameText(53), "T3853");
}

}  // namespace
