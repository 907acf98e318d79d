#pragma once
// How a settings editor's page is described: frames of rows, each row a
// caption, a field (a value box, a list, a check box, a time field, a label or
// a frame of its own rows) and a unit after it. The editor says how each part
// is made and where it keeps it; one builder makes the parts in their order,
// lays them out in the frame's form, grid or column, and notes the language
// text each caption takes, so that every editor's captions are applied in one
// pass when its texts load.
#include <QString>

#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "families/common/editor/EditorPages.h"
#include "families/common/editor/LabelLine.h"

class QGroupBox;
class QLabel;
class QLayout;
class QTableWidget;
class QTabWidget;
class QWidget;

namespace EditorPages {

// The controls of an editor that show a language text, each noted where it is
// made (a page's frames and rows, its tab, a grid's column, a command button)
// and given its text in one pass when the editor loads its texts, and again in
// the same pass whenever they load anew. A caption whose language text (or
// second text) is empty in the language loaded shows the design caption the
// control had when it was noted, never a blank.
class Captions {
public:
    // The control's caption is language text `text`, followed (when given) by
    // a blank and text `second`, then by the fixed `tail` (" 2", say).
    template <class W>
    W* Add(W* control, int text, int second = 0, const char* tail = "") {
        Note(control, Place::Control, 0, "", text, second, tail);
        return control;
    }
    // The control's caption is the fixed `head` ("%/", say) followed by
    // language text `text`.
    template <class W>
    W* AddAfter(W* control, const char* head, int text) {
        Note(control, Place::Control, 0, head, text, 0, "");
        return control;
    }
    // The title of page `index` of the tab widget is language text `text`.
    void AddTab(QTabWidget* tabs, int index, int text);
    // The heading of column `index` of the grid is language text `text`.
    void AddColumn(QTableWidget* grid, int index, int text);
    void Apply() const;

private:
    // Where the caption stands: on the control itself, on a page's tab of the
    // tab widget, on a column's heading of the grid.
    enum class Place { Control, Tab, Column };
    struct Kept {
        QWidget* control;
        Place place;
        int index;  // the page or the column
        const char* head;
        int text;
        int second;
        const char* tail;
        QString design;  // the caption as the control was made
    };
    // Notes the caption (none for text 0) with the design caption it has now.
    void Note(QWidget* control, Place place, int index, const char* head, int text, int second, const char* tail);
    std::vector<Kept> kept_;
};

// Makes a part inside `parent`, kept where the editor finds it.
using Make = std::function<QWidget*(QWidget* parent)>;

// A part of a row and the language text its caption takes (0: it keeps the
// text it was made with).
struct Part {
    Make make;
    int text = 0;
    explicit operator bool() const { return static_cast<bool>(make); }
};
// A label of the text, named when a name is given.
Part Text(const char* text, int languageText = 0, const char* name = nullptr);

// A row of a frame. In a form the caption stands in the label column and the
// field, with its unit after it, in the field column (no caption: the field
// takes the whole row). In a grid the caption, field and unit take columns 0,
// 1 and 2; without a caption the field starts in column 0 (or in `column`,
// when given: a grid of fields alone, cell by cell); `columns` is how many
// columns the field spans. In a column only the field stands, with its
// unit after it; in a line the same, the fields side by side.
// `line` puts the row on that line of a grid (-1: the line after the last).
// In a form or a column `after` stands after the unit (a second unit, a spin
// button); `stretch` is the field's share of its line, and `lineKind` says how
// the field and what follows it stand together.
enum class LineKind {
    Unit,    // a widget of their own, made only when a unit follows the field
    Always,  // a widget of their own, also for a field alone
    Layout,  // a row of the form's own layout, no widget of its own
};
struct Row {
    Part caption, field, unit;
    int columns = 1;
    int line = -1;
    Part after = {};
    int column = -1;
    int stretch = 0;
    LineKind lineKind = LineKind::Unit;
    bool packed = false;  // the line's parts packed at its start, a stretch after them
};

enum class Lay { Form, Grid, Column, Line };

// A frame and its rows: a group box named `name` with its design title and
// the language title it takes, or the holder `make` makes (a group box the
// editor keeps, rows without a frame, a table or block the editor builds; its
// layout, when it has one, is kept too). With `onPage` the rows have no holder:
// they stand in a layout of the page's column itself, their parts made in the
// page.
struct FrameRows {
    const char* name = nullptr;
    const char* title = "";
    int titleText = 0;
    Lay lay = Lay::Form;
    std::vector<Row> rows;
    std::function<QWidget*(QWidget* parent)> make = nullptr;
    bool onPage = false;
    // Where the editor keeps the frame's group box once it is made.
    QGroupBox** kept = nullptr;
};
// The frame, its group box kept in `into` once made.
inline FrameRows KeptAs(QGroupBox*& into, FrameRows frame) {
    frame.kept = &into;
    return frame;
}

// The frame made in `parent` with its rows laid out; the captions with a
// language text noted in `captions` (when given). Build gives the frame's
// group box (null when its holder is none); BuildHolder whatever holds it.
QWidget* BuildHolder(QWidget* parent, const FrameRows& frame, Captions* captions = nullptr);
QGroupBox* Build(QWidget* parent, const FrameRows& frame, Captions* captions = nullptr);
// The rows added to a layout of `holder` (a frame's, or one standing on a page
// itself), the parts made inside `holder`; in a grid from row `firstRow`.
void AddRows(QWidget* holder, QLayout* layout, Lay lay, std::span<const Row> rows, Captions* captions = nullptr,
             int firstRow = 0);

// A page: its columns side by side, each of frames one below the other with
// the room left under the last (without `roomUnder` the frames share the
// column's height); with `roomRight` the room left after the last column too
// (without it the columns share the page's width). Every editor's pages are
// described this way; an editor whose pages follow a table of its family's
// turns the table into a Page.
struct Page {
    std::vector<std::vector<FrameRows>> columns;
    bool roomUnder = true;
    // Columns (by index) whose frames share its height all the same.
    std::vector<size_t> filled = {};
    bool roomRight = false;
};
// The page's frames made and laid out in `page`, column by column, each
// frame's group box in their order (null for rows that have no frame); the
// captions with a language text noted in `captions` (when given).
std::vector<QGroupBox*> BuildPage(QWidget* page, const Page& description, Captions* captions = nullptr);

// A page whose one frame stands at its top.
QGroupBox* TopFrame(QWidget* page, const FrameRows& frame, Captions* captions = nullptr);

// A frame as one part of a row of another frame.
Part Nested(FrameRows frame, Captions* captions = nullptr);

// A frame kept as element i of its array and named "<name>_<i>", its title
// fixed and its rows in a grid.
FrameRows KeptFrame(ControlArray<QGroupBox>& a, int i, const char* name, const QString& title, std::vector<Row> rows);

// Parts kept as element i of their array and named "<name>_<i>" (Keep): a
// label, a value box, a list with its items, a check box, a time field.
inline Part KeptLabel(ControlArray<QLabel>& a, int i, const char* name, const QString& text) {
    return {[&a, i, name, text](QWidget* parent) -> QWidget* { return Label(a, i, parent, name, text); }};
}
inline Part KeptBox(ControlArray<QLineEdit>& a, int i, const char* name, const QString& text) {
    return {[&a, i, name, text](QWidget* parent) -> QWidget* { return Box(a, i, parent, name, text); }};
}
inline Part KeptList(ControlArray<QComboBox>& a, int i, const char* name, std::vector<std::string> items = {}) {
    return {[&a, i, name, items = std::move(items)](QWidget* parent) -> QWidget* {
        return List(a, i, parent, name, items);
    }};
}
inline Part KeptCheck(ControlArray<QCheckBox>& a, int i, const char* name, const QString& text) {
    return {[&a, i, name, text](QWidget* parent) -> QWidget* { return Check(a, i, parent, name, text); }};
}
inline Part KeptPicker(ControlArray<QTimeEdit>& a, int i, const char* name, const char* format, QTime earliest,
                       QTime latest) {
    return {[&a, i, name, format, earliest, latest](QWidget* parent) -> QWidget* {
        return Picker(a, i, parent, name, format, earliest, latest);
    }};
}

// ---------------------------------------------------------------- identification

// The frame's rows of the lines, each value and caption label kept where its
// line says (`into`, `captionInto`).
std::vector<Row> LabelRows(std::span<const LabelLine> lines);
// The line, its value label kept in `into` once made.
LabelLine KeptAs(QLabel*& into, LabelLine line);
// The line, its caption label kept in `into` once made.
LabelLine CaptionKeptAs(QLabel*& into, LabelLine line);

// The identification frame of an editor's first page and its type, model and
// firmware lines (the captions that read them, the labels that show them).
constexpr const char* IdentificationFrame = "InstrIdentifyFrame";
LabelLine TypeLine(const char* caption, int text);
LabelLine ModelLine(const char* caption, int text);
LabelLine FirmwareLine(const char* caption, int text);
// The identification of the controllers that tell a factory and an instrument
// ID: type, model, firmware version, factory ID, instrument ID.
std::span<const LabelLine> IdentificationLines();

// The value labels of an editor's identification frame, each named after its
// member; null where the editor's lines have none. An editor holds them (as a
// base) and fills them from the instrument's answers.
struct IdentificationLabels {
    QLabel *LabelType = nullptr, *LabelModel = nullptr, *LabelFirmware = nullptr, *LabelSerialNoID = nullptr,
           *LabelFactoryID = nullptr, *LabelInstrID = nullptr;
    // The frame's rows of the lines, as LabelRows makes them, each value label
    // of a line that names a member (`kept`) kept in it.
    std::vector<Row> Rows(std::span<const LabelLine> lines);
};

// The object name of a line's value label: its own, or its member's.
const char* ValueName(const LabelLine& line);

}  // namespace EditorPages
