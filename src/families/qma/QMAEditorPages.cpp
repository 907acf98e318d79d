// The analyzer settings editor's pages as rows of frames: each tab's frames in
// two columns, each frame's rows (the catalogue's fields, the fixed lines of
// the identification, the reagent and the last calibrations), the object name
// each control is found by and the language text each caption takes.
#include "families/qma/SetQMAForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <string_view>

#include "families/common/editor/EditorPageRows.h"
#include "families/common/editor/EditorPages.h"
#include "families/qma/QMAEditorCatalogue.h"
#include "families/qma/QMAEditorTexts.h"

namespace Cat = QMAEditorCatalogue;
namespace Txt = QMAEditorTexts;

using EditorPages::FrameRows;
using EditorPages::LabelLine;
using EditorPages::Lay;
using EditorPages::Part;
using EditorPages::Row;

namespace {

// Two null names match by the pointer test, which is how the fields standing directly on a page
// are found. Two real names are compared by content, because equal literals need not share an
// address. One null against a name gives false, and no string_view is ever made from a null
// pointer.
bool SameFrame(const char* a, const char* b) {
    return a == b || (a && b && std::string_view(a) == std::string_view(b));
}

// A frame of fixed lines, each label kept where its line says.
FrameRows LinesFrame(const char* name, int titleText, std::initializer_list<LabelLine> lines) {
    return {name, "", titleText, Lay::Form, EditorPages::LabelRows(lines)};
}

}  // namespace

// Makes the control of one catalogue field and records it in a member as it is made. Lists and
// number boxes go into arrays at the field's entry, while the three masked boxes have one member
// pointer each. The catalogue can therefore hold one field at most of each masked kind: a second
// would take over the pointer of the first.
QWidget* SetQMAForm::NewControl(const Cat::Field& f, QWidget* parent) {
    switch (f.control) {
    case Cat::Control::Combo: return EditorPages::Keep(Combo, f.entry, new QComboBox(parent), "Combo");
    case Cat::Control::Float:
    case Cat::Control::Integer: {
        const bool isFloat = f.control == Cat::Control::Float;
        auto* e = EditorPages::Keep(isFloat ? FloatTextBox : IntegerTextBox, f.entry, new QLineEdit(parent),
                                    isFloat ? "FloatTextBox" : "IntegerTextBox");
        // In the catalogue 0 stands for no limit, but Qt would take a 0 literally and leave a box
        // that accepts no characters, so it is not passed on.
        if (f.maxLength) e->setMaxLength(f.maxLength);
        return e;
    }
    // The three masked kinds leave the switch to share the code below, which differs only in the
    // mask and in the member that keeps the box.
    case Cat::Control::DateBox:
    case Cat::Control::ExpiryBox:
    case Cat::Control::TimeBox: break;
    }
    auto* e = new QLineEdit(parent);
    const bool time = f.control == Cat::Control::TimeBox;
    // A 9 in a Qt mask permits a digit without demanding it, so a box can be left partly filled.
    // Whether its text counts as a date or a time is decided by the rules on leaving and on
    // saving.
    e->setInputMask(time ? "99:99;_" : "99/99/9999;_");
    if (f.control == Cat::Control::DateBox) return MaskEdBoxDate = EditorPages::Named(e, "MaskEdBoxDate");
    if (time) return MaskEdBoxTime = EditorPages::Named(e, "MaskEdBoxTime");
    return ExpMaskEdBox = EditorPages::Named(e, "ExpMaskEdBox");
}

// Mirrors NewControl: a masked box's caption has its own member, and any other caption goes into
// SetLabel at the field's entry.
QLabel* SetQMAForm::NewCaption(const Cat::Field& f, QWidget* parent) {
    using EditorPages::Label;
    if (f.control == Cat::Control::DateBox) return DateLabel = Label(parent, "DateLabel");
    if (f.control == Cat::Control::TimeBox) return TimeLabel = Label(parent, "TimeLabel");
    if (f.control == Cat::Control::ExpiryBox) return ExpDateLabel = Label(parent, "ExpDateLabel");
    return Label(SetLabel, f.entry, parent, "SetLabel", "");
}

// Describes one row without making a widget: caption and control come from functions that run when
// the page is built. Those functions hold the field by reference, so f must be an element of the
// catalogue itself. A copy or a temporary would be gone by the time they run.
Row SetQMAForm::FieldRow(const Cat::Field& f) {
    // A caption with a second text after it is noted with both as it is made.
    const int text = f.caption && !f.captionSuffix ? Cat::CaptionText(f, subType_) : 0;
    Part caption{[this, &f](QWidget* p) -> QWidget* {
                     QLabel* l = NewCaption(f, p);
                     // The suffix needs both text numbers noted together. For such a field the
                     // row's own text number is 0, so the caption is not noted a second time
                     // without its suffix.
                     if (f.captionSuffix) captions_.Add(l, Cat::CaptionText(f, subType_), f.captionSuffix);
                     return l;
                 },
                 text};
    Part field{[this, &f](QWidget* p) -> QWidget* {
        QWidget* control = NewControl(f, p);
        // The tag carries the catalogue entry, which for a masked box is its key entry, such as 58
        // for the analyzer's date.
        SetTag(control, f.entry);
        return control;
    }};
    Part unit = f.unit ? EditorPages::KeptLabel(LabelUnits, Cat::UnitLabelIndex(f.entry), "LabelUnits",
                                                QString::fromUtf8(f.unit))
                       : Part{};
    return {.caption = std::move(caption), .field = std::move(field), .unit = std::move(unit)};
}

// Rows come out in catalogue order, so moving a field in the catalogue moves it on the page. The
// model groups of a field are not looked at here; tab and frame name alone decide. A field whose
// frame is not laid out in TabPage gets no row and so no control. A null frame collects the fields
// that stand directly on the page.
std::vector<Row> SetQMAForm::FieldRows(int tab, const char* frame) {
    std::vector<Row> rows;
    for (const Cat::Field& f : Cat::Fields())
        if (f.tab == tab && SameFrame(f.frame, frame)) rows.push_back(FieldRow(f));
    return rows;
}

// The name does two jobs: it is the frame's object name and the key that picks its fields. It must
// therefore be spelled as in the catalogue, or the frame comes out empty.
FrameRows SetQMAForm::FieldFrame(int tab, const char* name, int titleText) {
    return {name, "", titleText, Lay::Form, FieldRows(tab, name)};
}

// A frame whose title is a language text followed by a fixed number. The title text is left at 0
// and the group box is made here instead, so that the text and its number are noted as one
// caption. The number is kept as a bare pointer until the page is built, so pass a literal.
FrameRows SetQMAForm::NumberedFrame(int tab, const char* name, const char* number) {
    FrameRows frame = FieldFrame(tab, name, 0);
    frame.make = [this, number](QWidget* parent) {
        auto* g = new QGroupBox(parent);
        captions_.Add(g, Txt::AnalogOutput, 0, number);
        return g;
    };
    return frame;
}

// Returns the description of one tab; widgets appear only when BuildTab runs it. It reads group_
// and, through FieldRow, subType_, so both must be set before it is called.
EditorPages::Page SetQMAForm::TabPage(int tab) {
    using namespace Cat::FrameNames;
    using EditorPages::CaptionKeptAs;
    using EditorPages::KeptAs;
    // Only the title of the first output depends on this: " 1" follows it on a QMA29, nothing on
    // the other groups. The frame of the second output is described for every group.
    const bool two = group_ == QMA2XX::ModelGroup::QMA29;
    // Each tab's frames stand in two columns, the rows of its own fields above the first.
    EditorPages::Page page;
    auto& columns = page.columns;
    const auto frame = [&](const char* name, int titleText) { return FieldFrame(tab, name, titleText); };
    switch (tab) {
    // In these lines KeptAs records the value label and CaptionKeptAs the caption. SetLabel[84] is
    // a value here, whereas SetLabel[85] and SetLabel[86] on tab 3 are captions, so the array does
    // not tell which of the two a label is.
    case 0:
        columns = {{LinesFrame(EditorPages::IdentificationFrame, Txt::InstrumentIdentification,
                               {KeptAs(LabelType, EditorPages::TypeLine("", Txt::Type)),
                                KeptAs(LabelModel, EditorPages::ModelLine("", Txt::Model)),
                                KeptAs(LabelFirmware, EditorPages::FirmwareLine("", Txt::FirmwareVersion)),
                                KeptAs(LabelHardware, {"HardVerLabel", "", Txt::HardwareVersion, "LabelHardware"}),
                                KeptAs(LabelSerialNo, {"SerialNoLabel", "", Txt::SerialNumber, "LabelSerialNo"}),
                                CaptionKeptAs(LanguageLabel, KeptAs(SetLabel[84], {"LanguageLabel", "", Txt::Language,
                                                                                   "SetLabel_84", ""}))})},
                   {}};
        break;
    case 1:
        columns = {{frame(DateTime, Txt::AnalyzerDateAndTime), NumberedFrame(tab, Analog2, " 2")},
                   {NumberedFrame(tab, Analog, two ? " 1" : "")}};
        break;
    case 3:
        columns = {{frame(Alarms0, Txt::Alarms), frame(Dosing0, Txt::Dosing),
                    LinesFrame(LastCalibration, Txt::LastCalibration,
                               {CaptionKeptAs(DateCalibrLabel, KeptAs(LabelCalibration[0], {"DateCalibrLabel", "", Txt::Date,
                                                                                            "LabelCalibration_0"})),
                                CaptionKeptAs(CalibrFactorLabel,
                                              KeptAs(LabelCalibration[1], {"CalibrFactorLabel", "", Txt::CalibrationFactor,
                                                                           "LabelCalibration_1"})),
                                CaptionKeptAs(CalibrPointLabel,
                                              KeptAs(LabelCalibration[2], {"CalibrPointLabel", "", Txt::CalibrationPoint,
                                                                           "LabelCalibration_2", ""}))})},
                   {frame(Range0, Txt::OutputRange),
                    LinesFrame(Reagent, Txt::ReagentChange,
                               {CaptionKeptAs(SetLabel[85], KeptAs(UsedDosesLabel, {"SetLabel_85", "", Txt::UsedDoses,
                                                                                    "UsedDosesLabel", "___"})),
                                CaptionKeptAs(SetLabel[86], KeptAs(DosesLeftLabel, {"SetLabel_86", "", Txt::DosesLeft,
                                                                                    "DosesLeftLabel", "___"}))})}};
        break;
    case 4:
        // The pH lines use places 4 and 5 of LabelCalibration. Place 3 is filled in BuildControls,
        // once this tab's frame exists.
        columns = {{frame(Dosing1, Txt::Dosing), frame(Alarms1, Txt::Alarms)},
                   {frame(Range1, Txt::OutputRange),
                    LinesFrame(LastCalibrationPH, Txt::LastCalibration,
                               {CaptionKeptAs(pHCalDateLabel, KeptAs(LabelCalibration[4], {"pHCalDateLabel", "", Txt::Date,
                                                                                           "LabelCalibration_4"})),
                                CaptionKeptAs(pHCalPointLabel,
                                              KeptAs(LabelCalibration[5], {"pHCalPointLabel", "", Txt::CalibrationPoint,
                                                                           "LabelCalibration_5"}))})}};
        break;
    case 5:
        columns = {{frame(TempUnits, Txt::Unit), frame(Range2, Txt::OutputRange)}, {frame(Alarms2, Txt::Alarms)}};
        break;
    case 6: columns = {{frame(Alarms3, Txt::Alarms)}, {frame(Range3, Txt::OutputRange)}}; break;
    case 7: {
        // This title is fixed text instead of a numbered language text, hence the 0.
        FrameRows settings = frame(Gsm, 0);
        settings.title = "Settings";
        columns = {{frame(Phone, Txt::TelephoneNumbers), frame(AlarmSms, Txt::AlarmSms)},
                   {std::move(settings), frame(InfoSms, Txt::InformationSms)}};
        break;
    }
    // Tab 2 comes here, as its fields stand directly on the page. The two empty columns are still
    // needed, because the next step takes the first column and there must be one.
    default: columns = {{}, {}}; break;
    }
    columns.front().insert(columns.front().begin(),
                           FrameRows{.lay = Lay::Form, .rows = FieldRows(tab, nullptr), .onPage = true});
    return page;
}

// Files each frame under its object name, which is how Frame() finds it later. Names must be
// unique over all the tabs, since a repeated one would replace the earlier entry.
void SetQMAForm::BuildTab(QWidget* page, const EditorPages::Page& description) {
    for (QGroupBox* g : EditorPages::BuildPage(page, description, &captions_))
        if (g) Frames[g->objectName().toStdString()] = g;
}

// The order of the steps matters: the hidden calibration label needs the pH frame, and the Tab
// chain needs the controls of all the tabs, so both wait until the loop is done.
void SetQMAForm::BuildControls() {
    QVBoxLayout* top = BeginPages();
    // All eight tabs stand in view at once, without scrolling.
    SSTabDevice->setUsesScrollButtons(false);
    SSTabDevice->tabBar()->setExpanding(true);

    // The titles stand in tab order. The names of the measured substances are numbered downwards
    // from ChlorineName, so sub type 0 takes that text and sub type 2 the one two numbers below
    // it.
    const int titles[8] = {Txt::IdentificationTab, Txt::GeneralTab, Txt::WorkingModeTab, Txt::ChlorineName - subType_,
                           Txt::PH,  Txt::Temperature, Txt::ORP, Txt::GsmTab};
    for (int tab = 0; tab < 8; ++tab) {
        auto* page = new QWidget;
        page->setObjectName(QString("Tab_%1").arg(tab));
        AddPage(page, titles[tab]);
        BuildTab(page, TabPage(tab));
    }
    // A label of the pH calibration that never shows, kept for its place in the array.
    LabelCalibration[3] = EditorPages::Label(Frame(Cat::FrameNames::LastCalibrationPH), "LabelCalibration_3");
    LabelCalibration[3]->hide();

    // The fields stand in the window's Tab chain as the catalogue lists them,
    // whichever column their frame stands in; each tab orders its own later.
    std::vector<QWidget*> fields;
    for (const Cat::Field& f : Cat::Fields()) fields.push_back(ControlOf(f.entry));
    // Each call places one control after its predecessor, so the pairs must be walked from the
    // front. Qt wants both widgets in the same window, which holds only after the pages are added.
    for (size_t i = 1; i < fields.size(); ++i) QWidget::setTabOrder(fields[i - 1], fields[i]);

    // The 0 keeps the place of the button at index 5, so that the save button stays at index 6.
    AddCommands(top, {Txt::SetButton, Txt::RequestButton, Txt::PrintButton, Txt::CancelButton, Txt::HelpButton, 0,
                      Txt::SaveButton});
    // The editor has no Refresh button.
    CmdInstrumentID[5]->hide();
    WatchFields(fields);
}
