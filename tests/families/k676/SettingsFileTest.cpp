// The check line of the KV 676 settings file: the sums of the worked examples,
// and a file refused when one byte changed on its way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "families/k676/SettingsFile676.h"

using namespace pH676Code;

namespace {

// Takes a settings file from its check line up to a full load into a device. FileCheck sums the
// lines and CheckLineMatches compares the result with the last line; SettingsFileEntries and
// SettingsFileText write a controller's file, and LoadSettingsText reads one back into the work
// rows. A load passes the version, the check line, the device type and model and the probe before
// a value is staged, so the tests compose texts with a right check line to reach the later
// refusals. Staged values are then limited to the controller's present range.
TEST(K676SettingsFile, CheckText) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"abc"}, "BE3"},
        {{FileLine("ver", "1.0")}, "F95C"},
    };
    for (const auto& [lines, text] : cases) {
        FileCheck check;
        for (const std::string& l : lines) check.Add(l);
        EXPECT_EQ(check.Text(), text) << lines.front();
    }
}

TEST(K676SettingsFile, ADamagedFileIsRefused) {
    FileCheck check;
    std::string text;
    for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{
             {"ver", "1.0"}, {"DeviceType", "KV676"}, {"DeviceModel", "0540"}, {"G27", "+00000005"}}) {
        // The sum takes the line without its line break, while the text gets one. Both must be fed
        // in the same order for the check line to match.
        check.Add(FileLine(k, v));
        text += FileLine(k, v) + "\r\n";
    }
    // The check text is written as a key with an empty value and is not added to the sum itself.
    text += FileLine(check.Text(), "") + "\r\n";
    EXPECT_TRUE(CheckLineMatches(FileLines(text)));
    std::string flipped = text;
    // Offset 3 is the last digit of the model, so 0540 becomes 0541 and the length and the line
    // structure stay as they were. Only the sum can tell the difference.
    flipped[text.find("0540") + 3] = '1';
    EXPECT_FALSE(CheckLineMatches(FileLines(flipped)));
    // A lone version line has no check line behind it, so it is refused although the line itself
    // is well formed.
    EXPECT_FALSE(CheckLineMatches(FileLines(FileLine("ver", "1.0") + "\r\n")));
}

}  // namespace

// ---------------------------------------------------------------- the file of a device

#include <fstream>
#include <sstream>

#include "K676Fixture.h"
#include "families/k676/SettingsWorkTable676.h"

namespace {

using namespace K676Test;
using Lines = std::vector<std::pair<std::string, std::string>>;

// A file's text from its lines, with the right check line.
std::string Compose(const Lines& lines) {
    // Tests that want a refusal for another reason than damage must build their text here, since a
    // wrong sum would end the load before the later tests of the head are reached.
    FileCheck check;
    std::string text;
    for (const auto& [k, v] : lines) {
        check.Add(FileLine(k, v));
        text += FileLine(k, v) + "\r\n";
    }
    return text + FileLine(check.Text(), "") + "\r\n";
}

class K676DeviceFile : public K676Fixture {
protected:
    // A "0540" (or "0320") controller with a pH probe of range 0..14 (0.01)
    // and temperature -10..110 (0.1), one probe constant, and a few settings.
    void SetUp() override {
        K676Fixture::SetUp();
        // The model comes from the member, so a derived fixture can choose another controller by
        // setting it before this method runs.
        Make(variant_);
        const std::pair<int, Variant> values[] = {
            {48, "V1.20 2025-11-04"}, {204, 16}, {205, "PH-676"}, {206, 2}, {207, "SN1016"}, {208, "2.1"},
            {209, "pH"}, {210, 0}, {211, 14}, {212, "pH"}, {213, 0.01}, {215, "Temp"}, {216, -10}, {217, 110},
            {219, 0.1}, {233, 1}, {352, "+0Cal. Timeout"}, {353, 7}, {354, 1}, {355, 30}, {356, 14},
            {52, 2}, {59, 5}, {71, 0}, {72, 1}, {73, 7.5}, {74, 0.2}, {112, -1.25}, {135, 1}, {187, 830}};
        // The values go in after Make, which sets up the device whose entries are filled here.
        // Entry 353 comes out as file key f02 and 356 as f05, which is how the probe constant is
        // followed in the tests below.
        for (const auto& [e, v] : values) E(e).Value = v;
        for (int e = 352; e <= 357; ++e) E(e).State = 3;
    }
    std::string variant_ = "0540";
    // The lines of the head a file for this controller carries.
    static Lines Head(const std::string& type = "KV676", const std::string& model = "0540",
                      const std::string& probe = "16") {
        // The order is the one a written file has. F02 announces two range blocks, given by
        // F11/F12 (0..14) and F17/F18 (-10..110). F40 is 0, so no constant lines follow, although
        // the fixture's controller has one constant; a load accepts that difference.
        return {{"ver", "1.0"}, {"DeviceType", type}, {"DeviceModel", model}, {"G13", "V1.20"}, {"F00", probe},
                {"F01", "PH-676"}, {"F02", "2"},      {"F03", "SN1016"},    {"F04", "2.1"},
                {"F11", "+00000000"}, {"F12", "+00000014"}, {"F17", "-00000010"}, {"F18", "+00000110"},
                {"F40", "0"}};
    }
    static SettingsWorkRow676& Row(int e) { return SettingsWorkTable(Dev).Row(e); }
};

// The file of the fixture's controller, byte for byte: files travel between
// installations, so its form must not drift.
TEST_F(K676DeviceFile, GoldenFile) {
    const std::string text = SettingsFileText(Dev);
    // Binary mode keeps the CR LF pairs as they are in the file; a text mode that translates line
    // ends would make the comparison fail on some platforms.
    std::ifstream in(std::string(KV_SOURCE_DIR) + "/tests/families/k676/golden/KV676_0540_pH.k6s", std::ios::binary);
    ASSERT_TRUE(in) << "golden file missing";
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(text, golden.str());
    // Comparing with the stored file shows only that the bytes are unchanged; this also shows that
    // the written text passes the test a load applies to it.
    EXPECT_TRUE(CheckLineMatches(FileLines(text)));
}

TEST_F(K676DeviceFile, WhatTheFileCarries) {
    const Lines lines = SettingsFileEntries(Dev);
    auto has = [&](const std::string& key) {
        return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.first == key; });
    };
    // One sample for each way of writing a value: an option by its text (index 2 of G20 is 1m),
    // whole numbers padded with zeros to eight places after the sign, decimals within the same
    // width (7.5 gives +000007.5), and the sign in front for -1.25.
    const std::pair<const char*, const char*> expected[] = {
        {"G20", "+0*****1m"}, {"G27", "+00000005"}, {"C11", "+000007.5"}, {"C51", "-00001.25"},
        {"L11", "+00000830"}, {"f02", "+00000007"}, {"f05", "+00000014"}, {"F12", "+00000014"}, {"F40", "1"}};
    for (const auto& [key, value] : expected) {
        auto it = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.first == key; });
        // The iterator is asserted before it is read, because reading the end iterator would be
        // undefined behaviour.
        ASSERT_NE(it, lines.end()) << key;
        EXPECT_EQ(it->second, value) << key;
    }
    for (const char* absent : {"G00", "G01", "G21", "G26", "G29", "r00", "r03", "F10", "f01", "f06", "f67", "C30"})
        EXPECT_FALSE(has(absent)) << absent;
    // Entry 206 is the count of range blocks and 233 the count of constants. With the first 0 and
    // the second empty, the nine lines from ver to F04 take indexes 0 to 8, so F40 moves up to 9
    // and the first setting to 10.
    E(206).Value = 0;
    E(233).Value = Variant();
    const Lines bare = SettingsFileEntries(Dev);
    EXPECT_EQ(bare[9].first, "F40") << "no range lines without probe blocks";
    EXPECT_EQ(bare[10].first, "G20") << "no constant lines without constants";
}

TEST_F(K676DeviceFile, RefusedFiles) {
    Lines good = Head();
    good.push_back({"G27", "+00000007"});
    std::string flipped = Compose(good);
    // Offset 8 is the last digit: the value becomes 8, which G27 would accept, so the refusal can
    // come only from the check line.
    flipped[flipped.find("+00000007") + 8] = '8';
    const struct {
        const char* what;
        std::string text;
        std::string error;
    } cases[] = {
        {"not a file of ours", Compose({{"version", "1.0"}}),
         "You are trying to load a settings file that was only  used during internal testing!"},
        {"another version", Compose({{"ver", "2.0"}}), "You are trying to load an unkwonwn version of settings file !"},
        {"one byte changed", flipped, "Your settings file is corupted !"},
        {"a trailing empty line", Compose(good) + "\r\n", "Your settings file is corupted !"},
        {"the version line alone", FileLine("ver", "1.0") + "\r\n", "Your settings file is corupted !"},
        {"no check line", [&] { std::string t = Compose(good); return t.substr(0, t.rfind("\r\n", t.size() - 3) + 2); }(),
         "Your settings file is corupted !"},
        {"empty", "", "Different device type!"},
        {"another type", [] { Lines l = Head("KV880"); return Compose(l); }(), "Different device type!"},
        {"another model", [] { Lines l = Head("KV676", "0999"); return Compose(l); }(),
         "The file you are trying to import contains an unkwown device model !"},
        {"another probe", [] { Lines l = Head("KV676", "0540", "23"); return Compose(l); }(),
         "The settings contained in the file are for a different probe type!\r\nWe can not load this values."},
        {"no settings", Compose(Head()), "The file holds no settings."},
    };
    // The expected texts also fix the order of the tests in a load. The lone version line is
    // reported as damage, while an empty text gets as far as the device type and is reported
    // there.
    for (const auto& c : cases) {
        const FileLoad676 load = LoadSettingsText(Dev, c.text);
        ASSERT_TRUE(load.error) << c.what;
        EXPECT_EQ(*load.error, c.error) << c.what;
    }
    // The unaltered text loads, which shows that the refusals above come from the one thing each
    // case changes and not from the common head.
    const FileLoad676 load = LoadSettingsText(Dev, Compose(good));
    EXPECT_FALSE(load.error);
    EXPECT_EQ(load.stored, 1);
    EXPECT_EQ(Row(59).FileValue, "7");
    EXPECT_EQ(Row(59).SetResult, 5);
}

TEST_F(K676DeviceFile, ValuesASettingCannotTakeAreListedAndSkipped) {
    Lines lines = Head();
    // G27 is above its limit of 30, G20 names no option and C51 is no number. G28 is good and must
    // still be stored after them: a bad value costs only its own line, not the whole file.
    lines.insert(lines.end(), {{"G27", "+00000099"}, {"G20", "+0****99m"}, {"C51", "abc"}, {"G28", "+00000004"},
                               {"XYZ", "+00000001"}});
    const FileLoad676 load = LoadSettingsText(Dev, Compose(lines));
    EXPECT_FALSE(load.error);
    EXPECT_EQ(load.stored, 1);
    EXPECT_EQ(load.skipped, (std::vector<std::string>{"G27 = +00000099", "G20 = +0****99m", "C51 = abc"}))
        << "an unknown code is left out silently";
    for (int e : {59, 52, 112}) EXPECT_EQ(Row(e).SetResult, 0) << e;
    EXPECT_EQ(Row(60).FileValue, "4");
}

TEST_F(K676DeviceFile, ARangeCountNoControllerHasRefusesTheFile) {
    // The count of range blocks is checked before it is used: a file whose
    // check line matches but whose count cannot be is refused whole.
    for (const char* count : {"1e300", "-1e300", "1e999", "5", "-1", "1.5"}) {
        // The head keeps its two real range blocks and only the count changes. The cases cover
        // numbers too large for an integer, one beyond the range of a double, a count too high, a
        // negative one and a fraction.
        Lines lines = Head();
        for (auto& [k, v] : lines)
            if (k == "F02") v = count;
        lines.push_back({"G27", "+00000007"});
        const FileLoad676 load = LoadSettingsText(Dev, Compose(lines));
        EXPECT_EQ(load.error.value_or(""), "Your settings file is corupted !") << count;
        // The good G27 line at the end must not have been staged: the refusal comes before the
        // first value is stored.
        EXPECT_EQ(Row(59).SetResult, 0) << count;
    }
}

TEST_F(K676DeviceFile, AnOptionEndingAnotherLoadsAsItself) {
    Lines lines = Head();
    // The padding stars stand directly before the option's text, so comparing only the end of the
    // field would take 15m for 5m. The whole text after the padding has to match.
    lines.push_back({"G20", "+0****15m"});
    const FileLoad676 load = LoadSettingsText(Dev, Compose(lines));
    EXPECT_FALSE(load.error);
    EXPECT_EQ(Row(52).FileValue, "6") << "15m, not 5m";
}

class K676DeviceFile0320 : public K676DeviceFile {
protected:
    void SetUp() override {
        // The model must be set before the base SetUp, which creates the device from it; set
        // afterwards, the tests would run on a 0540.
        variant_ = "0320";
        K676DeviceFile::SetUp();
    }
};

TEST_F(K676DeviceFile0320, AFileOfA0540LeavesOutWhatA0320Lacks) {
    // A file of another known model is accepted, unlike the unknown 0999 above. The settings both
    // models have are staged: relay 3 (137), output 2 (149) and G27 (59). Relays 4 and 5 and the
    // third output's entry 158 stay untouched.
    Lines lines = Head("KV676", "0540");
    lines.insert(lines.end(), {{"O03", "+0***C1S1"}, {"O04", "+0***C1S1"}, {"O05", "+0***Hold"}, {"O20", "+0***Trak"},
                               {"O30", "+0***Trak"}, {"O48", "+0*****On"}, {"G27", "+00000003"}});
    const FileLoad676 load = LoadSettingsText(Dev, Compose(lines));
    EXPECT_FALSE(load.error);
    EXPECT_EQ(load.stored, 3);
    for (int e : {137, 149, 59}) EXPECT_EQ(Row(e).SetResult, 5) << e;
    for (int e : {138, 139, 158, 175}) EXPECT_EQ(Row(e).SetResult, 0) << e;
}

// The controller's main range is 0..10 now; the file was made on 0..14.
TEST_F(K676DeviceFile, LoadedValuesArePulledIntoThePresentRange) {
    // Only the controller's upper limit changes; F12 in the file still says 14. This difference
    // between file and controller is what starts the adjustment.
    E(211).Value = 10;
    Lines lines = Head();
    lines.insert(lines.end(), {
        {"C17", "+00000000"}, {"C10", "+0***OOLO"}, {"C11", "+00000012"}, {"C12", "+00000005"},  // hysteresis <= 1
        {"C27", "+00000000"}, {"C20", "+0***PIdL"}, {"C21", "-00000001"}, {"C23", "+000000.01"}, // deviation >= 0.02
        {"C91", "+00000001"},                                                                     // dead band <= 0
        {"O10", "+0***Trak"}, {"O11", "+0****Ch 1"}, {"O12", "+0***Main"},
        {"O14", "-00000005"}, {"O15", "+00000020"}, {"O16", "+00000011"}, {"O17", "+0***FixV"},
        {"O20", "+0***Trak"}, {"O21", "+0****Ch 2"}, {"O22", "+0***Main"}, {"O24", "-00000005"},   // channel 2: alone
    });
    const FileLoad676 load = LoadSettingsText(Dev, Compose(lines));
    ASSERT_FALSE(load.error);
    std::string expected;
    // The order is that of the report, which here follows the lines of the file, so 429 stands
    // between 85 and 144. The sign gives the limit that was passed: C11 holds 12, above the new
    // maximum of 10, and C21 holds -1, below the minimum of 0.
    const std::pair<int, const char*> changes[] = {{73, ">"}, {74, ">"}, {83, "<"}, {85, "<"}, {429, ">"},
                                                   {144, "<"}, {145, ">"}, {146, ">"}};
    for (const auto& [e, how] : changes)
        expected += SettingCaption(Dev, e) + "; Reason: Set value " + how +
                    (how[0] == '<' ? " minimum value\r\n" : " maximum value\r\n");
    EXPECT_EQ(load.adjustments, expected);
    // Each value lands on the limit it passed, so 12 becomes 10 and 0.01 becomes 0.02. Entry 153
    // keeps its -5, as the second output is left alone.
    const std::pair<int, const char*> values[] = {{73, "10"}, {74, "1"},  {83, "0"},  {85, "0.02"},
                                                  {429, "0"}, {144, "0"}, {145, "10"}, {146, "10"}, {153, "-5"}};
    for (const auto& [e, v] : values) EXPECT_EQ(Row(e).FileValue, v) << e;

    // With equal ranges the step is skipped as a whole. The file's -1 and 20 lie outside 0..14 as
    // well, yet they are not touched.
    E(211).Value = 14;
    EXPECT_TRUE(LoadSettingsText(Dev, Compose(lines)).adjustments.empty()) << "the same range: nothing adjusted";
}

}  // namespace
