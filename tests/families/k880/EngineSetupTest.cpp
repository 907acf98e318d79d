// The KV 880 engine set-up: the command set, the setup items, the model
// variants and the rules that follow the work mode.
#include "K880Fixture.h"

#include "engine/Core.h"
#include "engine/Dispatch.h"
#include "engine/NativeProtocol.h"
#include "families/common/logs/MeasLogSheets.h"
#include "families/k880/KV880Family.h"
#include "families/k880/SetupCodes880.h"

namespace K880Test {
namespace {

using namespace KV880Code;

// Shares the fixture's device and helpers without adding state. The tests look at the tables left
// by Make, then at how AnswerMode changes them.
class K880Setup : public K880Fixture {};

// Commands are looked up by slot number, so both the filled positions and the gaps between them
// matter. A gap is recognised by its type None.
TEST_F(K880Setup, CommandSetFillsItsSlotsAndLeavesTheGapsEmpty) {
    Make("924");
    const auto& t = CommandTemplates[Dev];
    struct Case {
        int slot;
        const char* mnemonic;
        int16_t type, timeout, length, code;
    };
    for (const Case& c : {Case{1, "MDR", 4, 2000, 25, 25}, Case{2, "ECR", 1, 1000, 16, 1}, Case{6, "CAR", 3, 2000, 100, 12},
                          Case{19, "PWD", 6, 1500, 16, 43}, Case{23, "C*!", 10, 2000, 7, 162},
                          Case{33, "RST", 11, 2000, 7, 162}, Case{35, "GLD", 12, 8000, 2058, 164},
                          Case{38, "LWF", 11, 2000, 2058, 168}}) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(t[c.slot].Mnemonic, c.mnemonic);
        EXPECT_EQ(t[c.slot].Type, c.type);
        EXPECT_EQ(t[c.slot].TimeoutMs, c.timeout);
        EXPECT_EQ(t[c.slot].AnswerLen, c.length);
        EXPECT_EQ(t[c.slot].Code, c.code);
    }
    for (int empty : {20, 21, 22, 30, 36, 39, 40}) EXPECT_EQ(t[empty].Type, TemplateType::None) << empty;
    // The reset command and the serial number share a code, never a queue entry.
    Devices[Dev].Connected = -1;
    // Slots 23 and 33 both carry code 162. Sending by that code must queue RST alone, so the
    // lookup cannot simply take the first slot that matches.
    Core::SendSpecialCommand(Dev, 162);
    EXPECT_EQ(Queued(), std::vector<std::string>{"RST"});
}

TEST_F(K880Setup, SetupItemsAreLaidDownFromTheTable) {
    Make("910");  // no variant rule: every item stays
    // Entry 68 is the one item in the range that is neither requested nor given a state; the
    // others start with Requested -1 and State 3.
    for (int e = FirstSetupEntry; e <= LastSetupEntry; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(E(e).Requested, e == 68 ? 0 : -1);
        EXPECT_EQ(E(e).State, e == 68 ? 0 : 3);
    }
    EXPECT_EQ(E(56).CodeText.ToText(), "b01");
    EXPECT_EQ(E(58).Options, (std::vector<std::string>{"C", "F"}));
    struct Bounds {
        int entry;
        double lo, hi;
        int scale;
    };
    // These are the bounds before any work mode is answered. Some change later: entry 73 starts at
    // 20000000 here and drops to 2000000 once conductivity mode is answered.
    for (const Bounds& b : {Bounds{81, 0.1, 999.9, 10}, Bounds{82, 0, 999.9, 10}, Bounds{159, 6, 35, 1},
                            Bounds{158, 0, 35, 1}, Bounds{78, 0, 2000000, 1}, Bounds{73, 1, 20000000, 1},
                            Bounds{75, 0, 20000000, 1000}}) {
        SCOPED_TRACE(b.entry);
        EXPECT_EQ(E(b.entry).MinValue.ToDouble(), b.lo);
        EXPECT_EQ(E(b.entry).MaxValue.ToDouble(), b.hi);
        EXPECT_EQ(E(b.entry).Scale, b.scale);
    }
    // A dependent item refuses its answer until the entry named here has one, so entry 65 waits
    // for 63.
    EXPECT_EQ(E(65).DependsOn, 63);
    EXPECT_EQ(E(116).DependsOn, 46);
    EXPECT_EQ(E(191).CodeText.ToText(), "01");
    EXPECT_EQ(E(214).CodeText.ToText(), "24");
    EXPECT_EQ(E(214).State, 4);
    // List answers match their option texts as they stand.
    EXPECT_EQ(Core::FindOptionIndex(Dev, 46, "+0Conc"), "1");
    // The result is a zero-based position given as text, so the third option of a list comes back
    // as "2".
    EXPECT_EQ(Core::FindOptionIndex(Dev, 47, "+11999"), "2");
    EXPECT_EQ(Core::FindOptionIndex(Dev, 58, "F"), "1");
}

TEST_F(K880Setup, DisplayRefreshIsAtLeastFiveSeconds) {
    // The time is set before Make because the set-up applies the floor: 2 is raised to 5, while 30
    // is already above it and stays.
    Devices[Dev].DisplaySettingTime = 2;
    Make("924");
    EXPECT_EQ(Devices[Dev].DisplaySettingTime, 5);
    Devices[Dev].DisplaySettingTime = 30;
    Make("924");
    EXPECT_EQ(Devices[Dev].DisplaySettingTime, 30);
}

TEST_F(K880Setup, VariantsClearWhatTheyLack) {
    struct Case {
        const char* variant;
        std::vector<int> absent, present;
        bool dropsColumns;
    };
    const Case cases[] = {
        {"122", {55, 83, 88, 107, 109, 117, 122, 125, 128, 135, 142, 144, 148}, {106, 123, 147}, true},
        {"224", {55, 108, 109, 125, 128, 135, 142}, {83, 88, 107, 117, 122, 144, 148}, false},
        {"822", {83, 88, 107, 117, 122, 144}, {108, 109, 135, 142, 148}, true},
        {"924", {55, 125, 128, 148}, {83, 107, 117, 135, 144}, false},
        {"910", {68}, {55, 83, 107, 117, 125, 148}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        // Everything is reset for each variant; otherwise items cleared for one model could look
        // absent in the next.
        ResetAll();
        Make(c.variant);
        // An item in place has State 3 and Requested -1, which add up to 2, while a cleared one
        // has zero in both.
        for (int e : c.absent) EXPECT_EQ(E(e).State + E(e).Requested, 0) << e;
        for (int e : c.present) EXPECT_EQ(E(e).State, 3) << e;
        // The two column flags go together: variants 122 and 822 switch off both, the others keep
        // both.
        EXPECT_EQ(Devices[Dev].MinAlarmShow == 0, c.dropsColumns);
        EXPECT_EQ(Devices[Dev].R2SetPointShow == 0, c.dropsColumns);
        EXPECT_EQ(Devices[Dev].ReqInstrSetting, 0);
        // The work mode, the concentration unit and format are read after a
        // connect whatever the variant: the display and the log need them.
        for (int e : {46, 49, 50}) EXPECT_EQ(E(e).RefreshMark, -1) << e;
    }
}

TEST_F(K880Setup, WorkModeOffersWithdrawsOrKeepsByVariant) {
    // The offered flag of item 120 (analog output 2 maximum) and 123 (input)
    // after modes answered in turn; "=" keeps what the mode before gave.
    struct Case {
        const char* variant;
        std::vector<int> modes;
        std::vector<int16_t> item123;
    };
    // Variants 124 and 822 offer entry 123 in mode 0 only, 224 in modes 1 and 2 only, and 924 in
    // all three. Some rows return to an earlier mode to show that offering and withdrawing can be
    // reversed.
    const Case cases[] = {
        {"124", {1, 0, 1, 2}, {0, -1, 0, 0}},
        {"224", {0, 1, 2, 0}, {0, -1, -1, 0}},
        {"924", {1, 2, 0}, {-1, -1, -1}},
        {"822", {1, 2, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        ResetAll();
        Make(c.variant);
        for (size_t i = 0; i < c.modes.size(); ++i) {
            // Raised again before each answer, so the zero expected below proves that this very
            // mode answer cleared it.
            Devices[Dev].ReqInstrSetting = -1;
            AnswerMode(c.modes[i]);
            EXPECT_EQ(E(123).Requested, c.item123[i]) << "mode " << c.modes[i];
            EXPECT_EQ(E(123).State, 3) << "withdrawn items are still fetched";
            EXPECT_EQ(Devices[Dev].ReqInstrSetting, 0);
        }
    }
}

TEST_F(K880Setup, WorkModeSetsBoundsAndScales) {
    Make("924");
    struct Case {
        int mode;
        double max64, max78, max93, max113;
    };
    // The modes run in this order on one device, so each row also shows what the mode before left
    // behind. In mode 1 entries 64 and 93 drop to 1000000 while 78 and 113 keep 2000000; mode 2
    // lowers all four.
    for (const Case& c : {Case{0, 2000000, 2000000, 2000000, 2000000}, Case{1, 1000000, 2000000, 1000000, 2000000},
                          Case{2, 1000000, 1000000, 1000000, 1000000}}) {
        SCOPED_TRACE(c.mode);
        AnswerMode(c.mode);
        EXPECT_EQ(E(64).MaxValue.ToDouble(), c.max64);
        EXPECT_EQ(E(78).MaxValue.ToDouble(), c.max78);
        EXPECT_EQ(E(89).MaxValue.ToDouble(), c.max78);
        EXPECT_EQ(E(93).MaxValue.ToDouble(), c.max93);
        EXPECT_EQ(E(113).MaxValue.ToDouble(), c.max113);
        EXPECT_EQ(E(73).MaxValue.ToDouble(), 2000000) << "kept from the first conductivity mode";
    }
    // Calibration bounds: concentration and TDS narrow 15..20; conductivity
    // widens only 18..20 again.
    EXPECT_EQ(E(16).MinValue.ToDouble(), 40);
    // Going back to conductivity does not undo everything: entry 18 gets its lower bound of -2000
    // again, but entry 16 keeps the upper bound of 80 set by the narrower modes.
    AnswerMode(0);
    EXPECT_EQ(E(18).MinValue.ToDouble(), -2000);
    EXPECT_EQ(E(16).MaxValue.ToDouble(), 80);
}

TEST_F(K880Setup, SetCommandsCarryTheInstrumentsOwnTexts) {
    Make("924");
    AnswerMode(0);
    struct Case {
        int entry;
        double value;
        std::string info, field;
    };
    // Indicator and scale are set by hand, as an earlier answer would have left them. Entry 78
    // then sends sign, indicator and scaled value: 15 * 100 = 1500 becomes "+11500".
    E(78).AdditionalInfo = "1";
    E(78).Scale = 100;
    E(75).Scale = 100;
    // Field widths differ by item: entry 143 pads 7 to two digits, entry 153 pads 12 to three.
    // List items send the option's own text, so 1 for entry 58 becomes "F".
    for (const Case& c : {Case{46, 2, "", "+0*tdS"}, Case{58, 1, "", "F"}, Case{143, 7, "", "+07"},
                          Case{153, 12, "", "+012"}, Case{75, 5, "", "+0*500"}, Case{78, 15, "1", "+11500"}}) {
        SCOPED_TRACE(c.entry);
        // The field is built in two steps: the protocol forms its general text, then the family
        // may replace it. An empty result from SetField means that the general text is sent as it
        // is.
        std::string field = NativeProtocol::OwnSetValue(Dev, c.entry, Variant(c.value));
        EXPECT_EQ(KV880Family::SetField(Dev, c.entry, field).value_or("(none)"), c.field);
    }
    // A plain number keeps the protocol's own form.
    EXPECT_FALSE(KV880Family::SetField(Dev, 81, "+0100 ").has_value());
}

TEST_F(K880Setup, InstrumentLogLotsGoToTheSheetOfTheWorkMode) {
    Make("924");
    struct Case {
        int mode, unit;
        const char* sheet;
        int graphMode;
    };
    // In mode 1 the unit picks the sheet as well: unit 1 leads to graph mode 5 and unit 3 to graph
    // mode 6. The other two modes are each tried with unit 0.
    for (const Case& c : {Case{0, 0, "KV880ECML$", 4}, Case{1, 1, "KV880COMML$", 5}, Case{1, 3, "KV880COPML$", 6},
                          Case{2, 0, "KV880TDSML$", 7}}) {
        SCOPED_TRACE(c.sheet);
        for (auto [entry, value] : {std::pair{46, c.mode}, std::pair{49, c.unit}}) {
            E(entry).Value = Variant(value);
            // The value counts only while the entry is marked valid, so both fields are set.
            E(entry).Valid = -1;
        }
        const auto target = MeasLogSheets::TargetFor(Dev, "DO880", 0);
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(target->sheet, c.sheet);
        EXPECT_EQ(target->graphWorkMode, c.graphMode);
    }
    // Only the flag is cleared and the old mode value stays in the entry, yet no target is
    // returned, so a stale mode cannot choose a sheet.
    E(46).Valid = 0;
    EXPECT_FALSE(MeasLogSheets::TargetFor(Dev, "DO880", 0).has_value()) << "no work mode known";
    // This lookup runs while the work mode is still invalid, which shows that the DI671 row does
    // not depend on it.
    EXPECT_EQ(MeasLogSheets::TargetFor(Dev, "DI671", 1)->sheet, "ORP671ML$") << "the rows of the other families stay";
}

}  // namespace
}  // namespace K880Test
