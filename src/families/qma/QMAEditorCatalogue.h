#pragma once
// The analyzer settings editor's fields as data: for every editable field the
// command-table entry it edits, its kind of control, the tab and frame that
// hold it, its caption and unit, its number formats and the model groups that
// have it; the option lists of the list fields by group, sub type and
// firmware; which controls and frames follow the presence of their rows; and
// the Tab order of each tab. The window builds itself from these tables; the rules and the
// report read them too. No Qt.
#include <string>
#include <vector>

#include "families/qma/QMA2XX/RegisterMapQMA.h"

namespace QMAEditorCatalogue {

enum class Control {
    Combo,      // a list: the entry holds the selected position
    Float,      // a number with decimals
    Integer,    // a whole number (or a telephone number as digits)
    DateBox,    // "dd/mm/yyyy": the analyzer's date (key 58: day 60, month 59, year 58)
    TimeBox,    // "hh:mm": the analyzer's clock (key 56: hour 56, minute 57)
    ExpiryBox,  // "dd/mm/yyyy": the GSM expiry (key 69: day 71, month 70, year 69)
};

// The frames of the editor's pages by object name.
namespace FrameNames {
constexpr const char* DateTime = "FrameDateTime";
constexpr const char* Analog = "FrameAnalogOutput";
constexpr const char* Analog2 = "FrameAnalogOutput2";
constexpr const char* Alarms0 = "AlarmsFrame_0";
constexpr const char* Alarms1 = "AlarmsFrame_1";
constexpr const char* Alarms2 = "AlarmsFrame_2";
constexpr const char* Alarms3 = "AlarmsFrame_3";
constexpr const char* Range0 = "OutputRange_0";
constexpr const char* Range1 = "OutputRange_1";
constexpr const char* Range2 = "OutputRange_2";
constexpr const char* Range3 = "OutputRange_3";
constexpr const char* Dosing0 = "DosingFrame_0";
constexpr const char* Dosing1 = "DosingFrame_1";
constexpr const char* Reagent = "ReagentFrame";
constexpr const char* LastCalibration = "LastCalibrFrame";
constexpr const char* LastCalibrationPH = "LastCalibrPHFrame";
constexpr const char* TempUnits = "TempUnitsFrame";
constexpr const char* Phone = "PhoneNrFrame";
constexpr const char* Gsm = "GSMSettingsFrame";
constexpr const char* AlarmSms = "AlarmSMSFrame";
constexpr const char* InfoSms = "InfoSMSFrame";
}  // namespace FrameNames

// The model groups as bits.
enum Groups : unsigned { G26 = 1, G27 = 2, G28 = 4, G29 = 8, GAll = 15, GPH = G27 | G28 | G29 };
unsigned GroupBit(QMA2XX::ModelGroup group);

struct Field {
    int entry;             // the control's index; the key entry of a masked box
    Control control;
    int tab;               // 1..7
    const char* frame;     // object name of the frame holding it; nullptr: on the page
    int caption;           // language text of SetLabel(entry) (or of the box's label); 0: none
    int captionPerSubType; // +1: caption + s, -1: caption - s, 0: fixed
    int captionSuffix;     // a second text after a blank (0: none)
    const char* unit;      // fixed unit label text; nullptr: none
    int maxLength;         // characters the box takes; 0: no limit
    unsigned groups;
};

const std::vector<Field>& Fields();
// The field of an entry (a masked box by its key entry); nullptr when none.
const Field* FieldOf(int entry);
// The caption text number of a field for sub type s; the suffix stays apart.
int CaptionText(const Field& f, int subType);
// The object name of the unit label of an entry: LabelUnits(9) for 46 and
// LabelUnits(0) for 74 break the index rule.
int UnitLabelIndex(int entry);
// The entries that a masked box writes, in day/month/year or hour/minute order.
std::vector<int> BoxEntries(int key);

// ---------------------------------------------------------------- option lists

// One item: a language text by number, or a fixed text.
struct Item {
    int text = 0;
    const char* fixed = nullptr;
};
// The option list of a list field for the group, sub type and firmware class
// (empty when no set-up step fills it for the group). The firmware decides
// the halogen dosing deltas alone: the family "1.2x" holds positions 0..11
// of every halogen's list, as its register map's limit does.
std::vector<Item> OptionList(int entry, QMA2XX::ModelGroup group, int subType, QMA2XX::FirmwareClass firmware);
// The position shown before a value arrives: 1 for the alarm-status lists
// 131 to 134, else 0.
int FirstSelection(int entry);

// ---------------------------------------------------------------- enabling

// True for the controls that follow the presence of their own row; every other
// control keeps its designed, enabled state.
bool FollowsOwnRow(int entry);
// A frame enabled by the presence of a row, with the unit labels it takes along.
struct FrameRule {
    const char* frame;
    int row;
    std::vector<int> unitLabels;
};
const std::vector<FrameRule>& FrameRules();
// The rows the firmware gate makes absent: 135..138 below "1.1a", 136 and 138
// on the family "1.2x", none otherwise.
std::vector<int> FirmwareGateRows(const std::string& version, const std::string& versionClass);

// ---------------------------------------------------------------- tab order

// One stop of a tab's focus order: a field by its entry (masked boxes by key),
// or the six buttons.
struct Stop {
    int entry;  // 0: the buttons
};
// The order after the tab strip; stops after the buttons are ranked where the
// Tab key does not reach them.
std::vector<Stop> TabOrder(int tab);
// The button indexes in their focus order.
const std::vector<int>& ButtonOrder();

}  // namespace QMAEditorCatalogue
