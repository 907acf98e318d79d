// The owed sends alone, on sequences worked out by hand where a rule of the
// class shows only in what it answers later (the links never make the case
// come out in a record of their own).
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineTypes.h"
#include "engine/OwedSends.h"

namespace {

OwedSends::Heard Lone(char c) {
    OwedSends::Heard heard;
    heard.device = 2;   // read by device 2's link; it carries no address
    heard.answer.assign(1, c);
    heard.tagged = false;
    heard.loneMayCome = true;
    return heard;
}

OwedSends::Heard Text(int device, const std::string& text, bool identification) {
    OwedSends::Heard heard;
    heard.device = device;
    heard.answer = text;
    heard.identification = identification;
    heard.loneMayCome = true;
    return heard;
}

// Device 1's reading (sent at 100 ms) and its device information (300 ms)
// owe their answers until 9 s, devices 2 and 3 a reading each (500 ms) until
// 9.5 s. Two refusals on the idle line settle device 1's two sends (their
// windows end first). Device 1's information then comes, its text alike an
// identification's, which no reading gives: the information's send gave
// it, and its refusal is handed on to device 2's send. The reading, sent
// before, is then in or lost for texts (the instrument answers in order):
// a data text of device 1 that comes next is none of its sends' and hands
// nothing on (taken as the reading's, it handed that refusal on too and
// settled device 3's send, which gave nothing).
TEST(OwedSendsCases, ASettledSendThatGaveItsTextLeavesTheOlderSettledOnesLoneOnly) {
    OwedSends owed;
    owed.Owe(1, TemplateType::Measurement, false, {100}, 9000);
    owed.Owe(1, TemplateType::DeviceInfo, false, {300}, 9000);
    owed.Owe(2, TemplateType::Measurement, false, {500}, 9500);
    owed.Owe(3, TemplateType::Measurement, false, {500}, 9500);
    owed.Looked(1000);
    ASSERT_TRUE(owed.TakeLate(Lone(AnswerCode::Refused), 1000));
    ASSERT_TRUE(owed.TakeLate(Lone(AnswerCode::Refused), 1000));
    ASSERT_EQ(owed.OwedFrom(1, 0, 1000), 0);
    ASSERT_TRUE(owed.SettledByLoneFrom(1, 300, 1000)) << "both of device 1's sends settled by a refusal";

    owed.Looked(2000);
    EXPECT_TRUE(owed.TakeLate(Text(1, "ZI6401", true), 2000)) << "the information's send gave it";
    EXPECT_FALSE(owed.SettledByLoneFrom(1, 300, 2000));
    EXPECT_TRUE(owed.SettledByLoneFrom(1, 100, 2000)) << "the reading's own verdict may still come";
    EXPECT_EQ(owed.OwedFrom(2, 0, 2000), 0) << "the refusal handed on";
    EXPECT_EQ(owed.OwedFrom(3, 0, 2000), 1);

    owed.Looked(3000);
    EXPECT_FALSE(owed.TakeLate(Text(1, "7.00N", false), 3000)) << "no send of device 1 can give a text any more";
    EXPECT_EQ(owed.OwedFrom(3, 0, 3000), 1) << "nothing handed on";
    EXPECT_TRUE(owed.SettledByLoneFrom(1, 100, 3000));
}

}  // namespace
