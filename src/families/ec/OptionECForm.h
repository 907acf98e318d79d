#pragma once
// The options dialog of a conductivity or TDS controller: the shared options
// dialog with the family's three readings and nine log columns (the remarks
// column hidden and stored 0), no settings refresh, opening on the log tab. A
// model that measures no TDS (or no conductivity) has that reading and its log
// column cleared and disabled.
#include "families/common/window/OptionsDialogBase.h"

class OptionECForm : public OptionsDialogBase {
    Q_OBJECT
public:
    // Loads the dialog for the device (the opener has set both beforehand).
    OptionECForm(int16_t deviceNo, const std::string& deviceType, QWidget* parent = nullptr);

protected:
    void InitModelSettings() override;
};
