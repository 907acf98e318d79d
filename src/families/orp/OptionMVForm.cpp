#include "families/orp/OptionMVForm.h"

#include "families/orp/MVCode.h"
#include "families/orp/MVFamily.h"

namespace {

// The mV reading is command-table entry 2, the temperature entry 3; both
// follow the date and time among the log columns.
const OptionsDescription& Description() {
    using R = DeviceRecord;
    static const OptionsDescription d{
        "OptionMVForm",
        {{0, "&mV", &R::ParamReq2, 2}, {167, nullptr, &R::ParamReq3, 3}},
        MVFamily::LogColumns(),
        9,
    };
    return d;
}

}  // namespace

OptionMVForm::OptionMVForm(int16_t deviceNo, const std::string& deviceType, QWidget* parent)
    : BasicOptionsForm(deviceNo, deviceType, Description(), MVCode::Family(), 7, parent) {
    Load();
}
