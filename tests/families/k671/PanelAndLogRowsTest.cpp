// What a KV 671 device window shows and logs, as values: the readings' texts,
// the lamps from the status word, the row of a logged sample in pH and ORP
// mode with the grid items that mirror it, and the log grid's columns.
#include "K671Fixture.h"
#include "engine/ChangeMarks.h"
#include "families/k671/LogRows671.h"
#include "families/k671/Panel671.h"
#include "registry/NetConfig.h"

using namespace K671Test;
using namespace pH671Code;

namespace {

class PanelAndRows671 : public K671Fixture {
protected:
    void SetUp() override {
        K671Fixture::SetUp();
        Make("DI671", "224");
        TempUnit = 0;
    }
    void TearDown() override {
        TempUnit = 0;
        K671Fixture::TearDown();
    }
    void Reading(int entry, const char* value) {
        Store(entry, value);
        E(entry).Changed = -1;
    }
    std::vector<std::string> Row(int16_t tempUnit = 0) {
        std::vector<std::string> out;
        const std::string format = E(46).Value.ToText() == "1" ? "####0" : "##0.00";
        for (const auto& cell : ComposeSampleRow(Dev, format, tempUnit)) out.push_back(cell.value_or("<none>"));
        return out;
    }
};

TEST_F(PanelAndRows671, ReadingsOnTheDisplay) {
    Store(46, "0");
    Devices[Dev].NeedmVOnLCD = -1;
    Reading(1, "14.236");
    Reading(2, "-123.4");
    Reading(3, "25");
    LcdLayout671 l = ComposeReadings(Dev, 0, false);
    EXPECT_EQ(l.labels[0].caption, "14.24");
    EXPECT_EQ(l.labels[2].caption, "-123.4");
    EXPECT_EQ(l.labels[3].visible, true);
    EXPECT_EQ(l.labels[4].caption, "25.0");
    EXPECT_EQ(l.labels[5].caption, "\u00B0C");
    l = ComposeReadings(Dev, 1, false);
    EXPECT_EQ(l.labels[4].caption, "77.0");
    EXPECT_EQ(l.labels[5].caption, "\u00B0F");

    // ORP mode: the mV reading without decimals.
    Store(46, "1");
    E(2).Changed = -1;
    EXPECT_EQ(ComposeReadings(Dev, 0, false).labels[2].caption, "-123");

    // Refused readings show the over-range marks with the regional decimal mark;
    // one never answered shows dashes; one not marked changed is not drawn.
    Store(46, "0");
    LocaleDecimal = ",";
    E(1) = CommandEntry{};
    E(1).ErrorFlag = -1;
    E(1).Changed = -1;
    E(3) = CommandEntry{};
    E(3).Changed = -1;
    E(2).Valid = 0;
    E(2).ErrorFlag = -1;
    E(2).Changed = 0;
    l = ComposeReadings(Dev, 0, false);
    EXPECT_EQ(l.labels[0].caption, ">>,>>");
    EXPECT_EQ(l.labels[4].caption, "---");
    EXPECT_FALSE(l.labels[2].caption.has_value());
    E(2).Changed = -1;
    EXPECT_EQ(ComposeReadings(Dev, 0, false).labels[2].caption, ">>>,>");
    Devices[Dev].NeedmVOnLCD = 0;
    EXPECT_EQ(ComposeReadings(Dev, 0, false).labels[3].visible, false);

    // While the remote keypad is open the display shows dashes only.
    l = ComposeReadings(Dev, 0, true);
    EXPECT_EQ(l.labels[0].caption, "----");
    EXPECT_EQ(l.labels[2].caption, "----");
    EXPECT_EQ(l.labels[4].caption, "---");
}

TEST_F(PanelAndRows671, LampsFromTheStatusWord) {
    using namespace Colour671;
    DeviceRecord& r = Devices[Dev];
    bool blink = false;
    r.Answering = -1;
    Store(7, std::to_string(0x0001 | 0x0004 | 0x0008 | 0x0040));  // control, alarm on, relays 1 and 4
    PanelColours671 c = ComposeLamps(Dev, false, blink);
    EXPECT_EQ(c.lamps, (std::array<uint32_t, 6>{Green, Red, Yellow, DarkGrey, DarkGrey, Yellow}));
    EXPECT_EQ(c.panel, Black);
    EXPECT_FALSE(blink) << "a steady lamp leaves the phase";

    // Blinking: the lamp and the panel alternate each second.
    Store(7, std::to_string(0x0006));
    c = ComposeLamps(Dev, false, blink);
    EXPECT_EQ(c.lamps[1], Red);
    EXPECT_EQ(c.panel, Black);
    c = ComposeLamps(Dev, false, blink);
    EXPECT_EQ(c.lamps[1], DarkGrey);
    EXPECT_EQ(c.panel, Red);
    c = ComposeLamps(Dev, false, blink);
    EXPECT_EQ(c.lamps[1], Red);

    // Not answering: dark on black; the keypad or a log transfer: grey on light grey.
    r.Answering = 0;
    EXPECT_EQ(ComposeLamps(Dev, false, blink), PanelColours671{});
    r.Answering = -1;
    r.KeypadWindowOpen = -1;
    c = ComposeLamps(Dev, false, blink);
    EXPECT_EQ(c.panel, LightGrey);
    EXPECT_EQ(c.lamps[0], DarkGrey);
    EXPECT_EQ(c.text, BrightGreen);
    r.KeypadWindowOpen = 0;
    c = ComposeLamps(Dev, true, blink);
    EXPECT_EQ(c.panel, LightGrey);
    EXPECT_EQ(c.text, DarkGrey);
}

TEST_F(PanelAndRows671, RowsOfThePhAndOrpSheets) {
    Store(182, "05/03/2026");
    Store(183, "14:07:09");
    Store(46, "0");
    Reading(1, "7.1");
    Reading(2, "-12.34");
    Reading(3, "25");
    Store(52, "2");  // relay 1 below its setpoint
    Store(53, "7");
    Store(64, "0.5");
    Store(58, "1");  // relay 2 above
    Store(59, "8.2");
    Store(65, "0.25");
    EXPECT_EQ(Row(), (std::vector<std::string>{"05/03/2026", "14:07:09", "7.10", "-12.3", "25.0", "6.50", "8.45",
                                               "7.00", "8.20", "<none>"}));
    EXPECT_EQ(Row(1)[4], "77.0");
    Store(52, "1");
    EXPECT_EQ(Row()[5], "7.50");
    Store(52, "0");
    EXPECT_EQ(Row()[5], "-4.00") << "a relay that is off";

    // A reading refused or not polled, a setting not read.
    E(1).ErrorFlag = -1;
    E(3).Requested = 0;
    E(64).Valid = 0;
    auto row = Row();
    EXPECT_EQ(row[2], " -- ");
    EXPECT_EQ(row[4], " -- ");
    EXPECT_EQ(row[5], " -- ");
    // A threshold needs its relay's setpoint and mode as read too (after a
    // connect each holds what the disconnect left until it is read).
    E(64).Valid = -1;
    for (int entry : {53, 52}) {
        E(entry).Valid = 0;
        row = Row();
        EXPECT_EQ(row[5], " -- ") << "entry " << entry << " not read";
        EXPECT_EQ(row[6], "8.45") << "entry " << entry << " not read";
        E(entry).Valid = -1;
    }
    E(64).Valid = 0;
    row = Row();

    // The grid shows the row as it is.
    const auto items = GridItems(Dev, ComposeSampleRow(Dev, "##0.00", 0));
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[3], "-12.3");

    // ORP mode: the ORP reading, thresholds and setpoints without decimals; the
    // grid leaves the pH and temperature columns blank.
    Store(46, "1");
    Store(52, "0");
    Store(64, "25");
    Store(53, "250");
    row = Row();
    EXPECT_EQ(row, (std::vector<std::string>{"05/03/2026", "14:07:09", "-12", "-2000", "8", "250", "8", "<none>"}));
    const auto orp = GridItems(Dev, ComposeSampleRow(Dev, "####0", 0));
    EXPECT_EQ(orp, (std::vector<std::string>{"05/03/2026", "14:07:09", " ", "-12", " ", "-2000", "8", "250", "8", ""}));

    // Another mode writes no row.
    Store(46, "5");
    EXPECT_TRUE(Row().empty());
}

TEST_F(PanelAndRows671, AOneRelayVariantLeavesItsRelay2CellsEmpty) {
    Make("DI671", "112");
    Store(46, "0");
    EXPECT_EQ(E(59).State, 0);
    EXPECT_EQ(E(65).State, 0);
    auto row = Row();
    EXPECT_EQ(row[6], "<none>");
    EXPECT_EQ(row[8], "<none>");
    EXPECT_EQ(row[5], " -- ") << "relay 1 is there, not read yet";
}

TEST_F(PanelAndRows671, ColumnsOfTheLogGrid) {
    NumberTexts();
    DeviceRecord& r = Devices[Dev];
    Store(46, "0");
    r.NeedmVOnLog = -1;
    auto columns = LogColumns(Dev, 1);
    ASSERT_EQ(columns.size(), 9u);
    for (const auto& c : columns) EXPECT_EQ(c.width, 1200) << "nine shown";
    EXPECT_EQ(columns[0].caption, "T4135");
    EXPECT_EQ(columns[4].caption, "T4139 (\u00B0F)");
    EXPECT_EQ(columns[8].caption, "T4143");

    // pH mode without the mV in the log: the mV column is hidden and not counted.
    r.NeedmVOnLog = 0;
    r.ParamReqShow3 = r.MaxAlarmShow = r.MinAlarmShow = r.R1SetPointShow = r.R2SetPointShow = 0;
    columns = LogColumns(Dev, 0);
    EXPECT_EQ(columns[3].width, 1);
    EXPECT_EQ(columns[0].width, 2933);
    EXPECT_EQ(columns[4].caption, "T4139");
    r.ParamReqShow1 = 0;
    r.ParamReqShow3 = -1;
    Store(46, "1");
    columns = LogColumns(Dev, 0);
    EXPECT_EQ(columns[3].width, 2200) << "ORP mode shows the mV column: four columns";
}

}  // namespace
