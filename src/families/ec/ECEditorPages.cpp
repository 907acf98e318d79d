// The conductivity settings editor's pages as rows of frames: every caption,
// field and unit, the object name each control is found by, and the language
// text each caption takes.
#include "families/ec/SetECForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "families/common/editor/EditorPageRows.h"
#include "families/common/editor/EditorPages.h"

namespace {

using EditorPages::FrameRows;
using EditorPages::KeptAs;
using EditorPages::Lay;
using EditorPages::Part;
using EditorPages::Row;

// In a Qt input mask each 9 demands a digit and the part after the semicolon is the character
// shown for an empty place. The colon belongs to the text, so an untouched field reads ":" and not
// an empty string.
const char* const TimeMask = "99:99;_";
// One field holds day, month and year, though the parameter table keeps them as three entries.
const char* const DateMask = "99/99/9999;_";

// A label kept in `kept`.
Part Label(QLabel*& kept, const QString& name, const char* design, int text) {
    // The widget is made only when the page builder calls this function. The pointer is captured
    // by reference and filled then, so `kept` must be a member that outlives the Part, and it must
    // not be used before the page is built.
    return {[&kept, name, design](QWidget* parent) -> QWidget* { return kept = EditorPages::Label(parent, name, design); },
            text};
}
// A label kept nowhere.
Part Label(const QString& name, const char* design, int text) {
    // The name is captured by value because callers pass temporaries, such as "RelayModeLabel_%1"
    // with its number filled in, which are gone when the function runs.
    return {[name, design](QWidget* parent) -> QWidget* { return EditorPages::Label(parent, name, design); }, text};
}
// The unit label of a box (LabelUnits_<index>).
Part Unit(std::map<int, QLabel*>& units, int index, const char* design, int text) {
    // The index is both the key in the map and part of the object name, so it must be unique on
    // the whole form: a second label with the same index would replace the first in the map.
    return {[&units, index, design](QWidget* parent) -> QWidget* {
                return units[index] = EditorPages::Label(parent, QString("LabelUnits_%1").arg(index), design);
            },
            text};
}
// A box of one of the two arrays, named and tagged by its entry.
Part Box(ControlArray<QLineEdit>& array, const char* name, int entry, int maxLength) {
    // The entry number is the array index and the tag at once, so a box can be reached from its
    // entry and the entry from its box.
    return {[&array, name, entry, maxLength](QWidget* parent) -> QWidget* {
        auto* e = EditorPages::Keep(array, entry, new QLineEdit(parent), name);
        // Counts characters, the decimal point included: "199.9" needs 5.
        e->setMaxLength(maxLength);
        SetECForm::SetTag(e, entry);
        return e;
    }};
}
// Takes no length, since the mask already fixes how many characters fit.
Part Masked(QLineEdit*& kept, const char* name, int entry, const char* mask) {
    return {[&kept, name, entry, mask](QWidget* parent) -> QWidget* {
        kept = EditorPages::Named(new QLineEdit(parent), name);
        kept->setInputMask(mask);
        SetECForm::SetTag(kept, entry);
        return kept;
    }};
}
// The list is created empty; its choices are not filled in here.
Part List(QComboBox*& kept, const QString& name, int entry) {
    return {[&kept, name, entry](QWidget* parent) -> QWidget* {
        kept = EditorPages::Named(new QComboBox(parent), name);
        SetECForm::SetTag(kept, entry);
        return kept;
    }};
}
// Sets no tag, unlike the other fields: two buttons stand for one entry, and BuildControlPage ties
// their clicks to it instead.
Part Option(std::array<QRadioButton*, 2>& pair, int i, const char* name, const char* design, int text) {
    return {[&pair, i, name, design](QWidget* parent) -> QWidget* {
                return EditorPages::Keep(pair, i, new QRadioButton(design, parent), name);
            },
            text};
}
// One box stands for one entry, so the box itself carries the tag.
Part Check(QCheckBox*& kept, const char* name, const char* design, int entry, int text) {
    return {[&kept, name, design, entry](QWidget* parent) -> QWidget* {
                kept = EditorPages::Named(new QCheckBox(design, parent), name);
                SetECForm::SetTag(kept, entry);
                return kept;
            },
            text};
}
// The date and the time of a frame, each a caption and a masked field.
std::vector<Row> DateAndTime(QLabel*& dateLabel, const char* dateLabelName, QLineEdit*& date, const char* dateName,
                             int dateEntry, QLabel*& timeLabel, const char* timeLabelName, QLineEdit*& time,
                             const char* timeName, int timeEntry) {
    // The entry passed for the date is that of the day, and the one for the time holds hours and
    // minutes together. The references lead on into the Parts, so the arguments must be members of
    // the form, not locals.
    return {{Label(dateLabel, dateLabelName, "Date ( dd / mm / yyyy )", 209), Masked(date, dateName, dateEntry, DateMask)},
            {Label(timeLabel, timeLabelName, "Time ( hh : mm )", 208), Masked(time, timeName, timeEntry, TimeMask)}};
}

}  // namespace

void SetECForm::BuildPages() {
    QVBoxLayout* top = BeginPages();
    // Each page: its builder, its tab's design caption and the language text
    // the tab takes ("General", "Control", "Analog Output", "Date and Time",
    // "Calibration", "Relays").
    struct PageOf {
        void (SetECForm::*build)(QWidget*);
        const char* tab;
        int tabText;
    };
    // The order here is the order in which the tabs are added. In a caption a single & marks the
    // shortcut letter and a double one shows as a plain &, so the fourth tab reads "Date & Time".
    const PageOf pages[] = {{&SetECForm::BuildIdentificationPage, "&Instrument ID", 188},
                            {&SetECForm::BuildControlPage, "&Control", 189},
                            {&SetECForm::BuildAnalogOutputPage, "&Output", 190},
                            {&SetECForm::BuildDateTimePage, "&Date && Time", 191},
                            {&SetECForm::BuildCalibrationPage, "&Calibr. Data", 192},
                            {&SetECForm::BuildRelaysPage, "&Relays", 193}};
    for (const PageOf& p : pages) {
        // The page is filled by its builder before AddPage receives it, so a tab is added with its
        // controls already in place.
        auto* page = new QWidget;
        (this->*p.build)(page);
        AddPage(page, p.tabText, p.tab);
    }
    AddCommands(top);
    // Has to come last: the fields, lists and buttons exist only after the page builders have run,
    // and until then the members that keep them are not set.
    WatchAndTrackPresence();
}

// The length fits the largest value of the entry: the temperature coefficient goes to 10 with two
// decimals, "10.00", so 5; the TDS factor goes to 1, "1.00", so 4.
Part SetECForm::FloatBox(int entry, int maxLength) { return Box(FloatTextBox, "FloatTextBox", entry, maxLength); }

// Here too the length follows the table's maximum: 2 digits for entry 69 (up to 30), 4 for entry
// 79 (up to 9999), 5 for entry 84 (up to 19999).
Part SetECForm::IntegerBox(int entry, int maxLength) {
    return Box(IntegerTextBox, "IntegerTextBox", entry, maxLength);
}

void SetECForm::BuildIdentificationPage(QWidget* p) {
    EditorPages::TopFrame(p,
                          {EditorPages::IdentificationFrame, "Instrument's Identification data", 210, Lay::Form,
                           IdentificationLabels::Rows(EditorPages::IdentificationLines())},
                          &captions_);
}

void SetECForm::BuildControlPage(QWidget* p) {
    // The unit labels of this page have the indices 0, 1 and 2, not entry numbers. They cannot
    // meet those of the other pages, because setting entries start at 46.
    const FrameRows left[] = {
        KeptAs(RangeFrame, {"RangeFrame", "Range", 39, Lay::Column, {{{}, List(RangeCombo, "RangeCombo", 49)}}}),
        KeptAs(TempCoefFrame, {"TempCoefFrame", "Temperature Coeficient", 228, Lay::Column,
                               {{{}, FloatBox(51, 5), Unit(LabelUnits, 0, "%", 0)}}}),
        KeptAs(InputSelectionFrame,
               {"InputSelectionFrame", "Input Selection", 225, Lay::Column,
                {{{}, Option(InputSelectionOption, 0, "InputSelectionOption", " Conductivity probe", 226)},
                 {{}, Option(InputSelectionOption, 1, "InputSelectionOption", " 4 -  20 mA input signal", 227)}}}),
        KeptAs(TempConpensFrame,
               {"TempConpensFrame", "Temperature Compensation", 222, Lay::Column,
                {{{}, Option(TempCompensationOption, 0, "TempCompensationOption", " ATC: Automatic", 223)},
                 {{}, Option(TempCompensationOption, 1, "TempCompensationOption", " User: Manual", 224)}}}),
        KeptAs(FrameTDSFactor, {"FrameTDSFactor", "TDS Factor", 194, Lay::Column, {{{}, FloatBox(54, 4)}}})};
    // The alarm mask borrows the time mask, but its digits are minutes and seconds: ECCode checks
    // entry 71 that way, and its maximum of 3000 stands for 30:00.
    const FrameRows right[] = {
        KeptAs(MaxONRelayFrame, {"MaxONRelayFrame", "Max. relay ON time:", 230, Lay::Column,
                                 {{{}, IntegerBox(70, 2), Unit(LabelUnits, 1, "min.", 0)}}}),
        KeptAs(PropControlFrame, {"PropControlFrame", "Proportional control mode period", 231, Lay::Column,
                                  {{{}, IntegerBox(69, 2), Unit(LabelUnits, 2, "min.", 0)}}}),
        {.lay = Lay::Form,
         .rows = {{Label(AlarmMaskLabel, "AlarmMaskLabel", "Alarm mask time:", 238),
                   Masked(MaskEdBoxAlarm, "MaskEdBoxAlarm", 71, TimeMask)},
                  {Label(RefTempLabel, "RefTempLabel", "Reference Temp.", 240), List(RefTempCombo, "RefTempCombo", 50)}},
         .onPage = true},
        {.lay = Lay::Column,
         .rows = {{{}, Check(CheckCtrlEnabled, "CheckCtrlEnabled", "&Control Enabled", 48, 216)}},
         .onPage = true}};
    EditorPages::BuildPage(
        p, {.columns = {{std::begin(left), std::end(left)}, {std::begin(right), std::end(right)}}, .filled = {0}},
        &captions_);
    // The operator's click marks the entry, whichever option.
    for (QRadioButton* o : InputSelectionOption) connect(o, &QRadioButton::clicked, this, [this] { Mark(52); });
    // Both loops need the buttons and so must follow BuildPage, which creates them. Qt sends
    // clicked for a user's click but not for setChecked, so showing a stored value does not mark
    // the entry as changed.
    for (QRadioButton* o : TempCompensationOption) connect(o, &QRadioButton::clicked, this, [this] { Mark(53); });
}

// The limits of entries 73 and 74 follow the range, whose unit may be uS, mS, ppm or ppt. "mS" is
// therefore only the design text, and the labels are kept under their entry numbers so that the
// unit can be replaced.
void SetECForm::BuildAnalogOutputPage(QWidget* p) {
    EditorPages::BuildPage(
        p,
        {.columns = {{KeptAs(FrameAnalogOutput, {"FrameAnalogOutput", "Analog output type", 217, Lay::Column,
                                                 {{{}, List(ComboAnalogOutput, "ComboAnalogOutput", 72)}}}),
                      KeptAs(FrameMeasureRange,
                             {"FrameMeasureRange", "Measure range", 218, Lay::Form,
                              {{Label(MinAnalogLabel, "MinAnalogLabel", "Min. analog output value", 219),
                                FloatBox(73, 5), Unit(LabelUnits, 73, "mS", 0)},
                               {Label(MaxAnalogLabel, "MaxAnalogLabel", "Max. analog output value", 220),
                                FloatBox(74, 5), Unit(LabelUnits, 74, "mS", 0)}}}),
                      {.lay = Lay::Column,
                       .rows = {{{},
                                 Label(LabelAnalogOutputCapability, "LabelAnalogOutputCapability",
                                       "This model does not support analog output capability.", 239)}},
                       .onPage = true}}}},
        &captions_);
    // The note shares the page with the two frames and starts hidden. The call must stay after
    // BuildPage, which sets the pointer.
    LabelAnalogOutputCapability->setVisible(false);
}

// Each date field is tagged with the entry of its day, 75 or 80. Month and year (76 and 77, 81 and
// 82) have no control of their own, so whoever reads or writes a date must deal with all three
// entries.
void SetECForm::BuildDateTimePage(QWidget* p) {
    EditorPages::BuildPage(
        p,
        {.columns = {{KeptAs(FrameDateTime, {"FrameDateTime", "Device's Date and Time", 221, Lay::Form,
                                             DateAndTime(DateLabel, "DateLabel", MaskEdBoxDate, "MaskEdBoxDate", 75,
                                                         TimeLabel, "TimeLabel", MaskEdBoxTime, "MaskEdBoxTime", 78)}),
                      KeptAs(InitCleaningFrame,
                             {"InitCleaningFrame", "Initial Cleaning ", 207, Lay::Form,
                              DateAndTime(InitCleaningDateLabel, "InitCleaningDateLabel", CleaningDateMaskEdBox,
                                          "CleaningDateMaskEdBox", 80, InitCleaningTimeLabel, "InitCleaningTimeLabel",
                                          CleaningTimeMaskEdBox, "CleaningTimeMaskEdBox", 83)}),
                      KeptAs(CleaningTimerFrame, {"CleaningTimerFrame", "CleaningTimer", 205, Lay::Column,
                                                  {{{}, IntegerBox(79, 4), Unit(LabelUnits, 79, "days", 206)}}}),
                      KeptAs(CleaningONFrame, {"CleaningONFrame", "Cleaning ON interval", 204, Lay::Column,
                                               {{{}, IntegerBox(84, 5), Unit(LabelUnits, 84, "min.", 203)}}})}}},
        &captions_);
}

// The positions 13, 14 and 15 are the entries of the calibration's date, time and cell constant,
// so a value can be shown by its entry number. The page has labels only; nothing on it can be
// edited.
void SetECForm::BuildCalibrationPage(QWidget* p) {
    const EditorPages::LabelLine lines[] = {
        KeptAs(LabelCalibration[13], {"DateCalibrLabel", "Date :", 162, "LabelCalibration_13"}),
        KeptAs(LabelCalibration[14], {"TimeCalibrLabel", "Time :", 158, "LabelCalibration_14"}),
        KeptAs(LabelCalibration[15], {"CellConstCalibrLabel", "Cell Constant :", 237, "LabelCalibration_15"})};
    EditorPages::TopFrame(p, {"LastCalibrFrame", "Last Calibration Data", 234, Lay::Form, EditorPages::LabelRows(lines)},
                          &captions_);
}

// One loop builds both relay frames, and the entry numbers come from Relays[r]. In the parameter
// table the settings of relay 2 lie six above those of relay 1: set point 56 and 62, rate time 60
// and 66.
void SetECForm::BuildRelaysPage(QWidget* p) {
    FrameRows relays{.lay = Lay::Line, .onPage = true};
    for (int r = 0; r < 2; ++r) {
        const RelayEntries& entries = Relays[r];
        // Builds one value line of a relay: caption, box and unit. The relay number goes into the
        // caption's name, as in "RSetPointLabel_1", and the unit label is kept under the entry,
        // which keeps the two relays' labels apart.
        const auto line = [&, r](std::array<QLabel*, 2>& kept, const char* name, const char* design, int text,
                                 int entry, const char* unit, int unitText) {
            return Row{Label(kept[static_cast<size_t>(r)], QString("%1_%2").arg(name).arg(r), design, text),
                       FloatBox(entry, 5), Unit(LabelUnits, entry, unit, unitText)};
        };
        // A whole frame is nested as a single part of one row, so the two relays are added to the
        // same line layout. The captions inside go to captions_ here, apart from those of the
        // outer page.
        relays.rows.push_back(
            {{},
             EditorPages::Nested(
                 KeptAs(RelayFrame[r],
                        {r == 0 ? "RelayFrame_0" : "RelayFrame_1", r == 0 ? "Relay 1" : "Relay 2", r == 0 ? 232 : 195,
                         Lay::Form,
                         {{Label(QString("RelayModeLabel_%1").arg(r), r == 0 ? "Relay 1 Mode" : "Relay 2 Mode",
                                 r == 0 ? 558 : 559),
                           List(ComboRelay[r], QString("ComboRelay_%1").arg(r), entries.mode)},
                          line(RSetPointLabel, "RSetPointLabel", "Setpoint", 197, entries.setpoint, "mS", 0),
                          line(RHysteresysLabel, "RHysteresysLabel", "Hysteresis", 198, entries.hysteresis, "mS", 0),
                          line(RDeviationLabel, "RDeviationLabel", "Deviation", 199, entries.deviation, "mS", 0),
                          line(RResetTimeLabel, "RResetTimeLabel", "Reset time", 200, entries.resetTime, "min.", 203),
                          line(RRateTimeLabel, "RRateTimeLabel", "Rate time", 201, entries.rateTime, "min.", 203)}}),
                 &captions_)});
    }
    // The alarms are nested in the same way as the relays. Their entries 67 and 68 take their
    // limits from the range like the set points, so "mS" is again only the design text.
    const FrameRows alarms{
        .lay = Lay::Line,
        .rows = {{{},
                  EditorPages::Nested(KeptAs(MaxAlarmFrame, {"MaxAlarmFrame", "Max. Alarm", 244, Lay::Column,
                                                             {{{}, FloatBox(67, 5), Unit(LabelUnits, 67, "mS", 0)}}}),
                                      &captions_)},
                 {{},
                  EditorPages::Nested(KeptAs(MinAlarmFrame, {"MinAlarmFrame", "Min. Alarm", 245, Lay::Column,
                                                             {{{}, FloatBox(68, 5), Unit(LabelUnits, 68, "mS", 0)}}}),
                                      &captions_)}},
        .onPage = true};
    // Both groups go into one column, which puts the alarms after the relays.
    EditorPages::BuildPage(p, {.columns = {{relays, alarms}}}, &captions_);
}
