#pragma once
// The device window of a KV 880 controller ("DO880"): the shared device window
// with the family's display (the main reading of the work mode and its unit,
// the temperature and its unit, three message lines), its six lamps (control,
// alarm, relays 1..4), its keypad, and the log of its samples in the data sheet
// of the work mode. The rules live in the family code (Answers880, KV880Code,
// LogRows880); this class draws what they compute.
#include <array>
#include <string>

#include "families/common/window/DeviceWindowBase.h"
#include "families/k880/KV880DisplayView.h"

class DevKV880 : public DeviceWindowBase, public KV880DisplayView {
    Q_OBJECT
public:
    explicit DevKV880(QWidget* parent = nullptr);

    // DeviceWindow
    bool valid(int paramIndex, std::string& pValue, int NrOfDevice, bool UpdateParamTable) override;
    void UpdateLedsStatus() override;
    void UpdateLCD() override;
    void InitDevEngine(int device) override;

    // KV880DisplayView
    KV880WindowValues& Values() override { return values_; }
    void ShowLabel(int label, bool visible) override;
    void SetUnitCaption(int label, const std::string& caption) override;
    void RefreshPanel() override;
    void DoLog() override;
    void FillLogGrid() override { ReloadLogGrid(); }
    void ShowDisplayMessage(int line, const pH671Code::DisplayMessageLine& message) override;

    DevMenuState ValidatePopupMenu() const override;

    // -1 while no display update runs.
    int UpdatingLCD = -1;
    int LedsRefreshCount = 0;

    std::array<QLabel*, 3> LCDMessagesLabel{};
    QLabel* ControlRelayShape = nullptr;
    QLabel* AlarmRelayShape = nullptr;
    std::array<QLabel*, 4> RelaysShape{};

protected:
    void LoadPanel() override;
    std::vector<std::optional<std::string>> ComposeLogRow() override;
    int KeyCode(int key) const override;

private:
    void DrawReadings();
    KV880WindowValues values_;
    uint32_t panelColour_ = 0;
};
