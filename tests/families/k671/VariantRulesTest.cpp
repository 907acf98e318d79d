// Model variants, measure-mode rules, firmware-dependent entries and the
// input-type rule of the KV 671 family, checked for every variant of both type
// codes in both measure modes and at several firmware levels against tables
// written out here by setup code.
#include <map>
#include <set>
#include <sstream>

#include "K671Fixture.h"
#include "families/k671/MeasureMode671.h"
#include "sim/K671Instrument.h"

using namespace K671Test;

namespace {

// Splits at white space and ignores leading or doubled blanks; an empty text gives an empty list.
// Callers depend on this when they append pieces such as " I00" or pass "" for a variant without
// marks.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The sets of setup codes each variant lacks are the simulated instrument's
// (kvsim::K671Instrument::AbsentSets); the program's tables are checked here
// against them.
struct VariantExpectation {
    const char* variant;
    // When set, MinAlarmShow and R2SetPointShow are expected to be 0, while the maximum alarm and
    // relay-1 setpoint columns stay on.
    bool oneRelay;           // minimum alarm and relay-2 setpoint columns cleared
    const char* marks;       // refresh marks under FKV55
    // Adds I00 to the marks when the type is DI671; the same variant under FKV55 gets the plain
    // list.
    bool inputMarkedUnderDI671;
};
// TwoRelays below is this list plus C20, C21 and C31.
const char* OneRelay = "G00 C00 C10 C11 C30";
const char* TwoRelays = "G00 C00 C10 C11 C20 C21 C30 C31";
// The first digit settles the relays here: 1 and 8 mean one relay, 2 and 9 mean two. The extra I00
// mark does not follow that split: among the two-relay rows 212 and 214 have it, 222 and 224 do
// not.
const VariantExpectation Variants[] = {
    {"112", true, OneRelay, true},   {"114", true, OneRelay, true},
    {"122", true, OneRelay, true},    {"124", true, OneRelay, true},
    {"212", false, TwoRelays, true},  {"214", false, TwoRelays, true},
    {"222", false, TwoRelays, false},   {"224", false, TwoRelays, false},
    {"812", true, OneRelay, false},   {"814", true, OneRelay, false},
    {"822", true, OneRelay, false},    {"824", true, OneRelay, false},
    {"912", false, TwoRelays, false},  {"914", false, TwoRelays, false},
    {"922", false, TwoRelays, false},    {"924", false, TwoRelays, false},
};

// The codes that the larger rules switch in common; RuleFor appends output codes to it. The set
// InputDependent below must stay a part of this list, since its codes are looked up only after
// they are found among the switched ones.
const std::string Base = "G01 G02 I10 I12 I13 F11 S00 S10 S11 S20 S21 E10 E12 E13 E14 E20";
const std::set<std::string> InputDependent{"G01", "G02", "I12", "I13", "F11"};

struct RuleExpectation {
    std::string switched;    // codes switched by the measure mode
    // When false, these five codes are treated like the other switched ones and the mode is
    // written to Requested.
    bool inputToSupported;   // G01, G02, I12, I13, F11 written to Supported
    // When false, E21, U00 and U01 are not requested in either mode, whatever the firmware.
    bool firmware;           // E21, U00, U01 follow firmware and mode
};
// The rule of a type code and variant; none for the codes without one.
std::optional<RuleExpectation> RuleFor(const std::string& type, const std::string& v) {
    // Compares whole words, so " 112" and "0112" do not match 112 and end up without a rule.
    auto in = [&](const char* list) {
        for (const auto& w : Words(list))
            if (w == v) return true;
        return false;
    };
    const bool di = type == "DI671";
    // The 6xx and 7xx variants have this rule under DI671 alone; FKV55 with 612 falls through to
    // no rule, which the main test covers.
    if (in("112 122 212 222 812 822 912 922") || (di && in("612 622 712 722"))) return RuleExpectation{Base, di, true};
    if (in("114 124 214 814 824 914")) return RuleExpectation{Base + " O21 O22 O23 O24 O25", di, true};
    // Same as the group above but without O21.
    if (in("224 924")) return RuleExpectation{Base + " O22 O23 O24 O25", di, true};
    // Base without F11, plus four output codes. As the input codes go to Requested here, it cannot
    // be folded into the groups above even though the type is DI671.
    if (di && v == "523")
        return RuleExpectation{"G01 G02 I10 I12 I13 S00 S10 S11 S20 S21 E10 E12 E13 E14 E20 O22 O23 O24 O25", false,
                               true};
    if (di && v == "910") return RuleExpectation{"G01 G02 I12 I13 F11", false, false};
    // With no rule the main test expects a mode answer to leave Requested and Supported as window
    // creation set them.
    return std::nullopt;
}

class VariantRules671Test : public K671Fixture {
protected:
    // The entry of a setup code in the device's table.
    int EntryOf(const std::string& code) {
        // Searches the table of the current device, so Make must have filled it first. After
        // ResetAll alone no code would be found.
        for (int e = 46; e <= 149; ++e)
            if (E(e).CodeText.ToText() == code) return e;
        ADD_FAILURE() << "no entry holds " << code;
        // ADD_FAILURE records the error and carries on, so a value is still needed. 0 lies outside
        // 46 to 149 and cannot coincide with an entry the loops visit.
        return 0;
    }
    std::set<int> EntriesOf(const std::string& codes) {
        std::set<int> out;
        for (const auto& c : Words(codes)) out.insert(EntryOf(c));
        return out;
    }
};

// Works out the expected flags of each entry from the tables above and compares them twice: after
// window creation and after a measure-mode answer. The second comparison builds on the first,
// because a code that no rule names must keep its state.
TEST_F(VariantRules671Test, EveryVariantModeAndFirmware) {
    // 16 variants under two types give 32 devices, and the 11 added below make 43. With five
    // firmware levels and two modes that is 430 fresh set-ups.
    std::vector<std::pair<std::string, VariantExpectation>> devices;
    for (const auto& v : Variants) {
        devices.push_back({"DI671", v});
        devices.push_back({"FKV55", v});
    }
    // Codes with rules but no availability row, and codes with neither.
    for (const char* v : {"523", "612", "622", "712", "722", "0", " 112", "0112"})
        devices.push_back({"DI671", {v, false, "", false}});
    // 910 and 612 have special treatment under DI671; listed under FKV55 they must behave like an
    // unknown variant.
    for (const char* v : {"523", "910", "612"}) devices.push_back({"FKV55", {v, false, "", false}});

    // These three are judged by firmware and not by the absent sets, in both passes below.
    const std::set<int> firmwareEntries{140, 148, 149};
    for (const auto& [type, v] : devices) {
        // 30 and 31 stand on either side of the level at which the three firmware entries appear.
        for (const char* version : {"19", "20", "30", "31", "32"}) {
            for (int mode : {0, 1}) {
                SCOPED_TRACE(type + " " + v.variant + " firmware " + version + " mode " + std::to_string(mode));
                ResetAll();
                Make(type, v.variant, version);
                std::set<int> absent;
                // EntriesOf reads the device's table, so this has to stay after Make. A set is
                // used because absent sets may name the same code and each entry counts once.
                for (char set : kvsim::K671Instrument::AbsentSets(type, v.variant))
                    for (int e : EntriesOf(kvsim::K671Instrument::SetCodes(set))) absent.insert(e);
                const std::set<int> marks = EntriesOf(std::string(v.marks) +
                                                      (type == "DI671" && v.inputMarkedUnderDI671 ? " I00" : ""));
                // Window creation.
                for (int e = 46; e <= 149; ++e) {
                    SCOPED_TRACE(E(e).CodeText.ToText());
                    const bool gone = absent.count(e) > 0;
                    if (firmwareEntries.count(e)) {
                        // This compares texts, not numbers, and holds because the versions listed
                        // above have two digits. A version such as 9 would sort above 31.
                        EXPECT_EQ(E(e).State, std::string(version) >= "31" ? 3 : 0);
                        // Present but not yet requested: the measure mode is still unknown, and it
                        // decides whether these are asked for.
                        EXPECT_EQ(E(e).Requested, 0);
                    } else {
                        EXPECT_EQ(E(e).State, gone ? 0 : 3);
                        EXPECT_EQ(E(e).Requested, gone ? 0 : -1);
                    }
                    EXPECT_EQ(E(e).RefreshMark, marks.count(e) ? -1 : 0);
                }
                const DeviceRecord& r = Devices[Dev];
                EXPECT_EQ(r.ReqInstrSetting, 0);
                EXPECT_EQ(r.MinAlarmShow, v.oneRelay ? 0 : -1);
                EXPECT_EQ(r.R2SetPointShow, v.oneRelay ? 0 : -1);
                EXPECT_EQ(r.MaxAlarmShow, -1);
                EXPECT_EQ(r.R1SetPointShow, -1);
                EXPECT_EQ(E(191).State, 4);
                EXPECT_EQ(E(214).Group, 5);

                // A measure-mode answer.
                AnswerMode(mode);
                const auto rule = RuleFor(type, v.variant);
                const std::set<int> switched = rule ? EntriesOf(rule->switched) : std::set<int>{};
                // Switched codes belong to pH mode: -1 with mode 0, 0 with ORP.
                const int16_t on = mode == 0 ? -1 : 0;
                for (int e = 46; e <= 149; ++e) {
                    const std::string code = E(e).CodeText.ToText();
                    SCOPED_TRACE(code);
                    // Starts from the state after window creation, which the branches below
                    // override where a rule applies.
                    int16_t requested = absent.count(e) ? 0 : -1;
                    int16_t supported = -1;
                    // The order of the branches matters: an input-dependent code is also a
                    // switched code, so it has to be caught first. In ORP mode G01 of a DI671 112
                    // gets Supported 0 and its Requested is left alone, while under FKV55 it gets
                    // Requested 0 and Supported stays -1.
                    if (firmwareEntries.count(e))
                        requested = rule && rule->firmware && std::string(version) >= "31" && mode == 0 ? -1 : 0;
                    else if (switched.count(e) && rule->inputToSupported && InputDependent.count(code))
                        supported = on;
                    else if (switched.count(e))
                        requested = on;
                    EXPECT_EQ(E(e).Requested, requested);
                    EXPECT_EQ(E(e).Supported, supported);
                    // A rule may set Requested of an absent code to -1, as the expectation above
                    // allows; State staying 0 is what keeps the code out.
                    if (absent.count(e)) EXPECT_EQ(E(e).State, 0) << "no rule brings an absent entry back";
                }
            }
        }
    }
}

// Here the codes that remain are listed, not those that are missing, since 910 keeps few of them.
// Versions 19 and 20 stand on either side of the level that adds r00 to r03.
TEST_F(VariantRules671Test, Variant910) {
    for (const char* version : {"19", "20", "31"}) {
        SCOPED_TRACE(version);
        ResetAll();
        Make("DI671", "910", version);
        const std::string present = std::string("G00 G01 G02 G10 G11 I11 I12 I13 I14 I15 F01 F11 I17") +
                                    (std::string(version) >= "20" ? " r00 r01 r02 r03" : "");
        const std::set<int> shown = EntriesOf(present);
        for (int e = 46; e <= 149; ++e) {
            SCOPED_TRACE(E(e).CodeText.ToText());
            if (e == 140 || e == 148 || e == 149) {
                // The three entries are not in the list of present codes, yet from 31 they get
                // State 3: the firmware step runs after the variant has cleared them and overrides
                // it.
                EXPECT_EQ(E(e).State, std::string(version) == "31" ? 3 : 0) << "the firmware step comes last";
                EXPECT_EQ(E(e).Requested, 0);
            } else {
                EXPECT_EQ(E(e).State, shown.count(e) ? 3 : 0);
                EXPECT_EQ(E(e).Requested, shown.count(e) ? -1 : 0);
            }
            EXPECT_EQ(E(e).RefreshMark, e == 46 ? -1 : 0);
        }
        const DeviceRecord& r = Devices[Dev];
        // The flags are 0 or -1, so the sum can be 0 only when all four are 0; no two can cancel
        // out.
        EXPECT_EQ(r.MaxAlarmShow + r.MinAlarmShow + r.R1SetPointShow + r.R2SetPointShow, 0);
        EXPECT_EQ(CommandTemplates[Dev][29].Type, 0) << "no serial-number request";
        for (int mode : {0, 1}) {
            AnswerMode(mode);
            // At firmware 31 these have State 3 but are still not asked for, because the rule of
            // 910 has no firmware part.
            for (int e : {140, 148, 149}) EXPECT_EQ(E(e).Requested, 0) << "hidden in both modes";
            // For 910 the mode is written to Requested and not to Supported, unlike most DI671
            // variants with a rule.
            EXPECT_EQ(E(EntryOf("G01")).Requested, mode == 0 ? -1 : 0);
            EXPECT_EQ(E(EntryOf("F11")).Requested, mode == 0 ? -1 : 0);
        }
    }
    // The same variant code under FKV55 has no availability row.
    ResetAll();
    // Same variant and firmware with the other type: the request in template 29 stays, and so does
    // entry 51, which DI671 drops.
    Make("FKV55", "910", "31");
    EXPECT_EQ(CommandTemplates[Dev][29].Type, TemplateType::DeviceInfo);
    EXPECT_EQ(E(51).State, 3);
}

TEST_F(VariantRules671Test, FirmwareRuleReadsTheNumberAtTheStartOfTheVersion) {
    struct Case { const char* version; bool shown; };
    // Blanks are skipped even inside the number, so "3 1" counts as 31. Reading stops at the first
    // character that cannot belong to the number: "31.5b" gives 31.5, while "v31" and an empty
    // version give 0. 30.9 is not rounded up.
    for (const Case& c : {Case{"31", true}, Case{"32", true}, Case{" 31", true}, Case{"3 1", true},
                          Case{"31.5b", true}, Case{"30.9", false}, Case{"", false}, Case{"v31", false},
                          Case{"30", false}}) {
        SCOPED_TRACE(c.version);
        ResetAll();
        // FKV55 124 has a rule with a firmware part, so what is requested depends on the version
        // alone once the mode is pH.
        Make("FKV55", "124", c.version);
        AnswerMode(0);
        EXPECT_EQ(E(140).Requested, c.shown ? -1 : 0);
        EXPECT_EQ(E(148).State, c.shown ? 3 : 0);
        // Another mode value switches nothing but still runs the firmware rule.
        Store(46, "2");
        pH671Code::ApplyMeasureModeVariantRules(Dev);
        EXPECT_EQ(E(140).Requested, 0);
        EXPECT_EQ(E(101).Requested, -1) << "I10 keeps its pH value";
    }
}

// Goes through the input kinds on one device, so each step starts from the flags the previous one
// left. The second argument is -1 for a probe and 0 for a transmitter, and the value of entry 47
// picks the kind of temperature reading.
TEST_F(VariantRules671Test, InputTypeRule) {
    Make("DI671", "112");
    AnswerMode(1);  // ORP: G01, G02, I12, I13, F11 not supported
    Store(47, "0");
    pH671Code::ApplyInputType(Dev, -1);
    // The zeros come from two causes: 47, 48, 103, 104 and 114 are unsupported in ORP mode, while
    // 99 belongs to the transmitter. The rest are asked for.
    const std::map<int, int16_t> probeInOrp{{47, 0}, {48, 0}, {112, -1}, {114, 0}, {99, 0}, {100, -1},
                                            {102, -1}, {103, 0}, {104, 0}, {105, -1}, {106, -1}};
    for (const auto& [entry, requested] : probeInOrp) EXPECT_EQ(E(entry).Requested, requested) << entry;

    AnswerMode(0);
    // The mode answer makes the five codes supported again, and the input rule then has to run to
    // turn that into requests.
    pH671Code::ApplyInputType(Dev, -1);
    for (int e : {47, 48, 103, 104, 114}) EXPECT_EQ(E(e).Requested, -1) << e;
    Store(47, "1");  // user temperature: no F11
    pH671Code::ApplyInputType(Dev, -1);
    EXPECT_EQ(E(114).Requested, 0);

    pH671Code::ApplyInputType(Dev, 0);  // transmitter: only I03
    // The map serves here as a list of the entries the rule covers; its values belong to the ORP
    // case and are ignored.
    for (const auto& [entry, unused] : probeInOrp) EXPECT_EQ(E(entry).Requested, entry == 99 ? -1 : 0) << entry;
    EXPECT_EQ(E(101).Requested, -1) << "I10 is not switched by the input type";
}

}  // namespace
