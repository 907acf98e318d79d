#pragma once
// What the windows share in which the operator downloads an instrument's own
// log and picks its lots or days: the raised panel with the grid, the status
// line the engine writes and the progress gauge in it (the LogLotsWindow the
// engine sees), the grid's blank rows and F1. Modal, one open at a time.
#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>

#include "registry/DeviceWindow.h"

class QFrame;
class QLabel;
class QProgressBar;

namespace Platform {
class Grid;
}

class LogLotsFormBase : public QDialog, public LogLotsWindow {
    Q_OBJECT
public:
    ~LogLotsFormBase() override;

    const int16_t DeviceNo;

    // LogLotsWindow: the status line and the gauge.
    QWidget* Widget() override { return this; }
    void SetStatus(const std::string& caption, int foreColour = -1) override;
    void ShowGauge(bool visible, int value) override;

    QFrame* SSPanel1 = nullptr;
    QLabel* StatusBarSSPanel = nullptr;
    QProgressBar* LogFrameGauge = nullptr;

protected:
    // Sizes in twips; the gauge's full scale; the grid's rows when empty.
    struct Design {
        int width, height, gaugeMaximum, gridRows;
        int16_t helpContext;
        const char* name;
        const char* gridName;
    };
    // Builds the window and enters it as the device's log window.
    LogLotsFormBase(int16_t deviceNo, const Design& design, QWidget* parent);
    // The device's log window is closed.
    void LeaveDeviceRecord();

    Platform::Grid& Grid() { return *grid_; }
    const Platform::Grid& Grid() const { return *grid_; }
    // Every row after row 1 removed, the highlight off.
    void RemoveRowsAfterBlank();
    // Rows of one blank a cell up to the empty grid's count.
    void AppendBlankRows();

    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Platform::Grid> grid_;
    int gridRows_;
    int16_t helpContext_;
};
