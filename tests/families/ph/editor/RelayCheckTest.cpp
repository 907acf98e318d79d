/*
 * Checks the rules that keep relay settings consistent with the alarm limits and with each other.
 * CheckRelayValues takes flags for the settings a model has, the texts of the boxes and an offset
 * from list position to mode; it turns the texts into hundredths, leaves them in the global
 * RelayCheckValues and returns a verdict. The last test goes through the functions that take a
 * device number instead, which first need the device's windows to be open. State shared between
 * tests, such as the decimal sign and the device record, is saved and put back.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "families/common/editor/Checking.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindow.h"
#include "services/Globals.h"

using Checking::CheckRelayValues;
using Checking::RelayCheckResult;
using Checking::RelayFlags;
using Checking::RelayTexts;

namespace {

// With relay2 false this describes a one-relay model: the four flags of relay 2 are cleared and
// its boxes are not read.
RelayFlags AllFlags(bool relay2 = true) {
    RelayFlags f;
    f.r1Mode = f.r1SetPoint = f.r1Hysteresis = f.r1Deviation = true;
    f.r2Mode = f.r2SetPoint = f.r2Hysteresis = f.r2Deviation = relay2;
    return f;
}

// One relay with its texts as typed. The mode serves directly as the list position, because these
// cases are run with offset 0.
struct OneRelayCase {
    const char* what;
    int mode;
    const char *sp, *hys, *dev, *maxA, *minA;
    RelayCheckResult expected;
};

}  // namespace

// Modes 1 and 4 reach down from the setpoint and must not pass the minimum alarm, by hysteresis
// and by deviation respectively; modes 2 and 3 reach up towards the maximum in the same way.
// Touching a limit is allowed: in mode 1, 700 - 40 = 660 meets a minimum of 660, while 700 - 50 =
// 650 is refused. The value a mode does not use is ignored, as the hysteresis of 9 in mode 4
// shows.
TEST(RelayCheck, OneRelayAgainstTheAlarms) {
    const auto C = RelayCheckResult::Consistent, R = RelayCheckResult::Refused;
    const OneRelayCase cases[] = {
        {"mode 1 band touches min alarm", 1, "7.00", "0.40", "0", "14", "6.60", C},
        {"mode 1 band below min alarm", 1, "7.00", "0.50", "0", "14", "6.60", R},
        {"mode 2 band touches max alarm", 2, "7.00", "1.00", "0", "8.00", "0", C},
        {"mode 2 band above max alarm", 2, "7.00", "1.01", "0", "8.00", "0", R},
        {"mode 3 deviation touches max", 3, "7.00", "0", "1.00", "8.00", "0", C},
        {"mode 3 deviation beyond max", 3, "7.00", "0", "1.01", "8.00", "0", R},
        {"mode 4 deviation touches min", 4, "7.00", "9", "1.00", "14", "6.00", C},
        {"mode 4 deviation below min", 4, "7.00", "0", "1.01", "14", "6.00", R},
        {"setpoint above max alarm", 1, "8.01", "0", "0", "8.00", "0", R},
        {"setpoint below min alarm", 3, "5.99", "0", "0", "14", "6.00", R},
        {"setpoint equal to both alarms", 3, "7", "0", "0", "7", "7", C},
        {"mode 0 has no rule", 0, "20.00", "9", "9", "8.00", "6.00", C},
        {"mode above 4: setpoint range only", 5, "7.00", "9", "9", "8.00", "6.00", C},
        {"mode above 4 keeps setpoint range", 5, "9.00", "0", "0", "8.00", "6.00", R},
        {"negative values round to hundredths", 1, "-150.5", "0.5", "0", "0", "-151.00", C},
    };
    for (const auto& c : cases) {
        RelayTexts t;
        t.r1ListIndex = c.mode;
        t.r1SetPoint = c.sp;
        t.r1Hysteresis = c.hys;
        t.r1Deviation = c.dev;
        t.maxAlarm = c.maxA;
        t.minAlarm = c.minA;
        EXPECT_EQ(CheckRelayValues(AllFlags(false), t, 0), c.expected) << c.what;
    }
}

// Two relays, each with mode, setpoint and hysteresis; the remaining texts are the same for all
// pairs and are filled in by the loop.
struct PairCase {
    int m1;
    const char *sp1, *hys1;
    int m2;
    const char *sp2, *hys2;
    RelayCheckResult expected;
};

// Modes 1 and 3 form one side, 2 and 4 the other, and only relays on opposite sides are compared.
// The edge of the first side, setpoint minus hysteresis in mode 1 or the bare setpoint in mode 3,
// must not lie below the edge of the second, setpoint plus hysteresis in mode 2 or the bare
// setpoint in mode 4. Pairs appear in both orders because the rule must not depend on which relay
// has which mode.
TEST(RelayCheck, EveryOppositeModePairOnBothSidesOfItsBoundary) {
    const auto C = RelayCheckResult::Consistent, R = RelayCheckResult::Refused;
    // Alarms 0..14 and deviations 0 keep the single-relay rules out of the way.
    const PairCase cases[] = {
        {1, "8.00", "0.50", 2, "6.00", "0.50", C},  // 750 >= 650
        {1, "8.00", "0.50", 2, "7.00", "0.50", C},  // 750 == 750
        {1, "8.00", "0.50", 2, "7.10", "0.50", R},  // 750 < 760
        {2, "6.00", "0.50", 1, "8.00", "0.50", C},
        {2, "7.10", "0.50", 1, "8.00", "0.50", R},
        {3, "7.00", "0", 2, "6.50", "0.50", C},     // 700 == 700
        {3, "7.00", "0", 2, "6.51", "0.50", R},
        {2, "6.50", "0.50", 3, "7.00", "0", C},
        {2, "6.51", "0.50", 3, "7.00", "0", R},
        {4, "7.50", "0", 1, "8.00", "0.50", C},
        {4, "7.51", "0", 1, "8.00", "0.50", R},
        {1, "8.00", "0.50", 4, "7.50", "0", C},
        {1, "8.00", "0.50", 4, "7.51", "0", R},
        {3, "7.00", "0", 4, "7.00", "0", C},        // equal setpoints
        {3, "6.99", "0", 4, "7.00", "0", R},
        {4, "7.00", "0", 3, "7.00", "0", C},
        {4, "7.01", "0", 3, "7.00", "0", R},
        // Same side or a relay off: never compared, however the bands overlap.
        {1, "7.00", "2.00", 3, "6.00", "0", C},
        {2, "7.00", "2.00", 4, "8.00", "0", C},
        {0, "7.00", "9.00", 2, "13.00", "0.50", C},
    };
    for (const auto& c : cases) {
        RelayTexts t;
        t.r1ListIndex = c.m1;
        t.r1SetPoint = c.sp1;
        t.r1Hysteresis = c.hys1;
        t.r1Deviation = "0";
        t.r2ListIndex = c.m2;
        t.r2SetPoint = c.sp2;
        t.r2Hysteresis = c.hys2;
        t.r2Deviation = "0";
        t.maxAlarm = "14";
        t.minAlarm = "0";
        EXPECT_EQ(CheckRelayValues(AllFlags(), t, 0), c.expected)
            << c.m1 << " " << c.sp1 << "/" << c.hys1 << " vs " << c.m2 << " " << c.sp2 << "/" << c.hys2;
    }
}

TEST(RelayCheck, ModeOffsetOfTheFiveHundredVariants) {
    // The "523" list positions 0, 1, 2 count as modes 2, 3, 4; there is no
    // hysteresis, so mode 2 only keeps the setpoint within the alarms.
    RelayFlags f = AllFlags(false);
    // With the flag cleared the box is not read, so its text below cannot make the check fail as
    // not numeric.
    f.r1Hysteresis = false;
    RelayTexts t;
    t.r1SetPoint = "7.00";
    t.r1Hysteresis = "garbage, never read";
    t.r1Deviation = "1.50";
    t.maxAlarm = "8.00";
    t.minAlarm = "6.00";
    // The mode is position plus offset. The same position 1 is therefore mode 3 with offset 2,
    // where the deviation of 150 breaks the maximum, but mode 1 with offset 0, where no hysteresis
    // is left to subtract.
    struct {
        int position, offset, mode;
        RelayCheckResult expected;
    } cases[] = {
        {0, 2, 2, RelayCheckResult::Consistent},
        {1, 2, 3, RelayCheckResult::Refused},  // 700 + 150 > 800
        {2, 2, 4, RelayCheckResult::Refused},  // 700 - 150 < 600
        {1, 0, 1, RelayCheckResult::Consistent},  // conductivity: no offset, no hysteresis flag
        {2, 0, 2, RelayCheckResult::Consistent},
    };
    for (const auto& c : cases) {
        t.r1ListIndex = c.position;
        EXPECT_EQ(CheckRelayValues(f, t, c.offset), c.expected) << c.position << "+" << c.offset;
        // The values are left behind after a refusal as well, so mode and hysteresis can be
        // checked for each case.
        EXPECT_EQ(Checking::RelayCheckValues.R1Mode, c.mode);
        EXPECT_EQ(Checking::RelayCheckValues.R1Hysteresis, 0);
    }
}

// A cleared flag has two effects: the value is 0 whatever the box holds, and the rule using it can
// no longer refuse. Mode 3 with 700 + 500 against 800 would be refused if the deviation counted.
TEST(RelayCheck, ClearedFlagsReadZeroAndSkipTheirRules) {
    RelayTexts t;
    t.r1ListIndex = 3;
    t.r1SetPoint = "7.00";
    t.r1Deviation = "5.00";  // beyond the maximum, but the model has no deviation
    t.r2ListIndex = 2;
    t.r2SetPoint = "x";  // a one-relay model never reads relay 2's boxes
    t.maxAlarm = "8.00";
    t.minAlarm = "6.00";
    RelayFlags f = AllFlags(false);
    f.r1Deviation = false;
    f.r1Hysteresis = false;
    EXPECT_EQ(CheckRelayValues(f, t, 0), RelayCheckResult::Consistent);
    EXPECT_EQ(Checking::RelayCheckValues.R1Deviation, 0);
    // Relay 2's list stands at position 2, yet the mode is 0, which also keeps the comparison of
    // the two relays from running.
    EXPECT_EQ(Checking::RelayCheckValues.R2Mode, 0);
    EXPECT_EQ(Checking::RelayCheckValues.R2SetPoint, 0.0f);
    EXPECT_EQ(Checking::RelayCheckValues.MaxAlarm, 800);
    EXPECT_EQ(Checking::RelayCheckValues.MinAlarm, 600.0f);
}

// One text is spoiled at a time, and the three verdicts show that an unreadable number and one
// that is too large are told apart from a refusal by the rules.
TEST(RelayCheck, TextsThatAreNotNumbersOrTooLargeStopTheCheck) {
    RelayTexts t;
    t.r1ListIndex = 1;
    t.r1SetPoint = "7";
    t.r1Hysteresis = "0.1";
    t.r1Deviation = "0.1";
    t.maxAlarm = "";  // alarms are read whatever the flags say
    t.minAlarm = "6";
    EXPECT_EQ(CheckRelayValues(AllFlags(false), t, 0), RelayCheckResult::NotNumeric);
    // The alarm is made readable again so that the next failure can only come from the setpoint.
    t.maxAlarm = "8";
    t.r1SetPoint = "abc";
    EXPECT_EQ(CheckRelayValues(AllFlags(false), t, 0), RelayCheckResult::NotNumeric);
    // 30000000 is a valid number, but in hundredths it is 3000000000, above the 32-bit limit of
    // 2147483647.
    t.r1SetPoint = "30000000";  // times 100 beyond 32 bits
    EXPECT_EQ(CheckRelayValues(AllFlags(false), t, 0), RelayCheckResult::Overflow);
}

// The refusal itself shows that the commas were read as decimal signs: 700 - 50 = 650 lies below
// the minimum of 660.
TEST(RelayCheck, RegionalDecimalComma) {
    const std::string saved = LocaleDecimal;
    LocaleDecimal = ",";
    RelayTexts t;
    t.r1ListIndex = 1;
    t.r1SetPoint = "7,00";
    t.r1Hysteresis = "0,50";
    t.r1Deviation = "0";
    t.maxAlarm = "14";
    t.minAlarm = "6,60";
    EXPECT_EQ(CheckRelayValues(AllFlags(false), t, 0), RelayCheckResult::Refused);
    EXPECT_EQ(Checking::RelayCheckValues.R1Hysteresis, 50);
    LocaleDecimal = saved;
}

namespace {
// Stands in for an open settings editor: a real widget whose relay texts the test sets directly.
// The other window functions do nothing, as the check needs only the texts.
class FakeDialog : public QWidget, public SettingsWindow, public Checking::RelayControls {
public:
    void LoadInformation() override {}
    void FillSettingsReport() override {}
    QWidget* Widget() override { return this; }
    void SetStatus(const std::string&, int) override {}
    void EnableSet(bool) override {}
    Checking::RelayTexts RelayControlTexts() const override { return texts; }
    Checking::RelayTexts texts;
};
}  // namespace

TEST(RelayCheck, WindowsThatMustBeOpenAndTheConductivityFlags) {
    const int dev = 7;
    FakeDialog dialog;
    dialog.texts.r1ListIndex = 1;  // conductivity: position 1 is mode 1
    dialog.texts.r1SetPoint = "7.00";
    dialog.texts.r1Hysteresis = "2.00";
    dialog.texts.r1Deviation = "0";
    dialog.texts.maxAlarm = "14";
    dialog.texts.minAlarm = "6.00";
    // The device table is global and is about to point at a dialog on this test's stack, so the
    // whole record is kept and restored before the dialog goes out of scope.
    DeviceRecord saved = Devices[dev];
    Devices[dev].SettingsWindow = &dialog;
    // 0 means closed and -1 open. The pointer is already set here, so the refusal comes from this
    // mark and not from a missing window.
    Devices[dev].SettingsWindowOpen = 0;
    Checking::RelayCheckResult r{};
    EXPECT_FALSE(Checking::CheckECRelaysConfiguration(dev, &r));
    EXPECT_EQ(r, RelayCheckResult::NotOpen);

    Devices[dev].SettingsWindowOpen = -1;
    // This check takes no flags as arguments; it finds them in the same global that receives the
    // values, so they must be set before the call.
    auto& v = Checking::RelayCheckValues;
    v.R1ModeEnabled = v.R1SetPointEnabled = v.R1HysteresisEnabled = -1;
    v.R2ModeEnabled = v.R2SetPointEnabled = v.R2HysteresisEnabled = v.R2DeviationEnabled = 0;
    v.R1DeviationEnabled = 0;
    // The return value says only whether the settings may be used; the reason arrives through the
    // pointer, which tells a closed window from a broken rule.
    EXPECT_FALSE(Checking::CheckECRelaysConfiguration(dev, &r));  // 700 - 200 < 600
    EXPECT_EQ(r, RelayCheckResult::Refused);
    v.R1HysteresisEnabled = 0;  // the hysteresis box disabled: its rule is skipped
    EXPECT_TRUE(Checking::CheckECRelaysConfiguration(dev, &r));

    // pH and ORP: the live view must be open too.
    Devices[dev].DeviceWindowOpen = 0;
    // The settings window is still marked open from above, so NotOpen can only be due to the live
    // view.
    EXPECT_FALSE(Checking::CheckRelaysConfiguration(dev, &r));
    EXPECT_EQ(r, RelayCheckResult::NotOpen);
    Devices[dev] = saved;
}
