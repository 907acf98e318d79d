// The analyzer settings editor's rules without a window: option lists by group,
// sub type and firmware, the firmware gate, the field checks as a field is
// left (against the limits the register map gives a real analyzer), and the
// walk that collects the shown values before Set stores any of them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../QMAFixture.h"
#include "engine/EngineState.h"
#include "families/qma/QMAEditorCatalogue.h"
#include "families/qma/QMAEditorRules.h"
#include "families/qma/QMA2XX/RegisterMapQMA.h"
#include "services/Globals.h"

namespace Cat = QMAEditorCatalogue;
namespace R = QMAEditorRules;
using QMA2XX::ModelGroup;

namespace {

using QMATest::Dev;

// An analyzer's command table as its device window sets it up.
class AnalyzerTable : public QMATest::Fixture {
protected:
    // One test below switches the global LocaleDecimal to a comma. Setting the point again here
    // keeps that from leaking into whichever test runs next, even when an assertion ends the test
    // early.
    void TearDown() override {
        LocaleDecimal = ".";
        QMATest::Fixture::TearDown();
    }
    // Sets up an analyzer of the given type and firmware, 1.3a of class 1.3 unless told otherwise,
    // and fills its register table. The return type has to stay void because ASSERT_TRUE leaves
    // the function with a plain return.
    void Map(const std::string& type, const std::string& subType, const std::string& version = "1.3a",
             const std::string& versionClass = "1.3") {
        // The analyzer is described before its table is built, since the limits depend on the
        // firmware: row 127 accepts 32 F on 1.3a, but nothing below 41 F on 1.1a.
        Analyzer(type, subType, version, versionClass);
        ASSERT_TRUE(QMA2XX::RegisterMapQMA(Dev));
    }
};

// Flattens an option list into one string, so that a whole list, its order included, is compared
// at once and a mismatch prints readably. An empty list gives an empty string.
std::string Texts(const std::vector<Cat::Item>& items) {
    std::string out;
    // An item with a fixed text contributes that text, the others their text number, as in " 0..20
    // mA|4843". The std::string around the fixed text gives both branches one type and makes +
    // join strings.
    for (const Cat::Item& i : items) out += (out.empty() ? "" : "|") + (i.fixed ? std::string(i.fixed) : std::to_string(i.text));
    return out;
}

}  // namespace

TEST(QMAEditorCatalogue, OptionListsFollowGroupSubTypeAndFirmware) {
    using F = QMA2XX::FirmwareClass;
    // The firmware comes last with a default, so a row that leaves it out is tested as V13.
    struct Case {
        ModelGroup group;
        int s;
        int entry;
        const char* items;
        F firmware = F::V13;
    } cases[] = {
        {ModelGroup::QMA26, 1, 48, "0.2|0.4|0.6|0.8|1.0|1.2|1.4|1.6|1.8|2.0|3.0|4.0"},
        {ModelGroup::QMA27, 2, 48, "0.2|0.4|0.6|0.8|1.0|1.2|1.4|1.6|1.8|2.0|3.0|4.0|5.0"},
        {ModelGroup::QMA28, 0, 48, "0.1|0.2|0.3|0.4|0.5|0.6|0.7|0.8|0.9|1.0|1.5|2.0|3.0|4.0|5.0"},
        {ModelGroup::QMA28, 0, 48, "0.1|0.2|0.3|0.4|0.5|0.6|0.7|0.8|0.9|1.0|1.5|2.0|3.0|4.0|5.0", F::Below11a},
        {ModelGroup::QMA27, 2, 48, "0.2|0.4|0.6|0.8|1.0|1.2|1.4|1.6|1.8|2.0|3.0|4.0|5.0", F::V12abe},
        // The firmware family "1.2x" holds twelve deltas whatever the halogen.
        {ModelGroup::QMA28, 0, 48, "0.1|0.2|0.3|0.4|0.5|0.6|0.7|0.8|0.9|1.0|1.5|2.0", F::V12x},
        {ModelGroup::QMA26, 1, 48, "0.2|0.4|0.6|0.8|1.0|1.2|1.4|1.6|1.8|2.0|3.0|4.0", F::V12x},
        {ModelGroup::QMA27, 2, 48, "0.2|0.4|0.6|0.8|1.0|1.2|1.4|1.6|1.8|2.0|3.0|4.0", F::V12x},
        {ModelGroup::QMA28, 0, 92, "4970|4961|4963|4964", F::V12x},
        {ModelGroup::QMA26, 1, 92, "4969"},
        {ModelGroup::QMA26, 0, 53, " 0..10 mV| 0..100 mV| 0..1 V| 4..20 mA| 0..20 mA|4843"},
        {ModelGroup::QMA27, 0, 53, " 0..10 mV| 0..100 mV| 0..1 V| 4..20 mA| 0..20 mA|4843"},
        {ModelGroup::QMA29, 0, 53, " 4..20 mA| 0..20 mA|4843"},
        {ModelGroup::QMA29, 0, 140, " 4..20 mA| 0..20 mA|4843"},
        {ModelGroup::QMA27, 0, 140, ""},
        {ModelGroup::QMA27, 2, 92, "4968|4961|4964"},
        {ModelGroup::QMA29, 0, 141, "4970|4961|4964"},
        {ModelGroup::QMA28, 0, 92, "4970|4961|4963|4964"},
        {ModelGroup::QMA26, 0, 99, ""},
        {ModelGroup::QMA26, 0, 95, ""},
        {ModelGroup::QMA27, 0, 95, ""},
        {ModelGroup::QMA28, 0, 133, "4841|4842"},
        {ModelGroup::QMA27, 0, 124, "4975|4976"},
        {ModelGroup::QMA26, 0, 76, "4836|4834|4835"},
        {ModelGroup::QMA26, 0, 83, "4844|4845"},
    };
    // The lists are compared as joined text, so a missing, extra or reordered item fails. Order
    // matters because the editor's selections are positions in these lists. The firmware is
    // printed as its number to tell apart rows with the same entry.
    for (const Case& c : cases)
        EXPECT_EQ(Texts(Cat::OptionList(c.entry, c.group, c.s, c.firmware)), c.items)
            << "entry " << c.entry << " s " << c.s << " firmware " << static_cast<int>(c.firmware);
    // Selections count from 0, so 1 means the second item: entry 133 offers 4841 and 4842 and
    // starts on 4842.
    for (int e : {131, 132, 133, 134}) EXPECT_EQ(Cat::FirstSelection(e), 1) << e;
    for (int e : {50, 48, 53, 124}) EXPECT_EQ(Cat::FirstSelection(e), 0) << e;
}

// The gate needs both the version and its class. 1.1 and 1.1A differ by one letter, yet the first
// returns four rows and the second none; 1.2e, of class 1.2x, returns two. An empty version is
// treated like the oldest one tested. The vectors are compared element by element, so the order of
// the rows counts too.
TEST(QMAEditorCatalogue, FirmwareGateClearsTheMaximumOnTimes) {
    struct Case {
        const char *version, *cls;
        std::vector<int> rows;
    } cases[] = {
        {"1.0b", "1.0b", {136, 138, 135, 137}},
        {"", "", {136, 138, 135, 137}},
        {"1.1", "1.1", {136, 138, 135, 137}},
        {"1.1A", "1.1A", {}},
        {"1.2e", "1.2x", {136, 138}},
        {"1.3a", "1.3", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Cat::FirmwareGateRows(c.version, c.cls), c.rows) << c.version;
}

TEST(QMAEditorCatalogue, TabOrderOfEachTab) {
    // Reduces a tab's stops to their entry numbers so that they can be compared with a plain list.
    const auto order = [](int tab) {
        std::vector<int> out;
        for (const Cat::Stop& s : Cat::TabOrder(tab)) out.push_back(s.entry);
        return out;
    };
    // 0 stands for the six buttons; what follows them is not reached by Tab.
    EXPECT_EQ(order(0), (std::vector<int>{0}));
    EXPECT_EQ(order(1), (std::vector<int>{58, 56, 53, 92, 0, 140, 141}));
    EXPECT_EQ(order(2), (std::vector<int>{76, 77, 78, 99, 79, 80, 81, 82, 83, 0}));
    EXPECT_EQ(order(3), (std::vector<int>{49, 50, 51, 52, 46, 54, 55, 47, 48, 100, 101, 0, 131, 135, 136}));
    // The sequence is deliberately spelled out, as it does not follow the entry numbers: 105 comes
    // before 104, and 113 and 112 before 108. Sorting the catalogue by entry would break it.
    EXPECT_EQ(order(4), (std::vector<int>{102, 103, 105, 104, 106, 107, 113, 112, 108, 109, 110, 111, 0, 132, 137, 138}));
    EXPECT_EQ(order(5), (std::vector<int>{125, 126, 127, 128, 124, 130, 129, 0, 134}));
    EXPECT_EQ(order(6), (std::vector<int>{118, 119, 120, 121, 123, 122, 0, 133}));
    EXPECT_EQ(order(7), (std::vector<int>{62, 64, 65, 66, 67, 93, 94, 95, 96, 68, 72, 73, 74, 75, 69, 97, 98, 0}));
    // Six indices for the six buttons that a 0 stands for in the lists above. They are not a plain
    // count: 6 comes third and 5 does not occur.
    EXPECT_EQ(Cat::ButtonOrder(), (std::vector<int>{0, 1, 6, 2, 3, 4}));
    // Every stop is a field of that tab.
    for (int tab = 1; tab < 8; ++tab)
        for (const Cat::Stop& s : Cat::TabOrder(tab))
            if (s.entry) {
                // The fatal check has to come first, because the next line dereferences the same
                // pointer.
                ASSERT_NE(Cat::FieldOf(s.entry), nullptr) << s.entry;
                EXPECT_EQ(Cat::FieldOf(s.entry)->tab, tab) << s.entry;
            }
}

TEST(QMAEditorRules, LoadTextsDeltaWarningAndUnits) {
    // The code is a position, counted from 0, in the twelve deltas 0.1 to 1.0, 1.5 and 2.0. Code 9
    // is therefore 1.0 and code 10 jumps to 1.5; a code outside 0 to 11 gives an empty text.
    EXPECT_EQ(R::DeltaText(9), "1.0");
    EXPECT_EQ(R::DeltaText(10), "1.5");
    EXPECT_EQ(R::DeltaText(12), "");
    EXPECT_EQ(R::DeltaText(-1), "");
    // The way back accepts either decimal mark, but otherwise wants the text as listed: 1.50
    // equals 1.5 as a number and still has no code. CollectValues turns such a text into a Delta
    // refusal.
    EXPECT_EQ(R::DeltaCode("0,5"), 4);
    EXPECT_EQ(R::DeltaCode("2.0"), 11);
    EXPECT_FALSE(R::DeltaCode("1.50"));
    EXPECT_FALSE(R::DeltaCode(""));
    // Bits are counted from the right end of the text, starting at 0. Bit 1 of "10" is the left
    // digit and is set; in "01" it is 0. A text too short to hold the bit counts as not set, so
    // bit 11 needs twelve digits.
    EXPECT_TRUE(R::WarningBit("10", 1));
    EXPECT_FALSE(R::WarningBit("1", 1));
    EXPECT_FALSE(R::WarningBit("01", 1));
    EXPECT_TRUE(R::WarningBit("100000000000", 11));
    EXPECT_FALSE(R::WarningBit("10000000000", 11));
    // Day and month are padded to two digits; the last argument sets the padding of the year, so
    // year 5 with "00" becomes 05.
    EXPECT_EQ(R::DayMonthYear(9, 3, 2021, "0000"), "09/03/2021");
    EXPECT_EQ(R::DayMonthYear(1, 12, 5, "00"), "01/12/05");
    // True converts to Fahrenheit and false back to Celsius: 20.0 * 1.8 + 32 = 68.0. An empty box
    // stays empty instead of turning into a converted zero.
    EXPECT_EQ(R::SwitchUnitText("20.0", true), "68.0");
    EXPECT_EQ(R::SwitchUnitText("68.0", false), "20.0");
    EXPECT_EQ(R::SwitchUnitText("", true), "");
    EXPECT_EQ(R::LoadFormat(47, 0), "##0.00");
    EXPECT_EQ(R::LoadFormat(47, 1), "##0.0");
    EXPECT_EQ(R::LoadFormat(125, 0), "##0.0");
}

// LeaveFloat reads the text, checks it against the row's limits and its partner, and formats what
// it keeps. The limits themselves are accepted: 75 passes and 75.1 does not, and 75 C is 167.0 F.
// Equality with the partner is refused. The row decides the direction: 49 must lie above its
// partner, 51 and 127 below theirs.
TEST_F(AnalyzerTable, FloatFieldsNormaliseCheckRangeAndOrder) {
    Map("QMA27", "0");
    struct Case {
        int row;
        const char *text, *remembered, *partner;
        bool fahrenheit;
        R::Verdict verdict;
        const char* shown;
        bool mark;
    } cases[] = {
        // "1,5" and "1.5" are one and a half, whatever the regional mark.
        {105, "1,5", "7.00", "", false, R::Verdict::Refused, "7.00", false},  // below the pH setpoint's 2
        {105, "7,5", "7.00", "", false, R::Verdict::Kept, "7.50", true},
        {105, "7.5", "7.00", "", false, R::Verdict::Kept, "7.50", true},
        {105, "7", "7.00", "", false, R::Verdict::Kept, "7.00", false},  // unchanged marks nothing
        {105, "", "7.00", "", false, R::Verdict::Refused, "7.00", false},
        {105, "abc", "7.00", "", false, R::Verdict::Refused, "7.00", false},
        // The high alarm must stay above the low one.
        {49, "0.50", "4.00", "0.50", false, R::Verdict::Refused, "4.00", false},
        {49, "0.51", "4.00", "0.50", false, R::Verdict::Kept, "0.51", true},
        {51, "4.00", "0.50", "4.00", false, R::Verdict::Refused, "0.50", false},
        {49, "5.01", "4.00", "0.50", false, R::Verdict::Refused, "4.00", false},  // above chlorine's 5
        {49, "4.00", "4.00", "", false, R::Verdict::Kept, "4.00", false},         // no partner number: no order
        {47, "4.9", "1.00", "", false, R::Verdict::Kept, "4.90", true},
        {47, "0.05", "1.00", "", false, R::Verdict::Refused, "1.00", false},
        // Fahrenheit: the bounds are the row's Celsius limits converted (0..75 on firmware 1.3).
        {125, "167.0", "77.0", "50.0", true, R::Verdict::Kept, "167.0", true},
        {125, "167.1", "77.0", "50.0", true, R::Verdict::Refused, "77.0", false},
        {127, "32.0", "50.0", "77.0", true, R::Verdict::Kept, "32.0", true},
        {127, "31.9", "50.0", "77.0", true, R::Verdict::Refused, "50.0", false},
        {127, "80.0", "50.0", "77.0", true, R::Verdict::Refused, "50.0", false},  // not below the high alarm
        // Celsius, the same rows.
        {125, "75", "40.0", "10.0", false, R::Verdict::Kept, "75.0", true},
        {125, "75.1", "40.0", "10.0", false, R::Verdict::Refused, "40.0", false},
    };
    for (const Case& c : cases) {
        // The remembered text is what the box held before the edit. The mark depends on comparing
        // it with the formatted result, not with the typed text: "7" becomes "7.00", equals the
        // remembered "7.00" and is not marked.
        const R::Leave l = R::LeaveFloat(Dev, c.row, c.text, c.remembered, c.partner, c.fahrenheit);
        EXPECT_EQ(l.verdict, c.verdict) << c.row << " " << c.text;
        // The shown text and the mark are compared for kept values; for a refused one the verdict
        // alone is checked.
        if (l.verdict == R::Verdict::Kept) {
            EXPECT_EQ(l.shown, c.shown) << c.row << " " << c.text;
            EXPECT_EQ(l.mark, c.mark) << c.row << " " << c.text;
        }
    }
    // With the comma as the regional mark the box shows the comma.
    LocaleDecimal = ",";
    // The point is typed although the comma is now the regional mark. Reading accepts both marks,
    // while formatting uses the regional one.
    const R::Leave comma = R::LeaveFloat(Dev, 105, "7.5", "7,00", "", false);
    EXPECT_EQ(comma.verdict, R::Verdict::Kept);
    EXPECT_EQ(comma.shown, "7,50");
}

TEST_F(AnalyzerTable, FahrenheitLowerBoundFollowsTheFirmwaresCelsiusMinimum) {
    // Firmware 1.1a keeps the 5 degrees Celsius minimum: 41 F.
    Map("QMA27", "0", "1.1a", "1.1a");
    // The converted limit is itself allowed: 5 * 1.8 + 32 = 41.0 passes, and 40.9 is just under
    // it.
    EXPECT_EQ(R::LeaveFloat(Dev, 127, "41.0", "50.0", "77.0", true).verdict, R::Verdict::Kept);
    EXPECT_EQ(R::LeaveFloat(Dev, 127, "40.9", "50.0", "77.0", true).verdict, R::Verdict::Refused);
}

// Row 65 is a telephone number: digits are filled up with dashes to fifteen characters, so 12345
// gets ten, and leaving the filled text untouched marks nothing. A plus sign is refused. Emptying
// is allowed here, whereas row 46 refuses an empty box, a lone minus and a trailing space.
TEST_F(AnalyzerTable, WholeNumbersGsmNumbersAndOrderRows) {
    Map("QMA28", "0");
    struct Case {
        int row;
        const char *text, *remembered, *partner;
        R::Verdict verdict;
        const char* shown;
        bool mark;
    } cases[] = {
        {65, "12345", "", "", R::Verdict::Kept, "12345----------", true},
        {65, "+3912345", "", "", R::Verdict::Refused, "", false},
        {65, "", "12345----------", "", R::Verdict::Kept, "", true},  // an emptied number is marked
        {65, "12345----------", "12345----------", "", R::Verdict::Kept, "12345----------", false},
        {46, "-", "10", "", R::Verdict::Refused, "10", false},
        {46, "12 ", "10", "", R::Verdict::Refused, "10", false},
        {46, "91", "10", "", R::Verdict::Refused, "10", false},
        {46, "90", "10", "", R::Verdict::Kept, "90", true},
        {46, "", "10", "", R::Verdict::Refused, "10", false},
        {118, "800", "900", "800", R::Verdict::Refused, "900", false},
        {118, "801", "900", "800", R::Verdict::Kept, "801", true},
        {123, "1000", "0", "1000", R::Verdict::Refused, "0", false},
        {122, "2001", "1000", "0", R::Verdict::Refused, "1000", false},
    };
    for (const Case& c : cases) {
        // The partner works as for LeaveFloat: 118 must be above it, so 800 against 800 is refused
        // and 801 is kept, and 123 must be below it. There is no unit argument, as nothing is
        // converted here.
        const R::Leave l = R::LeaveInteger(Dev, c.row, c.text, c.remembered, c.partner);
        EXPECT_EQ(l.verdict, c.verdict) << c.row << " '" << c.text << "'";
        if (l.verdict == R::Verdict::Kept) {
            EXPECT_EQ(l.shown, c.shown) << c.row << " " << c.text;
            EXPECT_EQ(l.mark, c.mark) << c.row << " " << c.text;
        }
    }
}

// Dates must exist in the calendar and lie within the years 1997 to 2099; 29/02 passes in 2024 and
// 2000 but not in 2023. An underscore is a place not yet filled in and makes the text invalid.
TEST(QMAEditorRules, DatesAndTimes) {
    struct Case {
        const char* text;
        bool kept;
    } dates[] = {{"29/02/2024", true},  {"29/02/2023", false}, {"31/04/2020", false}, {"01/13/2020", false},
                 {"01/01/1996", false}, {"01/01/2100", false}, {"01/01/1997", true},  {"31/12/2099", true},
                 {"29/02/2000", true},  {"29/02/2100", false}, {"__/03/2021", false}};
    for (const Case& c : dates) {
        const R::Leave l = R::LeaveDate(c.text, "05/03/2021");
        EXPECT_EQ(l.verdict == R::Verdict::Kept, c.kept) << c.text;
        // A bad date gives Restored, not the Refused of the number fields, and the result already
        // carries the remembered text to put back.
        if (!c.kept) {
            EXPECT_EQ(l.verdict, R::Verdict::Restored) << c.text;
            EXPECT_EQ(l.shown, "05/03/2021");
        }
    }
    EXPECT_FALSE(R::LeaveDate("05/03/2021", "05/03/2021").mark);
    EXPECT_TRUE(R::LeaveDate("06/03/2021", "05/03/2021").mark);
    // The same Case type serves the times. Hours run to 23 and minutes to 59, so 24:00 is not
    // accepted as midnight.
    const Case times[] = {{"23:59", true}, {"00:00", true}, {"24:00", false}, {"12:60", false}, {"1_:30", false}};
    for (const Case& c : times) EXPECT_EQ(R::LeaveTime(c.text, "10:30").verdict == R::Verdict::Kept, c.kept) << c.text;
    EXPECT_EQ(R::LeaveTime("12:60", "10:30").shown, "10:30");
}

// The outputs are list positions: range and measured value of the first output, then the same two
// for the second. Rows 53 and 92 are judged by the first pair, 140 and 141 by the second. The
// range concerned is the last in its list, which is position 5 on the QMA 27 but 2 on the QMA 29,
// whose list has three items. Hence {5, 2} is refused on one and passes on the other.
TEST(QMAEditorRules, AnalogOutputCombinations) {
    struct Case {
        ModelGroup group;
        int row;
        R::Outputs at;
        bool refused;
    } cases[] = {
        {ModelGroup::QMA28, 53, {5, 2, 0, 0}, true},   // the third range with the ORP
        {ModelGroup::QMA28, 92, {5, 3, 0, 0}, true},
        {ModelGroup::QMA28, 53, {5, 1, 0, 0}, false},  // with the pH
        {ModelGroup::QMA28, 53, {4, 2, 0, 0}, false},
        {ModelGroup::QMA27, 53, {5, 2, 0, 0}, true},
        {ModelGroup::QMA29, 53, {2, 2, 0, 0}, true},
        {ModelGroup::QMA29, 53, {5, 2, 0, 0}, false},
        {ModelGroup::QMA29, 140, {0, 0, 2, 2}, true},
        {ModelGroup::QMA29, 141, {0, 0, 2, 1}, false},
        {ModelGroup::QMA27, 140, {0, 0, 2, 2}, false},  // only the QMA 29 has the second output
    };
    for (const Case& c : cases) EXPECT_EQ(R::AnalogOutputRefused(c.group, c.row, c.at), c.refused) << c.row;
}

TEST(QMAEditorRules, CollectValuesPassesEmptyBoxesAndKeepsWhatCameBeforeARefusal) {
    // What a QMA 27 editor shows, every box filled.
    std::map<int, R::Shown> shown;
    // The boxes are built from the catalogue itself, so a field added there is filled here as
    // well. Fields of other groups are present but disabled.
    for (const Cat::Field& f : Cat::Fields()) {
        R::Shown s;
        s.enabled = (f.groups & Cat::G27) != 0;
        s.listIndex = 1;
        // A combo's text is left empty because its value is normally taken from listIndex. Entry
        // 106 is the exception and gets a text below.
        s.text = f.control == Cat::Control::TimeBox   ? "07:05"
                 : f.control == Cat::Control::Combo ? ""
                 : (f.control == Cat::Control::DateBox || f.control == Cat::Control::ExpiryBox) ? "31/12/2024"
                                                                                               : "12";
        shown[f.entry] = s;
    }
    shown[106].text = "0,5";
    // Looks up what was collected for an entry. An empty Variant means it was not stored, which is
    // different from Variant(""), an empty text that was stored.
    const auto value = [](const R::SaveOutcome& o, int entry) -> Variant {
        for (const auto& [e, v] : o.stores)
            if (e == entry) return v;
        return Variant();
    };
    R::SaveOutcome ok = R::CollectValues(shown, false, false);
    ASSERT_TRUE(ok.ok);
    // The delta is stored as its code, found from the text "0,5"; the list index of 1 set above
    // plays no part.
    EXPECT_EQ(value(ok, 106), Variant(4));
    // One date box feeds three entries: 60 takes the day, 59 the month and 58 the year. The time
    // box 56 likewise feeds 56 and 57. The parts are stored as text, so 07 keeps its zero.
    EXPECT_EQ(value(ok, 60), Variant("31"));
    EXPECT_EQ(value(ok, 59), Variant("12"));
    EXPECT_EQ(value(ok, 58), Variant("2024"));
    EXPECT_EQ(value(ok, 56), Variant("07"));
    EXPECT_EQ(value(ok, 57), Variant("05"));
    EXPECT_EQ(value(ok, 47), Variant("12"));
    EXPECT_EQ(value(ok, 50), Variant(1));
    EXPECT_TRUE(value(ok, 140).IsEmpty()) << "a QMA 27 does not store the second output";
    // The order of storing is the order the controls are taken.
    EXPECT_EQ(ok.stores.front().first, 47);
    EXPECT_EQ(ok.stores.back().first, 83);

    // Fahrenheit: the temperatures are stored in Celsius.
    shown[125].text = "77";
    shown[127].text = "41";
    // The second argument says that the temperatures are shown in Fahrenheit: (77 - 32) / 1.8 =
    // 25. The walk does not check limits; the other temperature boxes hold 12 F, about -11 C, and
    // the result is still ok. Limits belong to the checks made when a field is left.
    R::SaveOutcome f = R::CollectValues(shown, true, false);
    ASSERT_TRUE(f.ok);
    EXPECT_DOUBLE_EQ(value(f, 125).ToDouble(), 25);
    EXPECT_DOUBLE_EQ(value(f, 127).ToDouble(), 5);

    // A refusal ends the walk; what came before it is kept, nothing after it.
    const auto has = [&](const R::SaveOutcome& o, int entry) { return !value(o, entry).IsEmpty(); };
    // Date parts are checked and collected one at a time, day, month, then year. With "31/12/20__"
    // entries 60 and 59 are already collected when the year fails; with "3_/12/2024" the day fails
    // first and the last one kept is 92. An empty delta is a refusal, unlike other empty number
    // boxes.
    struct Refusal {
        int key;
        const char* text;
        R::Refusal why;
        int tab;
        int lastKept;   // the last entry collected before the refusal
        int firstLost;  // an entry after it, not collected
    } refusals[] = {
        {106, "1.50", R::Refusal::Delta, 4, 105, 107},
        {106, "", R::Refusal::Delta, 4, 105, 107},
        {58, "31/12/20__", R::Refusal::Date, 1, 59, 58},  // day and month kept, the year not
        {58, "3_/12/2024", R::Refusal::Date, 1, 92, 60},
        {69, "31/1_/2024", R::Refusal::Date, 7, 71, 70},
        {56, "0_:05", R::Refusal::Time, 1, 58, 56},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(std::to_string(r.key) + " " + r.text);
        // A fresh copy per case, so that one spoiled box does not carry over to the next.
        std::map<int, R::Shown> bad = shown;
        bad[r.key].text = r.text;
        const R::SaveOutcome out = R::CollectValues(bad, false, false);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.refusal, r.why);
        EXPECT_EQ(out.failedKey, r.key);
        EXPECT_EQ(out.tab, r.tab);
        // Fatal, because back() on an empty vector is undefined.
        ASSERT_FALSE(out.stores.empty());
        EXPECT_EQ(out.stores.back().first, r.lastKept);
        EXPECT_FALSE(has(out, r.firstLost));
        EXPECT_FALSE(has(out, 83)) << "nothing after the refusal";
    }
    // Empty boxes are listed in order with their tabs and write nothing; the
    // walk goes on. An empty telephone number is written empty, untold. A
    // disabled empty box is passed over.
    std::map<int, R::Shown> empty = shown;
    for (int key : {49, 125, 65, 74}) empty[key].text = "";
    empty[118].text = "";
    empty[118].enabled = false;
    const R::SaveOutcome e = R::CollectValues(empty, false, false);
    ASSERT_TRUE(e.ok);
    std::vector<std::pair<int, int>> told;
    for (const R::EmptyBox& b : e.emptied) told.emplace_back(b.key, b.tab);
    // Two of the five emptied boxes are absent: 65, which is stored as an empty text, and 118,
    // which is disabled.
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{49, 3}, {125, 5}, {74, 7}}));
    for (int key : {49, 125, 74, 118}) EXPECT_FALSE(has(e, key)) << key;
    EXPECT_EQ(value(e, 65), Variant(""));
    EXPECT_EQ(value(e, 83), Variant(1)) << "the walk reaches the end";
    // In Fahrenheit an empty temperature is passed over without a word; a
    // text that is no number ends the save.
    const R::SaveOutcome ef = R::CollectValues(empty, true, false);
    ASSERT_TRUE(ef.ok);
    // Entries 49 and 74 are still reported; 125 has dropped out because the Fahrenheit conversion
    // skips an empty text before it can be listed.
    EXPECT_EQ(ef.emptied.size(), 2u);
    EXPECT_FALSE(has(ef, 125));
    EXPECT_DOUBLE_EQ(value(ef, 127).ToDouble(), 5);
    std::map<int, R::Shown> temp = shown;
    temp[129].text = "x";
    // Entry 127 comes before 129 in the walk, so its converted value is already collected when the
    // "x" ends it.
    const R::SaveOutcome tf = R::CollectValues(temp, true, false);
    EXPECT_EQ(tf.refusal, R::Refusal::Temperature);
    EXPECT_TRUE(has(tf, 127));
    EXPECT_FALSE(has(tf, 129));
    // On the QMA 29 the second output is stored; no selection stores -1.
    shown[140].enabled = shown[141].enabled = true;
    shown[141].listIndex = -1;
    // The third argument switches the second output on. Its entries store the list position as it
    // stands, so -1 for no selection is passed through and not treated as an empty box.
    const R::SaveOutcome q29 = R::CollectValues(shown, false, true);
    EXPECT_EQ(value(q29, 140), Variant(1));
    EXPECT_EQ(value(q29, 141), Variant(-1));
}
