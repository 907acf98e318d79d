/*
 * Fills a device's command table at set-up and adapts it to the device's model, firmware, measure
 * mode and input type. InitDevEngine writes the general entries first and then takes away what the
 * variant lacks. The measure-mode functions read the value held in entry G00 and do little or
 * nothing until it is 0 (pH) or 1 (ORP), so they belong after an answer to RequestMeasureMode.
 * Most functions share the global CommandTable and Devices records, where -1 and 0 serve as on and
 * off. The rest queues single commands, works out relay thresholds and reloads the log grid from
 * the device's workbook.
 */
#include "families/k671/pH671Code.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/Polling.h"
#include "engine/Trace.h"
#include "families/common/status/SharedEntries.h"
#include "families/k671/CommandSet671.h"
#include "families/k671/K671SettingsView.h"
#include "families/k671/ModelVariants671.h"
#include "families/k671/SetupCodes671.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogGrid.h"
#include "logs/LogCells.h"
#include "logs/LogSheets.h"
#include "logs/LogWindow.h"
#include "platform/Grid.h"
#include "platform/Workbook.h"
#include "services/LanguageTexts.h"
#include "services/FormatMessage.h"
#include "platform/TextHelpers.h"

namespace pH671Code {

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int ControlOff = 4734;  // "Control is off"
}  // namespace Txt

using TextHelpers::TwoDigits;

CommandEntry& At(int device, int entry) { return CommandTable.at(device).at(entry); }

void SetLimits(CommandEntry& e, double minimum, double maximum) {
    e.MinValue = Variant(minimum);
    e.MaxValue = Variant(maximum);
}

// Undoes the State 3 and Requested -1 that InitSetupEntries gives every setup entry, so it has to
// run after that.
void MakeAbsent(int device, int entry) {
    CommandEntry& e = At(device, entry);
    e.State = 0;
    e.Requested = 0;
}

// A value that is no number matches no mode. Callers must therefore not take "not pH" as ORP, and
// they test both modes.
bool ModeIs(int device, double mode) {
    std::optional<double> m = MeasureModeOf(device);
    return m && *m == mode;
}

}  // namespace

// ---------------------------------------------------------------- engine set-up

void InitDevEngine(int device) {
    // The order matters: InitModelVariant clears flags that InitSetupEntries sets and switches off
    // a template that InitCommandTemplates writes, so it must follow both.
    InitCommandTemplates(device);
    InitMeasurementEntries(device);
    KV880Code::InitStatusEntries(device);
    KV880Code::InitCalibrationEntries(device);
    InitIdentificationEntries(device);
    KV880Code::InitModelEntry(device);
    InitSetupEntries(device);
    InitModelVariant(device);
    const int16_t minimum = Global::ComputeMinRefreshTime(device);
    Global::RaiseDisplaySettingTime(minimum, device);
}

void InitCommandTemplates(int device) { CommandSet::Write(device, CommandSet671); }

void InitMeasurementEntries(int device) {
    const DeviceRecord& r = Devices.at(device);
    const int16_t requested[3] = {r.ParamReq1, r.ParamReq2, r.ParamReq3};
    // The rows are in entry order, pH, mV and temperature, because the loop adds the index to
    // Entry::PH.
    const double limits[3][2] = {{-2, 16}, {-2000, 2000}, {-30, 130}};
    for (int i = 0; i < 3; ++i) {
        CommandEntry& e = At(device, Entry::PH + i);
        e.Requested = requested[i];
        e.ExtraValues = 1;
        e.FollowCodes[1] = Entry::ReadingLetter;
        SetLimits(e, limits[i][0], limits[i][1]);
    }
}

void InitIdentificationEntries(int device) {
    CommandEntry& hop = At(device, Entry::HopAnswer);
    hop.Requested = 0;
    hop.Digits = 4;
    SetLimits(hop, 0, 65535);
    for (int entry : {Entry::SerialNumber, Entry::SerialToStore}) {
        CommandEntry& serial = At(device, entry);
        serial.Requested = -1;
        serial.Digits = 7;
        // The upper limit is the largest number that fits the seven digits set above.
        SetLimits(serial, 0, 9999999);
    }
    for (int entry : {Entry::FreeText, Entry::KeyDown}) {
        At(device, entry).Requested = -1;
        At(device, entry).ValueType = ValueKind::List;
    }
}

void InitSetupEntries(int device) {
    // The first pass marks the whole range as present and requested; the second adds what the code
    // table knows of each entry.
    for (int e = FirstSetupEntry; e <= LastSetupEntry; ++e) {
        At(device, e).State = 3;
        At(device, e).Requested = -1;
    }
    for (const SetupCode671& row : SetupCodes671()) {
        CommandEntry& e = At(device, row.entry);
        e.CodeText = Variant(row.code);
        // Zero means the measure mode supplies the width, so the entry keeps the Digits it has
        // until SetMeasureModeLimits runs.
        if (row.width != 0) e.Digits = row.width;
        if (row.valueType == ValueKind::List || row.valueType == ValueKind::Text) e.ValueType = row.valueType;
        // Scales 0 and 1 both leave the entry's Scale as it is. G02 writes 10, while G10 with
        // scale 1 writes nothing.
        if (row.scale != 0 && row.scale != 1) e.Scale = row.scale;
        if (row.dependsOn != 0) e.DependsOn = row.dependsOn;
        // Entries that follow the measure mode are skipped here, and SetMeasureModeLimits writes
        // their limits once the mode is known.
        if (row.limits == LimitsFrom::Table) SetLimits(e, row.minimum, row.maximum);
        if (!row.options.empty()) e.Options = row.options;
    }
    for (int e = FirstLogPageEntry; e <= LastLogPageEntry; ++e) {
        CommandEntry& page = At(device, e);
        // The page number counts from 1: entry 191 is page 1 and entry 214 page 24.
        page.CodeText = Variant(TwoDigits(e - FirstLogPageEntry + 1));
        page.Digits = LogPageWidth;
        page.ValueType = ValueKind::List;
    }
}

void InitModelVariant(int device) {
    DeviceRecord& r = Devices.at(device);
    r.ReqInstrSetting = 0;
    const bool di671 = r.DeviceType == "DI671", fkv55 = r.DeviceType == "FKV55";
    // The 910 has a list of its own and never reaches the variant rows below, even if one existed
    // for its model name.
    if (di671 && r.DeviceModel == "910") {
        for (int e : Variant910Absent()) MakeAbsent(device, e);
        // The date entries are taken away only below the firmware named here; from that version on
        // they keep what InitSetupEntries gave them.
        if (FirmwareOf(device) < Variant910DateFirmware)
            for (int e : Variant910DateEntries()) MakeAbsent(device, e);
        r.MaxAlarmShow = r.MinAlarmShow = r.R1SetPointShow = r.R2SetPointShow = 0;
        At(device, Entry::G00).RefreshMark = -1;
        CommandTemplates.at(device).at(29).Type = TemplateType::None;  // no "SNR"
    } else if (const VariantRow671* row = (di671 || fkv55) ? VariantRowOf(r.DeviceModel) : nullptr) {
        // Each letter names one set of entries to take away. FKV55 devices lose set K in addition
        // to the sets of their row. A device with another type or an unlisted model gets no row
        // and keeps all its entries.
        std::string sets = row->absentSets;
        if (fkv55) sets += 'K';
        for (char set : sets)
            for (int e : VariantSet671(set)) MakeAbsent(device, e);
        for (int e : row->refreshMarks) At(device, e).RefreshMark = -1;
        if (di671 && row->marksInputTypeUnderDI671) At(device, Entry::I00).RefreshMark = -1;
        if (row->clearsMinAlarmAndRelay2) r.MinAlarmShow = r.R2SetPointShow = 0;
    }
    KV880Code::InitLogPageEntries(device);
    // Comes last because it writes State for the firmware entries whatever the variant sets did to
    // them before.
    InitFirmwareEntries(device);
}

void InitFirmwareEntries(int device) {
    // The entries become present from this firmware on but stay unrequested;
    // ApplyFirmwareMeasureModeRule switches the requests on when the mode is pH.
    const int16_t state = FirmwareOf(device) >= FirmwareEntriesFrom ? 3 : 0;
    for (int e : FirmwareEntries) {
        At(device, e).State = state;
        At(device, e).Requested = 0;
    }
}

double FirmwareOf(int device) { return FirmwareNumber(Devices.at(device).Version); }

// ---------------------------------------------------------------- measure mode and input type

std::optional<double> MeasureModeOf(int device) { return At(device, Entry::G00).Value.ToNumber(); }

// ORP mode stops the pH and temperature readings and leaves mV as the device record asks. pH mode
// restores all three from the record. With an unknown mode the requests stay as
// InitMeasurementEntries set them or as they last were.
void SetReadingRequests(int device) {
    const DeviceRecord& r = Devices.at(device);
    if (ModeIs(device, 1)) {
        At(device, Entry::PH).Requested = 0;
        At(device, Entry::MV).Requested = r.ParamReq2;
        At(device, Entry::Temperature).Requested = 0;
    } else if (ModeIs(device, 0)) {
        At(device, Entry::PH).Requested = r.ParamReq1;
        At(device, Entry::MV).Requested = r.ParamReq2;
        At(device, Entry::Temperature).Requested = r.ParamReq3;
    }
}

// ORP mode touches only entries 18 to 20. The offset (15) and the slopes (16, 17) keep their
// earlier limits, as only pH mode writes them.
void SetCalibrationLimits(int device) {
    if (ModeIs(device, 1)) {
        for (int e = 18; e <= 20; ++e) SetLimits(At(device, e), -2000, 2000);
    } else if (ModeIs(device, 0)) {
        SetLimits(At(device, 15), -100, 100);
        SetLimits(At(device, 16), 40, 80);
        SetLimits(At(device, 17), 40, 80);
        for (int e = 18; e <= 20; ++e) SetLimits(At(device, e), -4, 20);
    }
}

void SetMeasureModeLimits(int device) {
    const bool pH = ModeIs(device, 0);
    // Without this return an unread mode would count as ORP in the choice below.
    if (!pH && !ModeIs(device, 1)) return;
    for (const MeasureModeLimit671& row : MeasureModeLimits671) {
        const ModeLimits671& m = pH ? row.pH : row.orp;
        CommandEntry& e = At(device, row.entry);
        // Scale and limits change together. When the mode goes from pH to ORP, C11 moves from
        // scale 100 with -2 to 16 to scale 1 with -2000 to 2000.
        e.Scale = m.scale;
        if (m.width != 0) e.Digits = m.width;
        SetLimits(e, m.minimum, m.maximum);
    }
}

void ApplyMeasureModeVariantRules(int device) {
    DeviceRecord& r = Devices.at(device);
    // Cleared before the rule is looked up, so it is reset for devices without a rule as well.
    r.ReqInstrSetting = 0;
    const MeasureModeRule671* rule = MeasureModeRuleOf(r.DeviceType, r.DeviceModel);
    if (!rule) return;
    // Stays empty while the mode is unknown, and the rule's entries then keep their flags. ORP
    // switches them off, pH on.
    std::optional<int16_t> on;
    if (ModeIs(device, 1))
        on = 0;
    else if (ModeIs(device, 0))
        on = -1;
    if (on) {
        const auto& inputEntries = InputDependentEntries();
        for (int e : rule->entries) {
            const bool input = std::find(inputEntries.begin(), inputEntries.end(), e) != inputEntries.end();
            // For these entries the mode only decides whether they are supported. ApplyInputType
            // later turns Supported into Requested, so a mode change needs that call before the
            // requests follow.
            if (input && rule->inputEntriesToSupported)
                At(device, e).Supported = *on;
            else
                At(device, e).Requested = *on;
        }
    }
    // Runs even when the mode is unknown; the firmware entries are then switched off, because only
    // mode 0 switches them on.
    if (rule->firmwareRule) ApplyFirmwareMeasureModeRule(device);
}

void ApplyFirmwareMeasureModeRule(int device) {
    const int16_t on = FirmwareOf(device) >= FirmwareEntriesFrom && ModeIs(device, 0) ? -1 : 0;
    for (int e : FirmwareEntries) At(device, e).Requested = on;
}

// Any probe value other than 0 picks the probe column of the rules, and 0 the transmitter column.
// Supported must be up to date before the call, since two of the cases read it.
void ApplyInputType(int device, int probe) {
    for (const InputTypeRow671& row : InputTypeRules671) {
        CommandEntry& e = At(device, row.entry);
        switch (probe != 0 ? row.probe : row.transmitter) {
        case InputRequest::Off: e.Requested = 0; break;
        case InputRequest::On: e.Requested = -1; break;
        case InputRequest::Supported: e.Requested = e.Supported != 0 ? -1 : 0; break;
        case InputRequest::WithAutomaticTemperature:
            // Besides being supported, the entry needs G01 at 0, the *AtC choice. G01 must
            // therefore have been read before this runs.
            e.Requested = At(device, Entry::G01).Value.ToDouble(-1) == 0 && e.Supported != 0 ? -1 : 0;
            break;
        }
    }
    // An open settings view is told to set itself up again, because the requests it reflects may
    // have changed.
    if (K671SettingsView* settings = ViewOf<K671SettingsView>(device)) settings->Config();
}

// ---------------------------------------------------------------- single requests

int ControlEntryOf(int device) {
    // Other device types keep the control switch in another entry. Request, send and status label
    // all go through this function, so they address the same one.
    const std::string& type = Devices.at(device).DeviceType;
    if (type == "DO880") return 76;
    if (type == "KV676") return 70;
    return Entry::C00;
}

std::array<int, 4> RelayFunctionEntriesOf(int device) {
    // The order is relay 1 to 4, which CacheRelayFunctions passes on as it stands.
    if (Devices.at(device).DeviceType == "DO880") return {106, 107, 108, 109};
    return {Entry::O01, Entry::O02, Entry::O03, Entry::O04};
}

namespace {
// Queues the first template of the type with the code, high priority; nothing
// when the device has no template of that type.
void QueueFirst(int device, int templateType, int code, int value) {
    // A result of 0 means there is no such template, so the command is silently dropped.
    const int t = Core::FirstTemplate(device, templateType);
    if (t != 0) Core::QueueDeviceCommand(device, t, code, Variant(value), true);
}
}  // namespace

void RequestMeasureMode(int device) { QueueFirst(device, TemplateType::GetSetting, Entry::G00, 0); }

void RequestControlEnable(int device) { QueueFirst(device, TemplateType::GetSetting, ControlEntryOf(device), 0); }

void SendControlEnable(int device, int on) {
    // Checked before the password goes out, so that a device that cannot take the setting is not
    // sent a password with no command after it.
    if (Core::FirstTemplate(device, TemplateType::SetSetting) == 0) return;
    Core::SendDevicePassword(device);
    // Any value other than 0 is sent as 1, the index of *On in the option list.
    QueueFirst(device, TemplateType::SetSetting, ControlEntryOf(device), on != 0 ? 1 : 0);
}

void RequestCalibrationData(int device) { KV880Code::RequestCalibrationData(device); }

// Gives three outcomes: nothing when the state is not known, a default label when control is on,
// and the "off" text when it is 0. The 910 gets the default label without its entry being read.
std::optional<ControlStatusLabel> ControlStatusLabelState(int device) {
    if (Devices.at(device).DeviceModel == "910") return ControlStatusLabel{};
    const CommandEntry& c00 = At(device, ControlEntryOf(device));
    // An entry that is not valid must not be read as 0, or the label would report control as off.
    if (c00.Valid == 0) return std::nullopt;
    std::optional<double> v = c00.Value.ToNumber();
    if (v && *v == 0) return ControlStatusLabel{true, LanguageTexts(Txt::ControlOff)};
    if (v && *v == 1) return ControlStatusLabel{};
    return std::nullopt;
}

// ---------------------------------------------------------------- relay functions and thresholds

void CacheRelayFunctions(int device) { RelayChecks::CacheRelayFunctions(device, RelayFunctionEntriesOf(device)); }

// Offset and setpoint are converted only for modes 1 to 4, where a value that is no number throws
// std::invalid_argument. Callers have to be ready for that.
std::string ComputeRelayThreshold(const Variant& offset, const Variant& setpoint, const Variant& relayMode,
                                  const Variant& measureMode) {
    const std::optional<double> mode = relayMode.ToNumber();
    auto number = [](const Variant& v) {
        std::optional<double> n = v.ToNumber();
        if (!n) throw std::invalid_argument("a relay value is no number");
        return *n;
    };
    // A relay that is off gets a fixed threshold by measure mode, so its offset and setpoint may
    // be missing.
    if (mode && *mode == 0) {
        const std::optional<double> measure = measureMode.ToNumber();
        if (measure && *measure == 0) return "-4";
        if (measure && *measure == 1) return "-2000";
        return "0";
    }
    // Modes 1 and 3 switch above the setpoint, 2 and 4 below it. Setpoint 7 with offset 0.5 gives
    // 7.5 in mode 1 and 6.5 in mode 2.
    if (mode && (*mode == 1 || *mode == 3)) return Set671::MessageValue(number(setpoint) + number(offset)).Text();
    if (mode && (*mode == 2 || *mode == 4)) return Set671::MessageValue(number(setpoint) - number(offset)).Text();
    return "0";
}

// ---------------------------------------------------------------- log grid

void ReloadLogGrid(int device) {
    LogWindow* window = LogWindowOf(device);
    if (!window) return;
    window->SetBusyPointer(true);
    Platform::Grid& grid = window->LogGrid();
    // Rows go from the end until two are left, so no remaining row changes its index during the
    // loop.
    try {
        while (grid.Rows() > 2) grid.RemoveItem(grid.Rows() - 1);
    } catch (const std::exception&) {
        Trace::GaveUp("removing the log grid's rows");
        // Rows that cannot be removed stay; the rows read are added after them.
    }
    grid.SetHighLight(false);

    const DeviceRecord& r = Devices.at(device);
    Platform::WorkbookBinding& data = window->LogData();
    // Sheet fields per grid cell (-1 a single blank); an ORP row has no TAB after
    // its last cell.
    std::vector<int> cells;
    bool tabAfterLast = true;
    // With an unknown mode the cell list stays empty, and the grid ends up without records.
    if (ModeIs(device, 0)) {
        cells = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    } else if (ModeIs(device, 1)) {
        // The eight ORP fields are spread over ten cells. The blanks at positions 2 and 4 move
        // field 2 to cell 3 and field 3 to cell 5, which keeps later values in their columns.
        cells = {0, 1, -1, 2, -1, 3, 4, 5, 6, 7};
        tabAfterLast = false;
    }
    // A workbook or sheet that cannot be read at all adds no rows: the loop is
    // not entered, so it cannot run on without end.
    bool readable = true;
    try {
        // File and sheet must be set before Refresh, which loads the records that Eof and
        // MoveFirst then work on.
        data.DatabaseName = DeviceLogFiles.at(static_cast<size_t>(device)).FileName;
        data.RecordSource = Global::GetLogSheetName(static_cast<int16_t>(device), r.DeviceType, r.DeviceModel,
                                                    DeviceLogFiles.at(static_cast<size_t>(device)).FileName);
        data.Refresh();
        if (!data.Eof()) data.MoveFirst();
    } catch (const std::exception&) {
        Trace::GaveUp("reading the log sheet");
        readable = false;
    }
    if (readable && !cells.empty()) {
        try {
            while (!data.Eof()) {
                std::string row;
                for (size_t i = 0; i < cells.size(); ++i) {
                    if (cells[i] < 0) {
                        row += ' ';
                    } else {
                        // Only a WorkbookError is taken as a missing field. Any other exception
                        // leaves the record loop, and the row begun is not added.
                        try {
                            row += LogCells::CellText(data.Field(static_cast<size_t>(cells[i])));
                        } catch (const Platform::WorkbookError&) {
                            // a missing field leaves its cell empty
                        }
                    }
                    // The tab is added after a missing field too, so later cells do not shift
                    // left. A pH row gets ten tabs, an ORP row nine.
                    if (tabAfterLast || i + 1 < cells.size()) row += '\t';
                }
                grid.AddItem(row);
                // Without this step Eof would never become true and the same record would be added
                // again and again.
                data.MoveNext();
            }
        } catch (const std::exception&) {
            Trace::GaveUp("reaching a log record");
            // a record that cannot be reached ends the reload
        }
    }
    // The read errors above are caught, so the pointer is restored and the workbook closed after a
    // failed or partial read as well.
    window->SetBusyPointer(false);
    data.Close();
    try {
        Global::UpdateRecordsCountLabel(static_cast<int16_t>(device));
    } catch (const std::exception&) {
        Trace::GaveUp("showing the log record count");
        // The count is shown again with the next sample; the grid is filled.
    }
}

}  // namespace pH671Code
