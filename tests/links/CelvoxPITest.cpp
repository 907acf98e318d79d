// The cellular unit's dialogue: the cipher against the published RC4 vectors,
// the rules the dialogue answers with, and the challenge answer, the target
// selection and the disconnect against the simulated unit on a pseudo-terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "CellularFixture.h"
#include "DialogueRun.h"
#include "engine/CommLink.h"
#include "engine/EngineState.h"
#include "links/CelvoxPI.h"
#include "links/ModemLinkState.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/NetConfig.h"

using CellularTest::UnitLine;
using TestSupport::RunDialogue;
using Verdict = kvsim::CellularUnit::Verdict;

namespace {

// ByteToHex replaces the contents of its second argument, so pair is appended after every byte;
// the byte 0x0F adds "0F". The cast matters because char may be signed: the byte BB would
// otherwise be a negative number.
std::string Hex(const std::string& bytes) {
    std::string out, pair;
    for (char c : bytes) {
        CelvoxPI::ByteToHex(static_cast<uint8_t>(c), pair);
        out += pair;
    }
    return out;
}

TEST(CelvoxCipher, PublishedRc4Vectors) {
    struct Case {
        std::string key, plain, cipherHex;
    };
    // The last vector uses sixteen zero bytes as plain text. RC4 combines keystream and text by
    // XOR, so the cipher text is then the keystream itself. Its length is given explicitly because
    // a literal of NUL characters would end at the first one.
    const Case cases[] = {
        {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
        {"Wiki", "pedia", "1021BF0420"},
        {"Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"},
        // 40-bit key 0102030405: the keystream's first 16 bytes.
        {std::string("\x01\x02\x03\x04\x05"), std::string(16, '\0'), "B2396305F03DC027CCC3524A0A1118A8"},
    };
    for (const Case& c : cases) {
        // Rc4Crypt works in place, so each vector is run on a copy and c.plain stays available for
        // the comparison after the second pass.
        std::string data = c.plain;
        CelvoxPI::Rc4Crypt(data, static_cast<int16_t>(data.size()), c.key, static_cast<int16_t>(c.key.size()));
        EXPECT_EQ(Hex(data), c.cipherHex) << c.key;
        // The same key restores the text.
        CelvoxPI::Rc4Crypt(data, static_cast<int16_t>(data.size()), c.key, static_cast<int16_t>(c.key.size()));
        EXPECT_EQ(data, c.plain);

        // EncryptToHex also gets a string it could alter, but must hand it back as it was: the
        // result goes only to hex, and kept is compared with the plain text to prove it.
        std::string kept = c.plain, hex;
        CelvoxPI::EncryptToHex(kept, static_cast<int16_t>(kept.size()), c.key, static_cast<int16_t>(c.key.size()),
                               hex);
        EXPECT_EQ(hex, c.cipherHex);
        EXPECT_EQ(kept, c.plain) << "the data is unchanged afterwards";
    }
    // Without a key the password goes in plain.
    std::string password = "secret", result;
    CelvoxPI::EncryptToHex(password, 6, "", 5, result);
    EXPECT_EQ(result, "secret");
}

TEST(CelvoxCipher, HexDigitsAndTheUnitsCharacters) {
    // One string serves all the pairs, so a conversion that appended instead of replacing would
    // already fail at the second pair, with "000F" in place of "0F".
    std::string text;
    for (auto [byte, hex] : {std::pair<int, const char*>{0x00, "00"}, {0x0F, "0F"}, {0xA5, "A5"}, {0xFF, "FF"}}) {
        CelvoxPI::ByteToHex(static_cast<uint8_t>(byte), text);
        EXPECT_EQ(text, hex);
    }
    // The program's text is UTF-8; the unit counts Latin-1 codes.
    EXPECT_EQ(CelvoxPI::ToUnitCharacters("ab\xC3\xA9\xC3\x9F"), "ab\xE9\xDF");
    // The literal is split because a hex escape takes every hex digit that follows, so "\xAC1"
    // would be read as one escape. The three UTF-8 bytes form one character outside Latin-1 and
    // become a single '?', not three.
    EXPECT_EQ(CelvoxPI::ToUnitCharacters("\xE2\x82\xAC" "1"), "?1");
}

TEST(CelvoxRules, AReplyIsCompleteAt) {
    struct Case {
        std::string reply;
        bool serial, gprs;
    };
    // Positions count from 1. A CR ends a reply from position 2 on and an LF from position 3 on,
    // so a line end left over at the start of the buffer does not pass for an answer. ACK (06),
    // NAK (15), CAN (18) and ETX (03) end it even with other characters before them.
    const Case cases[] = {
        {"", false, false},
        {"\r", false, false},          // CR at position 1
        {"A\r", true, true},           // CR at position 2
        {"RDYab", false, false},
        {"\x06", true, true},
        {"x\x15", true, true},
        {"\x18", true, true},
        {"12\x03", true, true},
        {"A\n", false, false},         // LF at position 2
        {"AB\n", true, true},          // LF at position 3
        {"+++", false, true},          // the unit's progress ends a read over GPRS only
        {"xx+++yy", false, true},
    };
    for (const Case& c : cases) {
        // The second argument tells whether the link is GPRS. Both kinds are asked about the same
        // reply; only the "+++" rows differ between them.
        EXPECT_EQ(CelvoxPI::ReplyComplete(c.reply, false), c.serial) << Hex(c.reply);
        EXPECT_EQ(CelvoxPI::ReplyComplete(c.reply, true), c.gprs) << Hex(c.reply);
    }
}

TEST(CelvoxRules, BaudLetters) {
    // Rates without a letter of their own fall back to the one for 9600, both above it (19200) and
    // below it (300).
    const std::pair<int32_t, char> cases[] = {{1200, 'A'}, {2400, 'B'}, {4800, 'C'}, {9600, 'D'}, {19200, 'D'},
                                              {300, 'D'}};
    for (auto [rate, letter] : cases) EXPECT_EQ(CelvoxPI::BaudLetter(rate), letter) << rate;
}

TEST(CelvoxRules, FirstStateOfTheLogIn) {
    struct Case {
        int16_t mode;
        bool link, session, ready, gprsCall;
        int state;
    };
    // The rows fix an order of precedence within a known mode. An active session wins over
    // everything and goes to 7, then a prompt already seen goes to 6, and only then does the
    // wake-up call choose between 8 and 9. An unknown mode gives 0 even when a session is active,
    // as the last row shows.
    const Case cases[] = {
        {3, false, false, false, false, 1},  // local: the port is opened, DTR raised
        {3, false, true, true, false, 7},    // after a disconnect only the target again
        {2, true, false, false, false, 2},   // remote by modem: wait for the prompt
        {2, true, false, true, false, 6},    // the dial saw the prompt
        {2, true, true, false, false, 7},
        {4, true, false, false, false, 2},
        {5, true, false, false, false, 8},   // GPRS: connect and greet
        {5, true, false, false, true, 9},    // with a wake-up call first
        {5, true, false, true, true, 6},
        {5, true, true, false, true, 7},
        {0, true, false, false, false, 0},   // a mode the link does not know
        {1, true, true, false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CelvoxPI::FirstLoginState(c.mode, c.link, c.session, c.ready, c.gprsCall), c.state)
            << c.mode << c.link << c.session << c.ready << c.gprsCall;
}

// The local unit awake: its prompt read and its challenge taken, as the log-in
// does before it answers.
class LocalUnit : public ::testing::Test {
protected:
    // The port is opened with DTR low, so the unit does not start its dialogue until Wake raises
    // the line. The 9600 baud set here is also what the disconnect test expects to find restored.
    void SetUp() override {
        line.UseLocalUnit();
        line.unit.password = "secret";
        auto& port = Comm::MSComm1();
        port.SetCommPort(3);
        port.SetSettings("9600,n,8,1");
        port.SetPortOpen(true);
        port.SetDTREnable(false);
        CelvoxSessionActive = true;
    }
    // Raises DTR, reads the prompt and leaves the challenge in CelvoxChallenge, where
    // AnswerChallenge finds it. Call it with DTR low, since raising the line is what wakes the
    // unit.
    void Wake() {
        Comm::MSComm1().SetDTREnable(true);
        CelvoxPI::StartLinkTimer();
        RunDialogue(CelvoxPI::ReadUnitReply(Comm::MSComm1(), 5000, 1));
        // A failed assertion leaves only Wake, not the calling test. It also guards the next line,
        // because substr(3) throws on a reply shorter than three characters.
        ASSERT_EQ(CelvoxReply.substr(0, 3), "RDY");
        // Takes what stands between "RDY" and the CR. For "RDY12345\r" the CR is at index 8, so 8
        // - 3 = 5 characters are taken, "12345"; for "RDY\r" the length is 0 and the challenge is
        // empty.
        CelvoxChallenge = CelvoxReply.substr(3, CelvoxReply.find('\r') - 3);
    }
    UnitLine line;
};

TEST_F(LocalUnit, ChallengeAnswerVerdicts) {
    struct Case {
        const char* name;
        std::string password;
        bool ackWithCr;
        Verdict verdict;
        int16_t result;
        size_t sends;
    };
    // Only a lone ACK gives 1. An ACK that arrives together with a CR counts as an unexpected
    // reply, 6, although the unit accepted the password. A refusal ends the attempt after one
    // send, while silence leads to three sends before 5 is returned.
    const Case cases[] = {
        {"a single ACK", "secret", false, Verdict::Own, 1, 1},
        {"ACK and CR in one block", "secret", true, Verdict::Own, 6, 1},
        {"CAN", "secret", false, Verdict::Can, 2, 1},
        {"NAK for a wrong password", "wrong", false, Verdict::Own, 3, 1},
        {"no reply", "secret", false, Verdict::None, 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        line.unit.faults.ackWithCr = c.ackWithCr;
        line.unit.faults.password = c.verdict;
        // The unit gathers passwords over the whole test, so the list is emptied to make the count
        // of sends belong to this case alone.
        line.unit.passwords.clear();
        Wake();
        const int64_t start = line.clock.TickMs();
        EXPECT_EQ(RunDialogue(CelvoxPI::AnswerChallenge(Comm::MSComm1(), c.password)), c.result);
        ASSERT_EQ(line.unit.passwords.size(), c.sends);
        // The expected text is computed from the password that was given to the dialogue, not from
        // the unit's own, so the check also holds for the wrong password.
        EXPECT_EQ(line.unit.passwords[0], kvsim::CellularUnit::ExpectedPassword(c.password, line.unit.Challenge()));
        // The three extra characters are the "PWD" prefix: "secret" makes 3 + 2 * 6 = 15 and
        // "wrong" makes 3 + 2 * 5 = 13.
        EXPECT_EQ(line.unit.passwords[0].size(), 3u + 2 * c.password.size()) << "two hex digits a character";
        // DTR stays up only for the accepted answer.
        EXPECT_EQ(Comm::MSComm1().DTREnable(), c.result == 1);
        if (c.result == 1) EXPECT_LT(line.clock.TickMs() - start, 1000) << "a lone ACK ends the read at once";
        // Three sends share this time, so each one waits about five seconds for its reply. It is
        // measured on the simulated line's clock.
        if (c.result == 5) EXPECT_GE(line.clock.TickMs() - start, 15000);
        // The accepted case leaves DTR raised. Lowering it and letting the line run for a moment
        // gives the next Wake a real change of level to work with.
        Comm::MSComm1().SetDTREnable(false);
        line.RunMs(100);
    }
}

TEST_F(LocalUnit, PasswordInPlainWithoutChallengeAndNoneWhenSwitchedOff) {
    line.unit.faults.noChallenge = true;
    Wake();
    EXPECT_EQ(CelvoxChallenge, "") << "\"RDY\" CR: no challenge";
    EXPECT_EQ(RunDialogue(CelvoxPI::AnswerChallenge(Comm::MSComm1(), "secret")), 1);
    // Without a challenge there is nothing to encipher with: the password follows the prefix as
    // readable text, changed to capitals.
    EXPECT_EQ(line.unit.passwords.back(), "PWDSECRET");

    Comm::MSComm1().SetDTREnable(false);
    line.unit.password.clear();
    Wake();
    CelvoxChallenge.clear();
    EXPECT_EQ(RunDialogue(CelvoxPI::AnswerChallenge(Comm::MSComm1(), "")), 1);
    EXPECT_EQ(line.unit.passwords.back(), "PWD");
}

TEST_F(LocalUnit, AChallengeCutShortIsNotAnswered) {
    line.unit.faults.prompt = "RDY12\r";
    Wake();
    // Wake has stored "12" without the CR. The test puts the CR back in, so that the dialogue is
    // given a challenge with the line end inside it. It must then send no password, drop DTR and
    // return 6.
    CelvoxChallenge = "12\r";
    EXPECT_EQ(RunDialogue(CelvoxPI::AnswerChallenge(Comm::MSComm1(), "secret")), 6);
    EXPECT_TRUE(line.unit.passwords.empty());
    EXPECT_FALSE(Comm::MSComm1().DTREnable());
}

TEST_F(LocalUnit, TargetSelectionWaitsThroughProgressReports) {
    Wake();
    ASSERT_EQ(RunDialogue(CelvoxPI::AnswerChallenge(Comm::MSComm1(), "secret")), 1);
    // A minute of "+++" on the serial line: collected until the ACK arrives.
    line.unit.progressReports = 20;
    EXPECT_EQ(RunDialogue(CelvoxPI::SelectTarget(Comm::MSComm1(), 0, 2400)), 1);
    // The selection is "C", the 0 passed as second argument, and the letter for the rate: 2400
    // gives B.
    EXPECT_EQ(line.unit.targets, std::vector<std::string>{"C0B"});
    EXPECT_EQ(line.unit.stage(), kvsim::CellularUnit::Stage::Passing);
}

TEST_F(LocalUnit, TargetVerdicts) {
    // The codes are not those of the challenge answer: CAN is 4 here but 2 there, while NAK and
    // silence are 3 and 5 in both.
    const std::pair<Verdict, int16_t> cases[] = {{Verdict::Nak, 3}, {Verdict::Can, 4}, {Verdict::None, 5}};
    for (auto [verdict, result] : cases) {
        Wake();
        ASSERT_EQ(RunDialogue(CelvoxPI::AnswerChallenge(Comm::MSComm1(), "secret")), 1);
        line.unit.targets.clear();
        line.unit.faults.target = verdict;
        EXPECT_EQ(RunDialogue(CelvoxPI::SelectTarget(Comm::MSComm1(), 0, 9600)), result);
        // As with the password, only silence is repeated, up to three sends; a NAK or CAN is final
        // after the first.
        EXPECT_EQ(line.unit.targets.size(), verdict == Verdict::None ? 3u : 1u);
        Comm::MSComm1().SetDTREnable(false);
        line.RunMs(100);
    }
}

TEST_F(LocalUnit, DisconnectClosesTheTargetAndKeepsTheSession) {
    Wake();
    ASSERT_EQ(RunDialogue(CelvoxPI::AnswerChallenge(Comm::MSComm1(), "secret")), 1);
    ASSERT_EQ(RunDialogue(CelvoxPI::SelectTarget(Comm::MSComm1(), 0, 4800)), 1);
    // The test calls the dialogue's steps directly and sets the flag itself; without it the
    // disconnect would have nothing to close.
    CelvoxLoggedIn = true;
    // Puts the port at the target's rate, so that the return to 9600 checked below is the
    // disconnect's own doing.
    Comm::MSComm1().SetSettings("4800,n,8,1");
    RunDialogue(CelvoxPI::DisconnectCelvox(Comm::MSComm1()));
    EXPECT_GE(line.unit.disconnects, 1);
    EXPECT_EQ(line.unit.stage(), kvsim::CellularUnit::Stage::Target);
    EXPECT_FALSE(CelvoxLoggedIn);
    EXPECT_TRUE(CelvoxSessionActive) << "the next log-in selects the target only";
    EXPECT_EQ(Comm::MSComm1().Settings(), "9600,n,8,1");

    // Not logged in: nothing to close. Closing the program: no "DSC".
    RunDialogue(CelvoxPI::DisconnectCelvox(Comm::MSComm1()));
    const int before = line.unit.disconnects;
    CelvoxLoggedIn = true;
    // Any program-wide state changed here outlives the test, so the flag is set back to 0 straight
    // after the call. While it is set, the log-in flag is still cleared, but nothing is sent.
    AppClosing = -1;
    RunDialogue(CelvoxPI::DisconnectCelvox(Comm::MSComm1()));
    AppClosing = 0;
    // Lets the line run on, so that a "DSC" sent by mistake would have reached the unit before its
    // count is compared.
    line.RunMs(500);
    EXPECT_EQ(line.unit.disconnects, before);
    EXPECT_FALSE(CelvoxLoggedIn);
}

TEST_F(LocalUnit, ThreeDisconnectCyclesWithoutAnswerEndAsAConfirmedOne) {
    Wake();
    ASSERT_EQ(RunDialogue(CelvoxPI::AnswerChallenge(Comm::MSComm1(), "secret")), 1);
    CelvoxLoggedIn = true;
    // Silenced only after the password was accepted, so the waiting measured below belongs to the
    // disconnect alone.
    line.unit.faults.silent = true;
    const int64_t start = line.clock.TickMs();
    RunDialogue(CelvoxPI::DisconnectCelvox(Comm::MSComm1()));
    const int64_t took = line.clock.TickMs() - start;
    // Three cycles within 30 to 33 seconds come to a little over ten seconds each. The upper bound
    // proves that the dialogue gives up instead of trying a fourth time.
    EXPECT_GT(took, 30000);
    EXPECT_LT(took, 33000);
    EXPECT_FALSE(CelvoxLoggedIn);
    EXPECT_TRUE(CelvoxSessionActive);
}

}  // namespace
