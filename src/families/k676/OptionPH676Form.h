#pragma once
// The options dialog of a KV 676 controller: the shared options dialog with its
// first tab only (the display period and the three readings, the bus address).
// The log tab stays hidden, its values passing through; for the variants
// "0540" and "0320" its boxes are disabled as well. The reading boxes follow
// the probe once its information is read.
#include "families/common/window/OptionsDialogBase.h"
#include "families/k676/K676Views.h"

class OptionPH676Form : public OptionsDialogBase, public K676OptionsView {
    Q_OBJECT
public:
    OptionPH676Form(int16_t deviceNo, const std::string& deviceType, QWidget* parent = nullptr);
    ~OptionPH676Form() override;

    // K676OptionsView: the reading boxes from the stored state.
    void DynamicInitpH676(int device) override;

protected:
    void InitModelSettings() override;
    void ApplySaved() override;
};
