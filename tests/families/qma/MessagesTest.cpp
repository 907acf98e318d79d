// The analyzer's list of active errors, alarms and warnings: its texts by bit
// and sub type, its order, its limits, the message line and its paging.
#include "QMAFixture.h"
#include "families/qma/QMAMessages.h"
#include "services/LanguageTexts.h"

namespace {

// Each test makes its own QMAMessages, loads the texts of a sub type with LoadTables and then
// feeds it the mode entry and the three words through Build. Update reads the entries' Valid flags
// as well as their values, so the fixture keeps them as members for tests that change one and call
// Update again.
class MessagesTest : public QMATest::Fixture {
protected:
    // The list built from the three words with a valid controller mode.
    std::vector<std::string> Build(QMAMessages& m, const char* errors, const char* alarms, const char* warnings) {
        // Every Build sets these flags back to -1, so a test that wants an invalid entry clears
        // its flag after Build and calls Update itself.
        mode.Valid = words[0].Valid = words[1].Valid = -1;
        words[0].Value = Variant(errors);
        words[1].Value = Variant(alarms);
        words[2].Value = Variant(warnings);
        m.Update(mode, words[0], words[1], words[2]);
        // Messages are counted from 1, so slot 0 is skipped and lastMessageIndex is both the last
        // position and the count. With 0 the two iterators meet and the result is empty.
        return std::vector<std::string>(m.QMAMessageList.begin() + 1, m.QMAMessageList.begin() + 1 + m.lastMessageIndex);
    }
    static std::string T(int n) { return LanguageTexts(n); }

    CommandEntry mode;
    CommandEntry words[3];
};

TEST_F(MessagesTest, TextsInOrderBySubType) {
    const std::string ones(16, '1');
    struct Case {
        const char *subType, *errors, *alarms, *warnings;
        std::vector<std::string> list;
    };
    // The rightmost digit is bit 0: errors "101" set bits 0 and 2 and give 4775 + 0 and 4775 + 2.
    // An alarm's text also moves with the sub type: bit 0 gives 5020, 5021 or 5022 for "0", "1"
    // and "2", and the unknown "x" gets the same text as "0".
    const Case cases[] = {
        {"0", "101", "0", "0", {T(4775), T(4777)}},
        {"0", "1", "10", "1", {T(4775), T(5023), T(4795)}},
        {"1", "0", "1", "0", {T(5021)}},
        {"2", "0", "11", "10", {T(5022), T(5025), T(4999) + " " + T(4796)}},
        {"x", "0", "1", "0", {T(5020)}},
        {"0", "10000000", "1000000000000000", "0", {"E1", "A8"}},
        {"0", "0", "10000000", "0", {T(4792)}},
        {"0", "11111111111111111", "1", "0", {T(5020)}},  // 17 digits: the word adds nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.subType) + " " + c.errors + " " + c.alarms + " " + c.warnings);
        QMAMessages m;
        m.LoadTables(c.subType);
        EXPECT_EQ(Build(m, c.errors, c.alarms, c.warnings), c.list);
    }
    QMAMessages all;
    all.LoadTables("0");
    const auto full = Build(all, ones.c_str(), ones.c_str(), ones.c_str());
    // Three words of 16 bits make 48 messages: errors at 0 to 15, alarms at 16 to 31, warnings at
    // 32 to 47. The test must stop here on a shorter list, because the lines below index up to 47.
    ASSERT_EQ(full.size(), 48u);
    EXPECT_EQ(full[15], "E9");
    EXPECT_EQ(full[31], "A8");
    EXPECT_EQ(full[47], T(4810));
}

TEST_F(MessagesTest, NothingListedWithoutTheModeAndTheTwoWords) {
    QMAMessages m;
    m.LoadTables("0");
    Build(m, "1", "1", "1");
    ASSERT_EQ(m.lastMessageIndex, 3);
    for (CommandEntry* e : {&mode, &words[0], &words[1]}) {
        e->Valid = 0;
        m.Update(mode, words[0], words[1], words[2]);
        EXPECT_EQ(m.lastMessageIndex, 0);
        EXPECT_FALSE(m.Shown().visible);
        EXPECT_FALSE(m.Shown().earlier || m.Shown().later);
        // Made valid again, so that each round has just one invalid entry.
        e->Valid = -1;
    }
    words[2].Valid = 0;  // the warning word's validity is not asked
    m.Update(mode, words[0], words[1], words[2]);
    EXPECT_EQ(m.lastMessageIndex, 3);
}

TEST_F(MessagesTest, LineArrowsAndPaging) {
    QMAMessages m;
    m.LoadTables("0");
    Build(m, "1", "0", "0");
    QMAMessages::Line line = m.Shown();
    EXPECT_TRUE(line.visible);
    EXPECT_EQ(line.text, T(4775));
    EXPECT_FALSE(line.earlier || line.later) << "a single message has no arrows";

    Build(m, "111", "0", "0");
    // The key '-' presses nothing and checks the line as Build left it.
    struct Step { char key; int position; bool earlier, later; };
    for (const Step& s : {Step{'-', 1, false, true}, Step{'<', 1, false, true}, Step{'>', 2, true, true},
                          Step{'>', 3, true, false}, Step{'>', 3, true, false}, Step{'<', 2, true, true}}) {
        if (s.key == '<') m.Previous();
        if (s.key == '>') m.Next();
        line = m.Shown();
        EXPECT_EQ(m.currentMessageIndex, s.position);
        EXPECT_EQ(line.text, T(4775 + s.position - 1));
        EXPECT_EQ(line.earlier, s.earlier) << s.position;
        EXPECT_EQ(line.later, s.later) << s.position;
    }

    // The list shrinks under the shown position: the position comes back to
    // the last message and the texts of the longer list are gone.
    m.Next();
    ASSERT_EQ(m.currentMessageIndex, 3);
    // Only bit 1 is set, so one message is left and position 3 has to fall back to 1.
    Build(m, "10", "0", "0");
    EXPECT_EQ(m.currentMessageIndex, 1);
    EXPECT_EQ(m.Shown().text, T(4776));
    EXPECT_TRUE(m.QMAMessageList[2].empty());
    EXPECT_TRUE(m.QMAMessageList[3].empty());
    m.Next();
    EXPECT_EQ(m.currentMessageIndex, 1);

    Build(m, "0", "0", "0");
    EXPECT_FALSE(m.Shown().visible);
    // An empty list hides the line but keeps the position at 1, and paging must not move it.
    EXPECT_EQ(m.currentMessageIndex, 1);
    m.Previous();
    m.Next();
    EXPECT_EQ(m.currentMessageIndex, 1);
}

}  // namespace
