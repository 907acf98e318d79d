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
    const std::string p = PHCode::ChooseVariantProcedure(r.DeviceType, r.DeviceModel);
    if (p.empty()) return;
    const std::string codes = PHCode::VariantCodes(p);
    if (codes.find("22") == std::string::npos) {  // no relay 2 setpoint
        CheckSheetParameter[8]->setChecked(false);
        CheckSheetParameter[8]->setEnabled(false);
    }
    if (p.rfind("Init_PH640_", 0) == 0) {
        DevAddressFrame->setEnabled(false);
        LabelRS485Address->setEnabled(false);
        Address485Label->setEnabled(false);
    }
}
