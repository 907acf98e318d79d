#pragma once
// The engine in a known state, a device window and a settings window of a test
// family, and a clock-driven loop that runs the 20 ms and 1000 ms timers against
// the instrument simulator on a pseudo-terminal.
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "SimWire.h"
#include "TestSupport.h"
#include "engine/EngineState.h"
#include "platform/Shell.h"
#include "registry/DeviceWindow.h"
#include "sim/Simulator.h"

namespace LifeTest {

// Devices, tables, links, scheduler, ports, hooks and shared flags back to start;
// the program works online; the English texts of the program folder are loaded.
void ResetEngine();
// Language text n.
std::string Text(int n);
// A configured and enabled own-protocol (or other protocol) device.
void SetUpDevice(int device, int address, int commtype = 0, const std::string& type = "ZI640");
// Templates of a small own-protocol family: 1 MDR, 2..4 the readings PHR, MVR,
// TMR (entries 1..3, each with a status letter for entry 9), 5 GET, 6 SET, 7 PWD.
void InstallNativeSet(int device);
// Settings 46 ("01") and 47 ("02") in step with the instrument, numbers 0..200
// with one decimal.
void InstallSettings(int device);
// The Network row and the ApplicationConfig row that identification needs.
void AddNetworkRow(int device, const std::string& location, const std::string& type);
void AddKnownModel(const std::string& type, const std::string& variant);

// A device window of the test family: accepts numeric readings in range (and
// stamps entry 183 as the families do), status letters, and settings in range.
class TestDeviceWindow : public QWidget, public DeviceWindow {
    Q_OBJECT
public:
    TestDeviceWindow(int device, const std::string& type);
    bool valid(int paramIndex, std::string& pValue, int NrOfDevice, bool UpdateParamTable) override;
    void UpdateLedsStatus() override { ++leds; }
    void UpdateLCD() override;
    void NewLogRecord() override { ++logRecords; }
    bool PrepareLogFile() override { return true; }
    void InitDevEngine(int) override {}
    void ShowLostConnection(bool shown) override { lost->setVisible(shown); }
    QWidget* Widget() override { return this; }
    // Opens the window on its device: reference and open flag.
    void Attach();

    bool LostConnectionShown() const { return !lost->isHidden(); }
    // The own check of set and save answers (LastAnswer) of a transaction family.
    bool CheckSettingsAnswer() override {
        ++specialCalls;
        return specialHandles;
    }
    int specialCalls = 0;
    bool specialHandles = false;

    int leds = 0, lcd = 0, logRecords = 0;
    std::vector<int64_t> lcdTimes;           // tick counts of the UpdateLCD calls
    std::vector<std::pair<int, std::string>> validCalls;
    bool refuseAll = false;
    bool closed = false;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    int device_;
    QLabel* lost;
};

class TestSettingsWindow : public QWidget, public SettingsWindow {
    Q_OBJECT
public:
    explicit TestSettingsWindow(int device);
    void LoadInformation() override { ++loads; }
    void FillSettingsReport() override {}
    QWidget* Widget() override { return this; }
    void SetStatus(const std::string& caption, int colour) override {
        panel->setText(QString::fromStdString(caption));
        if (colour >= 0) statusColour = colour;
    }
    void EnableSet(bool enabled) override { setButton->setEnabled(enabled); }
    void Attach();

    QLabel* panel;
    QPushButton* setButton;
    int statusColour = -1;
    int loads = 0;
    bool closed = false;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    int device_;
};

// A special-options, remote keypad or log lots window: its status line, its
// loads and what the engine asked of it.
template <class Base>
class StatusTestWindow : public QWidget, public Base {
public:
    void SetStatus(const std::string& caption, int colour) override {
        status = caption;
        if (colour >= 0) statusColour = colour;
    }
    QWidget* Widget() override { return this; }
    void LoadInformation() override { ++loads; }
    std::string status;
    int statusColour = -1;
    int loads = 0;
};
using TestSpecialWindow = StatusTestWindow<SpecialWindow>;
using TestKeypadWindow = StatusTestWindow<KeypadWindow>;
class TestLogLotsWindow : public StatusTestWindow<LogLotsWindow> {
public:
    void SetButtons() override { ++buttons; }
    void ShowGauge(bool visible, int) override { gauge = visible; }
    void CloseForLostConnection() override {
        ++closedForLoss;
        close();
    }
    int buttons = 0, closedForLoss = 0;
    bool gauge = false;
};

// Runs the engine against the simulator on a pseudo-terminal; also the window
// events of a waiting connect (Platform::Shell().DoEvents runs one 20 ms tick).
class Wire : public TestSupport::SimWire {
public:
    Wire();
};

}  // namespace LifeTest
