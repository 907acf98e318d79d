#pragma once
// The device window of a basic pH controller: the instrument's front panel (the
// display with its readings and two lamps, the twelve-key keypad), the model
// labels and, in the full view, the log grid with the workbook's path. The
// rules live in PHCode; this class shows what they compute.
#include <QWidget>

#include <array>
#include <functional>
#include <string>

#include "families/ph/PHCode.h"
#include "logs/LogWindow.h"
#include "platform/Workbook.h"
#include "registry/DeviceWindow.h"
#include "registry/DeviceWindowFactory.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
namespace Platform {
class Grid;
}


class DevPH : public QWidget, public DeviceWindow, public LogWindow, public PHCode::SettingItems {
    Q_OBJECT
public:
    explicit DevPH(QWidget* parent = nullptr);
    ~DevPH() override;

    // DeviceWindow
    bool valid(int paramIndex, std::string& pValue, int NrOfDevice, bool UpdateParamTable) override;
    void UpdateLedsStatus() override;
    void UpdateLCD() override;
    void NewLogRecord() override;
    bool PrepareLogFile() override;
    void InitDevEngine(int device) override;
    void ShowLostConnection(bool shown) override;
    void ShowKeypadState(const std::string& caption, bool enabled) override;
    void SetDblClickLabel(bool visible, const std::string& caption) override;
    QWidget* Widget() override { return this; }

    // LogWindow: the log grid, the workbook binding and the records count.
    Platform::Grid& LogGrid() override { return *logGrid_; }
    Platform::WorkbookBinding& LogData() override { return logData_; }
    QLabel* RecordsCountLabel() override { return recordsCount_; }
    void SetBusyPointer(bool busy) override;

    void InitMeasParams(int device);
    // Runs the load once (the first show runs it too).
    void Load();
    void ChangeFormSize();
    DevMenuState ValidatePopupMenu() const;
    void SyncronizeNetworkIndex();
    // A click of keypad button i.
    void KeypadClick(int i);

    std::string LogFile;
    bool BlinkingON = false;

    // Controls, public as the rest of the program reaches them by name.
    QFrame* SSPanel1 = nullptr;
    std::array<QLabel*, 6> LabelsArray{};
    QLabel* ControlRelayShape = nullptr;
    QLabel* AlarmRelayShape = nullptr;
    QLabel* LostConnectionLabel = nullptr;
    QLabel* LabelFullLog = nullptr;
    QGroupBox* FrameKeypad = nullptr;
    std::array<QPushButton*, 12> SSCmdKeypad{};
    QLabel* TypeLabel = nullptr;
    QLabel* ModelLabel = nullptr;
    QLabel* DblClickLabel = nullptr;
    QPushButton* CmdClose = nullptr;
    QLabel* LogFileLabel = nullptr;
    QLabel* LogFileNameLabel = nullptr;

    PHCode::PanelColours Colours() const { return colours_; }


protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void Build();
    void ApplyColours();
    void PrepareFormForLoad();
    void Activate();
    void MousePress(Qt::MouseButton button, bool onGrid);
    Platform::Grid* logGrid_ = nullptr;
    QLabel* recordsCount_ = nullptr;
    Platform::WorkbookBinding logData_;
    bool loaded_ = false;
    PHCode::PanelColours colours_;
};
