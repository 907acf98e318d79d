/*
 * Adapts the shared options dialog to the device's model by looking up its variant row and
 * switching off what that variant lacks. It only takes options away; other controls keep the state
 * they had.
 */
#include "families/basic/BasicOptionsForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

BasicOptionsForm::BasicOptionsForm(int16_t deviceNo, const std::string& deviceType,
                                   const OptionsDescription& description, const Basic::FamilyTable& family,
                                   int relay2Column, QWidget* parent)
    : OptionsDialogBase(deviceNo, deviceType, description, parent), family_(family), relay2Column_(relay2Column) {}

void BasicOptionsForm::InitModelSettings() {
    const DeviceRecord& r = Devices.at(DeviceNo);
    const Basic::VariantRow* variant = Basic::ChosenRow(family_, r.DeviceType, r.DeviceModel);
    if (!variant) return;
    if (!Basic::Has(*variant, Basic::R2SetPoint)) {
        // Unticking goes with disabling, since a disabled box would otherwise keep its tick. at()
        // throws if relay2Column_ is no valid index.
        QCheckBox* column = CheckSheetParameter.at(static_cast<size_t>(relay2Column_));
        column->setChecked(false);
        column->setEnabled(false);
    }
    if (!variant->busAddress) {
        DevAddressFrame->setEnabled(false);
        LabelRS485Address->setEnabled(false);
        Address485Label->setEnabled(false);
    }
}
