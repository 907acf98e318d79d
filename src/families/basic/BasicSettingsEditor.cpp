/*
 * Runs the settings window of the basic controllers from tables: the frame and field rows say
 * which controls exist, the family's styles how each is shown and checked, and the variant's
 * set-up which are enabled and which command-table entry each one edits. Open builds the controls,
 * fits them to the model and then sets the texts. Building fills controls_, labels_ and units_,
 * indexed by field, and the later methods look a control up there. The entry number travels as the
 * control's tag, through which loading and the spin buttons reach the table. The remaining methods
 * give the fields' rules and orders and keep each minimum in step with its maximum.
 */
#include "families/basic/BasicSettingsEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <tuple>

#include "engine/EngineState.h"
#include "families/common/editor/EditorPageRows.h"
#include "families/common/editor/EditorPages.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "registry/DeviceRecord.h"
#include "registry/ModelCatalogue.h"
#include "services/LanguageText.h"
#include "services/LanguageTexts.h"

using Basic::Field;
using Basic::FieldRow;

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int WindowTitle = 183;          // "Device Settings"
constexpr int FirstPageTitle = 188;       // "General", then "Control", "Analog Output", "Date and Time", "Calibration"
constexpr int IdentificationFrame = 210;  // "Instrument's Identification data"
constexpr int NoAnalogOutput = 239;       // "This model does not support analog output capability."
constexpr int MaxAlarmFirst = 749;        // "Please enter the maximum alarm first."
constexpr int MaxOutputFirst = 750;       // "Please enter the maximum analog output value first."
constexpr int MinAlarmBelowMax = 753;     // "The minimum alarm must be below the maximum alarm."
constexpr int MaxAlarmAboveMin = 754;     // "The maximum alarm must be above the minimum alarm."
constexpr int MinOutputBelowMax = 755;    // "The minimum analog output value must lie below the maximum by ..."
constexpr int MaxOutputAboveMin = 756;    // "The maximum analog output value must lie above the minimum by ..."
}  // namespace Txt

QToolButton* NewSpin(const char* name, Qt::ArrowType arrow, QWidget* parent) {
    auto* b = EditorPages::Named(new QToolButton(parent), name);
    b->setArrowType(arrow);
    // The arrows are worked with the mouse; the keyboard types into the field.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
}  // namespace

// Builds no pages; the controls exist only once Open has run, so nothing that touches them may be
// called before it.
BasicSettingsEditor::BasicSettingsEditor(int deviceNo, const Family& family, QWidget* parent)
    : SettingsEditorBase(deviceNo, family.name, 17, parent), family_(family) {}

// The order matters: InitModelSettings tags and enables controls that BuildPages creates, and
// LoadFormStrings writes the captions gathered while building.
void BasicSettingsEditor::Open() {
    BuildPages();
    InitModelSettings();
    LoadFormStrings();
    FinishOpening();
}

// ---------------------------------------------------------------- building

void BasicSettingsEditor::BuildPages() {
    using EditorPages::FrameRows;
    using EditorPages::Lay;
    QVBoxLayout* top = BeginPages();

    // Page 0: identification.
    auto* p0 = new QWidget;
    InstrIdentifyFrame = EditorPages::TopFrame(p0,
                                               {EditorPages::IdentificationFrame, "Instrument's Identification data",
                                                Txt::IdentificationFrame, Lay::Form,
                                                IdentificationLabels::Rows(EditorPages::IdentificationLines())},
                                               &captions_);
    AddPage(p0, Txt::FirstPageTitle);

    // Pages 1..3: the frames in their order, each with its fields; the notice
    // of a model without analog output under the frames of page 2.
    std::array<EditorPages::Page, 4> pages{};
    // The index is the page number, so pages[0] stays unused: page 0 is built by itself above.
    // Each page starts with one empty column that the frames are added to.
    for (int p = 1; p <= 3; ++p) pages[p] = {.columns = {{}}, .roomUnder = p == 3};
    // Filled by the field makers while the pages are built and handed to WatchFields at the end.
    // The makers hold it by reference, so they must have run before this method returns.
    std::vector<QWidget*> watched;
    for (const Basic::FrameRow& f : Basic::Frames()) {
        FrameRows frame{.name = f.name, .title = f.designCaption ? f.designCaption : "", .titleText = f.caption};
        if (f.member)
            frame.make = [this, &f](QWidget* p) -> QWidget* {
                // The cast is unchecked: a frame row with a member has to create a group box. A
                // row without one puts its fields straight on the page.
                auto* box = static_cast<QGroupBox*>(f.member(*this, p));
                box->setTitle(f.designCaption);
                return box;
            };
        else
            frame.onPage = true;
        // A field goes to the frame its row names, and fields of one frame keep the order they
        // have in Fields.
        for (const FieldRow& r : Basic::Fields())
            if (r.frame == f.frame) frame.rows.push_back(RowOfField(r, watched));
        pages[f.page].columns[0].push_back(std::move(frame));
    }
    pages[2].columns[0].push_back(
        {.lay = Lay::Column,
         .rows = {{.field = {[this](QWidget* p) -> QWidget* {
                                 LabelAnalogOutputCapability = EditorPages::Label(
                                     p, "LabelAnalogOutputCapability",
                                     "This model does not support analog output capability.");
                                 // Hidden until InitModelSettings finds a variant without any
                                 // analog output setting; for an unknown model it stays hidden.
                                 LabelAnalogOutputCapability->setVisible(false);
                                 return LabelAnalogOutputCapability;
                             },
                             Txt::NoAnalogOutput}}},
         .onPage = true});
    for (int p = 1; p <= 3; ++p) {
        auto* page = new QWidget;
        EditorPages::BuildPage(page, pages[p], &captions_);
        // The titles are consecutive texts: page 1 takes 188 + 1 = 189 and page 4, below, takes
        // 192.
        AddPage(page, Txt::FirstPageTitle + p);
    }

    // Page 4: the family's last calibration.
    auto* p4 = new QWidget;
    BuildCalibrationPage(p4);
    AddPage(p4, Txt::FirstPageTitle + 4);

    AddCommands(top);
    // Every checked field reports its focus changes, clicks and keys here.
    WatchFields(watched);
}

// The field's row: its label, its control (a check box with its caption), and
// the unit or the spin buttons after it.
EditorPages::Row BasicSettingsEditor::RowOfField(const FieldRow& r, std::vector<QWidget*>& watched) {
    using EditorPages::Part;
    const auto k = static_cast<size_t>(r.field);
    // A check box carries its caption itself, so the row's caption number goes to the control; for
    // the other kinds it goes to the label and the control gets 0.
    const bool check = r.kind == FieldRules::ControlKind::Check;
    const Part field{[this, &r, k, &watched](QWidget* p) -> QWidget* {
                         QWidget* w = EditorPages::Named(r.member(*this, p), r.name);
                         // Recorded by field number, which is how loading, saving and the model
                         // set-up find the control again.
                         controls_[k] = w;
                         if (auto* e = qobject_cast<QLineEdit*>(w)) {
                             if (r.mask) e->setInputMask(r.mask);
                             // A length of 0 in the style sets no limit. In a field with an input
                             // mask the mask already fixes the length.
                             if (const int most = family_.styles[static_cast<size_t>(r.style)].maxLength)
                                 e->setMaxLength(most);
                         }
                         if (auto* box = qobject_cast<QCheckBox*>(w)) {
                             box->setText(r.designCaption);
                             // Qt emits clicked for the user's action but not for setChecked, so
                             // loading a value does not mark the box as edited; loading_ guards
                             // the same rule once more. The box reports here instead of joining
                             // the watched fields.
                             connect(box, &QCheckBox::clicked, this, [this, box] {
                                 if (!loading_) Mark(Tag(box));
                             });
                         } else {
                             watched.push_back(w);
                         }
                         return w;
                     },
                     check ? r.caption : 0};
    Part caption, unit, after;
    if (r.labelName)
        caption = {[this, &r, k](QWidget* p) -> QWidget* {
                       return labels_[k] = EditorPages::Label(p, r.labelName, r.designCaption);
                   },
                   r.caption};
    // The down button takes the place of the unit and the up button the one after it, so a spin
    // row must not name a unit: InitModelSettings uses both buttons of such a row without a null
    // check.
    if (r.unitName)
        unit = {[this, &r, k](QWidget* p) -> QWidget* {
                    return units_[k] = EditorPages::Label(p, r.unitName, r.unitDesignCaption);
                },
                r.unitCaption};
    else if (r.spin) {
        unit = {[this](QWidget* p) -> QWidget* {
            SpinDown = NewSpin("SpinButtonRelayONTime_Down", Qt::DownArrow, p);
            connect(SpinDown, &QToolButton::clicked, this, [this] { SpinRelayOnTime(false); });
            return SpinDown;
        }};
        after = {[this](QWidget* p) -> QWidget* {
            SpinUp = NewSpin("SpinButtonRelayONTime_Up", Qt::UpArrow, p);
            connect(SpinUp, &QToolButton::clicked, this, [this] { SpinRelayOnTime(true); });
            return SpinUp;
        }};
    }
    return {.caption = caption,
            .field = field,
            .unit = unit,
            .after = after,
            .lineKind = EditorPages::LineKind::Layout};
}

void BasicSettingsEditor::LoadFormStrings() {
    setWindowTitle(LanguageText(Txt::WindowTitle));
    LoadCaptions();
}

// ---------------------------------------------------------------- model set-up

void BasicSettingsEditor::InitModelSettings() {
    const DeviceRecord& d = Devices[DeviceNo];
    // The type and variant codes of the device record choose the row. If none applies, the
    // controls get no tags and the lists stay empty.
    setup_ = Basic::EditorSetupOf(*family_.variants, Basic::ChooseVariant(*family_.variants, d.DeviceType, d.DeviceModel));
    if (setup_.row < 0) return;  // unknown model: design state
    for (const FieldRow& r : Basic::Fields()) {
        const auto k = static_cast<size_t>(r.field);
        const int entry = setup_.entry[static_cast<size_t>(r.setting)];
        // The tag is the command-table entry the control edits: a variant with the codes "00 01
        // 11" gives the relay-1 mode the tag 48. A field the variant lacks gets no tag and is
        // disabled together with its label and unit, either of which may be null.
        if (entry) SetTag(controls_[k], entry);
        for (QWidget* w : {controls_[k], static_cast<QWidget*>(labels_[k]), static_cast<QWidget*>(units_[k])})
            if (w) w->setEnabled(entry != 0);
        if (r.spin) {
            SpinDown->setEnabled(entry != 0);
            SpinUp->setEnabled(entry != 0);
        }
    }
    FrameRelay2->setEnabled(setup_.relay2Frame);
    // Comes after the loop and overrules it for this list, which follows the analog output as a
    // whole and not code 40 alone.
    ComboAnalogOutput->setEnabled(setup_.analogFrame);
    FrameAnalogOutput->setEnabled(setup_.analogFrame);
    // The families differ here. With code 40 present but 41 and 42 missing, the frame is disabled
    // where the family wants an end of the range, and enabled in the others.
    FrameMeasureRange->setEnabled(family_.rangeFrameNeedsEnds
                                      ? setup_.Has(Basic::AnalogOutputLow) || setup_.Has(Basic::AnalogOutputHigh)
                                      : setup_.analogFrame);
    LabelAnalogOutputCapability->setVisible(setup_.noticeShown);

    // Items are appended in list order, so the index counts from the list's first mode. A second
    // run would append them again, so this method may run only once per window.
    for (int t : Basic::RelayListTexts(setup_.relay1List)) ComboRelay[0]->addItem(LanguageText(t));
    for (int t : Basic::RelayListTexts(setup_.relay2List)) ComboRelay[1]->addItem(LanguageText(t));
    if (setup_.analogList)
        for (const char* item : Basic::AnalogOutputItems()) ComboAnalogOutput->addItem(item);
}

// ---------------------------------------------------------------- loading

void BasicSettingsEditor::LoadValues(bool overEdits) {
    // overEdits governs the fields alone, through Wanted and the Show methods; the identification
    // labels and the calibration are refreshed on every call.
    const auto& table = CommandTable[DeviceNo];
    const DeviceRecord& d = Devices[DeviceNo];
    LabelType->setText(Q(Global::GetModelName(d.DeviceType)));
    const std::string ident = table[25].Value.ToText();
    // Characters 5 to 7 are the model, 8 and 9 the firmware: "ABCDE12345" shows the model "123"
    // and the firmware "4.5". A shorter answer leaves the labels alone, and the test also keeps
    // substr from throwing past the end.
    if (ident.size() >= 10) {
        LabelModel->setText(Q(ident.substr(5, 3)));
        LabelFirmware->setText(Q(ident.substr(8, 1) + "." + ident.substr(9, 1)));
    }
    // Entries 46 and 47 are fixed here, so the variant rows have to begin with the codes 00 and
    // 01.
    if (ValidEntry(46)) LabelFactoryID->setText(Q(FieldRules::FormatPattern(Number(46), "0000")));
    LabelInstrID->setText(Q(FieldRules::FormatPattern(Number(47), "##00")));

    for (const FieldRow& r : Basic::Fields()) {
        QWidget* w = controls_[static_cast<size_t>(r.field)];
        const char* pattern = family_.styles[static_cast<size_t>(r.style)].loadPattern;
        switch (r.kind) {
        case FieldRules::ControlKind::Check:
            // Any number but 0 ticks the box.
            if (Wanted(w, overEdits)) static_cast<QCheckBox*>(w)->setChecked(Number(Tag(w)) != 0);
            break;
        case FieldRules::ControlKind::List:
            // A value the list does not offer shows as its number; the loading goes on.
            ShowListItem(static_cast<QComboBox*>(w), overEdits);
            break;
        case FieldRules::ControlKind::Date: ShowDate(static_cast<QLineEdit*>(w), overEdits); break;
        case FieldRules::ControlKind::HoursMinutes:
            // With a pattern in the family's style the time is shown as a number, otherwise by
            // ShowTime. A text field without a pattern, below, is not loaded by this loop.
            if (pattern)
                ShowNumber(static_cast<QLineEdit*>(w), pattern, overEdits);
            else
                ShowTime(static_cast<QLineEdit*>(w), overEdits);
            break;
        case FieldRules::ControlKind::Text:
            if (pattern) ShowNumber(static_cast<QLineEdit*>(w), pattern, overEdits);
            break;
        }
    }
    LoadCalibration();
}

// ---------------------------------------------------------------- the table's answers

const FieldRow* BasicSettingsEditor::RowOfControl(const QWidget* w) const {
    for (const FieldRow& r : Basic::Fields())
        if (controls_[static_cast<size_t>(r.field)] == w) return &r;
    return nullptr;
}

// Joins the field's row with the family's style for it. A widget that is no field of the table
// gets an empty rule.
SettingsEditorBase::FieldRule BasicSettingsEditor::FieldOf(const QWidget* w) const {
    const FieldRow* r = RowOfControl(w);
    if (!r) return {};
    const Basic::FieldStyle& style = family_.styles[static_cast<size_t>(r->style)];
    return {style.check, style.checkPattern, style.pointRefusal};
}

std::vector<SettingsEditorBase::SaveField> BasicSettingsEditor::SaveFields() const {
    std::vector<SaveField> fields;
    // Follows SaveOrder, which is separate from the order of the fields on the pages. Fields the
    // variant lacks are not filtered out here; they are listed with their disabled control.
    for (const FieldRow* r : Basic::SaveOrder())
        fields.push_back({controls_[static_cast<size_t>(r->field)], r->kind, r->refusal, Basic::PageOf(*r)});
    return fields;
}

std::vector<QWidget*> BasicSettingsEditor::PageFields(int page) const {
    std::vector<QWidget*> fields;
    for (const FieldRow* r : Basic::PageOrder(page)) fields.push_back(controls_[static_cast<size_t>(r->field)]);
    return fields;
}

Basic::ListOptions BasicSettingsEditor::ListTexts() const {
    using EditorPages::ItemTexts;
    return {ItemTexts(ComboRelay[0]), ItemTexts(ComboRelay[1]), ItemTexts(ComboAnalogOutput)};
}

const Basic::SettingItems* BasicSettingsEditor::LiveItems(int deviceNo) {
    // Device numbers run from 1 to MaxDevices. The cast also gives null when the device has no
    // window or one without these settings, so callers must test the result. The items belong to
    // the device's window and last no longer than it does.
    if (deviceNo < 1 || deviceNo > MaxDevices) return nullptr;
    return dynamic_cast<const Basic::SettingItems*>(Devices[deviceNo].DeviceWindow.get());
}

// ---------------------------------------------------------------- relay check and partner rules

Checking::RelayTexts BasicSettingsEditor::RelayControlTexts() const {
    Checking::RelayTexts t;
    // An index counts from the list's first item and is -1 when nothing is chosen. For a list 'D'
    // index 0 means mode 2, which is why RelayModeOffset exists. The numbers are passed as typed,
    // unconverted.
    t.r1ListIndex = ComboRelay[0]->currentIndex();
    t.r2ListIndex = ComboRelay[1]->currentIndex();
    t.r1SetPoint = S(TextSetPoint[0]->text());
    t.r1Hysteresis = S(TextHysteresis[0]->text());
    t.r1Deviation = S(TextDeviation[0]->text());
    t.r2SetPoint = S(TextSetPoint[1]->text());
    t.r2Hysteresis = S(TextHysteresis[1]->text());
    t.r2Deviation = S(TextDeviation[1]->text());
    t.maxAlarm = S(TextMaxAlarm->text());
    t.minAlarm = S(TextMinAlarm->text());
    return t;
}

// The relay check reads the dialog's fields and the live view's relay settings.
bool BasicSettingsEditor::CheckBeforeStore() { return Checking::CheckRelaysConfiguration(DeviceNo); }

// A minimum whose maximum is not a number changes nothing.
bool BasicSettingsEditor::CheckWaits(const QLineEdit* edit) const {
    // Only the minimum fields wait; a maximum is compared even while its minimum is empty. The
    // output minimum waits here in every family, whatever minOutputWaitsForMax says.
    if (edit == TextMinAlarm) return !FieldRules::IsNumeric(S(TextMaxAlarm->text()));
    if (edit == TextMinOutputValue) return !FieldRules::IsNumeric(S(TextMaxOutputValue->text()));
    return false;
}

int BasicSettingsEditor::PartnerRefusal(const QLineEdit* edit, int& page) const {
    const std::string own = S(edit->text());
    const double span = family_.outputSpan;
    // The page is set before the comparisons, so that a refusal returns with the page of its
    // field: a refused maximum alarm gives text 754 and page 1. The result 0 means no refusal, and
    // page then tells nothing.
    page = 1;
    if (edit == TextMaxAlarm && !Basic::MaxAlarmAccepted(own, S(TextMinAlarm->text()))) return Txt::MaxAlarmAboveMin;
    if (edit == TextMinAlarm && !Basic::MinAlarmAccepted(own, S(TextMaxAlarm->text()))) return Txt::MinAlarmBelowMax;
    page = 2;
    if (edit == TextMaxOutputValue && !Basic::MaxOutputAccepted(own, S(TextMinOutputValue->text()), span))
        return Txt::MaxOutputAboveMin;
    if (edit == TextMinOutputValue && !Basic::MinOutputAccepted(own, S(TextMaxOutputValue->text()), span))
        return Txt::MinOutputBelowMax;
    return 0;
}

// The minimum alarm waits in every family, the minimum output only where the family asks for it.
// MinFieldTouched relies on this choice: it takes anything but the minimum alarm for the output
// minimum.
bool BasicSettingsEditor::WaitsForMax(const QWidget* w) const {
    return w == TextMinAlarm || (family_.minOutputWaitsForMax && w == TextMinOutputValue);
}

void BasicSettingsEditor::MinFieldTouched(QWidget* minField) {
    QLineEdit* maxField = minField == TextMinAlarm ? TextMaxAlarm : TextMaxOutputValue;
    // A numeric maximum lets the user go on. Otherwise the message comes first, then the text kept
    // for the field, if there is one, is put back, and the focus moves to the maximum with its
    // text selected, ready to be typed over.
    if (FieldRules::IsNumeric(S(maxField->text()))) return;
    Platform::MsgBox(LanguageTexts(minField == TextMinAlarm ? Txt::MaxAlarmFirst : Txt::MaxOutputFirst),
                     Platform::MbOkOnly);
    if (const auto kept = FocusText(minField)) static_cast<QLineEdit*>(minField)->setText(Q(*kept));
    maxField->setFocus();
    maxField->selectAll();
}

void BasicSettingsEditor::SpinRelayOnTime(bool up) {
    if (!TextRelayOnTime->isEnabled()) return;
    const int e = Tag(TextRelayOnTime);
    // The tag indexes the command table, so a field that was given no entry must stop here.
    if (e <= 0 || e > MaxCommandEntry) return;
    const CommandEntry& entry = CommandTable[DeviceNo][e];
    // The limits come from the entry itself, so the buttons follow the variant's range. They are
    // rounded to whole numbers, halves away from zero: 1.4 gives 1 and 1.5 gives 2.
    const int low = static_cast<int>(std::lround(entry.MinValue.ToDouble()));
    const int high = static_cast<int>(std::lround(entry.MaxValue.ToDouble()));
    TextRelayOnTime->setText(Q(FieldRules::SpinStep(S(TextRelayOnTime->text()), low, high, up)));
}

bool BasicSettingsEditor::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    // A mouse press or a printable character in a waiting minimum triggers the check. Arrow keys
    // carry no text, and Tab or Backspace carry a control character that is not printable. The
    // event goes on to the base filter either way, and its answer decides whether the field still
    // receives it.
    if (w && WaitsForMax(w)) {
        if (event->type() == QEvent::MouseButtonPress) MinFieldTouched(w);
        // A typed character; Tab and the other moving keys leave the field alone.
        if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty() &&
            static_cast<QKeyEvent*>(event)->text()[0].isPrint())
            MinFieldTouched(w);
    }
    return SettingsEditorBase::eventFilter(watched, event);
}
