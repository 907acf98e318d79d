// A device window's log grid is laid out by the log columns ticked in the
// device's options however its logging started: switched on in the options of
// its open window, or with the window itself when Connect All opens a device
// that logs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FreshSite.h"
#include "engine/EngineState.h"
#include "families/common/window/DeviceWindowBase.h"
#include "logs/DeviceLogFiles.h"
#include "registry/NetConfig.h"

namespace {

// The grid's captions, a column one twip wide (kept in place, showing
// nothing) as "(hidden)".
std::vector<std::string> Columns(int slot) {
    const Platform::Grid& grid = dynamic_cast<DeviceWindowBase&>(*Devices[slot].DeviceWindow).LogGrid();
    std::vector<std::string> out;
    for (int c = 0; c < grid.Cols(); ++c)
        out.push_back(grid.ColWidth(c) > 1 ? grid.TextMatrix(0, c) : "(hidden)");
    return out;
}

}  // namespace

TEST(LogGridColumns, TheSameHoweverTheDevicesLoggingStarted) {
    struct Case {
        const char* family;
        // The second reading's and the temperature's columns; -1: the
        // options as the family's rules leave them, not checked.
        int secondColumn, temperatureColumn;
    };
    const Case cases[] = {
        {"ph", 3, 4},
        {"ec", 3, 4},
        {"orp", -1, -1},
        {"qma", -1, -1},
    };
    constexpr int Slot = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        TestSupport::FreshSite site({{c.family, 1}});
        TempUnitText = Registry::TemperatureUnitText(TempUnit);  // as the start-up reads the settings
        ASSERT_TRUE(site.ConnectAll());
        // The options as the operator left them: the temperature logged, the
        // second reading (pH's mV, the conductivity's TDS) not.
        if (c.temperatureColumn >= 0) {
            Devices[Slot].ParamReqShow2 = 0;
            Devices[Slot].ParamReqShow3 = -1;
        }
        ASSERT_TRUE(site.LogEvery(Slot, 10, site.wire.folder.File("D01_0101.xlsx")));
        const std::vector<std::string> ticked = Columns(Slot);
        if (c.secondColumn >= 0) EXPECT_EQ(ticked.at(static_cast<size_t>(c.secondColumn)), "(hidden)");
        if (c.temperatureColumn >= 0) EXPECT_EQ(ticked.at(static_cast<size_t>(c.temperatureColumn)), "\xC2\xB0" "C");

        // Connect All again: the window opens with the device's logging and
        // its workbook of the day (samples added to its end).
        ASSERT_TRUE(site.DisconnectAll());
        ASSERT_EQ(Devices[Slot].DeviceWindowOpen, 0);
        ASSERT_TRUE(site.ConnectAll());
        ASSERT_NE(Devices[Slot].DeviceWindowOpen, 0);
        ASSERT_EQ(DeviceLogFiles[Slot].Logging, -1);
        EXPECT_EQ(Columns(Slot), ticked);
    }
}
