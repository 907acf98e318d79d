#pragma once
// Modem Autodetect of the advanced modem settings: the detection is run and,
// when it found a modem, the modem choice window is shown over the dialog. Set
// there fills the dialog's init string and selects the port in the general
// settings dialog the advanced settings were opened from.
#include "links/AdvanSet.h"

class ModemChoice : public ModemAutodetection {
public:
    bool DetectAndChoose(AdvanSet& dialog) override;
};
