#pragma once
// A line of a settings editor's frame of fixed labels (an identification, a
// last calibration), as every editor's page tables write it.

class QLabel;

namespace EditorPages {

struct IdentificationLabels;

// A line of a frame of fixed labels: its named caption with its design text
// and the language text it takes, the named label of its value and, in an
// entry-table editor, the named unit label after it with its language text. An entry-table editor's
// caption may instead be the caption label of an entry (`captionEntry`); its
// texts come from its captions table and the instrument. A value label of the
// identification names its member (`kept`) instead of its name: it is kept
// there and named after it; any other value label may name where the editor
// keeps it (`into`), and so may the caption label (`captionInto`).
struct LabelLine {
    const char* captionName = nullptr;
    const char* caption = "";
    int text = 0;
    const char* valueName = nullptr;
    const char* value = "-";
    const char* unitName = nullptr;
    int unitText = 0;  // the language text of the unit label
    int captionEntry = 0;
    QLabel* IdentificationLabels::*kept = nullptr;
    QLabel** into = nullptr;
    QLabel** captionInto = nullptr;
};

}  // namespace EditorPages
