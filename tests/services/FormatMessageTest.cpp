// Message templates filled with values and line breaks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/Globals.h"
#include "services/FormatMessage.h"

using Set671::FormatMessage;
using Set671::MessageValue;

namespace {

// The table also fixes the order of the work. Placeholders are filled one value at a time, and a
// filled-in value is searched again: "x %v y" becomes "x a%vb y", then "x acb y". Line breaks are
// replaced after that, so the \n inside the value C:\new turns into a carriage return as well.
TEST(FormatMessage, FillsPlaceholdersAndLineBreaks) {
    struct Case {
        const char* name;
        // In these literals "\\n" is a backslash followed by the letter n, the two characters a
        // language file holds, not a line feed.
        std::string templ;
        std::vector<MessageValue> values;
        std::string decimal;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"two values", "Device %v: %v", {3, "no answer"}, ".", "Device 3: no answer"},
        {"line break", "Line 1\\nLine 2", {}, ".", "Line 1\rLine 2"},
        {"point", "Value %v out of range", {7.5}, ".", "Value 7.5 out of range"},
        {"comma", "Value %v out of range", {7.5}, ",", "Value 7,5 out of range"},
        {"value brings a placeholder", "x %v y", {"a%vb", "c"}, ".", "x acb y"},
        {"value brings a line break", "Path: %v", {"C:\\new"}, ".", "Path: C:\rew"},
        {"values beyond the placeholders", "Done", {1, 2}, ".", "Done"},
        {"percent before a placeholder", "100%%v", {5}, ".", "100%5"},
        {"value's last percent forms a placeholder", "%vv", {"50%", "x"}, ".", "50x"},
        {"doubled backslash does not escape", "A\\\\nB", {}, ".", "A\\\rB"},
        {"upper-case V is no placeholder", "Cost %V", {5}, ".", "Cost %V"},
        {"empty template", "", {5}, ".", ""},
        {"negative whole number", "%v", {-42}, ".", "-42"},
        {"16-bit and 64-bit numbers", "%v %v", {int16_t{-7}, int64_t{1} << 40}, ".", "-7 1099511627776"},
        {"empty value", "[%v]", {MessageValue()}, ".", "[]"},
        {"fifteen significant digits", "%v", {0.1 + 0.2}, ".", "0.3"},
        {"whole double", "%v", {25.0}, ".", "25"},
        {"large double", "%v", {1e20}, ".", "1E+20"},
        {"small double", "%v", {0.00001}, ".", "1E-05"},
        {"negative double with comma", "%v", {-1234.5}, ",", "-1234,5"},
        {"more placeholders than values", "%v and %v", {1}, ".", "1 and %v"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // FormatMessage takes the decimal mark from this global and not from an argument, so each
        // case sets it before the call.
        LocaleDecimal = c.decimal;
        EXPECT_EQ(FormatMessage(c.templ, c.values), c.result);
    }
    // The global outlives the test, so the point is put back for the tests that follow.
    LocaleDecimal = ".";
}

// The template is passed as a named string, so a formatter that replaced the placeholder in place
// would show up in copy.
TEST(FormatMessage, LeavesTheCallersTextAlone) {
    const std::string templ = "Device %v\\n";
    std::string copy = templ;
    EXPECT_EQ(FormatMessage(copy, {1}), "Device 1\r");
    EXPECT_EQ(copy, templ);
}

}  // namespace
