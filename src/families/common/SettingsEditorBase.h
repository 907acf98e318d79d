#pragma once
// The settings editor every family shows for a device: a modal dialog of pages
// whose fields each carry, in their "Tag" property, the command-table entry they
// edit. What every family's editor does alike lives here: registering with the
// device, the change marks of edited fields, a refresh that never overwrites an
// edit not yet sent, the check of a field when the operator leaves it (and its
// restore when refused), the check of every field before anything is stored,
// the Set, Request, Print, Cancel, Help, Refresh and Save commands, the status
// line the engine writes, and the Tab order of the shown page.
//
// A family builds its pages, tags its fields (SetTag) and says of each field
// how it is checked (FieldOf), which fields Set stores (SaveFields), which fields
// each page has in Tab order (PageFields) and how the values are shown
// (LoadValues); its constructor ends with FinishOpening().
#include <QDialog>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "families/common/FieldRules.h"
#include "families/common/StatusPanel.h"
#include "logs/ReportMessages.h"
#include "platform/ReportControl.h"
#include "registry/DeviceWindow.h"

class QBoxLayout;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

class SettingsEditorBase : public QDialog, public SettingsWindow {
    Q_OBJECT
public:
    // family: the Name of the family's descriptor; the editor registers with the
    // device and, with requestOnOpen, asks the instrument for its data (a family
    // that decides itself whether a fresh read is due passes false).
    SettingsEditorBase(int deviceNo, const std::string& family, int helpContext, QWidget* parent = nullptr,
                       bool requestOnOpen = true);
    ~SettingsEditorBase() override;

    // SettingsWindow
    // Shows the command table's values; a field the operator changed and has not
    // yet sent (its entry marked 2) keeps the edit.
    void LoadInformation() override { ShowValues(false); }
    QWidget* Widget() override { return this; }
    void SetStatus(const std::string& caption, int foreColour = -1) override;
    void EnableSet(bool enabled) override;
    // The caption of the entry's field, after the title of the frame it sits in
    // ("Relay 1: Setpoint").
    std::string SettingCaption(int entry) const override;

    // Checks every enabled field of SaveFields and the family's cross checks;
    // stores the values into the command table only when all pass. False shows
    // the refused field's message on its page.
    virtual bool SaveInformation();

    // Field checks: the getting-focus and losing-focus steps of a field.
    void FieldFocusIn(QWidget* field);
    virtual void FieldFocusOut(QWidget* field);

    // Tab order of the shown page: the tab strip, the page's fields, the buttons.
    virtual void AdjustTabIndex();

    // Commands of the buttons CmdInstrumentID 0..6. A family whose editor keeps
    // its own record of the edits sends and reads them its own way.
    virtual void CmdSet();
    virtual void CmdRequest();
    virtual void CmdPrint();
    void CmdHelp();
    void CmdRefresh();
    virtual void CmdSave();

    static int Tag(const QWidget* w);
    static void SetTag(QWidget* w, int entry);

    QTabWidget* SSTabDevice = nullptr;
    // Set, Request, Print, Cancel, Help, Refresh, Save.
    std::array<QPushButton*, 7> CmdInstrumentID{};
    StatusPanel* StatusBarSSPanel = nullptr;
    // The report engine that shows the printed settings report; its preview
    // window belongs to this dialog.
    Platform::ReportControl SettingCrystalReport;
    const int HelpContextID;

protected:
    // How a field is checked when the operator leaves it.
    using FieldKind = FieldRules::FieldKind;
    struct FieldRule {
        FieldKind kind = FieldKind::None;
        const char* pattern = nullptr;  // the form an accepted number is shown in
        // Language text shown when the number holds a "." once its decimal mark
        // is made regional (a field of whole units); 0: a "." is allowed.
        int pointRefusal = 0;
    };
    // A field Set stores: its kind, the text shown when its content is refused
    // and the page brought to the front for it.
    struct SaveField {
        QWidget* control;
        FieldRules::ControlKind kind;
        int messageText;
        int page;
    };

    virtual void LoadValues(bool overEdits) = 0;
    virtual FieldRule FieldOf(const QWidget* field) const = 0;
    virtual std::vector<SaveField> SaveFields() const = 0;
    virtual std::vector<QWidget*> PageFields(int page) const = 0;
    // The fields of a page ranked after the buttons, where the Tab key does not
    // reach them (Help hands the focus back to the tab strip); default: none.
    virtual std::vector<QWidget*> PageFieldsAfterButtons(int page) const;
    // A check across fields once every field passed (the relay settings);
    // default: passes.
    virtual bool CheckBeforeStore();
    // A number the operator left that its partner field refuses: the message
    // text, and the page (0: accepted).
    virtual int PartnerRefusal(const QLineEdit* field, int& page) const;
    // A number whose check waits (a minimum whose maximum is not a number yet).
    virtual bool CheckWaits(const QLineEdit* field) const;
    // What Set (after queuing the changed settings) and Request do before the
    // settings are read back; default: nothing.
    virtual void BeforeReadBack();
    // Set reads the settings back after sending the changed ones (default); a
    // family whose Request alone reads them says false.
    virtual bool ReadBackAfterSet() const { return true; }

    // The command buttons and the status line at the foot of the dialog.
    void AddCommands(QBoxLayout* layout);
    // The fields whose focus, clicks and keys the editor follows.
    void WatchFields(const std::vector<QWidget*>& fields);
    // Ends the opening: the status line, the place on the screen, and offline
    // the commands that talk to the instrument disabled.
    void FinishOpening();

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

    // Set given while the operator is in a field (from its key, or a click
    // that takes no focus): the field is checked as if left.
    void LeaveFieldBeingEdited();
    // The text the field held when the operator last entered it (none for a list).
    std::optional<std::string> FocusText(const QWidget* field) const;
    // The position a list held when the operator last entered it (none for a box).
    std::optional<int> FocusIndex(const QWidget* field) const;
    // Tells a refusal: the focus moving meanwhile checks nothing.
    void TellRefusal(const std::function<void()>& tell);
    bool Refusing() const { return refusing_ != 0; }

    // What a field shows for a value read out of range, as the displays do.
    static constexpr const char* OutOfRangeText = ">>>>";

    // The texts of the messages when the report cannot be printed.
    Reports::ReportMessageTexts ReportTexts{};

    bool loading_ = false;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void Unregister();
    // LoadValues, then every field whose entry was read out of range shows so:
    // a box OutOfRangeText, a list no item with that text in its place.
    void ShowValues(bool overEdits);
    // Records what the field shows as the value it was entered with.
    void RememberValue(QWidget* field);

    std::string family_;
    // What each field showed when the operator last entered it: a refused value
    // gives way to it, whatever other field was entered since.
    std::map<const QWidget*, std::variant<std::monostate, std::string, int>> FocusValue;
    int CheckedEntry = 0;
    QWidget* editing_ = nullptr;
    bool registered_ = false;
    // A refusal is being told: the focus moving meanwhile checks nothing.
    int refusing_ = 0;
    // A message box took the activation: its closing gives it back to the field
    // the operator was in, not to the tab strip.
    bool boxTookActivation_ = false;
};

// Shows a family's settings editor modally with the caption ending in
// captionSuffix (the opener of a family's descriptor).
template <class Editor>
void ShowSettingsEditor(int16_t device, const std::string& captionSuffix) {
    Editor editor(device);
    editor.setWindowTitle(editor.windowTitle() + QString::fromStdString(captionSuffix));
    editor.exec();
}
