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

std::vector<OptionsDescription::Column> BasicOptionsForm::LogColumns(
    std::initializer_list<OptionsDescription::Column> readings) {
    using R = DeviceRecord;
    std::vector<OptionsDescription::Column> c{{1400, nullptr, &R::DateShow}, {1401, nullptr, &R::TimeShow}};
    c.insert(c.end(), readings);
    c.insert(c.end(), {{160, nullptr, &R::MaxAlarmShow},
                       {157, nullptr, &R::MinAlarmShow},
                       {159, nullptr, &R::R1SetPointShow},
                       {156, nullptr, &R::R2SetPointShow},
                       {155, nullptr, nullptr}});
    return c;
}
