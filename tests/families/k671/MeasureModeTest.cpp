// What follows the measure mode of a KV 671 controller: the display layout and
// unit captions, the readings polled and logged, the unit entry, and the
// sequence that a measure-mode answer runs with the device's other windows open.
#include <QWidget>

#include "K671Fixture.h"
#include "QuietDeviceWindow.h"
#include "engine/ChangeMarks.h"
#include "families/k671/K671OptionsView.h"
#include "families/k671/K671SettingsView.h"
#include "families/k671/MeasureMode671.h"
#include "registry/NetConfig.h"

using namespace K671Test;
using namespace pH671Code;

namespace {

// A device window that records what it is told to draw.
class DisplayRecorder : public TestSupport::QuietDeviceWindow, public K671DisplayView {
public:
    QWidget* Widget() override { return &widget; }
    void ApplyLcdLayout(const LcdLayout671& layout) override { layouts.push_back(layout); }
    void RefreshPanel() override { calls.push_back("RefreshPanel"); }
    void DoLog() override { calls.push_back("DoLog"); }
    void RenewLogForMeasureMode() override { calls.push_back("RenewLog"); }
    void ShowDisplayMessage(int, const DisplayMessageLine&) override {}

    QWidget widget;
    std::vector<LcdLayout671> layouts;
    std::vector<std::string> calls;
};

class OptionsRecorder : public QWidget, public K671OptionsView {
public:
    void DynamicInitpH671(int device) override { calls.push_back(device); }
    std::vector<int> calls;
};

class SettingsRecorder : public QWidget, public SettingsWindow, public K671SettingsView {
public:
    void LoadInformation() override {}
    void FillSettingsReport() override {}
    QWidget* Widget() override { return this; }
    void SetStatus(const std::string&, int) override {}
    void EnableSet(bool) override {}
    void InitInstrument(int mode) override { calls.push_back("InitInstrument " + std::to_string(mode)); }
    void Config() override { calls.push_back("Config"); }
    std::vector<std::string> calls;
};

class MeasureMode671Test : public K671Fixture {
protected:
    void OpenWindows() {
        DeviceRecord& r = Devices[Dev];
        r.DeviceWindow = &display;
        r.DeviceWindowOpen = -1;
        r.OptionsWindow = &options;
        r.OptionsWindowOpen = -1;
        r.SettingsWindow = &settings;
        r.SettingsWindowOpen = -1;
    }
    static LabelGeometry671 G(double size, int left, int width, int height) { return {size, left, width, height}; }

    DisplayRecorder display;
    OptionsRecorder options;
    SettingsRecorder settings;
};

TEST_F(MeasureMode671Test, LayoutOfEachMode) {
    Make("DI671", "224");
    DeviceRecord& r = Devices[Dev];

    // Before the first answer the reset value 0 lays out the pH display.
    LcdLayout671 l = ComputeLcdLayout(Dev);
    EXPECT_EQ(l.measureUnitFormat, "##0.00");
    EXPECT_EQ(l.labels[0].visible, true);
    EXPECT_EQ(l.labels[2].visible, false) << "no mV beside the pH without NeedmVOnLCD";
    EXPECT_EQ(l.labels[4].visible, true);

    r.NeedmVOnLCD = -1;
    l = ComputeLcdLayout(Dev);
    EXPECT_EQ(l.labels[2].geometry, G(18, 2100, 1200, 400));
    EXPECT_EQ(l.labels[3].geometry, G(18, 3340, 650, 615));
    EXPECT_EQ(l.labels[3].visible, true);

    Store(46, "1");
    l = ComputeLcdLayout(Dev);
    EXPECT_EQ(l.measureUnitFormat, "####0");
    for (int i : {0, 1, 4, 5}) EXPECT_EQ(l.labels[static_cast<size_t>(i)].visible, false) << i;
    EXPECT_EQ(l.labels[2].geometry, G(28, 1000, 1650, 615));
    EXPECT_EQ(l.labels[3].geometry, G(28, 2750, 650, 615));
    EXPECT_EQ(r.ParamReq1, 0);
    EXPECT_EQ(r.ParamReq3, 0);
    EXPECT_EQ(r.ParamReqShow3, 0);
    EXPECT_EQ(E(3).Requested, 0);

    E(2).Requested = 0;
    l = ComputeLcdLayout(Dev);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(l.labels[static_cast<size_t>(i)].visible, false) << "all hidden: " << i;

    Store(46, "5");
    l = ComputeLcdLayout(Dev);
    EXPECT_FALSE(l.measureUnitFormat.has_value());
    for (const auto& label : l.labels) EXPECT_FALSE(label.visible.has_value());
}

TEST_F(MeasureMode671Test, UnitLabels) {
    Make("DI671", "224");
    TempUnitText = "\xC2\xB0" "F";
    DeviceRecord& r = Devices[Dev];
    AnswerMode(0);
    LcdLayout671 l = ComputeLcdUnitLabels(Dev);
    EXPECT_EQ(l.labels[1].caption, "pH");
    EXPECT_EQ(l.labels[5].caption, "\xC2\xB0" "F");
    EXPECT_EQ(l.labels[2].visible, false);

    // A device identified as another model loses its mV request in pH mode.
    r.ModelChanged = -1;
    ComputeLcdUnitLabels(Dev);
    EXPECT_EQ(E(2).Requested, 0);
    EXPECT_EQ(r.ParamReq2, 0);
    EXPECT_EQ(r.ParamReqShow2, 0);

    E(2).Requested = -1;
    Store(46, "1");
    l = ComputeLcdUnitLabels(Dev);
    EXPECT_EQ(l.labels[3].caption, "mV");
    EXPECT_EQ(l.labels[2].visible, true);
    Store(46, "9");
    l = ComputeLcdUnitLabels(Dev);
    EXPECT_FALSE(l.labels[2].visible.has_value()) << "another mode leaves the mV labels";
    TempUnitText.clear();
}

TEST_F(MeasureMode671Test, ReadingsAndUnitEntry) {
    Make("DI671", "224");
    DeviceRecord& r = Devices[Dev];
    SetReadingsForMeasureMode(Dev);  // entry 46 not valid yet: nothing
    EXPECT_EQ(r.ParamReq1, -1);

    Store(46, "1");
    SetReadingsForMeasureMode(Dev);
    SetMeasureUnitEntry(Dev);
    EXPECT_EQ(E(1).Requested, 0);
    EXPECT_EQ(E(2).Requested, -1);
    EXPECT_EQ(r.ParamReqShow2, -1);
    EXPECT_EQ(r.ParamReq3, 0);
    EXPECT_EQ(E(181).Value.ToText(), "mV");
    EXPECT_EQ(E(181).Valid, -1);

    // Back in pH mode the pH and temperature readings are polled again as they
    // were chosen before ORP mode; the mV reading follows NeedmVOnLCD.
    Store(46, "0");
    SetReadingsForMeasureMode(Dev);
    RebuildForMeasureMode(Dev);
    EXPECT_EQ(E(1).Requested, -1);
    EXPECT_EQ(r.ParamReq1, -1);
    EXPECT_EQ(E(3).Requested, -1);
    EXPECT_EQ(r.ParamReqShow3, -1);
    EXPECT_EQ(E(2).Requested, 0);
    EXPECT_EQ(E(181).Value.ToText(), "pH");

    // What was chosen comes back as it was: without the temperature here.
    r.ParamReq3 = r.ParamReqShow3 = 0;
    Store(46, "1");
    SetReadingsForMeasureMode(Dev);
    Store(46, "0");
    SetReadingsForMeasureMode(Dev);
    EXPECT_EQ(E(1).Requested, -1);
    EXPECT_EQ(E(3).Requested, 0);

    // With nothing kept and both readings off, both come back on.
    ForgetKeptPHReadings();
    Store(46, "1");
    SetReadingsForMeasureMode(Dev);
    r.ParamReq1 = r.ParamReq3 = r.ParamReqShow1 = r.ParamReqShow3 = 0;
    ForgetKeptPHReadings();
    Store(46, "0");
    SetReadingsForMeasureMode(Dev);
    EXPECT_EQ(E(1).Requested, -1);
    EXPECT_EQ(E(3).Requested, -1);
    EXPECT_EQ(r.ParamReqShow3, -1);

    Store(46, "3");
    SetMeasureUnitEntry(Dev);
    EXPECT_EQ(E(181).Value.ToText(), "pH");
    EXPECT_EQ(E(181).Valid, 0);
    EXPECT_EQ(E(181).ErrorFlag, -1);
}

TEST_F(MeasureMode671Test, AnswerSequenceTellsTheOpenWindows) {
    Make("DI671", "224");
    OpenWindows();
    Devices[Dev].SpecialWindowOpen = -1;
    Devices[Dev].LogDue = -1;
    E(183).Valid = -1;
    Store(46, "1");
    HandleMeasureModeAnswer(Dev, false, true);

    // Rebuild (layout after the change: layout, panel, DoLog; unit labels), then the other windows.
    ASSERT_EQ(display.layouts.size(), 2u);
    EXPECT_EQ(display.layouts[0].measureUnitFormat, "####0");
    EXPECT_EQ(display.calls, (std::vector<std::string>{"RefreshPanel", "DoLog"}));
    EXPECT_EQ(options.calls, std::vector<int>{Dev});
    EXPECT_EQ(settings.calls, std::vector<std::string>{"InitInstrument 1"});
    EXPECT_EQ(Devices[Dev].LogDue, -1) << "the due sample waits for a round of the new mode";
    EXPECT_EQ(E(183).Valid, 0);
    EXPECT_EQ(E(53).Scale, 1);
    EXPECT_EQ(E(101).Requested, 0) << "I10 is hidden in ORP mode";
    EXPECT_TRUE(Core::IsEntryChanged(Dev, 2));
    EXPECT_EQ(Queued(), std::vector<std::string>{"GETC00"}) << "the special-options window asks for C00";

    // The input type tells the settings window to enable its controls again.
    settings.calls.clear();
    ApplyInputType(Dev, 0);
    EXPECT_EQ(settings.calls, std::vector<std::string>{"Config"});

    // Closed windows are left alone; the tables still change.
    Devices[Dev].OptionsWindowOpen = Devices[Dev].SettingsWindowOpen = 0;
    Store(46, "0");
    ApplyMeasureModeChange(Dev);
    EXPECT_EQ(options.calls.size(), 1u);
    EXPECT_EQ(settings.calls.size(), 1u);
    EXPECT_EQ(E(53).Scale, 100);
}

TEST_F(MeasureMode671Test, AutomaticLoggingRenewsTheLogFirst) {
    Make("DI671", "224");
    OpenWindows();
    Devices[Dev].LogRequest = -1;
    Store(46, "0");
    HandleMeasureModeAnswer(Dev, true, true);
    ASSERT_GE(display.calls.size(), 2u);
    EXPECT_EQ(display.calls[0], "RenewLog");
    EXPECT_EQ(display.calls[1], "DoLog");
    // The first answer after the window loaded leaves the mV request alone.
    EXPECT_EQ(E(2).Requested, -1);
}

}  // namespace
