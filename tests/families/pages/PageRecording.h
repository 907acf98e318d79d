#pragma once
// Every settings editor as it opens, one set-up per family, model and measure
// mode whose pages differ, with the English texts loaded: each page shown in
// turn and the whole window recorded (tests/support WidgetRecording).
//
// The recording of each set-up, the window once and each page's Tab order,
// without places and sizes (they follow the machine's fonts), is kept in recordings/<set-up>.txt beside this file and a
// set-up whose editor records otherwise fails: a change to a page, a control, a
// caption, a list or the Tab order shows as the lines that differ.
// KV_EDITOR_RECORDING_UPDATE=1 writes the recordings kept after a change meant
// to show (review them with `git diff`). With KV_EDITOR_RECORDING set to a
// folder the whole recordings, places and sizes included, are written there, one
// file a set-up, so that a change to how pages are built can be checked on one
// machine against the recordings made before it (`diff -r before after`).
#include <string>

class SettingsEditorFrame;

namespace PageRecording {

// Shows the editor, records every page and compares the recording with the
// one kept for the set-up; test failures when two controls of the editor share
// an object name (a test or a picture would find the wrong one) or when the
// editor shows no captions (the texts were not loaded).
void Record(const std::string& setUp, SettingsEditorFrame& editor);

}  // namespace PageRecording
