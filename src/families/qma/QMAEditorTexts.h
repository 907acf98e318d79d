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

// Captions of the fields (the catalogue's and the report's labels).
constexpr int Quantity = 4978;                  // "(quantity)"
constexpr int DateDayMonthYear = 4872;          // "Date (dd/mm/yyyy)"
constexpr int TimeHoursMinutes = 4873;          // "Time (hh:mm)"
constexpr int WorkingMode = 4891;               // "Working mode"
constexpr int AlarmRelay = 4892;                // "Alarm relay"
constexpr int PHDosingRelay = 4994;             // "pH dosing relay"
constexpr int SystemErrorOutput = 4894;         // "System error output"
constexpr int Stirrer = 4895;                   // "Stirrer"
constexpr int Valve = 4896;                     // "Valve"
constexpr int CellLed = 4897;                   // "Cell LED"
constexpr int ReagentPump = 4898;               // "Reagent pump"
constexpr int Period = 4900;                    // "Period"
constexpr int HighAlarm = 4864;                 // "High alarm"
constexpr int LowAlarm = 4865;                  // "Low alarm"
constexpr int Status = 4866;                    // "Status"
constexpr int AllAlarms = 4996;                 // "All alarms"
constexpr int Minimum = 4869;                   // "Minimum"
constexpr int Maximum = 4870;                   // "Maximum"
constexpr int OutputRangeAfterName = 4848;      // "output range" (after the quantity's name)
constexpr int ChlorineSetpoint = 4960;          // "Chlorine setpoint"; the others below it (minus the sub type)
constexpr int DosingSetpointAfterName = 4860;   // "dosing setpoint" (after the quantity's name)
constexpr int DosingDeltaAfterName = 4862;      // "dosing delta" (after the quantity's name)
constexpr int Delta = 4863;                     // "Delta"
constexpr int LowPoint = 4980;                  // "Low point"
constexpr int DosingStatus = 4981;              // "Dosing status"
constexpr int MaximumOnTime = 4965;             // "Maximum on-time"
constexpr int StatusAtMaximumOnTime = 4966;     // "Status at maximum on-time"
constexpr int DosingControl = 4983;             // "Dosing control"
constexpr int PHSetpoint = 4962;                // "pH setpoint"
constexpr int Hysteresis = 4984;                // "Hysteresis"
constexpr int SendSms = 4879;                   // "Send SMS"
constexpr int Telephone1Enabled = 4881;         // "Telephone 1 enabled"
constexpr int TelephoneNumber1 = 4882;          // "Telephone number 1"
constexpr int Telephone2Enabled = 4883;         // "Telephone 2 enabled"
constexpr int TelephoneNumber2 = 4884;          // "Telephone number 2"
constexpr int GsmChargeCheck = 4885;            // "GSM charge check"
constexpr int RemainingSms = 4886;              // "Remaining SMS"
constexpr int Repetitions = 4887;               // "Repetitions"
constexpr int Delay = 4888;                     // "Delay"
constexpr int Remote = 4889;                    // "Remote"
constexpr int ExpiryDate = 4890;                // "Expiry date (dd/mm/yyyy)"
constexpr int PHEvents = 4988;                  // "pH events"
constexpr int TemperatureEvents = 4989;         // "Temperature events"
constexpr int ORPEvents = 4990;                 // "ORP events"
constexpr int SettingsAfterSms = 4992;          // "settings" (of the information SMS)
constexpr int ErrorsAfterSms = 4993;            // "Errors" (of the information SMS)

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
