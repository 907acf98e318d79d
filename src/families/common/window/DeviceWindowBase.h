#pragma once
// What every family's device window does alike: its place in the cascade
// (counted over the open device windows of every family), the compact and full
// views and the minimum size, activation and keeping the network tree on its
// device, the device and log pop-up menus, the question before closing a device
// that answers, F1, the keypad frame, the model labels, and the log grid with
// sample logging as store-then-show. A family's window derives from it, fills
// the front panel's table and gives its own rules: the checks of the answers,
// the display and lamps, the engine set-up, the keys and the row of a sample.
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "families/common/window/FrontPanel.h"
#include "logs/LogWindow.h"
#include "platform/Grid.h"
#include "platform/Workbook.h"
#include "registry/DeviceWindow.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/FamilyDescriptor.h"

class QGroupBox;
class QLabel;
class QPushButton;

// The keypad frame: its place and its keys (faces and places, twips); no keys,
// no keypad.
struct KeypadKey {
    const char* face;
    int left, top, width, height;
};
struct KeypadDescription {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<KeypadKey> keys;
    int closeKey = -1;  // the key that closes the window (-1: none)
};

class DeviceWindowBase : public QWidget, public DeviceWindow, public LogWindow {
    Q_OBJECT
public:
    // family: the Name of the family's descriptor (sizes, help context).
    DeviceWindowBase(const std::string& family, const PanelDescription& panel, const KeypadDescription& keypad,
                     QWidget* parent = nullptr);
    ~DeviceWindowBase() override;

    // The most sample rows the window's log grid keeps, the newest: a row
    // logged beyond them lets the oldest go from the grid (it stays in the
    // workbook, which the log viewer shows whole). The record count and the
    // full log count every row of the workbook.
    static constexpr int KeptLogRows = 500;

    // DeviceWindow: the chores every family's window does alike.
    void NewLogRecord() override;
    bool PrepareLogFile() override;
    void ShowLostConnection(bool shown) override;
    void ShowLostConnectionReason(const std::string& reason) override;
    void ShowKeypadState(const std::string& caption, bool enabled) override;
    void SetDblClickLabel(bool visible, const std::string& caption) override;
    QWidget* Widget() override { return this; }

    // LogWindow: the log grid, the workbook binding and the records count.
    Platform::Grid& LogGrid() override { return logGrid_; }
    Platform::WorkbookBinding& LogData() override { return logData_; }
    QLabel* RecordsCountLabel() override { return recordsCount_; }
    void SetBusyPointer(bool busy) override;

    // Runs the load once (the first show runs it too).
    void Load() override;
    // Switches the window of the tree's selected device between its views.
    void ChangeFormSize();
    // The View Device Log command (a family's DeviceLog opener): the device's
    // window between its compact view and the full view with its log.
    static void ViewDeviceLog(int16_t device, const std::string& captionSuffix);
    // The device pop-up menu's items for the device of the tree's selected row.
    virtual DevMenuState ValidatePopupMenu() const;
    // Refills the log grid from the workbook's data sheet.
    virtual void ReloadLogGrid();
    void SyncronizeNetworkIndex();
    // A click of keypad button i: the family's key code sent, or the closing key.
    virtual void KeypadClick(int i);

    std::string LogFile;

    // Controls, public as the rest of the program and the tests reach them.
    FrontPanel* SSPanel1 = nullptr;
    std::vector<QLabel*> LabelsArray;
    QLabel* LostConnectionLabel = nullptr;
    QLabel* LabelFullLog = nullptr;
    QGroupBox* FrameKeypad = nullptr;
    std::vector<QPushButton*> SSCmdKeypad;
    QLabel* TypeLabel = nullptr;
    QLabel* ModelLabel = nullptr;
    QLabel* DblClickLabel = nullptr;
    QPushButton* CmdClose = nullptr;
    QLabel* LogFileLabel = nullptr;
    QLabel* LogFileNameLabel = nullptr;

protected:
    // While the device logs, binds its workbook and the data sheet of its
    // model to the window's log; false (nothing bound) while it does not log.
    bool BindLogSheet();
    // The family's part of the load: the panel's captions and units.
    virtual void LoadPanel() = 0;
    // The cells of one sample row (an absent cell is not written); no cells: no
    // sample is written.
    virtual std::vector<std::optional<std::string>> ComposeLogRow() = 0;
    // The grid items that show a stored row (by default its cells).
    virtual std::vector<std::string> GridItems(const std::vector<std::optional<std::string>>& row);
    // The command code a keypad key sends (-1: none).
    virtual int KeyCode(int key) const;
    // The model label's text after text 291: the variant and the firmware.
    virtual std::string ModelText() const;
    // The device of the network tree's selected row, or `own` when the tree
    // names none.
    static int DeviceOfTreeSelection(int own);

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // The log notice (LabelFullLog): the log is full, or a due sample could not
    // be logged because the sheet or the readings the log needs are not known.
    static constexpr int LogFullText = 19, CannotLogText = 30;
    void ShowLogNotice(int text);
    // A window shorter than its log grid (tiled windows) would cut the grid
    // at its lower edge: the grid ends there instead (never taller than laid
    // out), its newest row in view.
    void FitLogGrid();
    void PrepareFormForLoad();
    void Activate();
    // In the main window's area the window is active while its subwindow is:
    // activation and deactivation follow the subwindow's.
    void FollowSubWindowActivation();
    // The window the operator works in: the area's active subwindow, or a
    // window of its own that is the active window. The double-click hint
    // stands on that window alone.
    bool IsWorkedIn() const;
    // The hint shown, with the text of the window's view, while the window is
    // worked in; hidden otherwise.
    void FollowHint();
    void BringForward();
    void MousePress(Qt::MouseButton button, bool onGrid);
    // The window of the family's sizes.
    const Registry::WindowSizes& Sizes() const;

    std::string family_;
    // Part of the window, so that it goes with it.
    Platform::Grid logGrid_;
    QLabel* recordsCount_ = nullptr;
    Platform::WorkbookBinding logData_;
    bool loaded_ = false;
    QWidget* followed_ = nullptr;  // the subwindow whose activation the window follows
    int closeKey_ = -1;
};
