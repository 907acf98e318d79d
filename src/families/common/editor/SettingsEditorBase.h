#pragma once
// The settings editor whose tagged fields (EntryFieldsEditor) are checked as
// the operator leaves them and stored together on Set: the check of a field
// when it is left (and its restore when refused), the check of every field
// before anything is stored, and Set itself.
//
// A family says of each field how it is checked (FieldOf) and stores on Set
// through SaveInformation (StoreFields does the usual walk over its fields).
#include <functional>
#include <string>
#include <vector>

#include "families/common/editor/EntryFieldsEditor.h"
#include "families/common/editor/FieldRules.h"

class SettingsEditorBase : public EntryFieldsEditor {
    Q_OBJECT
public:
    using EntryFieldsEditor::EntryFieldsEditor;

    // Field checks: the getting-focus and losing-focus steps of a field.
    void FieldFocusIn(QWidget* field);
    virtual void FieldFocusOut(QWidget* field);

    void CmdSet() override;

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

    virtual FieldRule FieldOf(const QWidget* field) const = 0;
    // A date field stands for its day, month and year entries.
    int EntriesOfField(const QWidget* field) const override;
    // Checks every enabled field and the family's cross checks; stores the
    // values into the command table only when all pass. False shows the
    // refused field's message on its page.
    bool StoreFields(const std::vector<SaveField>& fields);
    // A check across fields once every field passed (the relay settings);
    // default: passes.
    virtual bool CheckBeforeStore();
    // A number the operator left that its partner field refuses: the message
    // text, and the page (0: accepted).
    virtual int PartnerRefusal(const QLineEdit* field, int& page) const;
    // A number whose check waits (a minimum whose maximum is not a number yet).
    virtual bool CheckWaits(const QLineEdit* field) const;
    // Set reads the settings back after sending the changed ones (default); a
    // family whose Request alone reads them says false.
    virtual bool ReadBackAfterSet() const { return true; }

    // The fields whose focus, clicks and keys the editor follows.
    void WatchFields(const std::vector<QWidget*>& fields);
    // Set given while the operator is in a field (from its key, or a click
    // that takes no focus): the field is checked as if left.
    void LeaveFieldBeingEdited();
    // Tells a refusal: the focus moving meanwhile checks nothing.
    void TellRefusal(const std::function<void()>& tell);
    bool Refusing() const { return refusing_ != 0; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int CheckedEntry = 0;
    // A refusal is being told: the focus moving meanwhile checks nothing.
    int refusing_ = 0;
};
