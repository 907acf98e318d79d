#pragma once
// The options dialog of a QMA analyzer: the shared options dialog with the
// display refresh, the ten log columns of the analyzer's grid (those its group
// does not log disabled), Auto Log with its delay in minutes (3..120) and the
// maximum number of samples. The halogen's captions follow the sub type.
#include "families/common/window/OptionsDialogBase.h"

class OptionQMAForm : public OptionsDialogBase {
    Q_OBJECT
public:
    // Loads the dialog for the device (the opener has set both beforehand).
    OptionQMAForm(int16_t deviceNo, const std::string& deviceType, QWidget* parent = nullptr);

protected:
    void InitModelSettings() override;
};
