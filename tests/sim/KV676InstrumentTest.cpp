// The simulated KV 676 controller's edit transaction: a SET outside UPD is
// refused, a value out of its limits or naming no option gets its refusal
// code, SAV commits the work copy, and the failures a test asks for.
#include <gtest/gtest.h>

#include <string>

#include "families/k676/Kv676Protocol.h"
#include "sim/KV676Instrument.h"

namespace {

using kvsim::KV676Instrument;

const std::string Ack(1, '\x06'), Refused(1, '\x15');

// A SET with its checksum (address 07).
std::string Set(const std::string& code, const std::string& value) {
    const std::string body = "SET" + code + value;
    return body + Kv676Protocol::Checksum("07" + body);
}

TEST(KV676Instrument, EditTransaction) {
    KV676Instrument k(7);
    const std::string before = k.Field("G27");
    EXPECT_EQ(k.AnswerNative(Set("G27", "+00000005")), Refused) << "no UPD yet";
    EXPECT_EQ(k.AnswerNative("SAV"), Refused);
    EXPECT_EQ(k.AnswerNative("UPD"), Ack);
    EXPECT_EQ(k.AnswerNative(Set("G27", "+00000005").substr(0, 16) + "00"), Refused) << "a wrong checksum";
    const std::pair<std::string, std::string> cases[] = {
        {Set("G27", "+00000000"), "1"},   // below 1
        {Set("G27", "+00000031"), "2"},   // above 30
        {Set("G20", "+0****99m"), "2"},   // no such option
        {Set("G27", "+00000005"), Ack},
        {Set("G20", "+0*****1m"), Ack},
    };
    for (const auto& [command, answer] : cases) EXPECT_EQ(k.AnswerNative(command), answer) << command;
    EXPECT_EQ(k.Field("G27"), before) << "nothing changes before SAV";
    EXPECT_EQ(k.AnswerNative("SAV"), Ack);
    EXPECT_EQ(k.Field("G27"), "+00000005");
    EXPECT_EQ(k.Field("G20"), "+0*****1m");
    EXPECT_EQ(k.saves, 1);
    EXPECT_FALSE(k.transactionOpen());
}

TEST(KV676Instrument, FailuresOnDemand) {
    KV676Instrument k(7);
    k.updRefusals = 1;
    EXPECT_EQ(k.AnswerNative("UPD"), Refused);
    EXPECT_EQ(k.AnswerNative("UPD"), Ack);
    k.setAnswers["C11"] = "4";
    EXPECT_EQ(k.AnswerNative(Set("C11", "+00000007")), "4");
    k.savSilent = 1;
    k.savRefusals = 1;
    EXPECT_EQ(k.AnswerNative("SAV"), "") << "no answer";
    EXPECT_EQ(k.AnswerNative("SAV"), Refused);
    k.savErrorWord = "000000010";
    EXPECT_EQ(k.AnswerNative("SAV"), "000000010");
    EXPECT_EQ(k.saves, 0) << "an error word commits nothing";
    EXPECT_EQ(k.AnswerNative("SAV"), Refused) << "the transaction is over";
}

}  // namespace
