#pragma once
// A device window for the registry's tests: a plain widget with the controls the
// registry names, recording the calls made on it.
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <vector>

#include "QuietDeviceWindow.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindow.h"
#include "registry/DeviceWindowFactory.h"

class TestDeviceWindow : public QWidget, public TestSupport::QuietDeviceWindow {
public:
    explicit TestDeviceWindow(int keys = 12) {
        auto* frame = new QGroupBox(this);
        frame->setObjectName("FrameKeypad");
        for (int i = 0; i < keys; ++i) {
            auto* b = new QPushButton(frame);
            b->setObjectName(QStringLiteral("SSCmdKeypad_%1").arg(i));
        }
        auto* hint = new QLabel(this);
        hint->setObjectName("DblClickLabel");
        hint->hide();
        for (int i = 0; i <= 12; ++i) {
            auto* l = new QLabel(this);
            l->setObjectName(QStringLiteral("LabelsArray_%1").arg(i));
        }
        ++alive;
    }
    ~TestDeviceWindow() override { --alive; }

    void InitDevEngine(int device) override {
        initCalls.push_back(device);
        if (onInit) onInit(device);
    }
    QWidget* Widget() override { return this; }

    // The keypad, the hint and the temperature unit on the window's controls.
    void ShowKeypadState(const std::string& caption, bool enabled) override {
        findChild<QGroupBox*>("FrameKeypad")->setTitle(QString::fromStdString(caption));
        for (QPushButton* b : findChild<QGroupBox*>("FrameKeypad")->findChildren<QPushButton*>()) b->setEnabled(enabled);
    }
    void SetDblClickLabel(bool visible, const std::string& caption) override {
        Label("DblClickLabel")->setVisible(visible);
        Label("DblClickLabel")->setText(QString::fromStdString(caption));
    }
    void ShowTemperatureUnit(const std::string& unit) override {
        Label("LabelsArray_10")->setText(QString::fromStdString(unit));
    }

    // The family windows' unload handling: unless the program is closing it may
    // refuse; when it closes it clears the device's window and open flag.
    void closeEvent(QCloseEvent* e) override {
        closingFlags.push_back(AppClosing);
        if (refuse && AppClosing == 0) {
            e->ignore();
            return;
        }
        if (NrOfDevice >= 1 && NrOfDevice <= MaxDevices && Devices[NrOfDevice].DeviceWindow == this) {
            Devices[NrOfDevice].DeviceWindow = nullptr;
            Devices[NrOfDevice].DeviceWindowOpen = 0;
        }
        e->accept();
    }

    QLabel* Label(const char* name) const { return findChild<QLabel*>(name); }

    std::vector<int> initCalls;
    std::function<void(int)> onInit;
    std::vector<int16_t> closingFlags;
    bool refuse = false;
    static inline int alive = 0;
};
