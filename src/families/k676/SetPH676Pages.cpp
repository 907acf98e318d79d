// The KV 676 settings editor's general, hold, inputs and cleaning pages.
#include "families/k676/SetPH676Form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/ChangeMarks.h"
#include "engine/Core.h"
#include "engine/LifeState.h"
#include "engine/EngineState.h"
#include "engine/SerialClass.h"
#include "families/common/editor/EditorControls.h"
#include "families/common/editor/EditorPageRows.h"
#include "families/k676/Answers676.h"
#include "families/k676/PH676Family.h"
#include "families/k676/SettingsReport676.h"
#include "families/k676/SettingsWorkTable676.h"
#include "families/k676/SetPH676Pieces.h"
#include "families/k676/pH676Code.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "registry/DeviceRecord.h"
#include "registry/ModelCatalogue.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

using namespace Set676;
using namespace SetPH676Pieces;
using pH676Code::Reading;

// Builds the general, hold, inputs and cleaning pages from descriptions of frames and rows, and
// keeps the inputs and cleaning controls in step with the device's edited entries. The fill
// methods select stored values, and the click and change methods store the new choice and then
// show, blank or enable whatever depends on it. The cleaning switch governs the value boxes and
// the interval field, while trigger and type decide which frames are visible. Input functions also
// set texts on the hold and cleaning pages, so those pages must exist before an input is selected.
QWidget* SetPH676Form::BuildGeneralPage() {
    using EditorPages::KeptBox;
    using EditorPages::KeptCheck;
    using EditorPages::KeptList;
    using EditorPages::Lay;
    using EditorPages::Part;
    using EditorPages::Row;
    using EditorPages::Text;
    auto* page = new QWidget(this);
    // The null first field means these frames are not kept in a member; nothing addresses them
    // after the page is built.
    const auto frame = [](const char* title, std::vector<Row> rows) {
        return EditorPages::FrameRows{nullptr, title, 0, Lay::Grid, std::move(rows)};
    };
    // Each line of the identification and the label that shows it.
    const std::pair<const char*, int> idLines[] = {
        {"Type:", 0}, {"Model:", 1}, {"Firmware version:", 2}, {"Controller ID:", 4}, {"Serial number:", 5}};
    std::vector<Row> idRows;
    for (const auto& [caption, label] : idLines)
        idRows.push_back({Text(caption), EditorPages::KeptLabel(GDeviceIDLabel, label, "GDeviceIDLabel", NoInfo)});
    const EditorPages::FrameRows id = frame("ID", std::move(idRows));
    const EditorPages::FrameRows remote =
        frame("Remote Control", {{KeptCheck(GCheckBox, 0, "GCheckBox", "Remote Password"),
                                  KeptBox(GValues, 0, "GValues", Blank)},
                                 {{[this](QWidget* p) -> QWidget* {
                                     // The third state lets the box stand partly checked, neither
                                     // on nor off.
                                     auto* c = Keep(GCheckBox, 1, new QCheckBox("Remote Control", p), "GCheckBox");
                                     c->setTristate(true);
                                     return c;
                                 }}}});
    const EditorPages::FrameRows rs = frame("RS485", {{Text("RS485 Address"), KeptBox(GValues, 2, "GValues", Blank)},
                                    {Text("RS485 Baudrate"), KeptList(GCombo, 0, "GCombo",
                                                                      {"9600", "19200", "38400", "57600", "115200",
                                                                       "256000"})}});
    // The general setup: its sliders and the date and time fields come
    // first in the order the Tab key visits them, the date's field making the
    // time's.
    std::vector<Row> rows{{Text("Log Interval"),
                           KeptList(GCombo, 1, "GCombo",
                                    {"10 s", "30 s", "1 min", "2 min", "5 min", "10 min", "15 min", "30 min",
                                     "60 min", "120 min", "180 min"})}};
    for (int i = 0; i < 2; ++i)
        rows.push_back({Text(i == 0 ? "LCD Contrast" : "LCD Backlight"), {[this, i](QWidget* p) -> QWidget* {
                            // The slider is made here and kept under its index, with a range of 0
                            // to 100.
                            auto* s = Keep(G_Slider, i, new QSlider(Qt::Horizontal, p), "G_Slider");
                            s->setRange(0, 100);
                            return s;
                        }}});
    rows.push_back({Text(""), KeptCheck(GCheckBox, 2, "GCheckBox", "Key Beep")});
    rows.push_back({Text(""), KeptCheck(GCheckBox, 3, "GCheckBox", "Alarms and errors Beep")});
    // Creates both fields but returns the date's; the time's is handed over by the next part. The
    // Date row must therefore stay above the Time row, or G_Picker[1] would be asked for before it
    // is made.
    const Part pickers{[this](QWidget* p) -> QWidget* {
        for (int i = 0; i < 2; ++i) Keep(G_Picker, i, new QDateTimeEdit(p), "G_Picker");
        // The leading blanks are part of the display format, and GCombo_Click repeats them in the
        // formats it sets, so the text keeps its indent when the format changes.
        G_Picker[0]->setDisplayFormat("  yyyy-MM-dd");
        G_Picker[1]->setDisplayFormat("     HH:mm:ss");
        return G_Picker[0];
    }};
    const Part timePicker{[this](QWidget*) -> QWidget* { return G_Picker[1]; }};
    rows.insert(
        rows.end(),
        {{Text("Date"), pickers},
         {Text("Date format"),
          KeptList(GCombo, 2, "GCombo", {"yyyy-mm-dd", "dd-mm-yyyy", "mm-dd-yyyy", "yyyy/mm/dd", "dd/mm/yyyy", "mm/dd/yyyy"})},
         {Text("Time"), timePicker},
         {Text("Time Format"), KeptList(GCombo, 3, "GCombo", {"hh:mm:ss 24h", "hh:mm:ss 12h"})},
         {Text("Decimal"), KeptList(GCombo, 4, "GCombo")},
         {Text("Temperature Unit"), KeptList(GCombo, 5, "GCombo", {"\u00B0C", "\u00B0F"})},
         {Text("Startup Control Delay"), KeptBox(GValues, 3, "GValues", Blank), Text("min")},
         {Text("Setup Timeout"), KeptBox(GValues, 4, "GValues", Blank), Text("min")}});
    // The identification, remote control and RS485 frames one below the
    // other, the general setup beside them; the frames share the height.
    EditorPages::BuildPage(page, {.columns = {{id, remote, rs}, {frame("General setup", std::move(rows))}},
                                  .roomUnder = false});
    G_Slider[0]->setToolTip("Not setable");
    GCheckBox[2]->setToolTip("Not setable");
    GCheckBox[3]->setToolTip("Not setable");
    // GCombo_Click has no branch for this list or the next one, so a selection in them reaches no
    // entry.
    GCombo[4]->setToolTip("Not setable");
    GCombo[5]->setToolTip("Not setable");
    return page;
}

// The two labels are filled from elsewhere: the hold input text by ICombo_Click from the input
// functions, the hold output text by the outputs page from the relay functions. Until then they
// read "N/A".
QWidget* SetPH676Form::BuildHoldPage() {
    using EditorPages::Text;
    auto* page = new QWidget(this);
    // The frame at the page's top left, the room under and after it.
    EditorPages::BuildPage(
        page,
        {.columns = {{EditorPages::KeptAs(
             HFrame,
             {"HFrame",
              "Hold Mode",
              0,
              EditorPages::Lay::Grid,
              {{.field = EditorPages::KeptCheck(HCheckBox, 0, "HCheckBox", "Hold Input Enabled"), .columns = 3},
               {Text("Hold release Delay"), {[this](QWidget* p) -> QWidget* {
                    // There is a single hold value, so it is kept as a plain pointer and named by
                    // hand instead of going into a control array.
                    HValue = Named(new QLineEdit(Blank, p), "HValue");
                    HValue->setMaximumWidth(90);
                    return HValue;
                }},
                Text("s")},
               {Text("Hold Input:"), EditorPages::KeptLabel(HLabels, 6, "HLabels", "N/A")},
               {Text("Hold Output:"), EditorPages::KeptLabel(HLabels, 4, "HLabels", "N/A")}}})}},
         .roomRight = true});
    return page;
}

QWidget* SetPH676Form::BuildInputsPage() {
    using EditorPages::KeptList;
    using EditorPages::Text;
    auto* page = new QWidget(this);
    // Each input's function and active level lists.
    struct InputLists {
        int function, level;
    };
    // A level list directly follows its function list. ICombo_Click relies on this: it finds the
    // level as index + 1 and treats the odd numbers as levels.
    const InputLists inputs[] = {{0, 1}, {2, 3}};
    // The inputs side by side, the room under them.
    EditorPages::Page description;
    for (int i = 0; i < 2; ++i)
        description.columns.push_back({EditorPages::KeptFrame(
            IFrame, i, "IFrame", QString("Input %1").arg(i + 1),
            {{Text("Function"),
              KeptList(ICombo, inputs[i].function, "ICombo", {"Disabled", "Function: Hold", "Function: Cleaning"})},
             {Text("Active level"), KeptList(ICombo, inputs[i].level, "ICombo", {"Low", "High"})}})});
    EditorPages::BuildPage(page, description);
    return page;
}

QWidget* SetPH676Form::BuildCleaningPage() {
    using EditorPages::FrameRows;
    using EditorPages::Nested;
    using EditorPages::Row;
    using EditorPages::Text;
    auto* page = new QWidget(this);
    const auto rows = [this](int i, const char* title, std::vector<Row> r) {
        return EditorPages::KeptFrame(CLFrames, i, "CLFrames", title, std::move(r));
    };
    const auto label = [this](int i, const char* text) { return EditorPages::KeptLabel(CLLabels, i, "CLLabels", text); };
    const auto box = [this](int i) { return EditorPages::KeptBox(CLValues, i, "CLValues", Blank); };
    std::vector<Row> advanced;
    // Boxes 3 to 7 belong to advanced cleaning. Box 1, the recovery time, and box 2, the simple
    // rinse time, are placed in the rows further down.
    const std::pair<const char*, int> advancedBoxes[] = {{"Prewash rinse time", 3},
                                                         {"Wash Time", 4},
                                                         {"Post wash Rinse Time", 5},
                                                         {"Wash cycles", 6},
                                                         {"Rinse only cycles No.", 7}};
    for (const auto& [caption, value] : advancedBoxes) advanced.push_back({Text(caption), box(value)});
    // The schedule: each start time's caption, time field and check box in
    // its column, the days' check boxes three to a line under them.
    struct StartTime {
        const char* caption;
        int time, enabled;
    };
    // Start time c has time field c and check box 9 + c; CLCheckBox_Click and CLTime_Change depend
    // on that distance of 9.
    const StartTime starts[] = {{"Start Time 1", 0, 9}, {"Start Time 2", 1, 10}, {"Start Time 3", 2, 11}};
    std::vector<Row> schedule;
    for (int c = 0; c < 3; ++c) {
        const StartTime& s = starts[c];
        schedule.push_back({.field = Text(s.caption), .line = 0, .column = c});
        // The field covers a whole day in hours and minutes, stored by CLTime_Change as one number
        // such as 1430.
        schedule.push_back({.field = EditorPages::KeptPicker(CLTime, s.time, "CLTime", "HH:mm", QTime(0, 0), QTime(23, 59)),
                            .line = 1,
                            .column = c});
        schedule.push_back({.field = EditorPages::KeptCheck(CLCheckBox, s.enabled, "CLCheckBox", "Enabled"),
                            .line = 2,
                            .column = c});
    }
    // Monday is check box 2 and Sunday 8. CLCheckBox_Click adds 188, so the days land in entries
    // 190 to 196 in this order.
    const std::pair<const char*, int> days[] = {{"Monday", 2}, {"Tuesday", 3},  {"Wednesday", 4}, {"Thursday", 5},
                                                {"Friday", 6}, {"Saturday", 7}, {"Sunday", 8}};
    for (size_t d = 0; d < std::size(days); ++d)
        schedule.push_back({.field = EditorPages::KeptCheck(CLCheckBox, days[d].second, "CLCheckBox", days[d].first),
                            .line = 3 + static_cast<int>(d / 3),
                            .column = static_cast<int>(d % 3)});
    // Frames 3 and 1, simple and advanced cleaning, are both nested in this one, and CLCombo_Click
    // shows the one that fits the chosen type. The wash relay's caption is a kept label, unlike
    // the rinse relay's, because it is hidden together with its value for simple cleaning.
    const FrameRows cleaning = rows(0, "Cleaning",
                   {{{}, EditorPages::KeptCheck(CLCheckBox, 0, "CLCheckBox", "Enabled")},
                    {Text("Cleaning Type"), EditorPages::KeptList(CLCombo, 1, "CLCombo", {"Simple", "Advanced"})},
                    {Text("Internal Trigger"),
                     EditorPages::KeptList(CLCombo, 0, "CLCombo", {"Disabled", "Timer", "Schedule"})},
                    {Text("External Trigger"), label(20, "No external trigger")},
                    {Text("Cleaning Interval"),
                     EditorPages::KeptPicker(CLTime, 3, "CLTime", "mm:ss", QTime(0, 0, 0), QTime(0, 59, 59)),
                     Text("HH:mm")},
                    {Text("Recovery Time"), box(1), Text("s")},
                    {Text("Rinse Relay:"), label(36, "N/A")},
                    {label(7, "Wash Relay:"), label(37, "N/A")},
                    {.field = Nested(rows(3, "Simple cleaning", {{Text("Rinse Time"), box(2), Text("s")}})), .columns = 3},
                    {.field = Nested(rows(1, "Advanced Cleaning", std::move(advanced))), .columns = 3}});
    // The two frames side by side, sharing the page.
    EditorPages::BuildPage(page, {.columns = {{cleaning}, {rows(2, "Schedule Setup", std::move(schedule))}},
                                  .roomUnder = false});
    return page;
}

// ============================================================ inputs, hold, cleaning, general

void SetPH676Form::FillInputsPage() {
    for (int i : {0, 2}) {
        ICombo[i]->setEnabled(true);
        EditorControls::Reselect(ICombo[i], AsInt(Edited(DeviceNo, 176 + i)));
    }
}

void SetPH676Form::ICombo_Click(int index) {
    QComboBox* box = ICombo[index];
    const int sel = box->currentIndex();
    // The levels go to entries 177 and 179. A blank list is not stored, so the level survives when
    // the function is switched off and the list is cleared.
    if (index == 1 || index == 3) {
        if (sel == 0 || sel == 1) Edited(DeviceNo, 176 + index) = Variant(sel);
        return;
    }
    if (sel >= 0) Edited(DeviceNo, 176 + index) = Variant(sel);
    // Both functions are read whichever list changed, because the hold and trigger texts describe
    // the two inputs together.
    const int f1 = ICombo[0]->currentIndex(), f2 = ICombo[2]->currentIndex();
    HLabels[6]->setText(Q(HoldInputsLabel(f1, f2)));
    // A blank function list still refreshes the hold text above, but leaves the trigger text and
    // the level list as they are.
    if (sel < 0) return;
    CLLabels[20]->setText(Q(ExternalTriggerLabel(f1, f2)));
    QComboBox* level = ICombo[index + 1];
    // Hold and cleaning need an active level, so its stored value is selected again: entry 177 for
    // list 0, entry 179 for list 2. A disabled input shows no level.
    if (sel == 1 || sel == 2) {
        level->setEnabled(true);
        level->setCurrentIndex(AsInt(Edited(DeviceNo, 177 + index)));
    } else {
        level->setCurrentIndex(-1);
        level->setEnabled(false);
    }
}

void SetPH676Form::FillCleaningPage() {
    // Check boxes 2 to 8 are the days and 9 to 11 the start times; the page has no number 1, and
    // number 0 is the cleaning switch handled next.
    for (int i = 2; i <= 11; ++i) CLCheckBox[i]->setEnabled(true);
    CLCheckBox[0]->setEnabled(true);
    // Set ahead of the trigger list, because CLCombo_Click reads this box to decide whether the
    // interval field is enabled.
    CLCheckBox[0]->setChecked(AsInt(Edited(DeviceNo, 184), 0) != 0);
    CLCombo[0]->setEnabled(true);
    CLCombo[0]->setCurrentIndex(AsInt(Edited(DeviceNo, 186)));
    CLCombo[1]->setEnabled(true);
    CLCombo[1]->setCurrentIndex(AsInt(Edited(DeviceNo, 185)));
}

// The number of the box decides its entry: 0 is the cleaning switch in 184, 2 to 8 are the days in
// 190 to 196, and 9 to 11 enable the start times in 187 to 189.
void SetPH676Form::CLCheckBox_Click(int index) {
    const bool on = CLCheckBox[index]->isChecked();
    if (index == 0) {
        if (on)
            EnableCleaningValues();
        else
            DisableCleaningValues();
        Edited(DeviceNo, 184) = Variant(on ? 1 : 0);
    } else if (index >= 2 && index <= 8) {
        Edited(DeviceNo, 188 + index) = Variant(on ? 1 : 0);
    } else if (index >= 9 && index <= 11) {
        const int i = index - 9, entry = 187 + i;
        QTimeEdit* t = CLTime[i];
        if (on) {
            t->setEnabled(true);
            // 2500 is no time of day and is taken as no start time set. Ticking the box then puts
            // in a default: 06:00, 14:00 or 22:00 for the first, second or third start.
            if (AsInt(Edited(DeviceNo, entry)) == 2500) Edited(DeviceNo, entry) = Variant(i == 0 ? 600 : i == 1 ? 1400 : 2200);
            const int v = AsInt(Edited(DeviceNo, entry), 0);
            // The entry holds hours times 100 plus minutes, so 1430 gives 14 and 30. The
            // remainders by 24 and 60 keep both parts within what QTime accepts.
            t->setTime(QTime(v / 100 % 24, v % 100 % 60));
        } else {
            t->setEnabled(false);
            QSignalBlocker quiet(t);
            // Unticking shows 00:00 but leaves the entry alone, so the earlier time comes back
            // when the box is ticked again.
            t->setTime(QTime(0, 0));
        }
    }
}

void SetPH676Form::CLTime_Change(int index) {
    const QTime t = CLTime[index]->time();
    if (index <= 2) {
        // Stores 14:30 as 1430, and just while the start time is ticked, so the 00:00 of an
        // unticked field never replaces a stored time.
        if (CLCheckBox[9 + index]->isChecked()) Edited(DeviceNo, 187 + index) = Variant(t.hour() * 100 + t.minute());
    } else {
        // The remaining field is the cleaning interval, kept in seconds: 12:30 on the mm:ss field
        // becomes 12 * 60 + 30 = 750.
        Edited(DeviceNo, 197) = Variant(t.minute() * 60 + t.second());
    }
}

// List 0 is the internal trigger, list 1 the cleaning type. EnableCleaningValues calls this as
// well, without a new choice, to bring the dependent controls in line with the switch; storing the
// same selection again does no harm then.
void SetPH676Form::CLCombo_Click(int index) {
    const int sel = CLCombo[index]->currentIndex();
    if (index == 0) {
        if (sel < 0) return;
        Edited(DeviceNo, 186) = Variant(sel);
        // The interval matters to the timer trigger alone, and needs cleaning switched on; the
        // schedule frame appears for the schedule trigger whether cleaning is on or not.
        CLTime[3]->setEnabled(sel == 1 && CLCheckBox[0]->isChecked());
        CLFrames[2]->setVisible(sel == 2);
        if (sel == 1 && CLCheckBox[0]->isChecked()) {
            const int v = AsInt(Edited(DeviceNo, 197), 0);
            // Splits the seconds back into minutes and seconds, so 750 shows as 12:30. The hour
            // stays 0 because the field covers less than an hour.
            CLTime[3]->setTime(QTime(0, v / 60 % 60, v % 60));
        }
    } else if (sel == 0 || sel == 1) {
        Edited(DeviceNo, 185) = Variant(sel);
        CLFrames[3]->setVisible(sel == 0);
        CLFrames[1]->setVisible(sel == 1);
        // Simple cleaning has no wash step, so the wash relay's caption and value go with the
        // advanced frame.
        CLLabels[7]->setVisible(sel == 1);
        CLLabels[37]->setVisible(sel == 1);
    }
}

void SetPH676Form::EnableCleaningValues() {
    if (!CLCheckBox[0]->isChecked()) return;
    // The position is the box number, with position 0 unused. Boxes 2 and 3, the simple rinse time
    // and the advanced prewash rinse time, both show entry 198.
    const int entries[] = {0, 203, 198, 198, 199, 200, 201, 202};
    for (int i = 1; i <= 7; ++i) Show(CLValues[i], Edited(DeviceNo, entries[i]).ToText(), true);
    // Enabled first, then narrowed: with a trigger selected, CLCombo_Click(0) disables the field
    // again unless that trigger is the timer.
    CLTime[3]->setEnabled(true);
    CLCombo_Click(0);
    CLCombo_Click(1);
}

// Blanks the boxes without touching their entries, so EnableCleaningValues can show the same
// values again. The trigger and type lists keep their selections and stay usable.
void SetPH676Form::DisableCleaningValues() {
    for (int i = 1; i <= 7; ++i) Show(CLValues[i], Blank, false);
    CLTime[3]->setEnabled(false);
}

void SetPH676Form::GCombo_Click(int index) {
    const int sel = GCombo[index]->currentIndex();
    // The log interval is the one choice here that is stored, as its list index: 0 for 10 s up to
    // 10 for 180 min. The date and time formats just change how the two fields display.
    if (index == 1 && sel >= 0) Edited(DeviceNo, 52) = Variant(sel);
    // The order must match the items of the date format list, since the index picks the format. Qt
    // writes months as MM, where the list's captions have mm.
    static const char* const dates[] = {"  yyyy-MM-dd", "  dd-MM-yyyy", "  MM-dd-yyyy",
                                        "  yyyy/MM/dd", "  dd/MM/yyyy", "  MM/dd/yyyy"};
    if (index == 2 && sel >= 0 && sel <= 5) G_Picker[0]->setDisplayFormat(dates[sel]);
    if (index == 3 && (sel == 0 || sel == 1)) G_Picker[1]->setDisplayFormat(sel == 0 ? "     HH:mm:ss" : "     hh:mm:ss");
}
