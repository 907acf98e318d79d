#include "families/orp/OptionMVForm.h"

#include "families/orp/MVCode.h"

namespace {

using R = DeviceRecord;

// The mV reading is command-table entry 2, the temperature entry 3; both
// follow the date and time among the log columns.
const OptionsDescription MVOptions{
    "OptionMVForm",
    {{0, "&mV", &R::ParamReq2, 2}, {167, nullptr, &R::ParamReq3, 3}},
    BasicOptionsForm::LogColumns({{0, "mV", &R::ParamReqShow1}, {154, nullptr, &R::ParamReqShow2}}),
    9};

}  // namespace

OptionMVForm::OptionMVForm(int16_t deviceNo, const std::string& deviceType, QWidget* parent)
    : BasicOptionsForm(deviceNo, deviceType, MVOptions, MVCode::Family(), 7, parent) {
    Load();
}
