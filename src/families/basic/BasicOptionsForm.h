#pragma once
// The options dialog of the basic controllers: the shared options dialog whose
// model set-up comes from the family's variant table. A model without a
// relay-2 setpoint offers no relay-2 log column, and a variant without a bus
// address greys the address frame; a device whose codes choose no variant
// keeps everything.
#include "families/basic/BasicSettings.h"
#include "families/common/window/OptionsDialogBase.h"

class BasicOptionsForm : public OptionsDialogBase {
    Q_OBJECT
public:
    // relay2Column: the log column of the relay-2 setpoint.
    BasicOptionsForm(int16_t deviceNo, const std::string& deviceType, const OptionsDescription& description,
                     const Basic::FamilyTable& family, int relay2Column, QWidget* parent = nullptr);

protected:
    void InitModelSettings() override;

private:
    const Basic::FamilyTable& family_;
    int relay2Column_;
};
