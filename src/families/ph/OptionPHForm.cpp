/*
 * Supplies the shared options dialog with the pH readings, log columns and variant table, then
 * loads it.
 */
#include "families/ph/OptionPHForm.h"

#include "families/ph/PHCode.h"
#include "families/ph/PHFamily.h"

namespace {

const OptionsDescription& Description() {
    using R = DeviceRecord;
    // Static, because the function returns a reference that must outlive the call.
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
    : BasicOptionsForm(deviceNo, deviceType, Description(), PHCode::Family(), 8, parent) {
    Load();
}
