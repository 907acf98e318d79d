#pragma once
// What a device window offers to the shared log procedures: its log grid, its
// workbook binding, its record-count label and its mouse pointer. Every family's
// device window implements it beside DeviceWindow; the procedures reach it
// through the device record's window.
class QLabel;

namespace Platform {
class Grid;
class WorkbookBinding;
}  // namespace Platform

class DeviceWindow;

class LogWindow {
public:
    virtual ~LogWindow() = default;
    virtual Platform::Grid& LogGrid() = 0;
    virtual Platform::WorkbookBinding& LogData() = 0;
    virtual QLabel* RecordsCountLabel() = 0;
    // The hourglass while true, the default pointer otherwise.
    virtual void SetBusyPointer(bool busy) = 0;
};

// The log side of a device's open window, or null when the device has no
// window or the window keeps no log.
LogWindow* LogWindowOf(int device);
