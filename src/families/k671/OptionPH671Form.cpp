/*
 * Adapts the shared options dialog to one device: a fixed description names its readings and
 * columns, and the boxes are then set from that device's record and command table. The measure
 * mode decides whether the pH and temperature boxes can be used, and the model variant removes
 * further columns. The device record holds the link to the open dialog, set on construction and
 * marked closed on destruction. Saving writes the mV choices back to the record before the display
 * is laid out again.
 */
#include "families/k671/OptionPH671Form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <string>

#include "engine/ChangeMarks.h"
#include "engine/EngineState.h"
#include "families/k671/LogRows671.h"
#include "families/k671/MeasureMode671.h"
#include "families/k671/SetupCodes671.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "registry/DeviceRecord.h"
#include "services/LanguageTexts.h"
#include "services/UiUtilities.h"

namespace {

constexpr int TxtEnable = 24;


const OptionsDescription& Description() {
    using R = DeviceRecord;
    // Built on the first call and kept until the program ends, so the reference given to the base
    // class stays valid for each dialog.
    static const OptionsDescription d{
        "OptionPH671Form",
        {{0, "&pH", &R::ParamReq1}, {0, "&mV", &R::ParamReq2}, {167, nullptr, &R::ParamReq3}},
        pH671Code::LogOptionColumns671(),
        9,
        false,  // the sample delay in seconds
        true,   // the keypad frame
        false,  // no settings-refresh frame
        true,   // the manual-commands frame
        true,   // at least one log column
        TxtEnable,
        {40, 49, 48},
    };
    return d;
}

// The log columns a variant lacks (minimum alarm 6, relay-2 setpoint 8; the
// measuring-only 910 both alarms and both setpoints).
std::vector<int> ColumnsLacking(const std::string& variant) {
    // Variant "112" gives {6, 8}, "910" gives {5, 6, 7, 8}, and a variant not listed gives an
    // empty list, which disables nothing.
    static const char* const oneRelay[] = {"112", "114", "122", "124", "612", "622", "812", "814", "822", "824"};
    for (const char* v : oneRelay)
        if (variant == v) return {6, 8};
    if (variant == "910") return {5, 6, 7, 8};
    return {};
}

bool IsK671(const std::string& type) { return type == "DI671" || type == "FKV55"; }

}  // namespace

OptionPH671Form::OptionPH671Form(int16_t deviceNo, const std::string& deviceType, QWidget* parent)
    : OptionsDialogBase(deviceNo, deviceType, Description(), parent) {
    Load();
    Black::CenterForm(this);
    DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    // The record points to this dialog only once it is loaded and centred.
    r.OptionsWindow = this;
    r.OptionsWindowOpen = -1;
}

OptionPH671Form::~OptionPH671Form() {
    DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    // A later dialog for the same device may have replaced the pointer, and its open flag must
    // then stay set. Only the flag is cleared here, so it has to be tested before OptionsWindow is
    // used.
    if (r.OptionsWindow == this) r.OptionsWindowOpen = 0;
}

void OptionPH671Form::DynamicInitpH671(int device) {
    if (device != DeviceNo) return;
    const CommandEntry& mode = CommandTable.at(static_cast<size_t>(device)).at(pH671Code::Entry::G00);
    // An empty mode value counts as not ORP, so the boxes stay usable until a mode is known.
    const bool orp = mode.Value.IsEmpty() ? false : mode.Value.ToDouble(0) == 1;
    const DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    for (QCheckBox* box : {DisplayCheck[0], DisplayCheck[2], CheckSheetParameter[2], CheckSheetParameter[4]})
        box->setEnabled(!orp);
    // The ticks follow the stored requests in both modes, so a disabled box can still be ticked.
    // Box index and entry differ by one: DisplayCheck[2] shows entry 3.
    DisplayCheck[0]->setChecked(CommandTable.at(static_cast<size_t>(device)).at(1).Requested != 0);
    DisplayCheck[2]->setChecked(CommandTable.at(static_cast<size_t>(device)).at(3).Requested != 0);
    CheckSheetParameter[2]->setChecked(r.ParamReqShow1 != 0);
    CheckSheetParameter[4]->setChecked(r.ParamReqShow3 != 0);
}

void OptionPH671Form::InitModelSettings() {
    DynamicInitpH671(DeviceNo);
    const DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    if (!IsK671(r.DeviceType)) return;
    for (int c : ColumnsLacking(r.DeviceModel)) {
        // Unticked as well as disabled, so a column the variant lacks cannot stay selected.
        CheckSheetParameter[static_cast<size_t>(c)]->setChecked(false);
        CheckSheetParameter[static_cast<size_t>(c)]->setEnabled(false);
    }
}

void OptionPH671Form::ApplySaved() {
    DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    r.NeedmVOnLCD = DisplayCheck[1]->isChecked() ? -1 : 0;
    r.NeedmVOnLog = CheckSheetParameter[3]->isChecked() ? -1 : 0;
    pH671Code::LayoutLcdForMeasureMode(DeviceNo);
    pH671Code::SetLcdUnitLabels(DeviceNo);
    Core::MarkGroupChanged(DeviceNo, 0);
}
