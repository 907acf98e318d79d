// The entry-table settings editor's pages, made from the family's page
// tables: entry rows, frames, label frames, the alarm table and the blocks the
// family builds itself; the command buttons below them.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

#include "families/common/editor/EditorPageRows.h"
#include "families/common/editor/EditorPages.h"
#include "families/common/editor/EntryTableEditor.h"

using EntryEditor::PagePiece;

namespace {

// A page in a scroll area: the editor asks for room for the whole page, and
// on a screen too small for it the page scrolls while the buttons stay in view.
class PageScroll : public QScrollArea {
public:
    explicit PageScroll(QWidget* page) {
        setWidget(page);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
    }
    QSize sizeHint() const override {
        const QSize page = widget()->sizeHint();
        return {page.width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent), page.height()};
    }
};

}  // namespace

void EntryTableEditor::Keep(const char* name, QWidget* w) {
    w->setObjectName(name);
    named_[name] = w;
}

QLabel* EntryTableEditor::NewNamedLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    Keep(name, l);
    return l;
}

void EntryTableEditor::Watch(QWidget* field, int entry) {
    entryOf_[field] = entry;
    field->installEventFilter(this);
}

// Object names stay as the designer gave them ("<array>_<entry>"), for whoever
// inspects the window.
void EntryTableEditor::AddEntryRow(QFormLayout* form, QWidget* parent, int e) {
    using EditorPages::Part;
    const auto element = [this, e](Array array) -> Part {
        if (!Tables.HasElement(array, e)) return {};
        return {[this, e, array](QWidget* p) -> QWidget* { return NewElement(array, e, p); }};
    };
    // The entry's control (the first array that has it), its caption and its units.
    Part input;
    for (Array array : {Array::Combo, Array::Mask, Array::Text, Array::Check})
        if (!input) input = element(array);
    const EditorPages::Row row{.caption = element(Array::CtrlLabel),
                               .field = input,
                               .unit = element(Array::UnitLabel),
                               .after = element(Array::StaticUnitLabel),
                               .stretch = 1,
                               .lineKind = EditorPages::LineKind::Always};
    EditorPages::AddRows(parent, form, EditorPages::Lay::Form, {&row, 1});
}

// Object names stay as the designer gave them ("<array>_<entry>"), for whoever
// inspects the window.
QWidget* EntryTableEditor::NewElement(Array array, int e, QWidget* parent) {
    using EditorPages::Keep;
    switch (array) {
    case Array::Combo: {
        auto* box = Keep(Combo, e, new QComboBox(parent), EntryEditor::ArrayName(array));
        connect(box, &QComboBox::currentIndexChanged, this, [this, e] {
            if (!quiet_) Combo_Click(e);
        });
        Watch(box, e);
        return box;
    }
    case Array::Mask: {
        auto* mask = Keep(Mask, e, new QLineEdit(parent), EntryEditor::ArrayName(array));
        mask->setInputMask(EntryEditor::Listed(Tables.longTimes, e) ? "99:99:99" : "99:99");
        masks_.insert(mask);
        Watch(mask, e);
        return mask;
    }
    case Array::Text: {
        auto* text = Keep(Text, e, new QLineEdit(parent), EntryEditor::ArrayName(array));
        Watch(text, e);
        return text;
    }
    case Array::Check: {
        auto* check = Keep(Check, e, new QCheckBox(parent), EntryEditor::ArrayName(array));
        connect(check, &QCheckBox::toggled, this, [this, e] { Check_Click(e); });
        Watch(check, e);
        return check;
    }
    case Array::CtrlLabel: return Keep(CtrlLabel, e, new QLabel(parent), EntryEditor::ArrayName(array));
    case Array::UnitLabel: return Keep(UnitLabel, e, new QLabel(parent), EntryEditor::ArrayName(array));
    case Array::StaticUnitLabel: return Keep(StaticUnitLabel, e, new QLabel(parent), EntryEditor::ArrayName(array));
    default: throw std::logic_error(std::string("an entry row has no ") + EntryEditor::ArrayName(array));
    }
}

QGroupBox* EntryTableEditor::NewFrame(QWidget* parent, const char* name, int frameEntry) {
    QGroupBox* frame = EditorPages::FormFrame(parent, {});
    if (name)
        Keep(name, frame);
    else
        EditorPages::Keep(Frames, frameEntry, frame, EntryEditor::ArrayName(Array::Frames));
    return frame;
}

QWidget* EntryTableEditor::BuildLabels(QWidget* parent, const PagePiece& piece) {
    QGroupBox* frame = NewFrame(parent, piece.name, 0);
    const auto named = [this](const char* name) -> EditorPages::Part {
        if (!name) return {};
        return {[this, name](QWidget* p) -> QWidget* { return NewNamedLabel(p, name); }};
    };
    std::vector<EditorPages::Row> rows;
    for (const EditorPages::LabelLine& line : piece.labels) {
        EditorPages::Row row{named(line.captionName), named(line.valueName), named(line.unitName)};
        if (line.captionEntry)
            row.caption = {[this, e = line.captionEntry](QWidget* p) -> QWidget* {
                return NewElement(Array::CtrlLabel, e, p);
            }};
        row.packed = true;
        rows.push_back(std::move(row));
    }
    EditorPages::AddRows(frame, frame->layout(), EditorPages::Lay::Form, rows);
    return frame;
}

QWidget* EntryTableEditor::BuildAlarmTable(QWidget* parent, const PagePiece& piece) {
    auto* table = new QWidget(parent);
    auto* g = new QGridLayout(table);
    g->addWidget(NewNamedLabel(table, EntryEditor::AlarmActionHeading), 0, 0);
    for (size_t c = 0; c < EntryEditor::AlarmColumns.size(); ++c)
        g->addWidget(NewNamedLabel(table, EntryEditor::AlarmColumnHeadings[c]), 0, static_cast<int>(c) + 1,
                     Qt::AlignHCenter);
    int line = 1;
    for (int r : piece.entries) {
        g->addWidget(EditorPages::Keep(CtrlLabel, r, new QLabel(table), EntryEditor::ArrayName(Array::CtrlLabel)), line, 0);
        for (size_t c = 0; c < EntryEditor::AlarmColumns.size(); ++c) {
            const Array column = EntryEditor::AlarmColumns[c];
            auto* box = EditorPages::Keep(AlarmColumn(column), r, new QCheckBox(table), EntryEditor::ArrayName(column));
            Watch(box, r);
            connect(box, &QCheckBox::toggled, this, [this, column, r] { AlarmCheck_Click(column, r); });
            g->addWidget(box, line, static_cast<int>(c) + 1, Qt::AlignHCenter);
        }
        ++line;
    }
    return table;
}

// The pieces stand one below the other; an open frame takes the pieces up to
// its Close, its entry rows in its own form and its frames as whole rows.
QWidget* EntryTableEditor::BuildPage(const std::vector<PagePiece>& pieces) {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    std::vector<QGroupBox*> open;
    const auto holder = [&]() -> QWidget* { return open.empty() ? page : open.back(); };
    const auto place = [&](QWidget* w) {
        if (open.empty()) v->addWidget(w);
        else EditorPages::Form(open.back())->addRow(w);
    };
    for (const PagePiece& piece : pieces) {
        switch (piece.kind) {
        case PagePiece::Kind::Rows: {
            if (!open.empty()) {
                for (int e : piece.entries) AddEntryRow(EditorPages::Form(open.back()), open.back(), e);
                break;
            }
            auto* rows = new QWidget(page);
            auto* form = new QFormLayout(rows);
            form->setContentsMargins(0, 0, 0, 0);
            for (int e : piece.entries) AddEntryRow(form, rows, e);
            v->addWidget(rows);
            break;
        }
        case PagePiece::Kind::EntryFrame:
        case PagePiece::Kind::Frame: {
            QGroupBox* frame = NewFrame(holder(), piece.kind == PagePiece::Kind::Frame ? piece.name : nullptr, piece.entry);
            for (int e : piece.entries) AddEntryRow(EditorPages::Form(frame), frame, e);
            place(frame);
            break;
        }
        case PagePiece::Kind::Open: {
            QGroupBox* frame = NewFrame(holder(), piece.name, 0);
            place(frame);
            open.push_back(frame);
            break;
        }
        case PagePiece::Kind::Close:
            if (!open.empty()) open.pop_back();
            break;
        case PagePiece::Kind::Labels: place(BuildLabels(holder(), piece)); break;
        case PagePiece::Kind::AlarmTable: place(BuildAlarmTable(holder(), piece)); break;
        case PagePiece::Kind::Block: {
            QWidget* block = BuildBlock(piece.name, holder());
            Keep(piece.name, block);
            place(block);
            break;
        }
        }
    }
    v->addStretch();
    return page;
}

void EntryTableEditor::BuildControls() {
    QVBoxLayout* top = BeginPages();
    for (const std::vector<PagePiece>& page : Tables.pages) SSTabDevice->addTab(new PageScroll(BuildPage(page)), "");
    auto* commands = new QGroupBox(this);
    Keep(EntryEditor::CommandFrame, commands);
    auto* cv = new QVBoxLayout(commands);
    AddCommands(cv);
    top->addWidget(commands);
    // The identification labels, where the pages have them.
    const auto label = [this](const char* name) {
        const auto it = named_.find(name);
        return it == named_.end() ? nullptr : qobject_cast<QLabel*>(it->second);
    };
    LabelType = label("LabelType");
    LabelModel = label("LabelModel");
    LabelFirmware = label("LabelFirmware");
    LabelSerialNoID = label("LabelSerialNoID");
    LabelFactoryID = label("LabelFactoryID");
    LabelInstrID = label("LabelInstrID");
    // Every element the tables list stands on a page.
    for (const auto& [array, entries] : Tables.arrays)
        for (int e : entries)
            if (!Element(array, e))
                throw std::logic_error(std::string("no page holds ") + EntryEditor::ArrayName(array) + " " + std::to_string(e));
}

QWidget* EntryTableEditor::BuildBlock(const char* name, QWidget*) {
    throw std::logic_error(std::string("the settings editor builds no block ") + name);
}
