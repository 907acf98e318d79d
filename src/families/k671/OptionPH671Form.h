#pragma once
// The options dialog of a KV 671 controller: the shared options dialog with the
// family's three readings and ten log columns, the manual-commands box of the
// special-options dialog, the readings and columns that follow the measure mode
// (pH and temperature only in pH mode), the columns a model variant lacks, and
// at least one log column always ticked. OK lays out the device window's
// display for the readings chosen.
#include "families/common/window/OptionsDialogBase.h"
#include "families/k671/K671OptionsView.h"

class OptionPH671Form : public OptionsDialogBase, public K671OptionsView {
    Q_OBJECT
public:
    // Loads the dialog for the device (the opener has set both beforehand).
    OptionPH671Form(int16_t deviceNo, const std::string& deviceType, QWidget* parent = nullptr);
    ~OptionPH671Form() override;

    // K671OptionsView: the pH and temperature boxes by the measure mode.
    void DynamicInitpH671(int device) override;

protected:
    void InitModelSettings() override;
    void ApplySaved() override;
};
