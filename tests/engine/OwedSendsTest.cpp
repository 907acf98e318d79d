// The owed sends alone, on sequences worked out by hand where a rule of the
// class shows only in what it answers later, or where the case is rare on
// the generated lines of the property test.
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

// A conductivity controller 8.25 s late: its reading, sent at 1, 3.02 and
// 5.04 s (time-out 2000 ms), owes its answers until 13.06 s, the probe sent
// at 7.2 s its text until 15.22 s. The first two answers come within the
// window; the third at 13.32 s, after it, is taken by nothing: the device
// has shown it answers at least 8.28 s late (after the latest send that can
// have given it), and its identification sends are owed that much longer,
// the probe's and the next one's. The probe's text, at 15.48 s, is then the
// probe's, not the next identification's own (which would put the link in
// step, the device's later data texts taken by its next requests). Once its
// link starts again, the device has shown nothing; a text 100 s late
// counts no more than the most a lateness counts.
TEST(OwedSendsCases, ATextNothingTakesKeepsItsDevicesIdentificationsOwedAsLateAsItShows) {
    OwedSends owed;
    owed.Owe(1, TemplateType::Measurement, false, {1000, 3020, 5040}, 13060);
    owed.Owe(1, TemplateType::Identification, true, {7200}, 15220);
    for (int64_t at : {9280, 11300}) {
        owed.Looked(at);
        ASSERT_TRUE(owed.TakeLate(Text(1, "7.01N", false), at)) << at;
    }
    // The line is read every tick (20 ms).
    owed.Looked(13300);
    owed.Looked(13320);
    ASSERT_FALSE(owed.TakeLate(Text(1, "7.01N", false), 13320)) << "its window is over";
    EXPECT_EQ(owed.ShownLate(1), 13320 - 5040);
    EXPECT_EQ(owed.ShownLate(2), 0);

    owed.Looked(15280);
    owed.Looked(15300);
    EXPECT_TRUE(owed.OwesIdentification(1, 15300)) << "the probe's text may still come";
    owed.Owe(1, TemplateType::Identification, true, {15300}, 23320);
    owed.Looked(15460);
    owed.Looked(15480);
    ASSERT_TRUE(owed.TakeLate(Text(1, "ZI6401", true), 15480));
    std::string text;
    int64_t heardAt = 0;
    EXPECT_TRUE(owed.TakeIdentified(1, 7200, text, heardAt)) << "the probe sent at 7.2 s gave it";
    EXPECT_FALSE(owed.TakeIdentified(1, 15300, text, heardAt));
    owed.Looked(23380);
    owed.Looked(23400);
    EXPECT_TRUE(owed.OwesIdentification(1, 23400)) << "the next one owed 8.28 s longer too";
    owed.Looked(31480);
    owed.Looked(31500);
    EXPECT_TRUE(owed.OwesIdentification(1, 31500));
    owed.Looked(31700);
    owed.Looked(31720);
    EXPECT_FALSE(owed.OwesIdentification(1, 31720));

    owed.Forget(1);
    EXPECT_EQ(owed.ShownLate(1), 0);

    // However late a text comes, the device is held past a window no
    // longer than the most the lateness counts.
    owed.Owe(1, TemplateType::Measurement, false, {40000}, 48000);
    owed.Looked(139980);
    owed.Looked(140000);
    ASSERT_FALSE(owed.TakeLate(Text(1, "7.01N", false), 140000));
    EXPECT_EQ(owed.ShownLate(1), OwedSends::MaxShownLateMs);
}

// Device 1's reading X (sent at 100 ms) owes its answer until 6 s, its
// reading Y (300 ms) until 8 s; device 3's reading Z (400 ms) until 7 s. A
// refusal without an address comes at 1 s, truly Z's: X's window ends first,
// and X is settled by it. X's own text comes at 2 s: the device answers in
// order, so the oldest of its sends that can give the text gave it, X, held
// settled though it is; the refusal that settled X was another's, and
// settles Z, which was out when it came (its window ends before Y's). Y's own
// refusal, read at 7.5 s during device 2's reading (the line read last at
// 2 s, so Z may have given it too, and Z's window ends first) is then Z's or
// Y's and not device 2's; Y still owes one. (Taken by Y, the owed send, the
// text left X settled by Z's refusal and Z owed until its window ended: Y's
// refusal was counted against no send, and stood as device 2's.)
TEST(OwedSendsCases, SecondOpenWayATextIsItsDevicesOldestSendsThoughALoneCharacterSettledIt) {
    OwedSends owed;
    owed.Owe(1, TemplateType::Measurement, false, {100}, 6000);
    owed.Owe(1, TemplateType::Measurement, false, {300}, 8000);
    owed.Owe(3, TemplateType::Measurement, false, {400}, 7000);
    owed.Looked(1000);
    ASSERT_TRUE(owed.TakeLate(Lone(AnswerCode::Refused), 1000));
    ASSERT_EQ(owed.SettledByLoneFrom(1, 0, 1000), 1) << "X, whose window ends first";

    owed.Looked(2000);
    ASSERT_TRUE(owed.TakeLate(Text(1, "7.00N", false), 2000));
    EXPECT_EQ(owed.SettledByLoneFrom(1, 0, 2000), 0) << "X gave its text";
    EXPECT_EQ(owed.OwedFrom(1, 0, 2000), 1);
    EXPECT_EQ(owed.OwedFrom(1, 300, 2000), 1) << "Y owes its answer still";
    EXPECT_EQ(owed.OwedFrom(3, 0, 2000), 0) << "the refusal was Z's";
    EXPECT_EQ(owed.SettledByLoneFrom(3, 0, 2000), 1);

    owed.Looked(7500);
    EXPECT_TRUE(owed.Count(2, Lone(AnswerCode::Refused), 7500)) << "Y's refusal is Z's or Y's";
    EXPECT_EQ(owed.Uncovered(2), 0) << "it is not device 2's";
    owed.Owe(2, TemplateType::Measurement, false, {7400}, 15000);
    owed.SettleHeard(2, {7400}, 0);
    owed.Looked(7600);
    EXPECT_TRUE(owed.Count(3, Lone(AnswerCode::Refused), 7600)) << "a second refusal is the other's";
    EXPECT_EQ(owed.Uncovered(3), 0);
    EXPECT_EQ(owed.OwedFrom(2, 0, 8400), 1) << "device 2's reading owes its answer";
}

// Device 1's readings X (sent at 100 ms) and Y (300 ms) owe their answers
// until 6 and 8 s. A refusal without an address comes at 1 s (a stray: no
// send gave it) and settles X, whose window ends first. X's own text comes at
// 2 s: either X, held settled, gave it (and the refusal, another's, goes on
// to Y, the one owed send out then), or Y gave it; either way Y's window is
// left the one guarded, and of sends that leave the same guarded the oldest
// gave it (the device answers in order): X, and Y is held settled by the
// refusal, its own answer still to come. Y's own refusal, heard at 7 s in
// device 2's reading, after X's window, is one Y may have given: not device
// 2's. (Taken by Y, the text left X held only until 6 s, and Y's refusal
// stood as device 2's verdict.)
TEST(OwedSendsCases, SecondOpenWayOfSendsLeavingTheSameGuardedTheOldestGaveTheText) {
    OwedSends owed;
    owed.Owe(1, TemplateType::Measurement, false, {100}, 6000);
    owed.Owe(1, TemplateType::Measurement, false, {300}, 8000);
    owed.Looked(1000);
    ASSERT_TRUE(owed.TakeLate(Lone(AnswerCode::Refused), 1000));
    ASSERT_EQ(owed.SettledByLoneFrom(1, 0, 1000), 1) << "X, whose window ends first";
    owed.Looked(2000);
    ASSERT_TRUE(owed.TakeLate(Text(1, "7.00N", false), 2000));
    EXPECT_EQ(owed.SettledByLoneFrom(1, 300, 2000), 1) << "Y held settled by the refusal";
    EXPECT_EQ(owed.OwedFrom(1, 0, 2000), 0);
    owed.Looked(6980);
    owed.Looked(7000);
    EXPECT_TRUE(owed.Count(2, Lone(AnswerCode::Refused), 7000)) << "Y may have given it";
    EXPECT_EQ(owed.Uncovered(2), 0) << "not device 2's";
}

// Device 1's identification A (sent at 0) owes its text until 4 s and gets
// none in its window. Its identification B (4.2 s) takes an identification
// text at 4.6 s: identification texts are all alike, and A, lapsed only
// 0.6 s before, may have given it, the device answering later than its
// windows. Its reading P (5 s) then goes unanswered, and the probe Q (6.1 s)
// takes an identification text at 7.3 s, which B may as well have given.
// P's text comes at 7.4 s: the device's older sends were shown lost by
// neither identification text, so P, still owed, takes it, and the request
// on the line (its millivolt reading) does not. (Taken as showing P lost, the
// probe's text left P's reading to the next request as its own.)
TEST(OwedSendsCases, AnIdentificationTextALapsedIdentificationMayHaveGivenShowsNoOlderSendLost) {
    OwedSends owed;
    owed.Owe(1, TemplateType::Identification, true, {0}, 4000);
    owed.Looked(4400);
    owed.Looked(4500);
    ASSERT_EQ(owed.OwedFrom(1, 0, 4500), 0) << "A's window over";
    owed.Owe(1, TemplateType::Identification, true, {4200}, 8200);
    owed.Looked(4600);
    ASSERT_TRUE(owed.Take(Text(1, "ZI64011221", true), 4600)) << "B takes it";
    owed.Owe(1, TemplateType::Measurement, false, {5000}, 9000);
    owed.Owe(1, TemplateType::Identification, true, {6100}, 10100);
    owed.Looked(7300);
    ASSERT_TRUE(owed.Take(Text(1, "ZI64011221", true), 7300)) << "Q takes it";
    ASSERT_EQ(owed.OwedFrom(1, 5000, 7300), 1) << "P still owed for texts";
    owed.Looked(7400);
    OwedSends::Heard text = Text(1, "s00014", false);
    text.dataOfTheLine = true;
    text.lineMayTake = true;
    EXPECT_TRUE(owed.Take(text, 7400)) << "P's text is P's";
    EXPECT_EQ(owed.OwedFrom(1, 0, 7400), 0);
}

// Device 2's identification A (sent at 0) hears a lone cancel at 2 s, which
// may have been another device's, and ends cancelled, its send held settled
// by it until 12 s. Its next identification B (3 s) hears an identification
// text at 3.3 s: A may have given it as well as B, A's window still open.
TEST(OwedSendsCases, AnIdentificationTextAHeldIdentificationMayHaveGivenMayBeTheOlderSends) {
    OwedSends owed;
    owed.Looked(2000);
    ASSERT_FALSE(owed.Count(2, Lone(AnswerCode::Cancelled), 2000)) << "its own";
    owed.Owe(2, TemplateType::Identification, true, {0}, 12000);
    owed.SettleHeard(2, {0}, 1);
    ASSERT_EQ(owed.SettledByLoneFrom(2, 0, 2500), 1) << "A held settled";
    EXPECT_TRUE(owed.MayBeOlderIdentification(2, 3000, 3300));
    EXPECT_FALSE(owed.MayBeOlderIdentification(3, 3000, 3300)) << "another device's text";
}

// Device 3's key (sent at 1 s) is held settled by a lone character until
// 20 s, device 4's (2 s) until 8 s. Device 1's reading hears a refusal at
// 5 s (either may have given it) and another at 9 s (only device 3's key
// can: device 4's window is over). The first is device 4's, whose window ends
// first: neither is the reading's own. (Claimed for the key held first, the
// first left the second to none, and it stood as the reading's verdict.)
TEST(OwedSendsCases, ARefusalIsClaimedForTheHeldSendWhoseWindowEndsFirst) {
    OwedSends owed;
    owed.Owe(4, TemplateType::Key, false, {2000}, 8000);
    owed.Looked(3000);
    ASSERT_TRUE(owed.TakeLate(Lone(AnswerCode::Refused), 3000));
    owed.Owe(3, TemplateType::Key, false, {1000}, 20000);
    owed.Looked(3500);
    ASSERT_TRUE(owed.TakeLate(Lone(AnswerCode::Refused), 3500));
    ASSERT_EQ(owed.SettledByLoneFrom(3, 0, 3500), 1);
    ASSERT_EQ(owed.SettledByLoneFrom(4, 0, 3500), 1);
    owed.Looked(5000);
    EXPECT_TRUE(owed.Count(1, Lone(AnswerCode::Refused), 5000));
    owed.Looked(8500);
    owed.Looked(9000);
    EXPECT_TRUE(owed.Count(1, Lone(AnswerCode::Refused), 9000)) << "device 3's key may have given it";
    EXPECT_EQ(owed.Uncovered(1), 0);
}

// Device 1's reading (sent at 100 ms) is held settled by a lone character
// that may have been another's. A text of device 1 that the command of it on
// the line can take is that command's: the held send gives way to it.
TEST(OwedSendsCases, AHeldSendGivesWayToTheCommandOnTheLineOfItsDevice) {
    OwedSends owed;
    owed.Owe(1, TemplateType::Measurement, false, {100}, 9000);
    owed.Looked(1000);
    ASSERT_TRUE(owed.TakeLate(Lone(AnswerCode::Refused), 1000));
    ASSERT_EQ(owed.SettledByLoneFrom(1, 0, 1000), 1);
    owed.Looked(2000);
    OwedSends::Heard text = Text(1, "7.00N", false);
    text.dataOfTheLine = true;
    text.lineMayTake = true;
    EXPECT_FALSE(owed.Take(text, 2000)) << "the command on the line takes it";
    EXPECT_EQ(owed.SettledByLoneFrom(1, 0, 2000), 1);
}

// Device 1's identification A (sent at 0) gets no text in its window (to
// 4 s). Its probe B (5 s) takes an identification text at 5.5 s that A may
// have given: A gives nothing more (the device answers in order), and B's own
// text may still come, so B is owed again for its window. B's own text at
// 6 s is B's; a later probe C's text is no longer one A may have given. Had
// B's text not come, B, lapsed, may have given C's: the probe after it is
// not proven in step by it either.
TEST(OwedSendsCases, AProbesTextAnOlderIdentificationMayHaveGivenOwesItsOwnAgain) {
    OwedSends owed;
    owed.Owe(1, TemplateType::Identification, true, {0}, 4000);
    owed.Looked(4400);
    owed.Looked(4500);
    ASSERT_EQ(owed.OwedFrom(1, 0, 4500), 0) << "A's window over";
    ASSERT_TRUE(owed.MayBeOlderIdentification(1, 5000, 5500));
    EXPECT_FALSE(owed.MayBeOlderIdentification(1, 61000, 61500)) << "no device is that late";
    owed.OweOwnTextAgain(1, TemplateType::Identification, {5000}, 9000, true);
    EXPECT_FALSE(owed.MayBeOlderIdentification(1, 5000, 5500)) << "A gives nothing more";
    EXPECT_TRUE(owed.OwesIdentification(1, 5500)) << "B's own text may still come";
    owed.Looked(6000);
    EXPECT_TRUE(owed.Take(Text(1, "ZI64011221", true), 6000)) << "B's own text";
    EXPECT_FALSE(owed.OwesIdentification(1, 6000));
    EXPECT_FALSE(owed.MayBeOlderIdentification(1, 7000, 7500)) << "C's text is C's";

    // B's own text never comes: B lapses like any send.
    OwedSends quiet;
    quiet.Owe(1, TemplateType::Identification, true, {0}, 4000);
    quiet.Looked(4400);
    quiet.Looked(4500);
    quiet.OweOwnTextAgain(1, TemplateType::Identification, {5000}, 9000, true);
    quiet.Looked(9500);
    quiet.Looked(9600);
    EXPECT_FALSE(quiet.OwesIdentification(1, 9600));
    EXPECT_TRUE(quiet.MayBeOlderIdentification(1, 10000, 10500)) << "B may have given the next probe's text";
}

// Device 1's reading (sent at 100 ms) owes its answer until 9 s. Device 2's
// identification, on the line, is refused with a lone character at 1 s: the
// refusal is counted against device 1's reading, the one owed send that can
// have given it (an identification is owed only its text), and settles it
// when the identification ends unanswered. Device 1's own refusal then comes
// at 3 s, in the wait of device 3's reading, when no owed send can have given
// it: the send held settled may, its settling refusal then device 2's. Which
// was whose nothing on the line tells: the refusal is not proven device 3's,
// neither as its own nor as one more than the owed sends cover, and device
// 3's reading stores no refusal from it. The same when device 3's reading
// hears it beside an owed send already counted against another refusal.
TEST(OwedSendsCases, ARefusalASendHeldSettledMayHaveGivenIsNoRequestsOwn) {
    for (const bool besideCounted : {false, true}) {
        SCOPED_TRACE(besideCounted ? "beside an owed send already counted" : "no owed send left");
        OwedSends owed;
        owed.Owe(1, TemplateType::Measurement, false, {100}, 9000);
        owed.Looked(1000);
        ASSERT_TRUE(owed.Count(2, Lone(AnswerCode::Refused), 1000));
        owed.SettleHeard(2, {500}, 0);
        ASSERT_EQ(owed.OwedFrom(1, 0, 1500), 0);
        ASSERT_EQ(owed.SettledByLoneFrom(1, 0, 1500), 1) << "device 1's reading held settled";
        if (besideCounted) {
            owed.Owe(4, TemplateType::Measurement, false, {1800}, 9800);
            owed.Looked(2500);
            ASSERT_TRUE(owed.Count(3, Lone(AnswerCode::Refused), 2500)) << "counted against device 4's send";
        }
        owed.Looked(3000);
        EXPECT_TRUE(owed.Count(3, Lone(AnswerCode::Refused), 3000)) << "not proven device 3's own";
        EXPECT_EQ(owed.Uncovered(3), 0) << "nor one more than the sends that may have given it";
    }
}

// Device 1's older send (sent at 100 ms) owes its answer until 9 s. Device
// 2's reading hears a refusal at 1 s, counted against it (the only owed send
// then). Device 1's newer send goes out at 1.5 s and owes its answer until
// 9.5 s. A text that either can have given comes at 2 s: it is the newer
// send's, for no other owed send could take the refusal counted against the
// older one; the older one, in or lost for texts, is owed only a lone answer
// and still covers the refusal, which is not device 2's. (Taken by the older
// send, the text left the refusal to no owed send, and it stood as device
// 2's, though the older send may have given it.) The newer send is an
// identification (an identification owes only its text, and covers no
// refusal), or a reading sent after the refusal was heard.
TEST(OwedSendsCases, ThirdOpenWayATextIsTheNewerSendsWhenTheOlderOnesCountedRefusalWouldBeLeftToNone) {
    struct Case {
        const char* name;
        int olderType, newerType;
        bool identification;
        const char* text;
    };
    const Case cases[] = {
        {"a model text, a device information and an identification", TemplateType::DeviceInfo, TemplateType::Identification,
         true, "ZI6401"},
        {"a reading's text, two readings", TemplateType::Measurement, TemplateType::Measurement, false, "7.00N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwedSends owed;
        owed.Owe(1, c.olderType, false, {100}, 9000);
        owed.Looked(1000);
        ASSERT_TRUE(owed.Count(2, Lone(AnswerCode::Refused), 1000));
        owed.Owe(1, c.newerType, c.identification, {1500}, 9500);
        owed.Looked(2000);
        ASSERT_TRUE(owed.TakeLate(Text(1, c.text, c.identification), 2000));
        EXPECT_EQ(owed.OwedFrom(1, 1500, 2000), 0) << "the newer send gave it";
        EXPECT_EQ(owed.OwedFrom(1, 0, 2000), 1) << "the older send owes a lone answer";
        EXPECT_EQ(owed.Uncovered(2), 0) << "the refusal is still counted against it";
    }
}

// Device 1 answers in registers: its lone answers carry its address. Its get
// goes at 56.4 and 58.4 s and owes its answers until 64.5 s; device 2's
// device information (38.7 s) owes its answer until 74.5 s. A refusal without
// an address comes at 61.8 s: device 2's, though device 1's window ends
// first. Device 1's cancel then settles its get's first send, and the second
// owes its own answer still. (Settled by the refusal, the first send took no
// cancel: the second took it, and its own answer was left to no owed send.)
// And a refusal without an address counted against an owed send that then
// gives a text is counted again against no send of device 1: it is the
// request's own.
TEST(OwedSendsCases, ALoneCharacterWithoutAnAddressSettlesNoSendOfADeviceWhoseLoneAnswersCarryOne) {
    OwedSends owed;
    owed.Owe(1, TemplateType::GetSetting, false, {56367, 58397}, 64471, false);
    owed.Owe(2, TemplateType::DeviceInfo, false, {38739}, 74461);
    owed.Looked(61771);
    ASSERT_TRUE(owed.TakeLate(Lone(AnswerCode::Refused), 61771));
    EXPECT_EQ(owed.OwedFrom(2, 0, 61771), 0) << "device 2's";
    EXPECT_EQ(owed.OwedFrom(1, 0, 61771), 2);
    owed.Looked(62031);
    OwedSends::Heard cancel = Text(1, std::string(1, AnswerCode::Cancelled), false);
    cancel.loneMayCome = false;
    ASSERT_TRUE(owed.TakeLate(cancel, 62031));
    EXPECT_EQ(owed.OwedFrom(1, 58397, 62031), 1) << "the second send owes its own answer";

    OwedSends again;
    again.Owe(1, TemplateType::GetSetting, false, {1000}, 9000, false);
    again.Owe(2, TemplateType::Measurement, false, {1200}, 8000);
    again.Looked(2500);
    ASSERT_TRUE(again.Count(3, Lone(AnswerCode::Refused), 2500)) << "counted against device 2's reading";
    again.Looked(2600);
    ASSERT_TRUE(again.TakeLate(Text(2, "7.00N", false), 2600));
    EXPECT_EQ(again.Uncovered(3), 1) << "device 1's get gives no refusal without its address";
}

// Device 1 answers in registers (its lone answers carry its address and come
// in order): its key (sent at 100 ms) and its reading (200 ms) owe their
// answers until 9 s. Device 2's reading hears a refusal without an address
// (its own), counted against device 1's key, whose window ends first among
// those that can give one. Then device 1's text comes: its reading's. The key
// is then in or lost (a verdict of it would have come first), so it gave no
// refusal either, and the refusal counted against it is counted again: no
// owed send is left, and it is device 2's own (counted against the lost key,
// it was lost with it, and device 2's reading ended unanswered).
TEST(OwedSendsCases, ARefusalCountedAgainstASendShownLostIsCountedAgain) {
    OwedSends owed;
    owed.Owe(1, TemplateType::Key, false, {100}, 9000);
    owed.Owe(1, TemplateType::Measurement, false, {200}, 9000);
    owed.Looked(1000);
    OwedSends::Heard refusal = Lone(AnswerCode::Refused);
    ASSERT_TRUE(owed.Count(2, refusal, 1000)) << "device 1's key can have given it";
    EXPECT_EQ(owed.Uncovered(2), 0);
    owed.Looked(1100);
    OwedSends::Heard text = Text(1, "7.00N", false);
    text.loneMayCome = false;
    ASSERT_TRUE(owed.Take(text, 1100));
    EXPECT_EQ(owed.OwedFrom(1, 0, 1100), 0) << "the key lost, the reading answered";
    EXPECT_EQ(owed.Uncovered(2), 1) << "the refusal is device 2's own";
}

// Device 1's reading (sent at 100 ms) and device 2's (300 ms) owe their
// answers until 9 and 9.5 s. A refusal heard at 1 s settles device 1's
// (its window ends first); device 3's reading goes out at 1.5 s and owes
// its answer too. Device 1's text comes at 2 s: its reading gave it, and the
// refusal is handed on to device 2's, out when it was heard. Device 2's
// text comes at 3 s: the refusal is handed on again, still as heard at 1 s,
// so device 3's reading, sent after it, cannot have given it and stays owed
// (handed on with the time of the first hand-on, it settled device 3's).
TEST(OwedSendsCases, ALoneCharacterHandedOnTwiceKeepsTheTimeItWasHeard) {
    OwedSends owed;
    owed.Owe(1, TemplateType::Measurement, false, {100}, 9000);
    owed.Owe(2, TemplateType::Measurement, false, {300}, 9500);
    owed.Looked(1000);
    ASSERT_TRUE(owed.Take(Lone(AnswerCode::Refused), 1000));
    ASSERT_TRUE(owed.SettledByLoneFrom(1, 100, 1000));
    owed.Owe(3, TemplateType::Measurement, false, {1500}, 9800);
    owed.Looked(2000);
    ASSERT_TRUE(owed.TakeLate(Text(1, "7.00N", false), 2000));
    ASSERT_EQ(owed.OwedFrom(2, 0, 2000), 0) << "handed on to device 2's reading";
    owed.Looked(3000);
    ASSERT_TRUE(owed.TakeLate(Text(2, "7.01N", false), 3000));
    EXPECT_EQ(owed.OwedFrom(3, 0, 3000), 1) << "device 3's reading went out after the refusal was heard";
}

// Device 1's reading (sent at 100 ms) owes its answer until 9 s. Device 2's
// request hears a refusal at 1 s, counted against it; then device 2's link
// starts again (the network settings changed): the request is gone, and
// with it what it counted. Device 2's next request, answered at its only
// send, settles nothing of device 1's (the refusal counted before, kept, was
// taken as that request's and settled device 1's reading).
TEST(OwedSendsCases, ALinkStartedAgainLeavesNothingCountedForIt) {
    OwedSends owed;
    owed.Owe(1, TemplateType::Measurement, false, {100}, 9000);
    owed.Looked(1000);
    ASSERT_TRUE(owed.Count(2, Lone(AnswerCode::Refused), 1000));
    owed.Forget(2);
    owed.Looked(2000);
    EXPECT_EQ(owed.SettleCounted(2), 0);
    EXPECT_EQ(owed.OwedFrom(1, 0, 2000), 1);
    EXPECT_FALSE(owed.SettledByLoneFrom(1, 0, 2000));
}

// Device 2's reading (sent at 4 s) owes its answer until 11 s. Device 3's
// reading, sent at 7.28 s, hears a cancel at 7.55 s, counted against device
// 2's; sent again at 8.32 s it hears another at 8.59 s, which no owed send
// is left to cover. Device 2's text then comes: its reading gave no cancel,
// and the one counted against it is device 3's again. Device 3's request
// ends with its cancel standing: its two sends are settled, the first by
// the cancel heard first after it, the second by the later one (the first
// settled by the later one, the earlier was left for the second, sent after
// it was heard, and the second stayed owed). Device 1's reading then hears a
// refusal: no send owes one, and device 3's sends were settled by cancels its
// own request proved its own: it is the reading's own.
TEST(OwedSendsCases, ACancelThatStandsSettlesEachSendByTheOneHeardAfterIt) {
    OwedSends owed;
    owed.Owe(2, TemplateType::Measurement, false, {4040}, 11080);
    owed.Looked(7560);
    ASSERT_TRUE(owed.Count(3, Lone(AnswerCode::Cancelled), 7554));
    owed.Looked(8600);
    ASSERT_TRUE(owed.Count(3, Lone(AnswerCode::Cancelled), 8594));
    ASSERT_EQ(owed.Uncovered(3), 1);
    owed.Looked(8640);
    ASSERT_TRUE(owed.Take(Text(2, "2.1002", false), 8640));
    ASSERT_EQ(owed.Uncovered(3), 2) << "device 2's reading gave a text, not the cancel counted against it";
    owed.Owe(3, TemplateType::Measurement, false, {7280, 8320}, 15360);
    owed.SettleHeard(3, {7280, 8320}, 1);
    EXPECT_EQ(owed.OwedFrom(3, 0, 9360), 0) << "each of device 3's sends gave its cancel";
    EXPECT_TRUE(owed.SettledByLoneFrom(3, 8320, 9360));
    owed.Looked(11480);
    EXPECT_FALSE(owed.Count(1, Lone(AnswerCode::Refused), 11478)) << "the refusal is device 1's reading's own";
}

// Device 3's special command (sent at 20.3 s) owes its answer until 30.4 s,
// its key (23.9 s) until 34.6 s; device 1's device information (26.6 s)
// until 30.6 s. A refusal heard at 29.6 s during device 2's reading (sent at
// 28.6 s, owed until 31.2 s once it ends unanswered) settles the special
// command, whose window ends first. An acknowledge comes at 30 s: the key or
// the special command gave it (a reading or device information is never
// acknowledged). Given by the special command, its refusal was another's,
// the device information's (out when it came, its window ends first), and the
// key stays owed until 34.6 s, which the windows left open then cover: so it
// is taken. The key's own verdict may come until then, and a command that
// takes a lone answer still waits at 32 s (taken by the key, the acknowledge
// left the device information and the reading owed, and nothing from 31.2 s).
TEST(OwedSendsCases, ALoneCharacterIsTheSendsThatLeavesTheLongestWindowsOwedHeldSettledOrNot) {
    OwedSends owed;
    owed.Owe(3, TemplateType::Special, false, {20346}, 30351);
    owed.Owe(3, TemplateType::Key, false, {23851}, 34555);
    owed.Owe(1, TemplateType::DeviceInfo, false, {26595}, 30597);
    owed.Looked(29627);
    ASSERT_TRUE(owed.Count(2, Lone(AnswerCode::Refused), 29627));
    owed.Owe(2, TemplateType::Measurement, false, {28637}, 31187);
    owed.SettleHeard(2, {28637}, 0);
    ASSERT_EQ(owed.SettledByLoneFrom(3, 0, 29627), 1) << "the special command, whose window ends first";
    owed.Looked(30007);
    ASSERT_TRUE(owed.TakeLate(Lone(AnswerCode::Acknowledged), 30007));
    EXPECT_EQ(owed.OwedFrom(3, 23851, 30007), 1) << "the key owes its verdict still";
    EXPECT_EQ(owed.OwedFrom(1, 0, 30007), 0) << "the refusal was the device information's";
    EXPECT_EQ(owed.SettledByLoneFrom(3, 20346, 30007), 1) << "the special command, settled by the acknowledge";
    owed.Looked(32000);
    EXPECT_TRUE(owed.OwesLone(32000));
}

// Of the sends that can have given an answer, the one chosen leaves owed the
// sends that cover the most lone answers. Two cases:
// - Device 4's device information (sent at 19.6 s, owed until 27.6 s) is
//   settled by a cancel at 25 s (its window ends first); device 3's device
//   information (22.8 s) owes its answer until 28 s, device 4's
//   identification (23.9 s) until 31.9 s. A text naming the model comes at
//   26.2 s: device 4's identification's, for it owes no lone answer, and
//   device 3's send stays owed (given by device 4's held send, the cancel
//   would have gone on to device 3's, whose window ends before the
//   identification's, and device 3's own refusal left to none).
// - Device 1's readings (100 and 500 ms, owed until 6 and 6.5 s) are settled
//   by refusals at 1 and 3 s; device 3's reading (2.5 s) owes its answer
//   until 12 s, device 2's special command (3.5 s) until 9 s. A refusal at 4
//   s settles device 2's command: a held reading could have given it too,
//   but the one settled at 1 s hands its refusal on to no owed send (none
//   was out then), and where along the held sends it ends is not known
//   (weighed first, it went on to the other reading, whose refusal of 3 s
//   settled device 3's reading, the longest window).
TEST(OwedSendsCases, AnAnswerIsTheSendsWhoseGivingItLeavesTheMostCovered) {
    {
        SCOPED_TRACE("an identification covers no lone answer");
        OwedSends owed;
        owed.Owe(4, TemplateType::DeviceInfo, false, {19587}, 27592);
        owed.Owe(3, TemplateType::DeviceInfo, false, {22807}, 28027);
        owed.Owe(4, TemplateType::Identification, true, {23907}, 31912);
        owed.Looked(24987);
        ASSERT_TRUE(owed.TakeLate(Lone(AnswerCode::Cancelled), 24987));
        ASSERT_EQ(owed.SettledByLoneFrom(4, 0, 24987), 1);
        owed.Looked(26232);
        ASSERT_TRUE(owed.TakeLate(Text(4, "ZI6401", true), 26232));
        EXPECT_FALSE(owed.OwesIdentification(4, 26232)) << "the identification gave it";
        EXPECT_EQ(owed.OwedFrom(3, 0, 26232), 1) << "device 3's send owes its answer still";
    }
    {
        SCOPED_TRACE("a held send whose character goes on to no owed send");
        OwedSends owed;
        owed.Owe(1, TemplateType::Measurement, false, {100}, 6000);
        owed.Owe(1, TemplateType::Measurement, false, {500}, 6500);
        owed.Looked(1000);
        ASSERT_TRUE(owed.TakeLate(Lone(AnswerCode::Refused), 1000));
        owed.Owe(3, TemplateType::Measurement, false, {2500}, 12000);
        owed.Looked(3000);
        ASSERT_TRUE(owed.TakeLate(Lone(AnswerCode::Refused), 3000));
        ASSERT_EQ(owed.SettledByLoneFrom(1, 0, 3000), 2);
        owed.Owe(2, TemplateType::Special, false, {3500}, 9000);
        owed.Looked(4000);
        ASSERT_TRUE(owed.TakeLate(Lone(AnswerCode::Refused), 4000));
        EXPECT_EQ(owed.OwedFrom(2, 0, 4000), 0) << "device 2's command gave it";
        EXPECT_EQ(owed.OwedFrom(3, 0, 4000), 1) << "device 3's reading owes its answer still";
    }
}

// Device 2's binary read (sent at 119.0 s) owes its answer until 139.8 s.
// Device 3's get goes at 123.5 and 126.2 s and is refused after each send,
// at 124.4 s (counted against device 2's read) and 127.6 s (no owed send is
// left to cover it): one of them at least is the get's own, and as they are
// alike, the refusal stands. Its first send is settled by the one heard first
// after it went out, though counted against device 2's read, and its second
// by the other: device 2's read stays owed, and its own cancel, heard at
// 138.2 s during device 1's reading, is counted against it and is not device
// 1's. (Taken only from the refusals no owed send was counted against, the
// first send took the later one, the second could take none heard after it,
// and device 2's read was settled in its place.)
TEST(OwedSendsCases, ARefusalThatStandsSettlesTheFirstSendByTheOneHeardFirstAfterItCountedOrNot) {
    OwedSends owed;
    owed.Owe(2, TemplateType::LogPage, false, {119026}, 139827);
    owed.Looked(124399);
    ASSERT_TRUE(owed.Count(3, Lone(AnswerCode::Refused), 124399));
    owed.Looked(127614);
    ASSERT_TRUE(owed.Count(3, Lone(AnswerCode::Refused), 127614));
    ASSERT_EQ(owed.Uncovered(3), 1) << "the get's own refusal stands";
    owed.Owe(3, TemplateType::GetSetting, false, {123487, 126229}, 132547);
    owed.SettleHeard(3, {123487, 126229}, 1);
    EXPECT_EQ(owed.OwedFrom(3, 0, 128547), 0) << "each of the get's sends gave its refusal";
    EXPECT_EQ(owed.OwedFrom(2, 0, 128547), 1) << "device 2's read owes its answer still";
    owed.Looked(138237);
    EXPECT_TRUE(owed.Count(1, Lone(AnswerCode::Cancelled), 138237)) << "counted against device 2's read";
    EXPECT_EQ(owed.Uncovered(1), 0);
}

// Device 1's set (sent at 2.26 s) owes its verdict until 10.3 s, device 2's
// reading (4.42 s) its answer until 11.4 s. A refusal at 6.62 s settles the
// set (its window ends first). Device 3's reading, sent at 6.64 and 7.66 s,
// hears refusals at 7.52 s (counted against device 2's reading) and 8.54 s:
// no owed send is left for the second, but the set, held settled by a
// refusal that may have been another's, may have given it as its own
// verdict; it is not proven device 3's, and the reading ends unanswered.
// Device 2's reading is settled by the first refusal, device 3's two sends
// stay owed. Then the set's own acknowledge comes: the refusal that settled
// it was another's, heard before device 3's sends went out. It was device 2's
// reading's, whose refusal was device 3's first send's: each send is given
// one heard after it went out, and one send fewer is owed (handed on only to
// the owed sends, the refusal was left to no one and both of device 3's sends
// stayed owed). Device 4's reading then hears a refusal: a send held settled
// may have given it, and it is not device 4's.
TEST(OwedSendsCases, ARefusalHandedOnMovesAlongTheSendsSettledByLaterOnes) {
    OwedSends owed;
    owed.Owe(1, TemplateType::SetSetting, false, {2260}, 10320);
    owed.Owe(2, TemplateType::Measurement, false, {4420}, 11440);
    owed.Looked(6620);
    ASSERT_TRUE(owed.TakeLate(Lone(AnswerCode::Refused), 6620));
    ASSERT_TRUE(owed.SettledByLoneFrom(1, 0, 6620)) << "the set's window ends first";
    owed.Looked(7520);
    ASSERT_TRUE(owed.Count(3, Lone(AnswerCode::Refused), 7520));
    owed.Looked(8540);
    ASSERT_TRUE(owed.Count(3, Lone(AnswerCode::Refused), 8540));
    ASSERT_EQ(owed.Uncovered(3), 0) << "the set may have given it";
    owed.Owe(3, TemplateType::Measurement, false, {6640, 7660}, 14680);
    owed.SettleHeard(3, {6640, 7660}, 0);
    ASSERT_EQ(owed.OwedFrom(2, 0, 8600), 0);
    ASSERT_EQ(owed.OwedFrom(3, 0, 8600), 2);

    owed.Looked(8740);
    ASSERT_TRUE(owed.TakeLate(Lone(AnswerCode::Acknowledged), 8740)) << "the set's own verdict";
    EXPECT_EQ(owed.OwedFrom(3, 0, 8740), 1) << "the refusal moved along to device 3's first send";
    EXPECT_TRUE(owed.SettledByLoneFrom(3, 6640, 8740));
    EXPECT_FALSE(owed.SettledByLoneFrom(3, 7660, 8740));
    EXPECT_TRUE(owed.SettledByLoneFrom(2, 0, 8740)) << "device 2's reading is still held settled";
    owed.Looked(9700);
    EXPECT_TRUE(owed.Count(4, Lone(AnswerCode::Refused), 9700)) << "a send held settled may have given it";
    EXPECT_EQ(owed.Uncovered(4), 0);
}

// Device 1's reading (sent at 100 ms) owes its answer until 9 s. Device 2's
// identification on the line is refused with a lone character at 1 s,
// counted against the reading, which is settled by it when the
// identification ends unanswered. Device 1's own refusal comes at 3 s, in
// the wait of device 1's next reading, when no owed send can have given it:
// the reading held settled may have given it (its device answers in order,
// and its own answer comes first), the character that settled it then device
// 2's. Nothing on the line tells which: the refusal is not proven the new
// reading's own. (A held send of the request's own device was left out:
// the refusal stood as the new reading's verdict.)
TEST(OwedSendsCases, ARefusalASendOfTheRequestsOwnDeviceHeldSettledMayHaveGivenIsNotItsOwn) {
    OwedSends owed;
    owed.Owe(1, TemplateType::Measurement, false, {100}, 9000);
    owed.Looked(1000);
    ASSERT_TRUE(owed.Count(2, Lone(AnswerCode::Refused), 1000));
    owed.SettleHeard(2, {500}, 0);
    ASSERT_EQ(owed.SettledByLoneFrom(1, 0, 1500), 1) << "device 1's reading held settled";
    owed.Looked(3000);
    EXPECT_TRUE(owed.Count(1, Lone(AnswerCode::Refused), 3000)) << "not proven the new reading's own";
    EXPECT_EQ(owed.Uncovered(1), 0);
}

// Device 4's key (sent at 32.4 s) is held settled by a lone character until
// its window ends at 43 s; its binary read (36.3 s) owes its answer until
// 46.4 s. Device 1's reading hears a refusal at 42.3 s (either can have
// given it) and another at 44.8 s (only the binary read can: the key's window
// is over). The first is the key's, whose window ends first, the second the
// read's: neither is proven the reading's own. (Counted against the owed
// read first, the first left the second to none once the key's window
// ended, and it stood as the reading's verdict.)
TEST(OwedSendsCases, ARefusalIsTheHeldSendsWhoseWindowEndsFirst) {
    OwedSends owed;
    owed.Owe(4, TemplateType::Key, false, {32434}, 42954);
    owed.Looked(35194);
    ASSERT_TRUE(owed.TakeLate(Lone(AnswerCode::Refused), 35194));
    ASSERT_EQ(owed.SettledByLoneFrom(4, 0, 35194), 1) << "the key held settled";
    owed.Owe(4, TemplateType::LogPage, false, {36290}, 46391);
    owed.Looked(42282);
    ASSERT_TRUE(owed.Count(1, Lone(AnswerCode::Refused), 42282));
    owed.Looked(44797);
    owed.Looked(44817);
    EXPECT_TRUE(owed.Count(1, Lone(AnswerCode::Refused), 44817));
    EXPECT_EQ(owed.Uncovered(1), 0) << "each refusal is a send's that may have given it";
}

}  // namespace

// Device 1's identification went out at 100 ms and again at 300 ms (its
// first send's text taken during the second's wait), both owed until 9 s;
// its link waits for the second send's text. A text that comes is the first
// send's (the instrument answers in order): it is handed to no link waiting
// for the second, whose own text comes next. Handed over once; a link started
// again waits for nothing it sent before.
TEST(OwedSendsCases, ALateIdentificationTextIsHandedOnlyForTheSendItSettled) {
    OwedSends owed;
    owed.Owe(1, TemplateType::Identification, true, {100, 300}, 9000);
    owed.Looked(2500);
    std::string text;
    int64_t heardAt = 0;
    ASSERT_TRUE(owed.TakeLate(Text(1, "ZI64011221", true), 2500));
    EXPECT_FALSE(owed.TakeIdentified(1, 300, text, heardAt)) << "the first send's text";
    EXPECT_TRUE(owed.OwesIdentification(1, 2500));
    owed.Looked(2700);
    ASSERT_TRUE(owed.TakeLate(Text(1, "ZI64011222", true), 2700));
    EXPECT_TRUE(owed.TakeIdentified(1, 300, text, heardAt));
    EXPECT_EQ(text, "ZI64011222");
    EXPECT_EQ(heardAt, 2700);
    EXPECT_FALSE(owed.TakeIdentified(1, 300, text, heardAt)) << "handed over once";

    owed.Owe(1, TemplateType::Identification, true, {3000}, 9000);
    owed.Looked(3500);
    ASSERT_TRUE(owed.TakeLate(Text(1, "ZI64011221", true), 3500));
    owed.Forget(1);
    EXPECT_FALSE(owed.TakeIdentified(1, 3000, text, heardAt)) << "its link started again";
}
