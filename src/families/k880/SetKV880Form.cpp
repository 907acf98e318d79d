/*
 * Runs the settings window of one instrument: the controls come from the rule tables, the shown
 * values from the command table, and the edits are held in the work table. The constructor goes
 * through the layout steps in a fixed order, as later ones use what earlier ones have built.
 * Afterwards the base class calls back for the family's part as entries are shown or chosen, and a
 * shown measure mode sets the layout and formats anew. The couples of the temperature compensation
 * live outside the window in SetKV880::TempTable(), so its buttons change that table first and
 * then redraw the grid and the fields from it.
 */
#include "families/k880/SetKV880Form.h"

#include "platform/StateRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <stdexcept>

#include "engine/ChangeMarks.h"
#include "engine/Core.h"
#include "engine/EngineState.h"
#include "families/common/editor/EditorPages.h"
#include "families/common/editor/FieldRules.h"
#include "families/k880/Answers880.h"
#include "families/k880/KV880Code.h"
#include "families/k880/SettingsWorkTable880.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "registry/DeviceRecord.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

namespace R = SetKV880Rules;
using R::Array;

namespace {

// Texts of the family's own messages.
constexpr int TextMeasureModeNotice = 5512;
constexpr int TextTitle = 3500;  // "Controller Settings"
constexpr int TextReportFailed = 3774;
constexpr int TextCleanTable = 5439, TextCleanTableTitle = 5310;
// The couple messages are the program's own fixed texts.
constexpr const char* TemperatureRefused =
    "Invalid temperature value for selected couple !\nPlease enter a valid temperature value !";
constexpr const char* TableFull = "The table holds ten couples already !\nSelect a couple to replace it.";
constexpr const char* CoupleTitle = "Error";

// Makes a hidden grid with one column for each pair of width and language text number. The
// headings are handed to captions together with their column.
QTableWidget* NewGrid(QWidget* parent, const char* name, std::initializer_list<std::pair<int, int>> columns,
                      EditorPages::Captions& captions) {
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(name);
    grid->setColumnCount(static_cast<int>(columns.size()));
    int c = 0;
    // The column number moves on in the width line, so the caption has to be added before it. A
    // width of 1700 twips becomes 113 pixels.
    for (const auto& [width, title] : columns) {
        captions.AddColumn(grid, c, title);
        // Widths in twips, 15 to a pixel.
        grid->setColumnWidth(c++, width / 15);
    }
    grid->setVisible(false);
    return grid;
}

}  // namespace

namespace {
SetKV880Rules::ItemFormats880 itemFormats{};  // the editor's formats outlive its openings
KV_REGISTER_START_VALUE(itemFormats, {});
}  // namespace

// Hands out the one shared set by reference, so a change made through one editor window is what
// the next one starts from.
SetKV880Rules::ItemFormats880& ItemFormats880() { return itemFormats; }

// ---------------------------------------------------------------- opening

SetKV880Form::SetKV880Form(int deviceNo, QWidget* parent)
    : EntryTableEditor(deviceNo, "KV880", R::HelpContext, R::Tables(), parent) {
    setObjectName("SetKV880Form");
    BuildControls();
    const std::pair<QLabel**, const char*> calibration[] = {
        {&CalStatusValLabel, "CalStatusValLabel"}, {&CalDateValLabel, "CalDateValLabel"},
        {&CalTimeValLabel, "CalTimeValLabel"},     {&CalTypeValueLabel, "CalTypeValueLabel"},
        {&CalCelFactorValLabel, "CalCelFactorValLabel"}};
    // The labels can be looked up by name only after BuildControls has made them. ShowCalibration
    // later writes through these pointers.
    for (const auto& [label, name] : calibration) *label = NamedLabel(name);
    InitSMSControls(R::SMSColumnShown(Devices[static_cast<size_t>(DeviceNo)].DeviceModel));
    // Marks the groups as changed so that the opening shows their values. LoadValues, for one,
    // skips the calibration data unless group 2 is marked.
    for (int group : {3, 4, 2, 6, 5}) Core::MarkGroupChanged(DeviceNo, group);
    InitWorkTable();
    InitControlTags();
    InitMaskFormats();
    InitRangeTexts();
    // Config may show the transmitter's address through its row in the work table, so it has to
    // come after InitWorkTable.
    Config();
    InitModelSettings();
    LoadCaptions();
    InitGridTables();
    // Nothing is edited yet, whatever the filling of the controls clicked.
    for (int e = R::FirstEntry; e <= R::LastEntry; ++e) WorkTable.Row(e).Changed = 0;
    SSTabDevice->setCurrentIndex(0);
    FinishOpening();
}

// The two grid blocks are made here, and other names go on to the base class. The names are
// compared as strings, since comparing the pointers would not compare the text.
QWidget* SetKV880Form::BuildBlock(const char* name, QWidget* parent) {
    if (std::string(name) == "TempTableBlock") return BuildTempTable(parent);
    if (std::string(name) == "CurveTableBlock") return BuildCurveTable(parent);
    return EntryTableEditor::BuildBlock(name, parent);
}

QWidget* SetKV880Form::BuildTempTable(QWidget* parent) {
    auto* block = new QWidget(parent);
    auto* v = new QVBoxLayout(block);
    v->setContentsMargins(0, 0, 0, 0);
    // The three columns take the tab-separated parts of the lines that FillCurveGrid reads from
    // the couple table.
    TempTableGrid = NewGrid(block, "TempTableGrid", {{1700, 5481}, {3200, 5482}, {3200, 5483}}, captions_);
    v->addWidget(TempTableGrid);
    auto* row = new QHBoxLayout;
    // Makes a button, enters it under its object name and puts it in the row, so the order of the
    // calls below is the order on the screen. Buttons with a fixed text leave languageText at 0.
    const auto button = [&](const char* objectName, const char* text, int languageText = 0) {
        auto* b = captions_.Add(new QPushButton(QString::fromUtf8(text), block), languageText);
        Keep(objectName, b);
        row->addWidget(b);
        return b;
    };
    const char* moves[4] = {"<<", "<", ">", ">>"};
    for (int i = 0; i < 4; ++i) {
        MoveCmd[static_cast<size_t>(i)] = button(("MoveCmd_" + std::to_string(i)).c_str(), moves[i]);
        // The index is captured by value because the loop variable is long gone when a click
        // arrives.
        connect(MoveCmd[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { MoveCmd_Click(i); });
    }
    CmdUpdate = button("CmdUpdate", "&Update", 5463);
    DeleteCmd = button("DeleteCmd", "Delete record");
    EmptyCmd = button("EmptyCmd", "Clean table", 5464);
    DefaultCmd = button("DefaultCmd", "Load default", 5511);
    connect(CmdUpdate, &QPushButton::clicked, this, [this] { CmdUpdate_Click(); });
    connect(DeleteCmd, &QPushButton::clicked, this, [this] { DeleteCmd_Click(); });
    connect(EmptyCmd, &QPushButton::clicked, this, [this] { EmptyCmd_Click(); });
    v->addLayout(row);
    return block;
}

QWidget* SetKV880Form::BuildCurveTable(QWidget* parent) {
    auto* block = new QWidget(parent);
    auto* v = new QVBoxLayout(block);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(CaptionLabel(5, block));
    CurveTableGrid = NewGrid(block, "CurveTableGrid", {{1000, 5510}, {3200, 5502}, {2000, 5503}, {2000, 5504}}, captions_);
    v->addWidget(CurveTableGrid);
    return block;
}

// ---------------------------------------------------------------- layout (tags, lists, formats, captions)

// The answers of the error-action items show or hide the SMS controls as they
// are taken or refused; a measuring-only 910 has none to show, whatever its
// answers say.
void SetKV880Form::InitSMSControls(bool visible) {
    ShowSMSControls(visible && R::SMSColumnShown(Devices[static_cast<size_t>(DeviceNo)].DeviceModel));
}


void SetKV880Form::InitControlTags() {
    // The base class must be named here: this class has a function of the same name without
    // parameters, which hides the inherited one. The tags depend on which items are requested for
    // this device.
    EntryTableEditor::InitControlTags(R::NamedTags([this](int e) { return CommandTable[DeviceNo][e].Requested != 0; }));
}

void SetKV880Form::InitMaskFormats() {
    const CommandEntry& mode = CommandTable[DeviceNo][KV880Code::Entry::G00];
    // Without a usable answer for the measure mode the formats are left alone rather than reset.
    if (mode.Valid == 0 || mode.ErrorFlag != 0) return;
    R::InitMaskFormats(ItemFormats880(), KV880Code::WorkModeOf(DeviceNo));
}

void SetKV880Form::InitRangeTexts() {
    setWindowTitle(Q(LanguageTexts(TextTitle)));
    for (int e : R::FixedListEntries()) FillList(Combo.at(e), R::FixedList(e));
    // setChecked sends the same toggled signal as an operator's tick, so the row is set inside
    // Quietly.
    Quietly([this] { HoldCheck.at(R::HoldAlwaysRow)->setChecked(true); });
}

void SetKV880Form::Config() {
    // Runs at the opening and again from InitInstrument, so it has to bear repetition. The tags
    // are applied first, and the address, which is not requested at that point, is shown after
    // them.
    EnableByTags();
    // The transmitter's address the instrument answered stays in its field,
    // greyed, while the input is a probe: the instrument keeps it for the day
    // the input is a transmitter again, and the field showed it while the
    // settings were read.
    const int address = KV880Code::Entry::I03;
    const CommandEntry& e = CommandTable[DeviceNo][address];
    if (e.Requested == 0 && e.Valid != 0 && e.ErrorFlag == 0 && WorkTable.HasRow(address)) updateParam(address);
}

void SetKV880Form::InitModelSettings() {
    // Set before the lists are filled, because VariantList picks their contents by it.
    ModelVariant = Devices[static_cast<size_t>(DeviceNo)].DeviceModel;
    // If the model answer yields no firmware text, the member keeps the value it had.
    if (const auto firmware = EntryEditor::FirmwareText(CommandTable[DeviceNo][KV880Code::Entry::Model].Value.ToText()))
        FirmwareText = *firmware;
    for (int e : R::VariantListEntries()) FillList(Combo.at(e), R::VariantList(e, ModelVariant));
    // Comes after the lists have been filled for the variant, so that it works on the choices this
    // model really offers.
    ClearAbsentRelayRoles();
}

void SetKV880Form::InitGridTables() {
    TempTableGrid->setVisible(false);
    CurveTableGrid->setVisible(false);
}

void SetKV880Form::InitInstrument(int measureMode) {
    // Reached when the measure mode is shown and again when the settings have been loaded. A new
    // mode can change which controls apply, what the list of the second output offers and how many
    // decimals items show, so the three are renewed together.
    Config();
    RefillList(R::OutputTwoModeEntry, R::OutputTwoModeList());
    R::ApplyMeasureModeFormats(ItemFormats880(), measureMode,
                               [this](int entry) { return CommandTable[DeviceNo][entry].Scale; });
}


std::string SetKV880Form::NumberFormat(int entry) const { return R::FormatOf(ItemFormats880(), entry); }

void SetKV880Form::KV880_SetMeasUnitByAditionalInfo(int item) {
    QLabel* unit = EntryControls::At(UnitLabel, item);
    // The caption stays as it is in four cases: the item has no unit label, its unit does not
    // follow the indicator, the work mode is unknown, or the indicator has no text for that mode.
    if (!unit || !R::UnitFollowsIndicator(item)) return;
    const auto mode = KV880Code::WorkModeOf(DeviceNo);
    if (!mode) return;
    if (const auto text = R::UnitTextByIndicator(*mode, CommandTable[DeviceNo][item].AdditionalInfo))
        unit->setText(Q(LanguageTexts(*text)));
}

// ---------------------------------------------------------------- showing the instrument's values

void SetKV880Form::BeforeShowing(int entry) {
    // The layout and formats are renewed before the mode itself is shown, since the display of
    // other items depends on them. An unknown mode is passed on as -1.
    if (entry == KV880Code::Entry::G00) InitInstrument(KV880Code::WorkModeOf(DeviceNo).value_or(-1));
    // The grid is filled from the couple table as this entry comes up, before the entry is shown.
    if (entry == KV880Code::Entry::b34) FillCurveGrid();
    KV880_SetMeasUnitByAditionalInfo(entry);
    // A level item shows the decimals of the range its answer came in.
    R::ApplyLevelFormat(ItemFormats880(), KV880Code::WorkModeOf(DeviceNo).value_or(-1), entry,
                        CommandTable[DeviceNo][entry].Scale);
}

// The transmitter's address is edited only while the input is a transmitter.
void SetKV880Form::ListShown(int entry, double v) {
    if (entry != KV880Code::Entry::I00) return;
    // List value 1 is the transmitter; other values grey the address field and its label.
    const bool transmitter = v == 1;
    const int address = KV880Code::Entry::I03;
    for (QWidget* w : {static_cast<QWidget*>(Text.at(address)), static_cast<QWidget*>(CtrlLabel.at(address))})
        w->setEnabled(transmitter);
    // The row's flag is kept in step with the controls, with -1 for enabled and 0 for disabled.
    WorkTable.Row(address).Enabled = transmitter ? -1 : 0;
}

void SetKV880Form::ShowCalibration() {
    const auto& t = CommandTable[DeviceNo];
    QLabel* labels[5] = {CalStatusValLabel, CalDateValLabel, CalTimeValLabel, CalTypeValueLabel, CalCelFactorValLabel};
    // Unless entry 12 holds 1 the five labels are emptied, so that data from an earlier
    // calibration does not stay on the screen.
    if (t[12].Value.ToDouble(-1) != 1) {
        for (QLabel* l : labels) l->clear();
        return;
    }
    const auto valid = [&](int e) { return t[e].Valid != 0; };
    // The first label needs entry 14 to be valid as well as its own entry 13.
    if (valid(13) && valid(14)) labels[0]->setText(Q(t[13].Value.ToText()));
    // Entry e belongs to label e - 13, so 14 to 17 fill labels 1 to 4. An invalid entry leaves the
    // text of its label untouched.
    for (int e = 14; e <= 17; ++e)
        if (valid(e)) labels[e - 13]->setText(Q(t[e].Value.ToText()));
}

void SetKV880Form::LoadValues(bool) {
    // Cleared before values are shown, so that ticks set by the program do not count as the
    // operator's. The parameter is unnamed because this family makes no use of it.
    CheckClickedByUser = false;
    ShowChangedSettings();
    // Both conditions are needed: the group must have changed, and entry 12, which ShowCalibration
    // decides by, must have been answered.
    if (Core::IsGroupChanged(DeviceNo, 2) && CommandTable[DeviceNo][12].Valid != 0) ShowCalibration();
    // The family keeps the serial number in entry 162, of the status group 5.
    ShowIdentificationGroups(KV880Code::Entry::Model, KV880Code::Entry::SerialNumber, 5);
}

bool SetKV880Form::SettingsLoaded(int measureMode) {
    // Entries 106 to 109 are the ones whose relay functions are cached, and this is skipped for an
    // instrument the relay rules do not cover.
    if (RelayRulesApply()) RelayChecks::CacheRelayFunctions(DeviceNo, {106, 107, 108, 109});
    InitInstrument(measureMode);
    return true;
}

// ---------------------------------------------------------------- field editing

// No device window to ask: the item's own bounds in the command table decide.
bool SetKV880Form::AcceptedWithoutDeviceWindow(int entry, std::string& value) const {
    // A default-made set of values takes the place of the one a device window would supply.
    KV880WindowValues values;
    return KV880Code::Valid(entry, value, DeviceNo, false, values);
}

void SetKV880Form::ComboClicked(int e) {
    const int value = getComboValue(e);
    // The notice appears if the chosen mode differs from the one the controller holds. Going back
    // to the controller's own mode brings none, and neither does a negative value.
    if (e == KV880Code::Entry::G00 && value >= 0 && value != WorkTable.Row(e).ControllerValue)
        Platform::MsgBox(Set671::FormatMessage(LanguageTexts(TextMeasureModeNotice)), Platform::MbInformation);
    // Done after the notice has been closed, and for the relay lists alone.
    if (IsRelayList(e) && RelayRulesApply()) SetRelayRole(e);
}

// ---------------------------------------------------------------- the compensation table

void SetKV880Form::FillCurveGrid() {
    // Line r goes to grid row r + 1, because row 0 is kept for the heading. That is why the grid
    // has one row more than there are lines.
    const std::vector<std::string> lines = SetKV880::TempTable().GridLines();
    // The heading row, one blank line, the couples and the closing line.
    TempTableGrid->setRowCount(static_cast<int>(lines.size()) + 1);
    for (int r = 0; r < static_cast<int>(lines.size()); ++r) {
        const QStringList cells = Q(lines[static_cast<size_t>(r)]).split('\t');
        // Parts after the third are dropped, and a shorter line sets just the cells it has. The
        // grid takes ownership of each new item and deletes the one it replaces.
        for (int c = 0; c < 3 && c < cells.size(); ++c)
            TempTableGrid->setItem(r + 1, c, new QTableWidgetItem(cells[c]));
    }
}

void SetKV880Form::UpdateCurveControls() {
    const SetKV880::CurveTable880& t = SetKV880::TempTable();
    // With no row to select there is nothing to edit: the temperature field is emptied, and Update
    // and Delete are greyed.
    if (!t.RowSelectable()) {
        CtrlLabel.at(64)->setEnabled(false);
        Text.at(64)->clear();
        CmdUpdate->setEnabled(false);
        DeleteCmd->setEnabled(false);
        return;
    }
    for (QWidget* w : {static_cast<QWidget*>(CtrlLabel.at(64)), static_cast<QWidget*>(CtrlLabel.at(65)),
                       static_cast<QWidget*>(Text.at(64))})
        w->setEnabled(true);
    // Decided by the text now in the field and not by the stored couple, so the field has to be
    // filled before this function is called, as DisplayRow does.
    const bool editing = t.EditingEnabled(S(Text.at(64)->text()));
    CmdUpdate->setEnabled(editing);
    DeleteCmd->setEnabled(editing);
}

void SetKV880Form::DisplayRow() {
    const SetKV880::CurveTable880& t = SetKV880::TempTable();
    // When the table has nothing to show, the two fields keep their text, and UpdateCurveControls
    // then settles what is enabled.
    if (const auto shown = t.Shown()) {
        Text.at(64)->setText(Q(shown->first));
        Text.at(65)->setText(Q(shown->second));
        // Couples count from 1. In the grid the heading and a blank line come before them, so
        // couple 1 stands in row 2.
        if (t.CurrentRow >= 1) TempTableGrid->setCurrentCell(t.CurrentRow + 1, 0);
    }
    UpdateCurveControls();
}

void SetKV880Form::CmdUpdate_Click() {
    using Outcome = SetKV880::CurveTable880::UpdateOutcome;
    const Outcome outcome = SetKV880::TempTable().Update(S(Text.at(64)->text()), S(Text.at(65)->text()));
    // Both refusals return before anything is redrawn, so what the operator typed stays in the
    // fields for correction.
    if (outcome == Outcome::TemperatureTaken || outcome == Outcome::Full) {
        Platform::MsgBox(outcome == Outcome::Full ? TableFull : TemperatureRefused, Platform::MbCritical, CoupleTitle);
        Text.at(65)->setFocus();
        return;
    }
    // The grid is refilled before DisplayRow, which moves the selection: the row of a newly added
    // couple has to exist by then.
    FillCurveGrid();
    DisplayRow();
    Text.at(64)->setFocus();
}

void SetKV880Form::DeleteCmd_Click() {
    // No row is passed: the table works on its own current row, and DisplayRow then shows where
    // that stands afterwards.
    SetKV880::TempTable().Delete();
    FillCurveGrid();
    DisplayRow();
}

void SetKV880Form::EmptyCmd_Click() {
    const std::string prompt = Set671::FormatMessage(Set671::FormatMessage(LanguageTexts(TextCleanTable)));
    // The second button, No, is the default, so pressing Enter without reading keeps the couples.
    if (Platform::MsgBox(prompt, Platform::MbYesNo | Platform::MbExclamation | Platform::MbDefaultButton2,
                         LanguageTexts(TextCleanTableTitle)) == Platform::IdNo)
        return;
    SetKV880::TempTable().Clean();
    FillCurveGrid();
    DisplayRow();
}

void SetKV880Form::MoveCmd_Click(int index) {
    // The index follows the order of the buttons: 0 for "<<", 1 for "<", 2 for ">" and 3 for ">>".
    // The grid is not refilled as it is after an update or a deletion; showing the current couple
    // is enough.
    SetKV880::TempTable().Move(index);
    DisplayRow();
    Text.at(64)->setFocus();
}

// ---------------------------------------------------------------- report

void SetKV880Form::PutECSettings(int deviceNo) {
    // A failure comes back as a value that goes into the message text. It is turned into an
    // exception here, so a caller has to be ready to catch it.
    if (const auto failure = SetKV880::PutECSettings(deviceNo, *this))
        throw std::runtime_error(Set671::FormatMessage(LanguageTexts(TextReportFailed), {*failure}));
}

// Lets the exception of PutECSettings pass through to whoever asked for the report.
void SetKV880Form::FillSettingsReport() { PutECSettings(DeviceNo); }
