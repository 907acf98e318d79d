#pragma once
// The device window of a KV 676 controller ("KV676"): the shared device window
// with the family's display (the main reading and its unit, the auxiliary
// reading, the temperature, the compensation mode, three message lines), its
// eight lamps (relays 1..5, alarm relay, control relay, hold) and its nine-key
// keypad. It logs no samples, but lays out its log grid's header. The rules live in the family code (pH676Code,
// Answers676, Panel676); the probe state is the family's per device
// (pH676Code::State); this class draws what they compute.
#include <array>

#include "families/common/window/DeviceWindowBase.h"
#include "families/k676/K676Views.h"

class DevPH676 : public DeviceWindowBase, public K676DisplayView {
    Q_OBJECT
public:
    explicit DevPH676(QWidget* parent = nullptr);

    // DeviceWindow
    bool valid(int paramIndex, std::string& pValue, int NrOfDevice, bool UpdateParamTable) override;
    void UpdateLedsStatus() override;
    void UpdateLCD() override;
    void InitDevEngine(int device) override;
    bool CheckSettingsAnswer() override;  // specialValidation
    void NewLogRecord() override;

    // K676DisplayView
    void ApplyDisplayLabels(const DisplayLabels676& labels) override;
    void ShowMessageLines(const MessageLines676& lines) override;
    void ProbeLoaded() override;
    // The log grid's header: nine columns by the options' flags. It appends
    // no sample; the sheet name of the device's log entry is emptied (the
    // family has no data sheet).
    void DoLog() override;

    DevMenuState ValidatePopupMenu() const override;

    std::array<QLabel*, 3> LCDMessagesLabel{};
    std::array<QLabel*, 5> RelaysShape{};
    QLabel* AlarmRelayShape = nullptr;
    QLabel* ControlRelayShape = nullptr;
    QLabel* HoldShape = nullptr;

protected:
    void LoadPanel() override;
    // The model label shows the variant alone: the identification carries no
    // version in the place the other families keep theirs.
    std::string ModelText() const override { return ModelOfDevice; }
    std::vector<std::optional<std::string>> ComposeLogRow() override { return {}; }
    int KeyCode(int key) const override;

private:
    uint32_t panelColour_ = 0;
    uint32_t textColour_ = 0;
    bool coloured_ = false;  // the display's colours taken at a refresh
    void PaintMessageLine(QLabel* l) const;
};
