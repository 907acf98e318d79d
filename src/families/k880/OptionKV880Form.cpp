/*
 * Fits the shared options dialog to this family by handing it a fixed description and overriding
 * the steps that depend on the model. The constructor loads the dialog and then enters the window
 * in the device record, and the destructor clears the open flag there. The column list is shared
 * with other code through LogOptionColumns880, and its order matters, since InitModelSettings
 * picks a box by position.
 */
#include "families/k880/OptionKV880Form.h"

#include <QCheckBox>

#include "engine/ChangeMarks.h"
#include "families/k880/KV880Code.h"
#include "logs/LogGrid.h"
#include "registry/DeviceRecord.h"
#include "services/UiUtilities.h"

namespace KV880Code {

const std::vector<Registry::LogOptionColumn>& LogOptionColumns880() {
    using R = DeviceRecord;
    using namespace LogTexts;
    // Built once and shared by all devices, because the entries are pointers to members and not to
    // the fields of one record. The high alarm stands before the low one here, the reverse of the
    // log grid.
    static const std::vector<Registry::LogOptionColumn> columns{
        {&R::DateShow, 591, nullptr, Date},
        {&R::TimeShow, 592, nullptr, Time},
        {&R::ParamReqShow1, 5360, nullptr, Conductivity},
        {&R::ParamReqShow2, 154, nullptr, Temperature},
        {&R::MaxAlarmShow, 4338, nullptr, MaxAlarm},
        {&R::MinAlarmShow, 4339, nullptr, MinAlarm},
        {&R::R1SetPointShow, 159, nullptr, Relay1SetPoint},
        {&R::R2SetPointShow, 156, nullptr, Relay2SetPoint},
    };
    return columns;
}

}  // namespace KV880Code

namespace {

const OptionsDescription& Description() {
    using R = DeviceRecord;
    static const OptionsDescription d{
        "OptionKV880Form",
        {{5360, nullptr, &R::ParamReq1}, {167, nullptr, &R::ParamReq2}},
        KV880Code::LogOptionColumns880(),
        9,
        false,  // the sample delay in seconds
        true,   // the keypad frame
        false,  // no settings-refresh frame
        true,   // the manual-commands frame
        true,   // at least one log column
        24,
        {40, 49, 48},
    };
    return d;
}

}  // namespace

OptionKV880Form::OptionKV880Form(int16_t deviceNo, const std::string& deviceType, QWidget* parent)
    : OptionsDialogBase(deviceNo, deviceType, Description(), parent) {
    // Called from this constructor because virtual calls made while the base is being constructed
    // would not reach the overrides of this class.
    Load();
    // The main reading's box carries its access key before the text.
    DisplayCheck[0]->setText("&" + DisplayCheck[0]->text());
    Black::CenterForm(this);
    DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    r.OptionsWindow = this;
    r.OptionsWindowOpen = -1;
}

OptionKV880Form::~OptionKV880Form() {
    DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    // If another window has been entered for the device meanwhile, its open flag must survive the
    // end of this one.
    if (r.OptionsWindow == this) r.OptionsWindowOpen = 0;
}

void OptionKV880Form::DynamicInitKV880(int) {}

void OptionKV880Form::InitModelSettings() {
    const DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    if (r.DeviceType != "DO880") return;
    const KV880Code::VariantRow880* row = KV880Code::VariantRowOf(r.DeviceModel);
    if (!row || !row->dropsSecondColumns) return;
    // Position 7 is the relay-2 setpoint in LogOptionColumns880. The box is unticked as well as
    // greyed, otherwise a tick the operator cannot remove would remain.
    CheckSheetParameter[7]->setChecked(false);
    CheckSheetParameter[7]->setEnabled(false);
}

void OptionKV880Form::ApplySaved() {
    Devices.at(static_cast<size_t>(DeviceNo)).ParamReqShow3 = 0;
    KV880Code::ShowReadingLabelsForMode(DeviceNo);
    KV880Code::SetReadingUnitLabels(DeviceNo);
    Core::MarkGroupChanged(DeviceNo, 0);
}
