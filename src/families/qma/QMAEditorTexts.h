#pragma once
// The language texts the analyzer's settings editor, its option lists and its
// report show, named by what they say (data/lang/en/qmaset.ini holds them by
// number). A text that moves with the halogen is the chlorine one; the sub
// type (0 chlorine, 1 bromine, 2 iodine) is added or taken from it as noted.

namespace QMAEditorTexts {

// The window, its tabs and its buttons.
constexpr int WindowTitle = 4854;        // "Analyzer settings"
constexpr int IdentificationTab = 4846;  // "Identification"
constexpr int GeneralTab = 4847;         // "General"
constexpr int WorkingModeTab = 4977;     // "Working mode"
constexpr int GsmTab = 4853;             // "GSM"
constexpr int SetButton = 4909;          // "&Set"
constexpr int RequestButton = 4910;      // "&Request"
constexpr int SaveButton = 4911;         // "Sa&ve"
constexpr int PrintButton = 4912;        // "&Print"
constexpr int CancelButton = 4913;       // "&Cancel"
constexpr int HelpButton = 4914;         // "Help"

// The quantities.
constexpr int ChlorineName = 4970;        // "Chlorine"; bromine and iodine below it (minus the sub type)
constexpr int ChlorineEventsName = 4997;  // "Chlorine"; bromine and iodine after it (plus the sub type)
constexpr int ChlorineDosingRelay = 4940; // "Chlorine dosing relay"; the others after it (plus the sub type)
constexpr int PH = 4961;                  // "pH"
constexpr int ORP = 4963;                 // "ORP"
constexpr int Temperature = 4964;         // "Temperature"

// Frames and captions of the pages.
constexpr int InstrumentIdentification = 4907;  // "Instrument identification"
constexpr int Type = 4855;                      // "Type"
constexpr int Model = 4856;                     // "Model"
constexpr int FirmwareVersion = 4857;           // "Firmware version"
constexpr int HardwareVersion = 4858;           // "Hardware version"
constexpr int SerialNumber = 4859;              // "Serial number"
constexpr int Language = 4902;                  // "Language"
constexpr int AnalyzerDateAndTime = 4871;       // "Analyzer date and time"
constexpr int AnalogOutput = 4867;              // "Analog output"
constexpr int Alarms = 4982;                    // "Alarms"
constexpr int OutputRange = 4868;               // "Output range"
constexpr int LastCalibration = 4874;           // "Last calibration"
constexpr int Dosing = 4979;                    // "Dosing"
constexpr int ReagentChange = 4903;             // "Reagent change"
constexpr int Unit = 4985;                      // "Unit"
constexpr int TelephoneNumbers = 4995;          // "Telephone numbers"
constexpr int AlarmSms = 4986;                  // "Alarm SMS"
constexpr int InformationSms = 4991;            // "Information SMS:"
constexpr int Date = 4875;                      // "Date"
constexpr int CalibrationFactor = 4876;         // "Calibration factor"
constexpr int CalibrationPoint = 4877;          // "Calibration point"
constexpr int UsedDoses = 4904;                 // "Used doses"
constexpr int DosesLeft = 4905;                 // "Doses left"
constexpr int Events = 4987;                    // "events"
constexpr int Minutes = 4906;                   // "min"

// Items of the option lists.
constexpr int Off = 4841;                  // "Off"
constexpr int On = 4842;                   // "On"
constexpr int ControllerOutput = 4843;     // "Controller output"
constexpr int ReportControllerOutput = 4908;  // "Controller output" (the report's)
constexpr int Disabled = 4844;             // "Disabled"
constexpr int Enabled = 4845;              // "Enabled"
constexpr int ControllerOff = 4836;        // "Controller off"
constexpr int Automatic = 4834;            // "Automatic"
constexpr int Manual = 4835;               // "Manual"
constexpr int DosingOff = 4971;            // "Off" (the pH dosing)
constexpr int DosingOn = 4972;             // "On" (the pH dosing)
constexpr int Proportional = 4973;         // "Proportional"
constexpr int OnOff = 4974;                // "On/off"
constexpr int Celsius = 4975;              // "Celsius"
constexpr int Fahrenheit = 4976;           // "Fahrenheit"

// Messages.
constexpr int CalibrationDue = 4796;           // "calibration due"
constexpr int EmptySettingBox = 4840;          // "A box of the settings is empty."
constexpr int DateNotValid = 731;              // "The device date is not a valid date."
constexpr int TimeNotValid = 732;              // "The device time is not a valid time."
constexpr int SettingsReport = 639;            // "Settings report"
constexpr int ReportNeedsDeviceWindow = 7780;  // "The settings report needs the analyzer's device window. ..."
constexpr int ReportNotMade = 7781;            // "The settings report could not be made: a setting holds ..."

}  // namespace QMAEditorTexts
