#pragma once
// Every settings editor as it opens, one set-up per family, model and measure
// mode whose pages differ: each page shown in turn and the whole window
// recorded (tests/support WidgetRecording). With KV_EDITOR_RECORDING set to a
// folder the recordings are written there, one file a set-up, so that a change
// to how pages are built can be checked against the recordings made before it
// (`diff -r before after`). The geometry in them follows the fonts of the
// machine, so they are compared between runs on one machine, never against
// files kept in the repository.
#include <string>

class SettingsEditorFrame;

namespace PageRecording {

// Shows the editor, records every page and keeps the recording under the
// set-up's name; test failures when two controls of the editor share an
// object name (a test or a picture would find the wrong one).
void Record(const std::string& setUp, SettingsEditorFrame& editor);

}  // namespace PageRecording
