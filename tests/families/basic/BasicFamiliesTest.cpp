// What the basic layer does for every basic family alike, tested once over
// the families as they are registered: the status letter a window derives and
// the lamps it lights, the log row of a sample, and the editor's check of a
// typed value (checked, never stored). Each family's own tests keep what is
// the family's alone (letters sent by the instrument, its letter pairs).
#include <gtest/gtest.h>

#include <string>

#include "EngineReset.h"
#include "TestSupport.h"
#include "engine/EngineState.h"
#include "families/basic/BasicAnswers.h"
#include "families/basic/BasicFamily.h"
#include "families/basic/BasicPanel.h"
#include "families/orp/MVCode.h"
#include "families/ph/PHCode.h"
#include "registry/DeviceRecord.h"
#include "services/Globals.h"

namespace {

constexpr int Dev = 5;

struct Family {
    const char* name;
    const Basic::FamilyRules& (*rules)();
    const char *type, *variant;
    int reading;                 // the reading the alarms watch
    double low, high, outside;   // the alarms, and a reading beyond the low one
    const char *logType, *logVariant;  // the model of the log row
    const char* gridRow;               // the log row of the sample in LogRow
};

// The sample of each row: pH 7 / mV -5 / 25 °C, ORP 351.4 mV / 20 °C; the
// maximum alarm 8.5 (pH) or 600 (ORP), the minimum not read yet (pH) or -200.
const Family Families[] = {
    {"pH", PHCode::Rules, "ZI640", "112", 1, 6, 8, 5.99, "ZI640", "112",
     "14/03/2026\t09:26:53\t7.00\t-5.0\t77.0\t8.50\t -- \t -- \t"},
    {"ORP", MVCode::Rules, "UM730", "112", 2, 200, 600, 150, "UM732", "323",
     "14/03/2026\t09:26:53\t351\t68.0\t600\t-200\t -- \t\t"},
};

class BasicFamilies : public ::testing::TestWithParam<Family> {
protected:
    void SetUp() override {
        TestSupport::ResetEngineState();
        LocaleDecimal = ".";
        clock.SetNow({2026, 3, 14, 9, 26, 53, 0});
        Make(GetParam().type, GetParam().variant);
    }
    void Make(const char* type, const char* variant) {
        DeviceRecord& r = Devices[Dev];
        r.DeviceType = type;
        r.DeviceModel = variant;
        r.ParamReq1 = r.ParamReq2 = r.ParamReq3 = -1;
        r.Connected = r.Answering = -1;
        items = {};
        Basic::InitDevEngine(GetParam().rules(), Dev, items);
    }
    void TearDown() override { TestSupport::ResetEngineState(); }

    static CommandEntry& E(int entry) { return CommandTable[Dev][entry]; }
    static void SetValid(int entry, double v) {
        E(entry).Value = Variant(v);
        E(entry).Valid = -1;
        E(entry).ErrorFlag = 0;
    }
    bool Check(int entry, std::string value, bool update) {
        return Basic::Valid(entry, value, Dev, update, items, GetParam().rules().answers);
    }
    void Lamps(Basic::PanelColours& c, bool& blink, bool transfer = false) {
        Basic::UpdateLeds(Dev, items, GetParam().rules().lamps, transfer, c, blink);
    }

    TestSupport::ScopedManualClock clock;
    Basic::SettingItems items;
};

TEST_P(BasicFamilies, TheDerivedLetterAndTheLamps) {
    using namespace Basic::Colour;
    const Family& f = GetParam();
    SetValid(items.ControlEnableItem, 1);
    SetValid(items.MinAlarmItem, f.low);
    SetValid(items.MaxAlarmItem, f.high);
    const double inside = (f.low + f.high) / 2;
    struct Case {
        const char* what;
        double reading;
        bool valid, refused;
        double control;
        const char* letter;
        uint32_t controlLamp, alarmLamp;
    };
    const Case cases[] = {
        {"on the low alarm", f.low, true, false, 1, "C", Green, DarkGrey},
        {"on the high alarm", f.high, true, false, 1, "C", Green, DarkGrey},
        {"below the low alarm", f.outside, true, false, 1, "A", DarkGrey, Red},
        {"an over-range reading refused", 2 * f.high, false, true, 1, "A", DarkGrey, Red},
        {"no reading yet", inside, false, false, 1, "E", DarkGrey, DarkGrey},
        {"control not enabled", inside, true, false, 0, "N", Green, Red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        E(f.reading).Value = Variant(c.reading);
        E(f.reading).Valid = c.valid ? -1 : 0;
        E(f.reading).ErrorFlag = c.refused ? -1 : 0;
        E(items.ControlEnableItem).Value = Variant(c.control);
        EXPECT_EQ(Basic::DeriveStatusLetter(Dev, items, f.reading), c.letter);
        Basic::PanelColours colours;
        bool blink = false;
        Lamps(colours, blink);
        EXPECT_EQ(E(9).Value.ToText(), c.letter);
        EXPECT_EQ(colours.controlLamp, c.controlLamp);
        EXPECT_EQ(colours.alarmLamp, c.alarmLamp);
        EXPECT_EQ(colours.panel, Black);
    }
    // An alarm not known, or a reading not polled, leaves the state unknown.
    E(items.ControlEnableItem).Value = Variant(1);
    SetValid(f.reading, inside);
    E(items.MinAlarmItem).Valid = 0;
    EXPECT_EQ(Basic::DeriveStatusLetter(Dev, items, f.reading), "E");
    E(items.MinAlarmItem).Valid = -1;
    E(f.reading).Requested = 0;
    EXPECT_EQ(Basic::DeriveStatusLetter(Dev, items, f.reading), "E");
    E(f.reading).Requested = -1;

    // An alarm flashes: the lamp and the display take turns each second.
    SetValid(f.reading, f.outside);
    Basic::PanelColours c;
    bool blink = false;
    Lamps(c, blink);
    EXPECT_EQ(c.alarmLamp, Red);
    EXPECT_EQ(c.panel, Black);
    Lamps(c, blink);
    EXPECT_EQ(c.alarmLamp, DarkGrey);
    EXPECT_EQ(c.panel, Red);

    // A log transfer greys the panel; a device that does not answer shows no lamps.
    Lamps(c, blink, true);
    EXPECT_EQ(c.panel, TransferGrey);
    EXPECT_EQ(c.text, DarkGrey);
    Devices[Dev].Answering = 0;
    Lamps(c, blink);
    EXPECT_EQ(c.controlLamp, DarkGrey);
    EXPECT_EQ(c.panel, Black);
    EXPECT_EQ(c.text, TextGreen);
}

TEST_P(BasicFamilies, LogRow) {
    const Family& f = GetParam();
    Make(f.logType, f.logVariant);
    E(182).Value = Variant("14/03/2026");
    E(183).Value = Variant("09:26:53");
    if (f.reading == 1) {
        SetValid(1, 7);
        SetValid(2, -5);
        SetValid(3, 25);
        SetValid(items.MaxAlarmItem, 8.5);
    } else {
        SetValid(2, 351.4);
        SetValid(3, 20);
        SetValid(items.MaxAlarmItem, 600);
        SetValid(items.MinAlarmItem, -200);
    }
    Basic::LogRow row = Basic::ComposeLogRow(f.rules(), Dev, items, 1);
    EXPECT_EQ(Basic::GridRowText(row), f.gridRow);
    EXPECT_FALSE(row[8]) << "the model has no relay 2";

    // A reading refused or not polled logs as unknown; the time of the last
    // accepted reading stays.
    E(f.reading).Valid = 0;
    E(f.reading).ErrorFlag = -1;
    E(3).Requested = 0;
    row = Basic::ComposeLogRow(f.rules(), Dev, items, 0);
    EXPECT_EQ(*row[0], "14/03/2026");
    EXPECT_EQ(*row[2], " -- ");
    EXPECT_EQ(*row[f.reading == 1 ? 4 : 3], " -- ");
}

TEST_P(BasicFamilies, ATypedValueIsCheckedButNotStored) {
    const Family& f = GetParam();
    const int setpoint = items.R1SetPointItem;
    SetValid(setpoint, f.low);
    const std::string before = E(setpoint).Value.ToText();
    EXPECT_TRUE(Check(setpoint, std::to_string(static_cast<int>(f.high)), false));
    EXPECT_FALSE(Check(setpoint, "99999", false));
    EXPECT_FALSE(Check(setpoint, "abc", false));
    EXPECT_EQ(E(setpoint).Value.ToText(), before);
    EXPECT_EQ(E(setpoint).Valid, -1);
    EXPECT_EQ(E(setpoint).ErrorFlag, 0);
    // The same answer from the instrument is stored.
    EXPECT_TRUE(Check(setpoint, std::to_string(static_cast<int>(f.high)), true));
    EXPECT_NE(E(setpoint).Value.ToText(), before);
}

INSTANTIATE_TEST_SUITE_P(EveryBasicFamily, BasicFamilies, ::testing::ValuesIn(Families),
                         [](const ::testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

}  // namespace
