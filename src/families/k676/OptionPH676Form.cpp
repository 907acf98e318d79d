/*
 * Builds the options dialog of one KV 676 controller on top of the shared dialog and keeps the
 * controller's device record in step with it. The constructor loads the stored state, hides the
 * log page and registers the window in the record; the destructor takes the open flag back.
 * DynamicInitpH676 fills the boxes from the command table and the record, and ApplySaved writes
 * two of them back and marks the change for the engine.
 */
#include "families/k676/OptionPH676Form.h"

#include <QCheckBox>
#include <QTabWidget>

#include "engine/ChangeMarks.h"
#include "engine/EngineState.h"
#include "families/k676/pH676Code.h"
#include "families/common/logs/LogColumnTable.h"
#include "registry/DeviceRecord.h"
#include "services/UiUtilities.h"

namespace {

const OptionsDescription& Description() {
    using R = DeviceRecord;
    static const OptionsDescription d{
        "OptionPH676Form",
        {{5830, nullptr, &R::ParamReq1}, {5832, nullptr, &R::ParamReq2}, {5831, nullptr, &R::ParamReq3}},
        LogColumnTable::PHController(),
        9,
        false,  // the sample delay in seconds
        true,   // the keypad frame (on the hidden tab)
        false,  // no settings refresh
    };
    return d;
}

}  // namespace

OptionPH676Form::OptionPH676Form(int16_t deviceNo, const std::string& deviceType, QWidget* parent)
    : OptionsDialogBase(deviceNo, deviceType, Description(), parent) {
    // Called here and not in the base constructor, because virtual calls made there would not yet
    // reach this class's overrides.
    Load();
    Black::HidePage(SSTabOptions, 1);
    Black::CenterForm(this);
    DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    r.OptionsWindow = this;
    r.OptionsWindowOpen = -1;
}

OptionPH676Form::~OptionPH676Form() {
    DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    // A later window may have taken over the record; then its open flag must stay as it is.
    if (r.OptionsWindow == this) r.OptionsWindowOpen = 0;
}

void OptionPH676Form::DynamicInitpH676(int device) {
    const auto& table = CommandTable.at(static_cast<size_t>(device));
    const DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    DisplayCheck[0]->setChecked(table[1].Requested != 0);
    DisplayCheck[1]->setChecked(r.NeedmVOnLCD != 0);
    DisplayCheck[2]->setChecked(table[3].Requested != 0);
    CheckSheetParameter[2]->setChecked(r.ParamReqShow1 != 0);
    CheckSheetParameter[4]->setChecked(r.ParamReqShow3 != 0);
}

void OptionPH676Form::InitModelSettings() {
    DynamicInitpH676(DeviceNo);
    const DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    // Models outside the known variants keep their boxes enabled; for the known ones the log boxes
    // are shown but cannot be changed.
    if (!pH676Code::KnownVariant(r.DeviceModel)) return;
    for (QCheckBox* box : CheckSheetParameter) box->setEnabled(false);
    CheckGetLog->setEnabled(false);
}

void OptionPH676Form::ApplySaved() {
    DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    r.NeedmVOnLCD = DisplayCheck[1]->isChecked() ? -1 : 0;
    r.NeedmVOnLog = CheckSheetParameter[3]->isChecked() ? -1 : 0;
    Core::MarkGroupChanged(DeviceNo, 0);
}
