#pragma once
// A settings editor that keeps its own work table of the settings (one row per
// entry of a run the family gives) and edits them in control arrays indexed by
// the entry: check boxes, text boxes, lists, time fields, the six boxes of an
// alarm-action row, and their captions, unit labels and frames. The pages are
// built from the family's tables (EntryEditor::EditorTables); every control is
// kept where it is built (its array, or the map of named controls), so a table
// that names a control the pages lack fails when the editor opens.
//
// What the base does for every such family: the fields' focus handlers by
// control kind (the value checked by the device window, shown in the entry's
// number format, recorded in the work table with its Changed flag), the
// showing of the instrument's values that leaves the field being edited and
// the edits not yet sent alone, the enabling by Tags, Set as "check every
// changed row, store them, then send" (a change of the sent-alone entry goes by
// itself), Request, the Tab order of the shown page and closing. A family adds
// its rules through the virtual steps below and drives the opening itself.
//
// Its code is in four files: EntryTableEditor.cpp (the controls and lists, Tab
// order, showing values and field editing), EntryTablePages.cpp (the pages made
// from the tables, each caption noted as its control is made: the frames, the
// entries' captions, the fixed lines and units, the alarm headings, the tabs
// and the command buttons), EntryTableRelays.cpp (the relay-function rules)
// and EntryTableTransfer.cpp (Set, Request and closing).
#include <QGroupBox>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "families/common/editor/EditorPageRows.h"
#include "families/common/editor/EntryControls.h"
#include "families/common/editor/EntryEditorTables.h"
#include "families/common/editor/EntryFieldsEditor.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The identification labels (the base's) are null where the pages lack them.
class EntryTableEditor : public EntryFieldsEditor, public EditorPages::IdentificationLabels {
    Q_OBJECT
public:
    using Array = EntryEditor::Array;

    // The tables outlive the editor (a family keeps them as static data).
    EntryTableEditor(int deviceNo, const std::string& family, int helpContext, const EntryEditor::EditorTables& tables,
                     QWidget* parent = nullptr);

    // Copies the changed rows into the command table: true done, false refused
    // (the message shown, nothing stored).
    bool SaveInformation() override;
    void CmdSet() override;
    void CmdRequest() override;
    void AdjustTabIndex() override;
    // The caption of the entry's field: its label of the caption array, else
    // as the field editors name it.
    std::string SettingCaption(int entry) const override;

    // Copies one command-table entry into the work table and its control.
    void updateParam(int entry);
    // The value a list stands for (-1 nothing chosen) and its selection by value.
    int getComboValue(int entry) const;
    void setComboValue(int entry, int value);
    // The code of an alarm row from its six boxes.
    int RelayActionCode(int entry) const;
    // What a settings report prints: the text the entry's list shows for the
    // value, and the caption of its unit label; nothing when it has none.
    std::optional<std::string> ListText(int entry, int value) const;
    std::optional<std::string> UnitText(int entry) const;
    // The kind of control of the entry's row and its number pattern, as a
    // settings report writes the value.
    int16_t ControlKindOf(int entry) const { return WorkTable.Row(entry).ControlKind; }
    std::string NumberFormatOf(int entry) const { return NumberFormat(entry); }

    // The operator's steps in a field (the index is the entry).
    void Text_GotFocus(int entry);
    void Text_LostFocus(int entry);
    void Mask_GotFocus(int entry);
    void Mask_LostFocus(int entry);
    void Combo_GotFocus(int entry);
    void Combo_Click(int entry);
    void Combo_LostFocus(int entry);
    void Check_Click(int entry);
    void AlarmCheck_Click(Array column, int row);

    EntryEditor::SettingsWorkTable WorkTable;
    bool IsActive = false;
    bool CheckClickedByUser = false;
    double ParsedValue = 0;

    // Control arrays indexed by entry.
    ControlArray<QComboBox> Combo;
    ControlArray<QLineEdit> Text, Mask;
    ControlArray<QCheckBox> Check, AlarmRelayCheck, Cur22Check, Cur3_6Check, HoldCheck, CleanCheck, SMSCheck;
    ControlArray<QLabel> CtrlLabel, UnitLabel, StaticUnitLabel;
    ControlArray<QGroupBox> Frames;
    ControlArray<QCheckBox>& AlarmColumn(Array column);
    const ControlArray<QCheckBox>& AlarmColumn(Array column) const;

    // An array's element, null when the array has none for the entry.
    QWidget* Element(Array array, int entry) const;
    // The elements of the input, caption and unit arrays and the frame of an entry.
    std::vector<QWidget*> ElementsOf(int entry) const;
    // A control the tables name; a name or element the pages lack is a
    // programming error (std::out_of_range).
    QWidget* Control(const EntryEditor::ControlRef& ref) const;
    QLabel* NamedLabel(const char* name) const;

    // The model variant and the firmware text ("d.d") the identification
    // labels show.
    std::string ModelVariant, FirmwareText;
    // The roles of relays 1..4 as their lists last showed them.
    std::array<RelayChecks::RelayRole, 4> RelayRoles{};

protected:
    // ---- opening, in the order the family's opening wants

    // The pages from the tables, then the command buttons in their frame.
    void BuildControls();
    // The work table's static columns; Changed and Enabled cleared.
    void InitWorkTable();
    // Each array element gets ElementTag, then each named control the given Tag.
    void InitControlTags(const std::vector<std::pair<std::string, std::string>>& namedTags);
    // Shows or hides the SMS column, its heading and the SMS error row.
    void ShowSMSControls(bool shown);
    // Every control with a Tag enabled by it; a row whose entry the instrument
    // lacks is emptied and holds nothing to send.
    void EnableByTags();
    // A list's items (selecting none; its clicks do nothing meanwhile).
    void FillList(QComboBox* box, const std::vector<EntryEditor::ListItem>& items);
    // Runs `change` with the controls' clicks doing nothing.
    void Quietly(const std::function<void()>& change);
    // A list filled anew (afterFill may add to it) that keeps what it showed:
    // the value it showed without an item of its own, else its position.
    void RefillList(int entry, const std::vector<EntryEditor::ListItem>& items,
                    const std::function<void()>& afterFill = {});
    void SetFieldEnabled(int entry, bool enabled);

    // ---- showing the instrument's values

    // Every entry of the table the settings group marks changed.
    void ShowChangedSettings();
    // The identification group: the type (the model's name), the variant and
    // the firmware (taken anew from the identification entry when it holds
    // one); the serial number "0000000" when its group (the device
    // information, 4, unless the family keeps it elsewhere) changed.
    void ShowIdentificationGroups(int identificationEntry, int serialEntry, int serialGroup = 4);
    // An answer the read-back brought: shown, unless the operator is in the
    // field or holds an edit that was not sent yet; then only the value read
    // is kept, and the edit stays marked when it differs from it.
    void ShowEntry(int entry);

    // ---- field editing helpers

    // The device window's check of a value without storing it.
    bool ValueAccepted(int entry, std::string value) const;
    // Writes newValue into the row, runs the check and puts the previous value
    // back when it refuses: true refused.
    bool RefusedWithValue(int entry, double newValue, const std::function<bool()>& refuses);
    // A field of a date whose day, month and year are three entries from
    // dayEntry: refused while the month or year is 0 or when the day leaves
    // its month.
    bool DateRefused(int entry, double newValue, int dayEntry);
    // The list back at the position it had when the operator entered it.
    void RestoreListPosition(int entry);

    // ---- the family's rules

    // ---- relay functions (the tables' firstRelayEntry)

    bool IsRelayList(int entry) const;
    // The relay's role from the text its list shows.
    void SetRelayRole(int entry);
    // Relays the instrument lacks have no role.
    void ClearAbsentRelayRoles();
    // The relay-function rules when the operator leaves a relay list: a
    // warning (the relays back as last read), or the question of alternating
    // cleaning and its answer.
    void RelayFunctionRules(int entry);
    void RestoreRelayFunctions(bool focusRelay1);
    // The rules apply to the instrument (default: its firmware is 32 or later).
    virtual bool RelayRulesApply() const;
    // The consistency check with newValue in the entry's row: true refused
    // (the row keeps its previous value).
    bool ConsistencyRefuses(int entry, double newValue);

    // The entry's number pattern ("" the general form).
    virtual std::string NumberFormat(int entry) const = 0;
    // The lists whose items carry their value (the others: their position).
    virtual bool ListByItemData(int entry) const;
    // The fields of a page in focus order, and those after the buttons.
    virtual std::vector<EntryEditor::FocusItem> PageFocusOrder(int page) const;
    virtual std::vector<EntryEditor::FocusItem> AfterButtons(int page) const;
    // The Tag of an array element (default: the tables' rule, else its entry).
    virtual std::string ElementTag(Array array, int entry) const;
    // The check of a value when the device window is closed (default: accepted).
    virtual bool AcceptedWithoutDeviceWindow(int entry, std::string& value) const;
    // The cross-field checks of a number the device window accepted: true
    // refused (a check tells its own message). Default: the consistency
    // check, the date and the field comparisons of the tables.
    virtual bool TextRefused(int entry, double value);
    // Steps before a box's value is recorded and on a list's click.
    virtual void CheckClicked(int entry, QCheckBox* box);
    virtual void ComboClicked(int entry);
    // A list the operator leaves: true when its rules put it back. Default:
    // the relay-function rules and the consistency check of the tables.
    virtual bool ListRefused(int entry);
    // The lists recorded when the operator leaves one (default: itself; a
    // relay list: every relay list the instrument has and the hold output's,
    // as a relay rule may have changed them).
    virtual std::vector<int> ListsRecordedWith(int entry) const;
    // A list shown from the command table, and an identification entry
    // (default: both identification labels of the tables' entries).
    virtual void ListShown(int entry, double value);
    virtual void ShowIdentification(int entry);
    // Before a changed entry is shown (a new measure mode lays out anew).
    virtual void BeforeShowing(int entry);
    // Whether the editor may close now (default: yes, or, while SETs still
    // wait for the device, the tables' question).
    virtual bool CloseConfirmed();
    // A block of the family's own on a page (kept under its name); a family
    // whose pages have none needs none (default: a programming error).
    virtual QWidget* BuildBlock(const char* name, QWidget* parent);
    // Keeps a control under its name (the tables may name it).
    void Keep(const char* name, QWidget* w);
    // The entry's caption label (CtrlLabel), its caption noted.
    QLabel* CaptionLabel(int entry, QWidget* parent);

    // EntryFieldsEditor: this editor checks and stores by its work table.
    bool EditPending(int entry) const override;
    std::vector<QWidget*> PageFields(int page) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

    const EntryEditor::EditorTables& Tables;

private:
    // A page of the tables as a page of frames (built by EditorPages::BuildPage).
    EditorPages::Page PageOf(const std::vector<EntryEditor::PagePiece>& pieces);
    EditorPages::FrameRows HolderOf(const std::vector<EntryEditor::PagePiece>& pieces, size_t& at);
    EditorPages::Row EntryRow(int entry);
    // The element of the array for the entry, kept, named and watched.
    QWidget* NewElement(Array array, int entry, QWidget* parent);
    // A named frame titled language text `text`, or the Frames element of `frameEntry`.
    QGroupBox* NewFrame(QWidget* parent, const char* name, int text, int frameEntry);
    // The language text of an element's caption: the one the tables give the
    // element, else the entry's when the tables give it to the control of that
    // caption kind (0: another control or none shows it).
    int EntryCaption(Array array, int entry, int16_t kind) const;
    QWidget* BuildAlarmTable(QWidget* parent, const std::vector<int>& rows);
    QLabel* NewNamedLabel(QWidget* parent, const char* name);
    void Watch(QWidget* field, int entry);
    void EditGotFocus(QLineEdit* field, int entry);
    void RefuseValue(QLineEdit* field);
    void RecordComboValue(int entry);
    void LeaveField();
    // The entry of the field the operator is in (0: none); the read-back leaves it alone.
    int EditingEntry() const;

    std::map<std::string, QWidget*> named_;
    // The entry each watched field edits.
    std::map<const QObject*, int> entryOf_;
    std::variant<std::monostate, std::string, int> OldValue;
    // Rows whose edit was sent (or given up by Request): the read-back shows
    // the instrument's value over them. Other changed rows keep their edit.
    std::set<int> sent_;
    std::set<const QWidget*> masks_;
    int quiet_ = 0;  // lists being filled: their clicks do nothing
};
