// The controller's error word of a refused save decoded by category, and a
// value of a settings file staged in its row or refused.
#include <gtest/gtest.h>

#include <string>

#include "K676Fixture.h"
#include "families/k676/SaveAnswers676.h"

using namespace K676Test;
using namespace pH676Code;

namespace {

// Feeds the two parsers that judge text from outside the program: SaveErrorMessage, which turns a
// controller's error word into the message for the user, and StoreFileValue, which stages one file
// text in the work row of a setting. The word test needs no device, while the staging test calls
// Make first because the limits and options of an entry belong to a device. Both tests are tables,
// so a new category or text form needs one more row.
class K676SaveAnswers : public K676Fixture {};

TEST_F(K676SaveAnswers, ErrorWordByCategory) {
    const std::string head = "There where issues setting the new values.\r\nPlease see the following issues:\r\n";
    // Each position of the word is a category and its hex digit a set of bits, one message line
    // per bit. In 130000010 the second digit, 3, sets two bits and so gives both Setpoint 1 lines;
    // f in the seventh position gives four alarm lines. A character that is no hex digit reads as
    // 0.
    const std::pair<const char*, std::string> cases[] = {
        {"000000000", head},
        {"130000010", head + "\r\nGeneral Category:\r\nController in remote view\r\n" +
                          "\r\nCH1 Setpoint 1 Category:\r\nNo output asociated with this setpoint\r\n" +
                          "Setpoint Time Related Items Error\r\n" +
                          "\r\nClean Category:\r\nNo Output associated for Rinse\r\n"},
        {"000000f02", head + "\r\nCH2 Alarm Category:\r\npH Parameter DelayOff Time Error\r\n" +
                          "Temp Parameter DelayOff Time Error\r\npH Parameter Alarm High < Alarm Low\r\n" +
                          "Temp Parameter Alarm High < Alarm Low\r\n" +
                          "\r\nHold Category:\r\nNo Input Associated for external Hold\r\n"},
        {"1", head + "\r\nGeneral Category:\r\nController in remote view\r\n"},  // short: the rest reads 0
        {"x00000000", head},
    };
    for (const auto& [word, message] : cases) EXPECT_EQ(SaveErrorMessage(word, "pH", "Temp"), message) << word;
    EXPECT_FALSE(SaveErrorMessage("", "pH", "Temp"));
}

TEST_F(K676SaveAnswers, FileValuesStagedOrRefused) {
    Make();
    struct Case {
        int entry;
        const char* text;
        bool stored;
        const char* fileValue;
    } cases[] = {
        {52, "+0*****1m", true, "2"},       // G20: the third option
        {52, "+0****99m", false, ""},       // no option
        {59, "+00000005", true, "5"},       // G27 1..30
        {59, "+00000031", false, ""},       // above its limit
        {59, "abc", false, ""},
        {98, "+000012,5", true, "12.5"},    // a decimal comma
        {112, "-00001.25", true, "-1.25"},
    };
    for (const Case& c : cases) {
        // Entries 52 and 59 occur more than once, so the row is emptied first; otherwise a value
        // staged by an earlier case would make a refused text look stored.
        SettingsWorkRow676& row = SettingsWorkTable(Dev).Row(c.entry);
        row = {};
        EXPECT_EQ(StoreFileValue(Dev, c.entry, c.text), c.stored) << c.entry << " " << c.text;
        EXPECT_EQ(row.FileValue, c.fileValue) << c.entry << " " << c.text;
        EXPECT_EQ(row.SetResult, c.stored ? 5 : 0) << c.entry << " " << c.text;
    }
}

}  // namespace
