// The simulated QMA analyzer on the simulator's bus, with frames written here.
#include <gtest/gtest.h>

#include <cstdio>

#include "sim/Bus.h"
#include "sim/QMAAnalyzer.h"

namespace {

using kvsim::QMAAnalyzer;

// ":" address+pdu LRC CR LF from hex text, the LRC worked out here.
std::string Frame(const std::string& hex) {
    // The LRC is the two's complement of the byte sum, so the bytes and the LRC add up to 0 modulo
    // 256. For 070300000005 the sum is 0F and the LRC F1; the outer mask turns 100h into 00.
    unsigned sum = 0;
    for (size_t i = 0; i < hex.size(); i += 2) sum += static_cast<unsigned>(std::stoi(hex.substr(i, 2), nullptr, 16));
    char lrc[4];
    std::snprintf(lrc, sizeof lrc, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return ":" + hex + lrc + "\r\n";
}

class QMAAnalyzerTest : public ::testing::Test {
protected:
    QMAAnalyzerTest() : analyzer(static_cast<QMAAnalyzer&>(bus.Add(std::make_unique<QMAAnalyzer>(7)))) {
        analyzer.password = 4321;
    }
    // The answer's hex between ":" and the LRC ("" for none).
    std::string Ask(const std::string& hex) {
        // Received and collected at time 0, so an answer due any later would count as none here.
        bus.Receive(1, Frame(hex), 0);
        auto out = bus.TakeDue(0);
        if (out.empty()) return {};
        const std::string& f = out[0].bytes;
        // Five characters go: the colon, two LRC digits, CR and LF. An 11-character exception
        // frame leaves six, such as 079004.
        return f.substr(1, f.size() - 5);
    }
    // Declared before analyzer, whose initializer calls bus.Add: members are initialised in the
    // order of their declaration.
    kvsim::Bus bus;
    QMAAnalyzer& analyzer;
};

TEST_F(QMAAnalyzerTest, IdentificationRegistersAndExceptions) {
    const std::string id = Ask("070300000005");
    ASSERT_GT(id.size(), 6u + 20u) << "more than the ten bytes of five registers";
    EXPECT_EQ(id.substr(0, 6), "070319");
    EXPECT_EQ(id.substr(6, 14), "514D4132373000") << "model QMA270: the type code and the sub type, then character 0";
    EXPECT_EQ(Ask("0703160B0001"), "070302" "0096") << "a two-byte reading for one register";
    EXPECT_EQ(Ask("070301180001"), "070301" "01");
    EXPECT_EQ(Ask("070316000002"), "070304" "009600AF") << "the two stored halogen values";
    // A refusal repeats the function with 80h added, so 03 becomes 83, and then gives the
    // exception code.
    EXPECT_EQ(Ask("070320000001"), "078302") << "an unknown register";
    analyzer.SetModel("QMA26", 0);
    EXPECT_EQ(Ask("0703160C0001"), "078302") << "no pH on a QMA26";
    analyzer.SetFirmware("1.0b");
    EXPECT_NE(Ask("070300000005").find("312E3062"), std::string::npos);
}

TEST_F(QMAAnalyzerTest, WritesNeedThePasswordRightBefore) {
    analyzer.SetSettingsChanged(true);
    EXPECT_EQ(Ask("071010160001" "01" "00"), "079004");
    EXPECT_EQ(analyzer.refusedWrites, 1);
    // 10E1h is 4321, the password set in the fixture. The byte count 04 counts its hex digits,
    // though only two bytes follow.
    EXPECT_EQ(Ask("07101E000001" "04" "10E1"), "07101E000001");
    EXPECT_EQ(Ask("071010160001" "01" "00"), "071010160001");
    EXPECT_EQ(analyzer.RegisterValue(0x1016), 0u);
    EXPECT_EQ(Ask("071001180001" "01" "02"), "079004") << "each write needs its own password";
    EXPECT_EQ(Ask("07101E000001" "04" "1111"), "079004") << "a wrong password";
    EXPECT_EQ(Ask("07101E000001" "04" "000010E1"), "079004") << "the password in eight hex digits";
    // The right, the wrong and the overlong password each count as a password write.
    EXPECT_EQ(analyzer.passwordWrites, 3);
    ASSERT_EQ(analyzer.writes.size(), 1u);
    EXPECT_EQ(analyzer.writes[0], "1016=00");
}

TEST_F(QMAAnalyzerTest, AWriteCarriesItsByteCountAndStaysWithinTheSettingsLimits) {
    const std::string password = "07101E000001" "04" "10E1";
    // The cases run in order on one analyzer, so stored is what the last accepted write left: 500
    // outlasts three refusals until 0190h, 400, replaces it.
    struct Case {
        const char* write;
        const char* answer;
        unsigned stored;  // the register 0600 afterwards
    } cases[] = {
        {"071006000001" "02" "01F4", "071006000001", 500},  // 5.00 mg/L, chlorine's maximum
        {"071006000001" "02" "01F5", "079003", 500},        // 5.01: out of range
        {"071006000001" "01" "01", "079003", 500},          // one byte for a two-byte register
        {"071006000001" "03" "0190", "079003", 500},        // a byte count that says more than follows
        {"071006000001" "02" "0190", "071006000001", 400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ask(password), "07101E000001");
        EXPECT_EQ(Ask(c.write), c.answer) << c.write;
        EXPECT_EQ(analyzer.RegisterValue(0x0600), c.stored) << c.write;
    }
    // A bromine analyzer takes up to 10 mg/L.
    analyzer.SetModel("QMA27", 1);
    EXPECT_EQ(Ask(password), "07101E000001");
    EXPECT_EQ(Ask("071006000001" "02" "03E8"), "071006000001");
}

TEST_F(QMAAnalyzerTest, TheLogMemoryIsFilledByLotsAndReadInPages) {
    // 3 lots of 9 records: 30 records, not wrapped.
    analyzer.FillLog({{2021, 3, 4, 600, 10, 9}, {2021, 3, 4, 800, 10, 9}, {2021, 3, 5, 60, 10, 9}});
    // Each lot takes one record besides its measurements: 3 x (1 + 9) = 30. A record is eight
    // bytes, which puts the pointer 240 bytes past the log start, 768 (0300h).
    EXPECT_EQ(analyzer.RegisterValue(0x1405), 30u);
    EXPECT_EQ(analyzer.RegisterValue(0x015F), 0u);
    EXPECT_EQ(analyzer.RegisterValue(0x1404), 768u + 240u);
    const std::string page = Ask("07033000" "00FF");
    ASSERT_EQ(page.size(), 6u + 510u);
    // The lot's opening record is 7F, day 1E36h = 7734, minute 0258h = 600, interval 000Ah = 10
    // and a last 00. Day 1 is 2000-01-01.
    EXPECT_EQ(page.substr(6, 16), "7F1E36025800" "0A00") << "day 7734 (2021-03-04), 600 min, every 10";
    EXPECT_EQ(page.substr(6), analyzer.MemoryHex().substr(0, 510));
    EXPECT_EQ(Ask("07033000" "0100"), "078303") << "at most 255 registers";

    // 4500 records: written round.
    analyzer.GenerateLog(2021, 3, 5, 5, 9, 99);
    EXPECT_EQ(analyzer.RegisterValue(0x015F), 1u);
    // 5 days x 9 lots x (1 + 99) records make 4500, and 32000 bytes hold 4000, so the position
    // starts over and ends at 500.
    EXPECT_EQ(analyzer.RegisterValue(0x1405), 4500u - 4000u);
    EXPECT_EQ(analyzer.RegisterValue(0x1404), 768u + 500u * 8);
    EXPECT_EQ(analyzer.MemoryHex().size(), 64000u);

    // An emptied log: nothing written, nothing wrapped, the pointer at the start.
    analyzer.FillLog({});
    EXPECT_EQ(Ask("070314050001"), "070302" "0000");
    EXPECT_EQ(Ask("0703015F0001"), "070301" "00");
    EXPECT_EQ(analyzer.RegisterValue(0x1404), 768u);
    // The zeros also cover what the generated log left: FillLog replaces the log instead of adding
    // to it.
    EXPECT_EQ(analyzer.MemoryHex(), std::string(64000, '0'));
}

}  // namespace
