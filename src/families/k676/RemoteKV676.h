#pragma once
// The remote keypad of a KV 676 controller on the shared keypad frame: the
// controller's 128 x 64 display as a picture made from its image answers, the
// lamps of its relays, alarm relay, control relay and hold, its nine keys, and
// the edit or view mode in the caption. Closing it asks for the probe
// information again.
#include <array>

#include "families/common/keypad/RemoteControl.h"
#include "families/k676/K676Views.h"

class QLabel;
class QTimer;

// The display: the newest good image of the device, drawn twice a second.
class LcdImageDisplay : public RemoteDisplay {
public:
    LcdImageDisplay(int device, QWidget* parent);
    void ScaleSegmentImages() override {}
    void DrawNextImage() override;
    // The picture last made (128 x 64), null before the first good image.
    const QImage& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int device_;
    QImage picture_;
};

class RemoteKV676 : public RemoteControl, public K676KeypadView {
    Q_OBJECT
public:
    RemoteKV676(int16_t deviceNo, const std::string& deviceModel, QWidget* parent = nullptr);

    // K676KeypadView
    void remoteStatusChanged() override;
    void UpdateLedsStatus() override;

    LcdImageDisplay* Display() const;

    std::array<QLabel*, 5> RelaysShape{};
    QLabel* AlarmRelayShape = nullptr;
    QLabel* ControlRelayShape = nullptr;
    QLabel* HoldShape = nullptr;
    std::array<QLabel*, 8> CtrlLabels{};
    QTimer* ControlRelayTimer = nullptr;
    bool ControlRelayBlinkOn = false;

private:
    void Paint(QLabel* lamp, uint32_t colour);
    std::string baseCaption_;
};

// The family's Remote Control opener.
void ShowRemoteKV676(int16_t device, const std::string& captionSuffix);
