#pragma once
// The part of a device window that test windows rarely care about: every
// reading is accepted and the engine's calls do nothing. A test window derives
// from it and adds what it checks.
#include <QWidget>

#include <string>

#include "registry/DeviceWindow.h"

namespace TestSupport {

class QuietDeviceWindow : public DeviceWindow {
public:
    bool valid(int, std::string&, int, bool) override { return true; }
    void UpdateLedsStatus() override {}
    void UpdateLCD() override {}
    void NewLogRecord() override {}
    bool PrepareLogFile() override { return true; }
    void InitDevEngine(int) override {}
    void ShowLostConnection(bool) override {}
};

// The same as a widget of its own.
class QuietWidgetWindow : public QWidget, public QuietDeviceWindow {
public:
    QWidget* Widget() override { return this; }
};

}  // namespace TestSupport
