#include "families/ec/OptionECForm.h"

#include <QCheckBox>

#include "families/ec/ECCode.h"
#include "families/ec/ECFamily.h"

namespace {

const OptionsDescription& Description() {
    using R = DeviceRecord;
    static const OptionsDescription d{
        "OptionECForm",
        {{168, nullptr, &R::ParamReq1}, {169, nullptr, &R::ParamReq2}, {167, nullptr, &R::ParamReq3}},
        ECFamily::LogColumns(),
        9,
        false,  // the sample delay in seconds
        true,   // the keypad frame
        false,  // no settings-refresh frame
        false,  // no manual commands
        false,  // the log columns may all be cleared
        143,
        {1410, 1411, 1412},
        {0, 1, 9, 2, 3, 4, 5, 6, 7, 8},  // the remarks box after the time
    };
    return d;
}

}  // namespace

OptionECForm::OptionECForm(int16_t deviceNo, const std::string& deviceType, QWidget* parent)
    : OptionsDialogBase(deviceNo, deviceType, Description(), parent) {
    Load();
    CheckSheetParameter[9]->hide();
    SSTabOptions->setCurrentIndex(1);  // the log sheet's tab first
}

void OptionECForm::InitModelSettings() {
    const DeviceRecord& r = Devices.at(DeviceNo);
    const int row = ECCode::ChooseSetUp(r.DeviceType, r.DeviceModel);
    if (row < 0) return;
    // The reading the model lacks: 1 conductivity (column 2), 2 TDS (column 3).
    const int off = ECCode::SetUpOf(row).readingOff;
    if (off == 0) return;
    for (QCheckBox* box : {DisplayCheck[static_cast<size_t>(off - 1)], CheckSheetParameter[static_cast<size_t>(off + 1)]}) {
        box->setChecked(false);
        box->setEnabled(false);
    }
}
