#pragma once
// The options dialog of a basic pH controller: the shared options dialog with
// the family's three readings and nine log columns; a model without a relay-2
// setpoint offers no relay-2 column, and the PH640 models show no bus address.
#include "families/basic/BasicOptionsForm.h"

class OptionPHForm : public BasicOptionsForm {
    Q_OBJECT
public:
    // Loads the dialog for the device (the opener has set both beforehand).
    OptionPHForm(int16_t deviceNo, const std::string& deviceType, QWidget* parent = nullptr);
};
