// The analyzers' command sets and register maps: golden tables of every group,
// sub type and firmware class, and the cases that tell the maps apart.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "QMAFixture.h"
#include "engine/Init.h"
#include "families/qma/QMA2XX/CommandSetQMA.h"
#include "families/qma/QMA2XX/RegisterMapQMA.h"

using namespace QMA2XX;

namespace {

using QMATest::Dev;

// RegisterMapQMA fills the command table of one slot from the record's type, sub type and
// firmware, and these tests check the result in two ways. The golden test dumps the table for
// every combination of the three lists here and compares the text with one stored file per group.
// The other tests look at single fields, the log columns and the command templates. The table
// outlives a call, so a run has to start from a reset or the values of the run before would show
// through. A name added here needs its own golden file.
const char* const kGroups[] = {"QMA26", "QMA27", "QMA28", "QMA29"};
// The empty string stands for a sub type the map has no ranges for. Fields that depend on the sub
// type can then keep the reset's value, such as the maximum 14 of entry 1 for QMA26.
const char* const kSubTypes[] = {"0", "1", "2", ""};
// Only version and versionClass go into the record. The name is used in the headings of the golden
// text and to recognise the baseline.
struct Firmware {
    const char* name;
    const char* version;
    const char* versionClass;
};
// The first row is the baseline that GoldenText compares the others with, so it has to stay first.
// "1.10" falls below "1.1a" because versions are compared as text and '0' sorts before 'a'.
const Firmware kFirmware[] = {
    {"1.3", "1.30", "1.3"}, {"1.2x", "1.2f", "1.2x"}, {"1.2a", "1.2a", "1.2a"},
    {"older", "1.1c", "1.1c"}, {"below 1.1a", "1.10", "1.10"},
};

// Marks every field of every entry so that the dump tells written fields from
// fields the map left alone ("-").
void Poison() {
    for (CommandEntry& e : CommandTable[Dev]) {
        // The marks have to be values the map does not write itself. An entry set to "?" or -99
        // would be dumped as untouched.
        e.CodeText = Variant("?");
        e.ModbusDataType = e.Scale = e.ValueType = e.Digits = e.Requested = e.State = e.RefreshMark = -99;
        e.MinValue = e.MaxValue = e.Value = Variant("?");
    }
}

// The two overloads let Dump treat numbers and Variants alike. Both turn the mark set by Poison
// into "-".
std::string Field(int16_t v) { return v == -99 ? "-" : std::to_string(v); }
std::string Field(const Variant& v) { return v == Variant("?") ? "-" : v.ToText(); }

// One line per entry the map wrote, and the log-column flags.
std::vector<std::string> Dump(const std::string& type, const std::string& subType, const Firmware& fw) {
    // The reset comes before Poison, since the other way round it would wipe out the marks.
    TestSupport::ResetEngineState();
    Poison();
    DeviceRecord& r = Devices[Dev];
    r.DeviceType = type;
    r.DevSubType = subType;
    r.Version = fw.version;
    r.VersionClass = fw.versionClass;
    // A flag is 0 or -1 once the map has set it, so a 7 in the dump shows one that was left alone.
    r.ParamReqShow1 = r.ParamReqShow2 = r.ParamReqShow3 = r.ParamReqShow4 = 7;
    r.MaxAlarmShow = r.MinAlarmShow = r.R1SetPointShow = r.R2SetPointShow = 7;
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(RegisterMapQMA(Dev));
    std::vector<std::string> lines;
    std::ostringstream flags;
    flags << "flags " << r.ParamReqShow1 << " " << r.ParamReqShow2 << " " << r.ParamReqShow3 << " " << r.ParamReqShow4
          << " max " << r.MaxAlarmShow << " min " << r.MinAlarmShow << " r1 " << r.R1SetPointShow << " r2 "
          << r.R2SetPointShow;
    lines.push_back(flags.str());
    // MaxCommandEntry is the last valid index, not the number of entries, hence the <=.
    for (int i = 0; i <= MaxCommandEntry; ++i) {
        const CommandEntry& e = CommandTable[Dev][i];
        std::ostringstream o;
        o << "reg=" << Field(e.CodeText) << " type=" << Field(e.ModbusDataType) << " scale=" << Field(e.Scale)
          << " vt=" << Field(e.ValueType) << " dig=" << Field(e.Digits) << " min=" << Field(e.MinValue)
          << " max=" << Field(e.MaxValue) << " req=" << Field(e.Requested) << " st=" << Field(e.State)
          << " rm=" << Field(e.RefreshMark) << " val=" << Field(e.Value);
        // This text has to match the format written above character for character. If a field is
        // added or renamed in one place only, no entry is skipped any more and the dump lists the
        // whole table.
        static const std::string untouched =
            "reg=- type=- scale=- vt=- dig=- min=- max=- req=- st=- rm=- val=-";
        if (o.str() == untouched) continue;
        char head[8];
        // The entry number is padded to three digits, so entry 7 begins with "007 ". This keeps
        // the lines aligned and makes equal fields of two entries different lines.
        std::snprintf(head, sizeof head, "%03d ", i);
        lines.push_back(head + o.str());
    }
    return lines;
}

// The golden text of a group: the whole map of a chlorine analyzer with 1.3
// firmware, then for every other sub type and firmware class the lines that
// differ from it ("+" the line there, "-" the baseline's line it replaces).
std::string GoldenText(const std::string& type) {
    const std::vector<std::string> base = Dump(type, "0", kFirmware[0]);
    std::ostringstream out;
    out << "# " << type << ", sub type 0, firmware 1.3\n";
    for (const std::string& l : base) out << l << "\n";
    for (const char* sub : kSubTypes) {
        for (const Firmware& fw : kFirmware) {
            // The baseline was written in full above and would only give an empty section here.
            if (std::string(sub) == "0" && std::string(fw.name) == "1.3") continue;
            const std::vector<std::string> lines = Dump(type, sub, fw);
            out << "# sub type \"" << sub << "\", firmware " << fw.name << "\n";
            // Whole lines are compared, so an entry that differs in one field gives both a "-" and
            // a "+" line with the same number. An entry only one side has gives one line. The
            // heading is written even when nothing differs, so each combination leaves a trace in
            // the file.
            for (const std::string& l : base)
                if (std::find(lines.begin(), lines.end(), l) == lines.end()) out << "- " << l << "\n";
            for (const std::string& l : lines)
                if (std::find(base.begin(), base.end(), l) == base.end()) out << "+ " << l << "\n";
        }
    }
    return out.str();
}

// The golden files lie in a folder next to this source file, and __FILE__ leads there. The
// compiler may give it as a relative path, which is no use from another working folder.
std::string GoldenPath(const std::string& type) {
    std::string here = __FILE__;
    if (here.empty() || here[0] != '/') {
        // Relative to the build folder, which holds the program folder.
        const std::string program = KV_PROGRAM_DIR;
        // The program folder's last part is cut off and the relative path added: /b/prog and
        // ../tests/x.cpp give /b/../tests/x.cpp.
        here = program.substr(0, program.rfind('/') + 1) + here;
    }
    return here.substr(0, here.rfind('/')) + "/golden/" + type + ".txt";
}

class RegisterMapTest : public QMATest::Fixture {};

TEST_F(RegisterMapTest, GoldenTablesOfEveryGroupSubTypeAndFirmware) {
    for (const char* type : kGroups) {
        SCOPED_TRACE(type);
        const std::string text = GoldenText(type);
        // With this variable set, even to an empty value, the test rewrites the files and compares
        // nothing. The golden folder has to exist, because ofstream does not create one.
        if (std::getenv("KV_WRITE_GOLDEN")) {
            std::ofstream(GoldenPath(type)) << text;
            continue;
        }
        std::ifstream in(GoldenPath(type));
        ASSERT_TRUE(in) << "no golden table " << GoldenPath(type);
        std::stringstream golden;
        golden << in.rdbuf();
        std::istringstream a(golden.str()), b(text);
        std::string la, lb;
        int line = 0;
        while (true) {
            // Both texts are read before either result is tested, so the two stay in step. When
            // one ends first, its side becomes "<end>" and the comparison fails there.
            const bool ma = static_cast<bool>(std::getline(a, la)), mb = static_cast<bool>(std::getline(b, lb));
            ++line;
            if (!ma && !mb) break;
            // Stops at the first difference, since one extra line would make all the following
            // ones differ too. The groups after this one are then not checked.
            ASSERT_EQ(ma ? la : "<end>", mb ? lb : "<end>") << "line " << line;
        }
    }
}

// Cases that tell the groups, sub types and firmware apart, checked against
// what the analyzers are known to accept.
TEST_F(RegisterMapTest, LimitsPresenceAndRegistersByGroupSubTypeAndFirmware) {
    // One row checks one field of one entry. The expected value is text, so registers such as
    // "160D" and numbers such as "12.4" fit the same column.
    struct Case {
        const char* type;
        const char* sub;
        const char* version;
        const char* versionClass;
        int entry;
        const char* what;   // "min", "max", "reg", "req", "st", "val"
        const char* expected;
    };
    const Case cases[] = {
        // Sub types: halogen ranges.
        {"QMA26", "0", "1.30", "1.3", 1, "max", "5"},
        {"QMA26", "0", "1.30", "1.3", 47, "min", "0.1"},
        {"QMA26", "0", "1.30", "1.3", 47, "max", "4.9"},
        {"QMA26", "0", "1.30", "1.3", 100, "max", "1"},
        {"QMA26", "1", "1.30", "1.3", 47, "min", "0"},
        {"QMA26", "2", "1.30", "1.3", 1, "max", "12.5"},
        {"QMA26", "2", "1.30", "1.3", 47, "max", "12.4"},
        {"QMA26", "2", "1.30", "1.3", 100, "max", "2"},
        {"QMA26", "", "1.30", "1.3", 1, "max", "14"},     // the reset's maximum stays
        {"QMA26", "", "1.30", "1.3", 47, "min", "0"},
        {"QMA26", "1", "1.30", "1.3", 54, "max", "10"},
        {"QMA27", "1", "1.30", "1.3", 54, "max", "5"},    // QMA27: 5 for every sub type
        {"QMA27", "", "1.30", "1.3", 54, "max", "5"},
        {"QMA27", "", "1.30", "1.3", 55, "max", "14"},
        {"QMA27", "1", "1.30", "1.3", 55, "max", "10"},
        {"QMA28", "2", "1.30", "1.3", 54, "max", "12.5"},
        {"QMA27", "1", "1.30", "1.3", 48, "max", "11"},
        {"QMA27", "2", "1.2f", "1.2x", 48, "max", "11"},
        {"QMA27", "2", "1.30", "1.3", 48, "max", "12"},
        {"QMA26", "0", "1.2e", "1.2x", 48, "max", "11"},
        {"QMA26", "0", "1.1c", "1.1c", 48, "max", "14"},
        // Groups.
        {"QMA26", "0", "1.30", "1.3", 2, "req", "0"},
        {"QMA26", "0", "1.30", "1.3", 4, "st", "0"},
        {"QMA27", "0", "1.30", "1.3", 4, "reg", "0"},      // untouched
        {"QMA28", "0", "1.30", "1.3", 4, "reg", "160D"},
        {"QMA28", "0", "1.30", "1.3", 4, "max", "2000"},
        {"QMA26", "0", "1.30", "1.3", 92, "max", "0"},
        {"QMA27", "0", "1.30", "1.3", 92, "max", "3"},
        {"QMA28", "0", "1.30", "1.3", 92, "max", "4"},
        {"QMA29", "0", "1.30", "1.3", 53, "max", "2"},
        {"QMA27", "0", "1.30", "1.3", 53, "max", "5"},
        {"QMA29", "0", "1.30", "1.3", 140, "reg", "0172"},
        {"QMA29", "0", "1.30", "1.3", 141, "max", "3"},
        {"QMA27", "0", "1.30", "1.3", 140, "req", "0"},
        {"QMA26", "0", "1.30", "1.3", 131, "req", "0"},    // only State 3: read with all settings
        {"QMA26", "0", "1.30", "1.3", 131, "st", "3"},
        {"QMA28", "0", "1.30", "1.3", 133, "st", "3"},
        {"QMA28", "0", "1.30", "1.3", 133, "req", "0"},
        {"QMA27", "0", "1.30", "1.3", 131, "req", "-1"},
        {"QMA27", "0", "1.30", "1.3", 156, "reg", "3000"},
        {"QMA28", "0", "1.30", "1.3", 156, "reg", "0"},
        {"QMA26", "0", "1.30", "1.3", 61, "req", "0"},
        {"QMA28", "0", "1.30", "1.3", 63, "st", "0"},
        {"QMA28", "0", "1.30", "1.3", 63, "max", "9999"},
        {"QMA27", "0", "1.30", "1.3", 43, "st", "3"},       // the password register is read back too
        // Firmware.
        {"QMA27", "0", "", "", 3, "min", "5"},
        {"QMA27", "0", "", "", 175, "req", "0"},
        {"QMA27", "0", "", "", 115, "reg", "011C"},
        {"QMA27", "0", "", "", 137, "st", "0"},
        {"QMA27", "0", "1.1A", "1.1A", 135, "req", "-1"},   // case ignored
        {"QMA27", "0", "1.1A", "1.1A", 3, "min", "5"},
        {"QMA27", "0", "1.10", "1.10", 138, "req", "0"},    // "1.10" sorts before "1.1a"
        {"QMA27", "0", "1.2f", "1.2x", 136, "val", "1"},
        {"QMA27", "0", "1.2f", "1.2x", 136, "req", "0"},
        {"QMA27", "0", "1.2f", "1.2x", 138, "reg", "0"},    // not written at all
        {"QMA27", "0", "1.2f", "1.2x", 137, "req", "-1"},
        {"QMA27", "0", "1.2f", "1.2x", 116, "reg", "016F"},
        {"QMA27", "0", "1.2f", "1.2x", 177, "reg", "101A"},
        {"QMA27", "0", "1.30", "1.3", 115, "reg", "011C"},
        {"QMA27", "0", "1.30", "1.3", 125, "min", "0"},
        {"QMA27", "0", "1.30", "1.3", 138, "reg", "016D"},
        {"QMA28", "0", "1.2a", "1.2a", 3, "min", "0"},
        {"QMA28", "0", "1.2a", "1.2a", 176, "reg", "1019"},
        {"QMA28", "0", "1.2a", "1.2a", 115, "reg", "011C"},
        {"QMA28", "0", "1.2a", "1.2a", 136, "req", "-1"},
        {"QMA27", "0", "1.30", "1.3", 176, "req", "0"},
        {"QMA26", "0", "1.30", "1.3", 175, "req", "0"},
        {"QMA26", "0", "1.2e", "1.2x", 135, "req", "-1"},
        {"QMA26", "0", "1.2e", "1.2x", 136, "val", "1"},
        {"QMA26", "0", "1.0b", "1.0b", 135, "st", "0"},
        {"QMA26", "0", "1.30", "1.3", 137, "st", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " sub " + c.sub + " fw " + c.version + " entry " +
                     std::to_string(c.entry) + " " + c.what);
        // Many rows expect a field the map does not write, for example register "0" for entry 4 of
        // QMA27. Without a reset in each round the value from the row before could still be there.
        TestSupport::ResetEngineState();
        Analyzer(c.type, c.sub, c.version, c.versionClass);
        ASSERT_TRUE(RegisterMapQMA(QMATest::Dev));
        const CommandEntry& e = E(c.entry);
        const std::string w = c.what;
        // A word that is none of the five tested here falls through to Value, so a misspelled
        // "what" would compare the wrong field without a warning.
        const std::string got = w == "min" ? e.MinValue.ToText() : w == "max" ? e.MaxValue.ToText()
                                : w == "reg" ? e.CodeText.ToText() : w == "req" ? std::to_string(e.Requested)
                                : w == "st"  ? std::to_string(e.State) : e.Value.ToText();
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(RegisterMapTest, LogColumnsFollowTheGroupWhateverTheOptionsStored) {
    struct Case { const char* type; LogColumnFlags f; };
    // The values in braces follow the order in which LogColumnFlags declares its members.
    for (const Case& c : {Case{"QMA26", {-1, 0, 0, 0, -1, -1, -1, 0}}, Case{"QMA27", {-1, -1, 0, -1, 0, 0, -1, -1}},
                          Case{"QMA29", {-1, -1, 0, -1, 0, 0, -1, -1}}, Case{"QMA28", {-1, -1, -1, -1, 0, 0, -1, -1}}}) {
        SCOPED_TRACE(c.type);
        Analyzer(c.type);
        DeviceRecord& r = Devices[Dev];
        // These two stand for choices stored by the options dialog. The map must replace them:
        // QMA26 ends with ParamReqShow3 at 0 although -1 was stored.
        r.ParamReqShow3 = -1;
        r.MaxAlarmShow = 0;
        RegisterMapQMA(Dev);
        EXPECT_EQ(r.ParamReqShow1, c.f.ParamReqShow1);
        EXPECT_EQ(r.ParamReqShow2, c.f.ParamReqShow2);
        EXPECT_EQ(r.ParamReqShow3, c.f.ParamReqShow3);
        EXPECT_EQ(r.ParamReqShow4, c.f.ParamReqShow4);
        EXPECT_EQ(r.MaxAlarmShow, c.f.MaxAlarmShow);
        EXPECT_EQ(r.MinAlarmShow, c.f.MinAlarmShow);
        EXPECT_EQ(r.R1SetPointShow, c.f.R1SetPointShow);
        EXPECT_EQ(r.R2SetPointShow, c.f.R2SetPointShow);
    }
}

TEST_F(RegisterMapTest, CommandSetsAndEngineSetUp) {
    struct Case { const char* type; int get; int last; };
    // get is the row of the set's GetSetting template and last is its final filled row. For QMA28
    // row 19 must be filled and row 20 empty.
    for (const Case& c : {Case{"QMA26", 11, 13}, Case{"QMA27", 13, 17}, Case{"QMA28", 14, 19}, Case{"QMA29", 13, 17}}) {
        SCOPED_TRACE(c.type);
        // QMA28 fills rows up to 19 and QMA29 comes next with 17. Without the reset, row 18 could
        // still hold the longer set's template.
        TestSupport::ResetEngineState();
        Analyzer(c.type);
        Devices[Dev].DisplaySettingTime = 3;
        InitDevEngine(Dev);
        const auto& t = CommandTemplates[Dev];
        EXPECT_EQ(GetTemplateOf(c.type), c.get);
        EXPECT_EQ(t[c.get].Type, TemplateType::GetSetting);
        EXPECT_EQ(t[c.get].TimeoutMs, 8000);
        EXPECT_EQ(t[c.get].Code, 0);
        EXPECT_EQ(t[1].Type, TemplateType::Identification);
        EXPECT_EQ(t[1].AnswerLen, 75);
        EXPECT_EQ(t[1].Code, 25);
        EXPECT_NE(t[c.last].Type, TemplateType::None);
        EXPECT_EQ(t[c.last + 1].Type, TemplateType::None) << "the rows after the set are not written";
        // The 3 stored before the call is raised to 5. The engine set-up does not keep a shorter
        // refresh time.
        EXPECT_EQ(Devices[Dev].DisplaySettingTime, 5);
        EXPECT_EQ(PollingStates[Dev].StatusPeriod, 3);
    }
    // QMA29 takes QMA27's set: status templates for 175 and 177, none for 176.
    const auto& t = CommandTemplates[Dev];
    // The table still holds the set of the loop's last case, so QMA29 has to stay last in that
    // list.
    EXPECT_EQ(t[16].Code, 175);
    EXPECT_EQ(t[17].Code, 177);
    EXPECT_EQ(t[16].Type, TemplateType::Status);

    Analyzer("QMA28");
    InitDevEngine(Dev);
    // t refers to the live table and so shows the set just written for QMA28. Its row 18 belongs
    // to code 176, for which QMA29's set has no row.
    EXPECT_EQ(t[18].Code, 176);
    EXPECT_EQ(t[18].Type, TemplateType::AnalyzerRequest);
    EXPECT_EQ(t[12].Mnemonic, "10");
    EXPECT_EQ(t[12].Code, 43);
}

TEST_F(RegisterMapTest, AnUnknownTypeCodeWritesNoTableButStillSetsTheRefreshTimes) {
    Analyzer("0");
    Devices[Dev].DisplaySettingTime = 2;
    Init::InitCommandTemplates();
    // This is a copy and not a reference, otherwise the comparison after InitDevEngine would
    // compare the row with itself.
    const CommandTemplate before = CommandTemplates[Dev][2];
    InitDevEngine(Dev);
    // "0" is the register text an entry has after a reset, so the register map has not touched it.
    EXPECT_EQ(E(1).CodeText.ToText(), "0");
    EXPECT_EQ(CommandTemplates[Dev][2].Type, before.Type);
    EXPECT_EQ(Devices[Dev].DisplaySettingTime, 5);
    InitDevEngine(0);    // a slot outside 1..31 is left alone
    InitDevEngine(40);
}

}  // namespace
