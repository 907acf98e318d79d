// How a KV 676 device takes its answers: the rows of the answer check, the
// probe states that the status and alarm words drive, the probe information
// that completes, the display image and the answers of an edit transaction.
#include <gtest/gtest.h>

#include <string>

#include "K676Fixture.h"
#include "engine/ChangeMarks.h"
#include "engine/Core.h"
#include "registry/FamilyDescriptor.h"
#include "services/LanguageTexts.h"

using namespace K676Test;
using namespace pH676Code;

namespace {

class K676Answers : public K676Fixture {
protected:
    void SetUp() override {
        K676Fixture::SetUp();
        Make();
    }
};

TEST_F(K676Answers, ReadingsAreClampedToTheirLimits) {
    E(1).MinValue = Variant(0);
    E(1).MaxValue = Variant(14);
    struct Case {
        const char* answer;
        bool accepted;
        double value;
        int16_t valid;
    } cases[] = {{"7.25", true, 7.25, -1}, {"-3", false, 0, 0}, {"15.5", false, 14, 0}, {"----", false, 6, 0}};
    for (const Case& c : cases) {
        E(1).Value = Variant(6);
        EXPECT_EQ(Answer(1, c.answer), c.accepted) << c.answer;
        EXPECT_EQ(E(1).Value.ToDouble(), c.value) << c.answer;
        EXPECT_EQ(E(1).Valid, c.valid) << c.answer;
    }
}

TEST_F(K676Answers, RowsThatConvertOrRefuse) {
    struct Case {
        int entry;
        const char* answer;
        bool accepted;
        const char* stored;  // nullptr: not stored
    } cases[] = {
        {8, "00080000", true, "524288"},
        {8, "80000000", false, nullptr},          // above 2147483647
        {8, "xyz", false, nullptr},
        {9, "NAC", true, "NAC"},
        {9, "ACK", false, nullptr},
        {64, "4", true, "4"},
        {64, "10", true, "4"},
        {64, "255", false, nullptr},              // no option matched: asked again
        {183, "+0000930", true, "0930"},
        {183, "hh", false, nullptr},
        {187, "+00001230", true, "1230"},
        {187, "12", false, nullptr},
        {209, "*pH****", true, "pH"},
        {214, "+0000.01", true, "0.01"},
        {352, "Slope", true, "Slope"},
        {418, "CAL LINE 1", true, "CAL LINE 1"},
        {59, "+0000031", false, nullptr},         // G27 above 30
        {59, "+0000030", true, "30"},
        {118, "-2002", false, nullptr},
        {98, "0.05", false, nullptr},
        {500, "1", false, nullptr},
    };
    for (const Case& c : cases) {
        // An entry past the table (500) has no row to clear: the check refuses it.
        if (c.entry <= MaxCommandEntry) E(c.entry).Value = Variant();
        EXPECT_EQ(Answer(c.entry, c.answer), c.accepted) << c.entry << " " << c.answer;
        if (c.stored) {
            EXPECT_EQ(E(c.entry).Value.ToText(), c.stored) << c.entry << " " << c.answer;
            EXPECT_EQ(E(c.entry).Valid, -1) << c.entry;
        }
    }
    EXPECT_EQ(State(Dev).Of(Reading::Primary).name, "pH");
    EXPECT_EQ(State(Dev).Of(Reading::Primary).format, "###0.00");
}

TEST_F(K676Answers, ResolutionsSetTheReadingFormats) {
    const std::pair<const char*, const char*> cases[] = {
        {"1", "###0"}, {"0.1", "###0.0"}, {"0.01", "###0.00"}, {"0.001", "###0.00"}, {"abc", "###0.00"}};
    for (const auto& [answer, format] : cases) {
        State(Dev).Of(Reading::Temperature).format = "###0.00";
        EXPECT_TRUE(Answer(220, answer)) << answer;
        EXPECT_EQ(State(Dev).Of(Reading::Temperature).format, format) << answer;
        EXPECT_EQ(E(220).Valid, -1) << answer;
    }
}

TEST_F(K676Answers, ReadingLimitsFromTheProbeAndAFailedLimitStaysAwaited) {
    EXPECT_TRUE(Answer(216, "-10"));
    EXPECT_EQ(E(3).MinValue.ToDouble(), -10);
    EXPECT_TRUE(Answer(223, "2000"));
    EXPECT_EQ(E(2).MaxValue.ToDouble(), 2000);
    E(1).MinValue = Variant(-5);
    EXPECT_FALSE(Answer(210, "abc"));
    EXPECT_EQ(E(210).Valid, 0);
    EXPECT_EQ(E(1).MinValue.ToDouble(), -5) << "never stored as 0";
}

TEST_F(K676Answers, ConstantCountSwitchesTheConstantsOn) {
    ASSERT_TRUE(Answer(233, "3"));
    for (int i = 352; i <= 417; ++i) {
        const bool on = i <= 369;
        EXPECT_EQ(E(i).State, on ? 3 : 0) << i;
        EXPECT_EQ(E(i).Requested, on ? -1 : 0) << i;
        EXPECT_EQ(E(i).Group, 3) << i;
    }
    ASSERT_TRUE(Answer(233, "0"));
    for (int i = 352; i <= 417; ++i) EXPECT_EQ(E(i).State, 0) << i;
    // A constant's limits bound its value from the next answer on.
    EXPECT_TRUE(Answer(354, "0"));
    EXPECT_TRUE(Answer(355, "50"));
    EXPECT_FALSE(Answer(356, "60"));
    EXPECT_TRUE(Answer(356, "50"));
}

TEST_F(K676Answers, ProbeStates) {
    AnswerProbeInfo();
    DeviceState676& s = State(Dev);
    ASSERT_TRUE(s.probeParamsLoaded);
    EXPECT_EQ(E(1).Requested, -1);

    // No probe: readings stop, queues emptied, the state remembered once.
    Core::QueueDeviceCommand(Dev, Template::Get, 59, Variant(0), false);
    ASSERT_TRUE(Answer(8, "00080000"));
    EXPECT_TRUE(s.hasNoProbeStatus);
    EXPECT_FALSE(s.probeParamsLoaded);
    EXPECT_TRUE(s.loadingProbeParamsMsg);
    EXPECT_EQ(E(1).Requested, 0);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(MessageLines(Dev)[1], "No probe connected");
    // A settings read while no probe is there (the editor reloading) does not
    // start the readings again, nor does the next alarm word.
    AnswerProbeInfo(1);
    ASSERT_TRUE(Answer(8, "00080000"));
    EXPECT_EQ(E(1).Requested, 0);
    EXPECT_FALSE(s.probeParamsLoaded);

    // The probe is back: the 29 entries are asked for once, and the readings
    // wait for the last of them, not for what the old probe left.
    ASSERT_TRUE(Answer(8, "00000000"));
    EXPECT_FALSE(s.hasNoProbeStatus);
    ASSERT_EQ(Queued().size(), 29u);
    EXPECT_EQ(Queued().front(), "GETG01");
    EXPECT_EQ(Queued().back(), "GETF40");
    EXPECT_EQ(MessageLines(Dev)[1], "Loading probe info ...");
    ASSERT_TRUE(Answer(pH676Code::ProbeInfoEntries().front(), "0"));
    EXPECT_EQ(E(1).Requested, 0);
    AnswerProbeInfo(1);
    EXPECT_TRUE(s.probeParamsLoaded);
    EXPECT_EQ(E(1).Requested, -1);
    EXPECT_FALSE(MessageLines(Dev)[1].has_value());

    // Bit 14 alone repeats the missing-probe step on every alarm word.
    ClearQueues();
    ASSERT_TRUE(Answer(8, "00004000"));
    EXPECT_FALSE(s.hasNoProbeStatus);
    EXPECT_FALSE(s.probeParamsLoaded);

    // Word B bits 4 and 1 at once ask for the probe information once.
    ClearQueues();
    ASSERT_TRUE(Answer(7, "00000012"));
    EXPECT_EQ(Queued().size(), 29u);
    EXPECT_EQ(s.RemoteStatus, 2);
    ASSERT_TRUE(Answer(7, "00000C00"));
    EXPECT_EQ(s.RemoteStatus, 0);
}

TEST_F(K676Answers, MessageLinesFollowWordB) {
    AnswerProbeInfo();
    struct Case {
        const char* status;
        bool noProbe;
        std::optional<std::string> line0, line1, line2;
    } cases[] = {
        {"00000000", false, {}, {}, {}},
        {"00004000", false, "T73", {}, {}},
        {"00000001", false, {}, "T75", {}},
        {"00008001", false, {}, "T76", {}},
        {"00001000", false, {}, {}, "T74"},
        {"00008000", true, {}, "T76", {}},
        {"00000000", true, {}, "No probe connected", {}},
    };
    for (int n = 1; n <= LanguageTextTable::Count; ++n) LanguageTexts[n] = "T" + std::to_string(n);
    for (const Case& c : cases) {
        State(Dev).hasNoProbeStatus = c.noProbe;
        E(7).Value = Variant(std::string(c.status));
        const MessageLines676 lines = MessageLines(Dev);
        EXPECT_EQ(lines[0], c.line0) << c.status;
        EXPECT_EQ(lines[1], c.line1) << c.status;
        EXPECT_EQ(lines[2], c.line2) << c.status;
    }
    LanguageTexts.Clear();
}

TEST_F(K676Answers, DisplayImageCheck) {
    auto image = [](size_t n, bool goodSum) {
        std::string bytes;
        unsigned sum = 0;
        for (size_t i = 0; i < n; ++i) {
            const auto b = static_cast<unsigned char>(i * 7 + 3);
            bytes.push_back(static_cast<char>(b));
            sum = (sum + b) & 0xFFu;
        }
        const auto check = static_cast<unsigned char>((256 - sum + (goodSum ? 0 : 1)) & 0xFFu);
        return bytes + std::string(1, static_cast<char>(check));
    };
    Devices[Dev].KeypadWindowOpen = -1;
    std::string good = image(1024, true);
    ASSERT_TRUE(Answer(10, good));
    const std::string stored = E(10).Value.ToText();
    ASSERT_EQ(stored.size(), 1024u);
    EXPECT_EQ(static_cast<unsigned char>(stored[0]), 255 - 3);
    EXPECT_EQ(E(10).Valid, -1);

    E(10).Value = Variant();
    std::string changed = good;
    changed[100] = static_cast<char>(changed[100] + 1);
    EXPECT_FALSE(Answer(10, changed));
    EXPECT_TRUE(E(10).Value.IsEmpty());
    EXPECT_EQ(E(10).ErrorFlag, -1);

    std::string shortImage = image(999, true);  // 1000 characters in all
    EXPECT_FALSE(Answer(10, shortImage));
    EXPECT_EQ(E(10).Value.ToText().size(), 999u) << "stored, but not good";
    EXPECT_EQ(E(10).Valid, 0);

    // The counters: the fourth good image shows the picture, the third bad one the notice.
    KeypadLineState& k = KeypadStates[Dev];
    k = {};
    for (int i = 0; i < 4; ++i) {
        std::string g = image(1024, true);
        Answer(10, g);
    }
    EXPECT_EQ(k.RemoteControlLCDStatus, 1);
    for (int i = 0; i < 3; ++i) {
        std::string b = image(1024, false);
        Answer(10, b);
    }
    EXPECT_EQ(k.RemoteControlLCDStatus, 3);
    Devices[Dev].KeypadWindowOpen = 0;
}

TEST_F(K676Answers, SetAndSaveAnswersOfTheTransaction) {
    struct Case {
        int reqEntry, param;
        const char* text;
        bool taken;
        int16_t result;
        const char* fileValue;
        const char* refusal;
    } cases[] = {
        {8, 187, "\x06", true, 2, "0005", ""},
        {8, 59, "\x06", true, 2, "+00000005", ""},
        {8, 47, "\x06", true, 2, "1", ""},
        {8, 59, "E07", true, 3, "", "E07"},
        {8, 59, "\x15", true, 3, "", ""},
        {9, 59, "\x06", false, 0, "", ""},
    };
    for (const Case& c : cases) {
        SettingsWorkRow676& row = SettingsWorkTable(Dev).Row(c.param);
        row = {};
        LastAnswer = {};
        LastAnswer.ReqEntry = static_cast<int16_t>(c.reqEntry);
        LastAnswer.ReqParam = static_cast<int16_t>(c.param);
        LastAnswer.Code = static_cast<int16_t>(c.param);
        LastAnswer.Text = c.text;
        LastAnswer.ReqValue = c.param == 47 ? Variant("+0****MTC") : c.param == 187 ? Variant(5) : Variant("+00000005");
        EXPECT_EQ(SpecialValidation(Dev), c.taken) << c.param << " " << c.text;
        EXPECT_EQ(row.SetResult, c.result) << c.param;
        EXPECT_EQ(row.FileValue, c.fileValue) << c.param;
        EXPECT_EQ(row.RefusalCode, c.refusal) << c.param;
    }
    // A set that was not answered is sent again.
    EXPECT_FALSE(Queued().empty());
    LastAnswer = {};
}

TEST_F(K676Answers, ASetLostOnTheLineGoesAgainWithTheSameValue) {
    // Each kind of value as the transfer queues it; a refusal (15h) or a
    // damaged answer (07h) sends the very same command again.
    struct Case {
        const char* what;
        int entry;
        Variant value;
    } cases[] = {
        {"list, not its first option", 47, Variant(2)},
        {"list whose option ends another's", 52, Variant(6)},
        {"list, its last option", 52, Variant(10)},
        {"number with a fraction", 53, Variant(12.5)},
        {"negative number", 53, Variant(-3)},
        {"text", 48, Variant("TAG-7")},
    };
    E(53).MinValue = Variant(-100);
    E(48).ValueType = 5;   // the dialect's third kind, a text; the controller's own table has none
    for (const Case& c : cases) {
        for (char refusal : {AnswerCode::Refused, AnswerCode::Invalid}) {
            SCOPED_TRACE(std::string(c.what) + (refusal == AnswerCode::Refused ? " 15h" : " 07h"));
            ClearQueues();
            SettingsWorkTable(Dev).Row(c.entry) = {};
            Core::QueueDeviceCommand(Dev, Template::Set, c.entry, c.value, false);
            ASSERT_EQ(Queued().size(), 1u);
            const QueuedCommand sent = DeviceLinks[Dev].LowQueue().front();
            ClearQueues();
            LastAnswer = sent;
            LastAnswer.Text = std::string(1, refusal);
            EXPECT_TRUE(SpecialValidation(Dev));
            EXPECT_EQ(Queued(), std::vector<std::string>{sent.Text});
        }
    }
    // A field that holds no number of its entry is not sent at all.
    ClearQueues();
    LastAnswer = {};
    LastAnswer.ReqEntry = Template::Set;
    LastAnswer.ReqParam = LastAnswer.Code = 53;
    LastAnswer.ReqValue = Variant("+0**abc");
    LastAnswer.Text = std::string(1, AnswerCode::Refused);
    EXPECT_NO_THROW(SpecialValidation(Dev));
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(SettingsWorkTable(Dev).Row(53).SetResult, 3);
    LastAnswer = {};
}

TEST_F(K676Answers, AProbeLostDuringATransferQueuesNoSave) {
    AnswerProbeInfo();
    SettingsTransferPending = -1;
    Core::QueueDeviceCommand(Dev, Template::Set, 59, Variant(5), false);
    ASSERT_TRUE(Answer(8, "00080000"));
    EXPECT_EQ(SettingsTransferPending, 0);
    EXPECT_NE(PH676Family::Transaction(Dev).Aborted, 0);
    Registry::FamilyOfDevice(Dev).Engine->CloseTransactionWhenSent(Dev);
    EXPECT_TRUE(Queued().empty()) << "no SAV";
}

}  // namespace
