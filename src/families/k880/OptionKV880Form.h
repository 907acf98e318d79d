#pragma once
// The options dialog of a KV 880 controller: the shared options dialog with the
// family's two readings (the main reading of the work mode and the
// temperature), its eight log columns, the manual-commands box, and the
// relay-2 setpoint column a variant with one setpoint lacks. OK lays out the
// device window's display for the readings chosen.
#include "families/common/window/OptionsDialogBase.h"
#include "families/k880/KV880DisplayView.h"

class OptionKV880Form : public OptionsDialogBase, public KV880OptionsView {
    Q_OBJECT
public:
    OptionKV880Form(int16_t deviceNo, const std::string& deviceType, QWidget* parent = nullptr);
    ~OptionKV880Form() override;

    // KV880OptionsView: a new work mode changes nothing in the dialog.
    void DynamicInitKV880(int device) override;

protected:
    void InitModelSettings() override;
    void ApplySaved() override;
};

namespace KV880Code {
// The log columns of the options dialog and the log grid.
const std::vector<Registry::LogOptionColumn>& LogOptionColumns880();
}
