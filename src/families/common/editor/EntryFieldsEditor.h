#pragma once
// The field path of a settings editor whose fields each carry, in their "Tag"
// property, the command-table entry they edit: the values shown from the
// command table (a field the operator changed and has not sent, or is in,
// keeps the edit; a value read out of range shows so), the change marks, the
// Set, Request, Refresh and Save commands, and the Tab order of the shown
// page's fields.
//
// A family shows the values (LoadValues), says which fields each page has in
// Tab order (PageFields), and stores and sends on Set (SaveInformation,
// CmdSet); its constructor ends with FinishOpening(). Fields checked as the
// operator leaves them are SettingsEditorBase's.
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "families/common/editor/SettingsEditorFrame.h"

class QComboBox;
class QLineEdit;

class EntryFieldsEditor : public SettingsEditorFrame {
    Q_OBJECT
public:
    using SettingsEditorFrame::SettingsEditorFrame;

    // SettingsWindow
    // Shows the command table's values; a field the operator changed and has not
    // yet sent (its entry marked 2) keeps the edit.
    void LoadInformation() override { ShowValues(false); }
    // The caption of the entry's field, after the title of the frame it sits in
    // ("Relay 1: Setpoint").
    std::string SettingCaption(int entry) const override;

    // Checks the fields and stores their values into the command table: false
    // shows the refused field's message and stores nothing.
    virtual bool SaveInformation() = 0;

    // Tab order of the shown page: the tab strip, the page's fields, the buttons.
    void AdjustTabIndex() override;

    // Commands of the buttons 0, 1, 5 and 6.
    virtual void CmdSet() = 0;
    virtual void CmdRequest();
    void CmdRefresh();
    virtual void CmdSave();

    static int Tag(const QWidget* w);
    static void SetTag(QWidget* w, int entry);
    // A caption as a name: without its accelerator mark, blanks and colon.
    static std::string PlainCaption(QString caption);

protected:
    virtual void LoadValues(bool overEdits) = 0;
    virtual std::vector<QWidget*> PageFields(int page) const = 0;
    // The fields of a page ranked after the buttons, where the Tab key does not
    // reach them (Help hands the focus back to the tab strip); default: none.
    virtual std::vector<QWidget*> PageFieldsAfterButtons(int page) const;
    // How many entries a field stands for from its tag on (a date: three);
    // default one.
    virtual int EntriesOfField(const QWidget* field) const;
    // What Set (after queuing the changed settings) and Request do before the
    // settings are read back; default: nothing.
    virtual void BeforeReadBack();

    // The command buttons (Set, Request, Print, Cancel, Help, Refresh, Save),
    // captioned by the language texts `texts` (0: the design caption), and the
    // status line at the foot of the dialog.
    void AddCommands(QBoxLayout* layout, const std::array<int, 7>& texts = CommandTexts);

    void Mark(int entry);
    bool Marked(int entry) const;
    // The field shows the instrument's value as out of range (the program's
    // limits refused every read of it) and the operator has not changed it: Set
    // neither checks nor stores it.
    bool ShownOutOfRange(const QWidget* field) const;
    // The operator changed the entry and has not sent it (default: Marked).
    virtual bool EditPending(int entry) const;
    // The field the operator is in: what is typed there stays, whatever the
    // settings reads bring, until the field is left or Set, Request or Refresh
    // is given (null when none).
    QWidget* FieldBeingEdited() const { return editing_; }
    void EditingStarts(QWidget* field) { editing_ = field; }
    void EditingEnds() { editing_ = nullptr; }
    // A value read may be shown in the entry's field: overEdits, or the operator
    // neither changed it unsent nor is in its field.
    bool Unsent(int entry, bool overEdits) const;
    // A field is written unless it is disabled, its entry holds no valid value,
    // or the operator changed it and has not sent it or is in it (unless overEdits).
    bool Wanted(const QWidget* field, bool overEdits) const;
    bool ValidEntry(int entry) const;
    double Number(int entry) const;
    // Loading helpers: a number in its pattern, a list's position (a value the
    // list lacks shows as its number with no item chosen), the date of three
    // entries and a time "hhmm".
    void ShowNumber(QLineEdit* field, const char* pattern, bool overEdits);
    void ShowListItem(QComboBox* field, bool overEdits);
    void ShowDate(QLineEdit* field, bool overEdits);
    void ShowTime(QLineEdit* field, bool overEdits);

    // The text the field held when the operator last entered it (none for a list).
    std::optional<std::string> FocusText(const QWidget* field) const;
    // The position a list held when the operator last entered it (none for a box).
    std::optional<int> FocusIndex(const QWidget* field) const;
    // Records what the field shows as the value it was entered with.
    void RememberValue(QWidget* field);
    bool Entered(const QWidget* field) const { return FocusValue.count(field) != 0; }
    // What each field showed when the operator last entered it: a refused value
    // gives way to it, whatever other field was entered since.
    std::map<const QWidget*, std::variant<std::monostate, std::string, int>> FocusValue;

    // What a field shows for a value read out of range, as the displays do.
    static constexpr const char* OutOfRangeText = ">>>>";

    // True while LoadValues writes the fields.
    bool loading_ = false;

private:
    // LoadValues, then every field whose entry was read out of range shows so:
    // a box OutOfRangeText, a list no item with that text in its place.
    void ShowValues(bool overEdits);

    QWidget* editing_ = nullptr;
};
