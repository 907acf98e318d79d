#pragma once
// The remote keypad of a KV 671 or KV 880 controller: a modal window that
// mirrors the instrument's display and sends its keys, as if the operator stood
// at the instrument. While it is open the device is in remote-keypad mode: only
// its status word and its display are polled (Remote), the main window's timers
// run faster (Remote::SetSessionTimers), and the display answers turn into the
// display status of the window (LCD). The family gives its keys, its display
// and what it does as the mode ends.
#include <QDialog>
#include <QFrame>

#include <functional>
#include <string>
#include <vector>

#include "registry/DeviceWindow.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
class StatusPanel;

// The mirrored display: scaled to the window when it opens, drawn once every
// 500 ms from the display answers.
class RemoteDisplay : public QFrame {
public:
    using QFrame::QFrame;
    virtual void ScaleSegmentImages() = 0;
    virtual void DrawNextImage() = 0;
};

struct RemoteKeypadDescription {
    struct Key {
        const char* face;  // the caption (faceText 0)
        int code;          // the key command sent; -1: the key closes the window
        int faceText = 0;  // a language text as the caption
        bool hidden = false;
        int columns = 1;   // the key's width in the keypad's four columns
    };
    std::vector<Key> keys;
    std::function<RemoteDisplay*(QWidget* parent)> makeDisplay;
    // The device window's display follows the readings polled (opening and closing).
    std::function<void(int device)> readingsChanged;
    // As the mode ends, before the readings and the status are asked for (control
    // back on after an event-log request), and after them (the family's own requests).
    std::function<void(int device)> leavingMode;
    std::function<void(int device)> afterClosing;
    // The text shown in place of the display while no answer comes (states 2 and 5).
    int noDisplayText = 4198;
    // The window's caption; null: text 4211 with the device number.
    std::function<std::string(int16_t device)> caption;
    // As the mode starts, after the polling is reduced (entries the family
    // polls besides the status word and the display; counters of its own).
    std::function<void(int device)> startingMode;
    // After a key command was queued.
    std::function<void(int device)> keySent;
};

class RemoteControl : public QDialog, public KeypadWindow {
    Q_OBJECT
public:
    // Opens the mode for the device (the window's load); the opener shows it modally.
    RemoteControl(int16_t deviceNo, const std::string& deviceModel, const RemoteKeypadDescription& description,
                  QWidget* parent = nullptr);
    ~RemoteControl() override;

    // KeypadWindow
    void LoadInformation() override;
    void SetStatus(const std::string& caption, int foreColour = -1) override;
    QWidget* Widget() override { return this; }

    void LoadFormStrings();
    // 2 and 5: text 4198 instead of the display, 3: text 4199; else the display.
    void SetVirtualLCDStatus(int status);
    // A click of key i.
    void KeyClick(int i);
    // The engine's display status of the device (RemoteControlLCDStatus).
    int RemoteControlLCDStatus() const;

    int16_t DeviceNo = 0;
    std::string DeviceModel;

    RemoteDisplay* Picture1 = nullptr;
    // A status text in place of the display, wrapped and centred in a box over
    // the display area that grows to hold the whole text.
    QLabel* VirtualLCDText = nullptr;
    QGroupBox* FrameKeypad = nullptr;
    std::vector<QPushButton*> SSCmdKeypad;
    QLabel* NoRemoteControlLabel = nullptr;
    StatusPanel* StatusBarSSPanel = nullptr;
    QTimer* RemoteTimer = nullptr;

public slots:
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Open();
    void Close();

    RemoteKeypadDescription description_;
    bool closed_ = false;
};

// Shows the family's remote keypad for the device modally (an opener of a
// family's descriptor).
void ShowRemoteControl(int16_t device, const RemoteKeypadDescription& description);
