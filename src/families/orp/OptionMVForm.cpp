#include "families/orp/OptionMVForm.h"

#include "families/orp/MVCode.h"

namespace {

const OptionsDescription& Description() {
    using R = DeviceRecord;
    static const OptionsDescription d{
        "OptionMVForm",
        {{0, "&mV", &R::ParamReq2, 2}, {167, nullptr, &R::ParamReq3, 3}},
        {{1400, nullptr, &R::DateShow},
         {1401, nullptr, &R::TimeShow},
         {0, "mV", &R::ParamReqShow1},
         {154, nullptr, &R::ParamReqShow2},
         {160, nullptr, &R::MaxAlarmShow},
         {157, nullptr, &R::MinAlarmShow},
         {159, nullptr, &R::R1SetPointShow},
         {156, nullptr, &R::R2SetPointShow},
         {155, nullptr, nullptr}},
        9,
    };
    return d;
}

}  // namespace

OptionMVForm::OptionMVForm(int16_t deviceNo, const std::string& deviceType, QWidget* parent)
    : BasicOptionsForm(deviceNo, deviceType, Description(), MVCode::Family(), 7, parent) {
    Load();
}
