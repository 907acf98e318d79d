#pragma once
// Working an entry-table settings editor as the operator and the engine do,
// for the families' editor tests: the settings as read shown once, and a
// text field entered, typed into and left.
#include <QLineEdit>

#include <string>

#include "TestSupport.h"
#include "engine/ChangeMarks.h"
#include "engine/EngineState.h"
#include "families/common/editor/EntryTableEditor.h"

namespace TestSupport {

// The engine's showing of what was read: the settings, calibration,
// device-information, status and identification groups marked, the layout of the
// measure mode held in entry 46, the values shown, the marks cleared.
template <class Editor>
void ShowRead(Editor& editor, int device) {
    for (int g : {3, 2, 4, 5, 6}) Core::MarkGroupChanged(device, g);
    editor.InitInstrument(static_cast<int>(CommandTable[device][46].Value.ToDouble()));
    editor.LoadInformation();
    for (int g : {3, 2, 4, 5, 6}) Core::ClearGroupChanged(device, g);
}

// The operator enters a text field, types and leaves it.
inline void TypeInto(EntryTableEditor& editor, int entry, const std::string& text) {
    editor.Text_GotFocus(entry);
    editor.Text.at(entry)->setText(QString::fromStdString(text));
    editor.Text_LostFocus(entry);
}

// What a field shows.
inline std::string ShownText(const QLineEdit* field) { return field->text().toStdString(); }

// A message box showed the language text (numbered texts "T<n>").
inline bool Told(const ScriptedMessageBoxes& boxes, int text) {
    for (const auto& m : boxes.shown)
        if (m.prompt.find("T" + std::to_string(text)) != std::string::npos) return true;
    return false;
}

}  // namespace TestSupport
