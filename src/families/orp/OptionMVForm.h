#pragma once
// The options dialog of an ORP controller: the basic controllers' options
// dialog with the family's two readings (mV, entry 2; temperature, entry 3)
// and eight log columns; no ORP model has a relay-2 setpoint, and the MV 730
// variants show no bus address.
#include "families/basic/BasicOptionsForm.h"

class OptionMVForm : public BasicOptionsForm {
    Q_OBJECT
public:
    // Loads the dialog for the device (the opener has set both beforehand).
    OptionMVForm(int16_t deviceNo, const std::string& deviceType, QWidget* parent = nullptr);
};
