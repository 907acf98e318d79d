// The simulated KV 671 controller: its codes per type, variant and firmware,
// the answers to every kind of command, the password before a SET, and the
// measure mode that changes how its numbers read.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "sim/Bus.h"
#include "sim/K671Instrument.h"

namespace {

using kvsim::K671Instrument;

// Each is a one-character string, ACK and NAK, so that it compares directly with the text
// AnswerNative returns.
const std::string Ack(1, '\x06'), Refused(1, '\x15');

// Stops at the first code that differs. ADD_FAILURE names it without ending the test, so callers
// can ignore the returned flag and the later checks still run.
bool HasAll(const K671Instrument& k, const std::string& codes, bool expected) {
    std::istringstream in(codes);
    for (std::string c; in >> c;)
        if (k.Has(c) != expected) {
            ADD_FAILURE() << c << (expected ? " missing" : " present");
            return false;
        }
    return true;
}

// One instrument is switched from model to model, so each block also checks that SetModel leaves
// nothing of the code set before: I00 goes with FKV55 924 and is back with DI671 112.
TEST(K671Instrument, CodesOfEachTypeVariantAndFirmware) {
    K671Instrument k(7);
    EXPECT_EQ(k.AnswerNative("MDR"), "DI67122431");
    // The two absent sets hold 10 and 5 codes, which leaves 89 of the 104.
    EXPECT_EQ(k.Codes().size(), 104u - 10 - 5) << "224 lacks sets D and G";
    HasAll(k, "G00 C23 O20 O21 I00 I03 E40 E21 U00 U01", true);
    HasAll(k, "O03 L15 I01 F00 I17", false);

    k.SetModel("FKV55", "924", "30");
    EXPECT_EQ(k.AnswerNative("MDR"), "FKV5592430");
    HasAll(k, "I00 I03 E40 I01 E21 U00 U01", false);
    HasAll(k, "O03 L15 C23 O21", true);

    k.SetModel("DI671", "112", "32");
    HasAll(k, "C13 C20 C23 O03 O20 O21 I01", false);
    HasAll(k, "C11 C30 O01 O11 O12 I00", true);

    k.SetModel("DI671", "910", "19");
    // Comparing vectors checks the order too: table order puts I17 after the F codes. The same
    // variant gains r00 to r03 with firmware 20, and E21, U00 and U01 with 31.
    EXPECT_EQ(k.Codes(), (std::vector<std::string>{"G00", "G01", "G02", "G10", "G11", "I11", "I12", "I13", "I14",
                                                   "I15", "F01", "F11", "I17"}));
    k.SetModel("DI671", "910", "20");
    HasAll(k, "r00 r01 r02 r03", true);
    HasAll(k, "E21 U00", false);
    k.SetModel("DI671", "910", "31");
    HasAll(k, "E21 U00 U01", true);

    // Variants without an availability row have every code, those whose lists
    // the settings editor leaves empty (C20, O02..O04, L15) included.
    for (const char* variant : {"523", "612", "622", "712", "722"}) {
        // SetModel puts the values back to their defaults, so the C20 set in one round can't show
        // in the next.
        k.SetModel("DI671", variant, "31");
        EXPECT_EQ(k.Codes().size(), 104u) << variant;
        EXPECT_EQ(k.AnswerNative("PWD0000"), Ack);
        EXPECT_EQ(k.AnswerNative("SETC20+0PIdL"), Ack) << variant;
        EXPECT_EQ(k.AnswerNative("GETO04"), "+0HOLd") << variant;
    }
    EXPECT_EQ(K671Instrument::AbsentSets("FKV55", "112"), "ABCDEFGK");
    EXPECT_EQ(K671Instrument::AbsentSets("DI671", "922"), "EFG");
    EXPECT_EQ(K671Instrument::AbsentSets("DI671", "910"), "");
}

TEST(K671Instrument, AnswersOfEachKind) {
    K671Instrument k(7, "DI671", "523", "31");  // every code
    struct Case { const char* request; std::string answer; };
    // The order matters: STS is asked before HLD, which switches a status bit, and the K commands
    // are compared below in the order sent. Numbers travel without a point, so "+00700" for C11 is
    // 7.00. X99 is unknown and C1 is too short for a code.
    for (const Case& c : {Case{"PHR", "7.00"}, Case{"MVR", "-12"}, Case{"TMR", "25.0"}, Case{"STS", "0001"},
                          Case{"AER", "000000"}, Case{"CAR", "1 010521 1230 N 58.5 59.0 4.01 7.00 N"},
                          Case{"SNR", "1234567"}, Case{"GETG00", "+0*PH "}, Case{"GETC10", "+0OOHI"},
                          Case{"GETC11", "+00700"}, Case{"GETG11", "+007  "}, Case{"GETI12", "+0592 "},
                          Case{"GETI01", "-01000"}, Case{"GETE00", "+03   "}, Case{"GETE03", "+011  "},
                          Case{"GETE10", "+024  "}, Case{"GETE12", "+0*0  "}, Case{"GETI17", "+050  "},
                          Case{"GETL15", "+0ti E"}, Case{"GETO20", "+0*OFF"}, Case{"GETO03", "+0*OFF"},
                          Case{"GETX99", Refused}, Case{"GETC1", Refused}, Case{"KDS", Ack}, Case{"K&%", Ack},
                          Case{"K02", Ack}, Case{"HLD", Ack}, Case{"EVF", "0"}, Case{"XYZ", Refused}}) {
        EXPECT_EQ(k.AnswerNative(c.request), c.answer) << c.request;
    }
    EXPECT_EQ(k.keys, (std::vector<std::string>{"KDS", "K&%", "K02"}));
    k.readingLetter = "A";
    // Replaces the whole status word, and with it the hold bit that the HLD case switched on.
    k.status = 0x3001;
    k.alarms = 0x10100;
    EXPECT_EQ(k.AnswerNative("PHR"), "7.00A");
    EXPECT_EQ(k.AnswerNative("STS"), "3001");
    EXPECT_EQ(k.AnswerNative("AER"), "010100");
    // The answer begins with the number of records, 2 here and 0 above, then joins the records
    // with blanks.
    k.events = {"Er02 010521 1230 N N 0 0", "SC10 010521 1300 N N +0*OFF +0OOHI"};
    EXPECT_EQ(k.AnswerNative("EVF"), "2 Er02 010521 1230 N N 0 0 SC10 010521 1300 N N +0*OFF +0OOHI");
    EXPECT_EQ(k.AnswerNative("C*!7654321"), Ack);
    EXPECT_EQ(k.AnswerNative("SNR"), "7654321");
}

TEST(K671Instrument, DisplayKeysAlarmScriptAndSpecialCommands) {
    K671Instrument k(7);
    auto sum = [](const std::string& answer) {
        unsigned s = 0;
        for (char c : answer) s += static_cast<unsigned char>(c);
        return s % 256;
    };
    // 20 segment bytes and a checksum that makes them add up to 0.
    std::string lcd = k.AnswerNative("LCD");
    // ASSERT rather than EXPECT, because the lines below index bytes 3 and 13 and would read past
    // a shorter answer.
    ASSERT_EQ(lcd.size(), 21u);
    EXPECT_EQ(sum(lcd), 0u);
    EXPECT_EQ(lcd.substr(0, 20), k.DisplayBytes());
    // On the bus an answer stands between STX and ETX, so neither byte may occur inside it.
    EXPECT_EQ(lcd.find_first_of(std::string("\x02\x03", 2)), std::string::npos) << "no STX or ETX inside";
    EXPECT_EQ(static_cast<unsigned char>(lcd[3]), 0x07) << "page 7: a 7 in the fourth digit";
    // The second image starts at byte 10, so byte 13 is the same digit as byte 3; 0x87 is 0x07
    // with bit 7, the point, added.
    EXPECT_EQ(static_cast<unsigned char>(lcd[13]), 0x87) << "its point blinks in the second image";
    // Keys change the page shown.
    k.AnswerNative("KUP");
    EXPECT_EQ(k.display.page, 8);
    EXPECT_EQ(static_cast<unsigned char>(k.AnswerNative("LCD")[3]), 0x7F);
    k.AnswerNative("KDW");
    k.AnswerNative("KDW");
    EXPECT_EQ(k.display.page, 6);
    // Bad sums on demand, then good ones again.
    k.display.badChecksums = 2;
    EXPECT_NE(sum(k.AnswerNative("LCD")), 0u);
    EXPECT_NE(sum(k.AnswerNative("LCD")), 0u);
    EXPECT_EQ(sum(k.AnswerNative("LCD")), 0u);

    // The alarm word follows its script, the last entry staying.
    k.alarmScript = {0x1, 0x202};
    EXPECT_EQ(k.AnswerNative("AER"), "000001");
    EXPECT_EQ(k.AnswerNative("AER"), "000202");
    EXPECT_EQ(k.AnswerNative("AER"), "000202");

    // HOLD switches the hold mode; the special commands are kept.
    EXPECT_EQ(k.AnswerNative("HLD"), Ack);
    // HLD turns on bit 0x4000 and leaves the rest of the word alone: 0x0001 becomes 0x4001.
    EXPECT_EQ(k.AnswerNative("STS"), "4001");
    EXPECT_EQ(k.AnswerNative("GEN"), "DI671 general");
    for (const char* c : {"CLS", "CLP", "RST"}) EXPECT_EQ(k.AnswerNative(c), Ack);
    EXPECT_EQ(k.specials, (std::vector<std::string>{"HLD", "GEN", "CLS", "CLP", "RST"}));
}

TEST(K671Instrument, SetNeedsThePasswordAndFollowsTheMode) {
    K671Instrument k(7, "DI671", "523", "31");
    k.password = 42;
    EXPECT_EQ(k.AnswerNative("SETC11+00725"), Refused) << "no password";
    EXPECT_EQ(k.AnswerNative("PWD0042"), Ack);
    EXPECT_EQ(k.AnswerNative("SETC11+00725"), Ack);
    EXPECT_DOUBLE_EQ(k.Value("C11"), 7.25);
    EXPECT_EQ(k.AnswerNative("SETC11+00750"), Refused) << "one password, one SET";
    EXPECT_EQ(k.AnswerNative("PWD0042"), Ack);
    EXPECT_EQ(k.AnswerNative("PHR"), "7.00");
    EXPECT_EQ(k.AnswerNative("SETC11+00750"), Refused) << "another command in between locks again";
    struct Case { const char* set; bool taken; };
    // C11 counts in hundredths in pH mode, so "+01700" would be 17.00 and is refused. For E91 a 5
    // is too low while 6 passes. A list takes one of its own padded texts and no other.
    for (const Case& c : {Case{"SETC11+01700", false}, Case{"SETC10+0PIdL", true}, Case{"SETC10+0XXXX", false},
                          Case{"SETO20+0*SEt", true}, Case{"SETE91+0**5  ", false}, Case{"SETE91+0**6  ", true},
                          Case{"SETL15+0ti E", true}, Case{"SETO03+0ACLE", true}, Case{"SETI01+01999", true}}) {
        EXPECT_EQ(k.AnswerNative("PWD0042"), Ack);
        EXPECT_EQ(k.AnswerNative(c.set) == Ack, c.taken) << c.set;
    }
    EXPECT_EQ(k.Value("O20"), 1);
    // Three refusals before the cases (no password, a second SET on one password, PHR in between)
    // and three cases marked false make 6.
    EXPECT_EQ(k.refusedSets, 6);

    // ORP mode: the by-mode numbers read with scale 1 and their ORP defaults.
    EXPECT_EQ(k.AnswerNative("PWD0042"), Ack);
    EXPECT_EQ(k.AnswerNative("SETG00+0OrP "), Ack);
    EXPECT_EQ(k.Mode(), 1);
    EXPECT_EQ(k.AnswerNative("GETG00"), "+0OrP ");
    // The 7.25 set earlier is gone: changing G00 puts the by-mode values at the new mode's
    // defaults. I01, set to +01999 above, reads its default again for the same reason.
    EXPECT_EQ(k.AnswerNative("GETC11"), "+00250");
    EXPECT_EQ(k.AnswerNative("GETI01"), "-01000");
    EXPECT_EQ(k.AnswerNative("PWD0042"), Ack);
    EXPECT_EQ(k.AnswerNative("SETC11-01500"), Ack);
    EXPECT_DOUBLE_EQ(k.Value("C11"), -1500);
}

TEST(K671Instrument, AnswersThroughTheBusFraming) {
    kvsim::Bus bus;
    bus.Add(kvsim::MakeInstrument("k671", 7));
    // Both requests arrive in one piece; each ends at its carriage return and gets an answer of
    // its own, in order.
    bus.Receive(0, "07GETC10\r07STS\r", 0);
    const auto out = bus.TakeDue(0);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].bytes, "07\x02+0OOHI\x03");
    // The literal is split because a hex escape takes in all the hex digits that follow it, here
    // the zeros of the status word. In the line above the plus sign ends the escape.
    EXPECT_EQ(out[1].bytes, "07\x02" "0001\x03");
    EXPECT_EQ(bus.log, (std::vector<std::string>{"07GETC10\r", "07STS\r"}));
}

}  // namespace

namespace {

TEST(K671Instrument, LogMemoryPagesIntervalAndErase) {
    K671Instrument k(7);
    kvsim::LotScript lot;
    lot.orp = true;
    lot.interval = 15;
    lot.records = {{-150, 0}, {kvsim::NoLogValue, 0}};
    k.log.Write(lot);
    const std::string page = k.AnswerNative("GLD01");
    // Two digits of page number, 1024 bytes as 2048 hex digits and four digits of checksum make
    // 2054.
    ASSERT_EQ(page.size(), 2054u);
    EXPECT_EQ(page.substr(0, 2 + 16 + 4 + 16 + 4), "01" "6AFF0000" "00800000" "5A8A" "7300050314201000" "AD8D");
    EXPECT_EQ(page.substr(2 + 2048 - 4, 4), "FFFF") << "erased memory";
    unsigned sum = 0;
    // Adds the 1024 byte values, not their characters, leaving out the page number and the
    // checksum itself.
    for (size_t i = 2; i < 2050; i += 2) sum += static_cast<unsigned>(std::stoul(page.substr(i, 2), nullptr, 16));
    EXPECT_EQ(std::stoul(page.substr(2050), nullptr, 16), sum % 65536);
    EXPECT_EQ(k.AnswerNative("GLD24").substr(0, 2), "24");
    EXPECT_EQ(k.AnswerNative("GLD25"), Refused);

    // One spoilt answer of a page, then the right sum again.
    k.log.spoilPage = 1;
    k.log.spoilCount = 1;
    EXPECT_NE(k.AnswerNative("GLD01"), page);
    EXPECT_EQ(k.AnswerNative("GLD01"), page);

    EXPECT_EQ(k.AnswerNative("LOGl"), Ack);
    EXPECT_EQ(k.log.interval, 60);
    EXPECT_EQ(k.AnswerNative("LOG0"), Refused);

    const std::string Cancelled(1, '\x18');
    // LDE is acknowledged at once; LWF then answers CAN while the erasing lasts. With two busy
    // answers set, the third LWF is the first to be acknowledged.
    k.log.eraseBusyAnswers = 2;
    EXPECT_EQ(k.AnswerNative("LDE"), Ack);
    EXPECT_EQ(k.AnswerNative("LWF"), Cancelled);
    EXPECT_EQ(k.AnswerNative("LWF"), Cancelled);
    EXPECT_EQ(k.AnswerNative("LWF"), Ack);
    EXPECT_EQ(k.log.erases, 1);
    EXPECT_EQ(k.AnswerNative("GLD01").substr(2, 8), "FFFFFFFF");
}

}  // namespace
