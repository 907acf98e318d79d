#include "families/ph/OptionPHForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

#include "families/ph/PHCode.h"
#include "families/ph/PHFamily.h"

namespace {

const OptionsDescription& Description() {
    using R = DeviceRecord;
    static const OptionsDescription d{
        "OptionPHForm",
        {{0, "&pH", &R::ParamReq1}, {0, "&mV", &R::ParamReq2}, {167, nullptr, &R::ParamReq3}},
        PHFamily::LogColumns(),
        9,
    };
    return d;
}

}  // namespace

OptionPHForm::OptionPHForm(int16_t deviceNo, const std::string& deviceType, QWidget* parent)
    : OptionsDialogBase(deviceNo, deviceType, Description(), parent) {
    Load();
}

void OptionPHForm::InitModelSettings() {
    const DeviceRecord& r = Devices.at(DeviceNo);
    const Basic::VariantRow* variant = Basic::ChosenRow(PHCode::Family(), r.DeviceType, r.DeviceModel);
    if (!variant) return;
    if (!Basic::Has(*variant, Basic::R2SetPoint)) {
        CheckSheetParameter[8]->setChecked(false);
        CheckSheetParameter[8]->setEnabled(false);
    }
    if (!variant->busAddress) {
        DevAddressFrame->setEnabled(false);
        LabelRS485Address->setEnabled(false);
        Address485Label->setEnabled(false);
    }
}
