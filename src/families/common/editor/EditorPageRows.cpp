/*
 * Turns descriptions of pages, frames and rows into Qt widgets and layouts, and keeps the captions
 * that follow the language. BuildPage lays out the columns and has BuildHolder make the frames,
 * whose rows go to AddRows; a part's widget comes into being only when its make function runs
 * there. The Captions object passed down that path notes captions as the parts are made, so Apply
 * can set the texts afterwards, as often as needed. It holds bare pointers, so the noted controls
 * must still exist at every Apply.
 */
#include "families/common/editor/EditorPageRows.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "services/LanguageTexts.h"

namespace EditorPages {

namespace {

// The text on a control: a frame's title, a label's or a button's text.
void SetCaption(QWidget* control, const QString& text) {
    if (auto* frame = qobject_cast<QGroupBox*>(control)) frame->setTitle(text);
    else if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(text);
}

// The text a control shows: a frame's title, a label's or a button's text.
QString CaptionOf(const QWidget* control) {
    if (auto* frame = qobject_cast<const QGroupBox*>(control)) return frame->title();
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    // Other kinds of widget have no caption here: they read as empty, and SetCaption leaves them
    // as they are.
    return {};
}

}  // namespace

void Captions::Note(QWidget* control, Place place, int index, const char* head, int text, int second,
                    const char* tail) {
    if (!text) return;
    QString design;
    switch (place) {
    case Place::Control: design = CaptionOf(control); break;
    // The page must already be in the tab widget, since tabText gives an empty string for an index
    // it does not have and the design caption would be lost.
    case Place::Tab: design = static_cast<QTabWidget*>(control)->tabText(index); break;
    case Place::Column:
        if (const QTableWidgetItem* heading = static_cast<QTableWidget*>(control)->horizontalHeaderItem(index))
            design = heading->text();
        break;
    }
    // head and tail are kept as pointers, not copied, so they must outlive this object, as string
    // literals do.
    kept_.push_back({control, place, index, head, text, second, tail, design});
}

void Captions::AddTab(QTabWidget* tabs, int index, int text) { Note(tabs, Place::Tab, index, "", text, 0, ""); }

void Captions::AddColumn(QTableWidget* grid, int index, int text) {
    Note(grid, Place::Column, index, "", text, 0, "");
}

void Captions::Apply() const {
    // Each caption is composed afresh from the noted pieces, never from what the control shows, so
    // repeated passes do not pile up heads and tails. Texts "Relay" and "mode" with tail " 2" give
    // "Relay mode 2".
    for (const Kept& k : kept_) {
        const std::string first = LanguageTexts(k.text), second = k.second ? LanguageTexts(k.second) : "";
        // A language that lacks one of the caption's texts leaves the control
        // its design caption: a blank button, tab or frame says nothing.
        const bool lacking = first.empty() || (k.second && second.empty());
        const QString text =
            lacking ? k.design : QString::fromStdString(k.head + first + (k.second ? " " + second : "") + k.tail);
        switch (k.place) {
        case Place::Control: SetCaption(k.control, text); break;
        case Place::Tab: static_cast<QTabWidget*>(k.control)->setTabText(k.index, text); break;
        case Place::Column:
            // The table owns its heading items and deletes the one replaced, so a new item on each
            // pass does not leak; formatting set on the old item goes with it.
            static_cast<QTableWidget*>(k.control)->setHorizontalHeaderItem(k.index, new QTableWidgetItem(text));
            break;
        }
    }
}

Part Text(const char* text, int languageText, const char* name) {
    return {[text, name](QWidget* parent) {
                auto* l = new QLabel(QString::fromUtf8(text), parent);
                if (name) l->setObjectName(name);
                return static_cast<QWidget*>(l);
            },
            languageText};
}

namespace {

QWidget* Made(const Part& part, QWidget* parent, Captions* captions) {
    // An absent part gives null, which the callers test before placing it.
    if (!part) return nullptr;
    QWidget* w = part.make(parent);
    if (captions) captions->Add(w, part.text);
    return w;
}

// The field with its unit (and what follows it) after it, as one widget
// without margins of its own; the field alone when nothing follows it.
QWidget* WithUnit(QWidget* parent, QWidget* field, const Row& r, Captions* captions) {
    // A row of kind Layout without unit or after also ends here, with the bare field.
    if (!r.unit && !r.after && r.lineKind != LineKind::Always) return field;
    auto* line = new QWidget(parent);
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    if (field) h->addWidget(field, r.stretch);
    for (const Part* p : {&r.unit, &r.after})
        if (*p) h->addWidget(Made(*p, line, captions));
    if (r.packed) h->addStretch();
    return line;
}

// The same as a row of the form's own layout: the parts stand in the holder.
QHBoxLayout* InLine(QWidget* holder, QWidget* field, const Row& r, Captions* captions) {
    // The layout has no parent until the form takes it over, and a layout cannot be a widget's
    // parent, so the parts are made in the holder. The field must exist, as it is added untested.
    auto* h = new QHBoxLayout;
    h->addWidget(field, r.stretch);
    for (const Part* p : {&r.unit, &r.after})
        if (*p) h->addWidget(Made(*p, holder, captions));
    return h;
}

}  // namespace

void AddRows(QWidget* holder, QLayout* layout, Lay lay, std::span<const Row> rows, Captions* captions, int firstRow) {
    int line = firstRow;
    for (const Row& r : rows) {
        // Parts are made in reading order, caption, field, then unit and after, and Qt's default
        // tab order follows the order of creation.
        QWidget* caption = Made(r.caption, holder, captions);
        QWidget* field = Made(r.field, holder, captions);
        // The casts below are unchecked, so lay must name the kind of layout passed in. That also
        // binds a holder that brings its own layout.
        switch (lay) {
        case Lay::Form: {
            auto* form = static_cast<QFormLayout*>(layout);
            if (r.lineKind == LineKind::Layout && (r.unit || r.after)) {
                QHBoxLayout* line = InLine(holder, field, r, captions);
                if (caption) form->addRow(caption, line);
                else form->addRow(line);
                break;
            }
            QWidget* whole = WithUnit(holder, field, r, captions);
            if (caption) form->addRow(caption, whole);
            else form->addRow(whole);
            break;
        }
        case Lay::Column:
        case Lay::Line: static_cast<QBoxLayout*>(layout)->addWidget(WithUnit(holder, field, r, captions)); break;
        case Lay::Grid: {
            auto* grid = static_cast<QGridLayout*>(layout);
            if (r.line >= 0) line = r.line;
            if (caption) grid->addWidget(caption, line, 0);
            // A captioned field starts in column 1 unless the row names a column. With columns 2
            // it reaches into column 2, where a unit would stand, so such a span suits rows
            // without a unit.
            if (field) grid->addWidget(field, line, r.column >= 0 ? r.column : caption ? 1 : 0, 1, r.columns);
            if (r.unit) grid->addWidget(Made(r.unit, holder, captions), line, 2);
            break;
        }
        }
        ++line;
    }
}

namespace {

// With a holder the layout is installed on it at once; with null it stays loose until the caller
// adds it to another layout.
QLayout* NewLayout(Lay lay, QWidget* holder) {
    switch (lay) {
    case Lay::Form: return new QFormLayout(holder);
    case Lay::Grid: return new QGridLayout(holder);
    case Lay::Column: return new QVBoxLayout(holder);
    case Lay::Line: return new QHBoxLayout(holder);
    }
    return nullptr;
}

}  // namespace

QWidget* BuildHolder(QWidget* parent, const FrameRows& frame, Captions* captions) {
    QWidget* g = frame.make ? frame.make(parent) : new QGroupBox(QString::fromUtf8(frame.title), parent);
    if (frame.name) g->setObjectName(frame.name);
    if (captions) captions->Add(g, frame.titleText);
    if (frame.kept) *frame.kept = qobject_cast<QGroupBox*>(g);
    // A widget can have only one layout, so one that make already installed is used and the rows
    // are added to it.
    if (!g->layout()) NewLayout(frame.lay, g);
    AddRows(g, g->layout(), frame.lay, frame.rows, captions);
    return g;
}

// A null result does not mean nothing was made: a holder of another type still exists as a child
// of the parent.
QGroupBox* Build(QWidget* parent, const FrameRows& frame, Captions* captions) {
    return qobject_cast<QGroupBox*>(BuildHolder(parent, frame, captions));
}

FrameRows KeptFrame(ControlArray<QGroupBox>& a, int i, const char* name, const QString& title, std::vector<Row> rows) {
    // The name stays null so that BuildHolder does not rename the frame after Keep, and title text
    // 0 keeps the title fixed. The array is captured by reference and must still exist when the
    // frame is built.
    return {nullptr, "", 0, Lay::Grid, std::move(rows),
            [&a, i, name, title](QWidget* parent) { return Keep(a, i, Frame(title, parent), name); }};
}

std::vector<QGroupBox*> BuildPage(QWidget* page, const Page& description, Captions* captions) {
    std::vector<QGroupBox*> frames;
    // One column stands in the page's own layout; more, or one with room
    // after it, stand side by side.
    QHBoxLayout* side =
        description.columns.size() > 1 || description.roomRight ? new QHBoxLayout(page) : nullptr;
    for (size_t c = 0; c < description.columns.size(); ++c) {
        const std::vector<FrameRows>& framesOfColumn = description.columns[c];
        QVBoxLayout* column = side ? new QVBoxLayout : new QVBoxLayout(page);
        // Only one layout can be installed on the page, so columns standing side by side are made
        // without a parent and handed to the outer one.
        if (side) side->addLayout(column);
        for (const FrameRows& frame : framesOfColumn) {
            if (frame.onPage) {
                QLayout* rows = NewLayout(frame.lay, nullptr);
                column->addLayout(rows);
                AddRows(page, rows, frame.lay, frame.rows, captions);
                // The null holds the place, so positions in the result match the description: with
                // two frames in the first column, the second column's first is at index 2.
                frames.push_back(nullptr);
                continue;
            }
            QWidget* holder = BuildHolder(page, frame, captions);
            frames.push_back(qobject_cast<QGroupBox*>(holder));
            column->addWidget(holder);
        }
        if (description.roomUnder && std::ranges::find(description.filled, c) == description.filled.end())
            column->addStretch();
    }
    // The room after the columns takes all the width they leave.
    if (description.roomRight) side->addStretch(1);
    return frames;
}

QGroupBox* TopFrame(QWidget* page, const FrameRows& frame, Captions* captions) {
    // One column with one frame gives exactly one entry, so front() is valid, though it may be
    // null.
    return BuildPage(page, {.columns = {{frame}}}, captions).front();
}

Part Nested(FrameRows frame, Captions* captions) {
    // The frame is moved into the function because the part is made later, after the caller's copy
    // may be gone. A make function receives only the parent, so the captions of the outer build do
    // not reach the nested rows; they are noted only in the object given here, which must still
    // exist then.
    return {[frame = std::move(frame), captions](QWidget* parent) -> QWidget* {
        return BuildHolder(parent, frame, captions);
    }};
}

namespace {

// A label of the text named `name`, kept in `into` when given.
Make KeptIn(QLabel** into, const char* name, const char* text) {
    return [into, name, text](QWidget* parent) -> QWidget* {
        auto* l = new QLabel(QString::fromUtf8(text), parent);
        l->setObjectName(name);
        if (into) *into = l;
        return l;
    };
}

}  // namespace

std::vector<Row> LabelRows(std::span<const LabelLine> lines) {
    std::vector<Row> rows;
    // Only the caption part carries a language text. The value part keeps text 0, so Apply never
    // overwrites a value shown in it.
    for (const LabelLine& l : lines)
        rows.push_back(
            {{KeptIn(l.captionInto, l.captionName, l.caption), l.text}, {KeptIn(l.into, ValueName(l), l.value)}});
    return rows;
}

LabelLine KeptAs(QLabel*& into, LabelLine line) {
    // The address of the caller's pointer is stored and written only when the label is made, so
    // that pointer must stay in place until then.
    line.into = &into;
    return line;
}

LabelLine CaptionKeptAs(QLabel*& into, LabelLine line) {
    line.captionInto = &into;
    return line;
}

const char* ValueName(const LabelLine& line) {
    using L = IdentificationLabels;
    const std::pair<QLabel* L::*, const char*> names[] = {
        {&L::LabelType, "LabelType"},           {&L::LabelModel, "LabelModel"},
        {&L::LabelFirmware, "LabelFirmware"},   {&L::LabelSerialNoID, "LabelSerialNoID"},
        {&L::LabelFactoryID, "LabelFactoryID"}, {&L::LabelInstrID, "LabelInstrID"}};
    // A line that names a member takes that member's name, whatever its valueName says; a line
    // without one matches nothing here.
    for (const auto& [member, name] : names)
        if (line.kept == member) return name;
    return line.valueName;
}

std::vector<Row> IdentificationLabels::Rows(std::span<const LabelLine> lines) {
    // The lines are copied because they may be a shared table, while the addresses filled in
    // belong to this object. It must not move before the rows are built. For a line that names a
    // member, an into set earlier is replaced.
    std::vector<LabelLine> kept(lines.begin(), lines.end());
    for (LabelLine& l : kept)
        if (l.kept) l.into = &(this->*l.kept);
    return LabelRows(kept);
}

LabelLine TypeLine(const char* caption, int text) {
    return {.captionName = "TypeLabel", .caption = caption, .text = text, .kept = &IdentificationLabels::LabelType};
}
LabelLine ModelLine(const char* caption, int text) {
    return {.captionName = "ModelLabel", .caption = caption, .text = text, .kept = &IdentificationLabels::LabelModel};
}
LabelLine FirmwareLine(const char* caption, int text) {
    return {.captionName = "FirmVerLabel", .caption = caption, .text = text,
            .kept = &IdentificationLabels::LabelFirmware};
}

std::span<const LabelLine> IdentificationLines() {
    // The array is static because the returned span only refers to it. Its lines name members
    // rather than addresses, so several editors can share it, each binding them through its own
    // Rows call.
    static const LabelLine lines[] = {TypeLine("Type:", 211), ModelLine("Model:", 212),
                                      FirmwareLine("Firmware version:", 213),
                                      {.captionName = "LabelFactory", .caption = "Factory ID:", .text = 214,
                                       .kept = &IdentificationLabels::LabelFactoryID},
                                      {.captionName = "LabelInstrument", .caption = "Instrument ID:", .text = 554,
                                       .kept = &IdentificationLabels::LabelInstrID}};
    return lines;
}

}  // namespace EditorPages
