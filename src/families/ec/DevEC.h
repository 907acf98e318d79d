#pragma once
// The device window of a conductivity or TDS controller: the basic
// controllers' window with the family's front panel (conductivity, TDS and
// temperature with their units, the control and alarm lamps). The rules live
// in ECCode; this class shows what they compute. A sample is logged only while
// the range setting and the range reading agree.
#include <string>

#include "families/basic/BasicDeviceWindow.h"
#include "families/ec/ECCode.h"

class DevEC : public BasicDeviceWindow, public ECCode::ECItems {
    Q_OBJECT
public:
    explicit DevEC(QWidget* parent = nullptr);

    // DeviceWindow
    bool valid(int paramIndex, std::string& pValue, int NrOfDevice, bool UpdateParamTable) override;
    void UpdateLCD() override;
    void InitDevEngine(int device) override;
    void NewLogRecord() override;

    // Off line the device can be neither connected nor disconnected and its
    // settings not read: only disabling it, its options and its logs are offered.
    DevMenuState ValidatePopupMenu() const override;

    bool BlinkingON() const { return SSPanel1->BlinkingON; }

protected:
    void LoadPanel() override;
    std::vector<std::optional<std::string>> ComposeLogRow() override;

private:
    void ApplyLayout(const ECCode::Layout& layout);
};
