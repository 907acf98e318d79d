#pragma once
// The device window of a KV 671 pH/ORP controller ("DI671", "FKV55"): the
// shared device window with the family's display (the main reading in pH or ORP
// layout, the mV reading, the temperature, three message lines), its six lamps
// (control, alarm, relays 1..4) and its twelve-key keypad, and the log of its
// samples in the data sheet of the measure mode. The rules live in the family
// code (Answers671, Panel671, LogRows671, MeasureMode671); this class draws what
// they compute and is the display the family code drives (K671DisplayView).
#include <array>
#include <string>

#include "families/common/window/DeviceWindowBase.h"
#include "families/k671/K671DisplayView.h"

class DevPH671 : public DeviceWindowBase, public K671DisplayView {
    Q_OBJECT
public:
    explicit DevPH671(QWidget* parent = nullptr);

    // DeviceWindow
    bool valid(int paramIndex, std::string& pValue, int NrOfDevice, bool UpdateParamTable) override;
    void UpdateLedsStatus() override;
    void UpdateLCD() override;
    void InitDevEngine(int device) override;

    // K671DisplayView
    void ApplyLcdLayout(const LcdLayout671& layout) override;
    void RefreshPanel() override;
    void DoLog() override;
    void RenewLogForMeasureMode() override;
    void ShowDisplayMessage(int line, const pH671Code::DisplayMessageLine& message) override;

    DevMenuState ValidatePopupMenu() const override;
    void ReloadLogGrid() override;

    // Number format of the main reading, the thresholds and the setpoints.
    std::string MeasureUnitFormat = "##0.00";
    bool AwaitingFirstMeasureMode = false;
    bool MeasureModeCheckPending = false;
    bool MeasureModeChecked = false;

    std::array<QLabel*, 3> LCDMessagesLabel{};
    QLabel* ControlRelayShape = nullptr;
    QLabel* AlarmRelayShape = nullptr;
    std::array<QLabel*, 4> RelaysShape{};

protected:
    void LoadPanel() override;
    std::vector<std::optional<std::string>> ComposeLogRow() override;
    std::vector<std::string> GridItems(const std::vector<std::optional<std::string>>& row) override;
    int KeyCode(int key) const override;

private:
    uint32_t panelColour_ = 0;
};
