#pragma once
// A device window that logs, for the graphs of a device's log: its grid (the
// rows tell the samples it shows) and its workbook binding, nothing drawn.
#include <QWidget>

#include "QuietDeviceWindow.h"
#include "logs/LogWindow.h"
#include "platform/Grid.h"
#include "platform/Workbook.h"

namespace TestSupport {

class LoggingDeviceWindow : public QuietDeviceWindow, public LogWindow {
public:
    QWidget* Widget() override { return &widget; }
    Platform::Grid& LogGrid() override { return grid; }
    Platform::WorkbookBinding& LogData() override { return binding; }
    QLabel* RecordsCountLabel() override { return nullptr; }
    void SetBusyPointer(bool) override {}

    QWidget widget;
    Platform::Grid grid;
    Platform::WorkbookBinding binding;
};

}  // namespace TestSupport
