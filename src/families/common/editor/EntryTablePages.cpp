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

// An entry's row: its control (the first array that has it), its caption and
// its units.
EditorPages::Row EntryTableEditor::EntryRow(int e) {
    using EditorPages::Part;
    const auto element = [this, e](Array array) -> Part {
        if (!Tables.HasElement(array, e)) return {};
        return {[this, e, array](QWidget* p) -> QWidget* { return NewElement(array, e, p); }};
    };
    Part input;
    for (Array array : {Array::Combo, Array::Mask, Array::Text, Array::Check})
        if (!input) input = element(array);
    return {.caption = element(Array::CtrlLabel),
            .field = input,
            .unit = element(Array::UnitLabel),
            .after = element(Array::StaticUnitLabel),
            .stretch = 1,
            .lineKind = EditorPages::LineKind::Always};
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
        auto* check = captions_.Add(Keep(Check, e, new QCheckBox(parent), EntryEditor::ArrayName(array)),
                                    EntryCaption(array, e, EntryEditor::CaptionKind::CheckBox));
        connect(check, &QCheckBox::toggled, this, [this, e] { Check_Click(e); });
        Watch(check, e);
        return check;
    }
    case Array::CtrlLabel: return CaptionLabel(e, parent);
    case Array::UnitLabel: return Keep(UnitLabel, e, new QLabel(parent), EntryEditor::ArrayName(array));
    case Array::StaticUnitLabel: {
        // A fixed unit ("°C") stands from the start; a unit in words is a
        // caption like the others.
        const EntryEditor::UnitCaption unit =
            Tables.staticUnitCaption ? Tables.staticUnitCaption(e) : EntryEditor::UnitCaption{};
        auto* label = Keep(StaticUnitLabel, e, new QLabel(QString::fromUtf8(unit.fixed ? unit.fixed : ""), parent),
                           EntryEditor::ArrayName(array));
        return unit.fixed ? captions_.AddAfter(label, unit.fixed, unit.suffixText) : captions_.Add(label, unit.text);
    }
    default: throw std::logic_error(std::string("an entry row has no ") + EntryEditor::ArrayName(array));
    }
}

QGroupBox* EntryTableEditor::NewFrame(QWidget* parent, const char* name, int text, int frameEntry) {
    QGroupBox* frame = EditorPages::FormFrame(parent, {});
    if (name)
        Keep(name, frame);
    else
        EditorPages::Keep(Frames, frameEntry, frame, EntryEditor::ArrayName(Array::Frames));
    return captions_.Add(frame, name ? text : EntryCaption(Array::Frames, frameEntry, EntryEditor::CaptionKind::Frame));
}

QLabel* EntryTableEditor::CaptionLabel(int e, QWidget* parent) {
    QLabel* label = EditorPages::Keep(CtrlLabel, e, new QLabel(parent), EntryEditor::ArrayName(Array::CtrlLabel));
    int text = EntryCaption(Array::CtrlLabel, e, EntryEditor::CaptionKind::Label);
    if (!text) text = EntryCaption(Array::CtrlLabel, e, EntryEditor::CaptionKind::AlarmRowLabel);
    return captions_.Add(label, text);
}

int EntryTableEditor::EntryCaption(Array array, int e, int16_t kind) const {
    for (const EntryEditor::ElementCaption& c : Tables.elementCaptions)
        if (c.array == array && c.entry == e) return c.text;
    for (const EntryEditor::ItemColumns& c : Tables.items)
        if (c.first <= e && e <= c.last) return c.captionKind == kind ? Tables.entryCaptionText + e : 0;
    return 0;
}

QWidget* EntryTableEditor::BuildAlarmTable(QWidget* parent, const std::vector<int>& rows) {
    auto* table = new QWidget(parent);
    auto* g = new QGridLayout(table);
    g->addWidget(
        captions_.Add(NewNamedLabel(table, EntryEditor::AlarmActionHeading), EntryEditor::AlarmActionHeadingText), 0, 0);
    for (size_t c = 0; c < EntryEditor::AlarmColumns.size(); ++c)
        g->addWidget(captions_.Add(NewNamedLabel(table, EntryEditor::AlarmColumnHeadings[c]),
                                   EntryEditor::AlarmColumnHeadingTexts[c]),
                     0, static_cast<int>(c) + 1, Qt::AlignHCenter);
    int line = 1;
    for (int r : rows) {
        g->addWidget(CaptionLabel(r, table), line, 0);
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

// The piece at `at` as the holder of its rows: entry rows without a frame, a
// frame of entry rows or of fixed labels, an open frame with the pieces up to
// its Close (`at` left on the Close), the alarm table or a block of the
// family's.
EditorPages::FrameRows EntryTableEditor::HolderOf(const std::vector<PagePiece>& pieces, size_t& at) {
    using EditorPages::FrameRows;
    using EditorPages::Lay;
    using EditorPages::Part;
    using Kind = PagePiece::Kind;
    const PagePiece& piece = pieces[at];
    const auto frame = [this, &piece](int frameEntry) {
        return [this, name = piece.name, text = piece.text, frameEntry](QWidget* p) -> QWidget* {
            return NewFrame(p, name, text, frameEntry);
        };
    };
    FrameRows holder{.lay = Lay::Form};
    switch (piece.kind) {
    case Kind::Rows:
        holder.make = [](QWidget* p) -> QWidget* {
            auto* rows = new QWidget(p);
            auto* form = new QFormLayout(rows);
            form->setContentsMargins(0, 0, 0, 0);
            return rows;
        };
        break;
    case Kind::EntryFrame: holder.make = frame(piece.entry); break;
    case Kind::Frame: holder.make = frame(0); break;
    case Kind::Open:
        holder.make = frame(0);
        // Its entry rows in its own form, its frames as whole rows.
        while (++at < pieces.size() && pieces[at].kind != Kind::Close) {
            if (pieces[at].kind == Kind::Rows)
                for (int e : pieces[at].entries) holder.rows.push_back(EntryRow(e));
            else
                holder.rows.push_back({.field = EditorPages::Nested(HolderOf(pieces, at))});
        }
        return holder;
    case Kind::Close: return holder;
    case Kind::Labels: {
        holder.make = frame(0);
        // A label named `name` captioned language text `text` (0: none), kept
        // in the identification member `kept` when given.
        const auto named = [this](const char* name, int text, QLabel* IdentificationLabels::*kept = nullptr) -> Part {
            if (!name) return {};
            return {[this, name, text, kept](QWidget* p) -> QWidget* {
                QLabel* label = captions_.Add(NewNamedLabel(p, name), text);
                if (kept) this->*kept = label;
                return label;
            }};
        };
        for (const EditorPages::LabelLine& line : piece.labels) {
            EditorPages::Row row{named(line.captionName, line.text), named(EditorPages::ValueName(line), 0, line.kept),
                                 named(line.unitName, line.unitText)};
            if (line.captionEntry)
                row.caption = {[this, e = line.captionEntry](QWidget* p) -> QWidget* {
                    return NewElement(Array::CtrlLabel, e, p);
                }};
            row.packed = true;
            holder.rows.push_back(std::move(row));
        }
        return holder;
    }
    case Kind::AlarmTable:
        holder.make = [this, rows = piece.entries](QWidget* p) { return BuildAlarmTable(p, rows); };
        return holder;
    case Kind::Block:
        holder.make = [this, name = piece.name](QWidget* p) {
            QWidget* block = BuildBlock(name, p);
            Keep(name, block);
            return block;
        };
        return holder;
    }
    for (int e : piece.entries) holder.rows.push_back(EntryRow(e));
    return holder;
}

// The pieces stand one below the other, the room left under the last.
EditorPages::Page EntryTableEditor::PageOf(const std::vector<PagePiece>& pieces) {
    EditorPages::Page page{.columns = {{}}};
    for (size_t at = 0; at < pieces.size(); ++at)
        if (pieces[at].kind != PagePiece::Kind::Close) page.columns[0].push_back(HolderOf(pieces, at));
    return page;
}

void EntryTableEditor::BuildControls() {
    QVBoxLayout* top = BeginPages();
    for (size_t p = 0; p < Tables.pages.size(); ++p) {
        auto* page = new QWidget;
        EditorPages::BuildPage(page, PageOf(Tables.pages[p]));
        AddPage(new PageScroll(page), p < Tables.pageTitles.size() ? Tables.pageTitles[p] : 0);
    }
    auto* commands = new QGroupBox(this);
    Keep(EntryEditor::CommandFrame, commands);
    auto* cv = new QVBoxLayout(commands);
    AddCommands(cv, Tables.commandTexts);
    top->addWidget(commands);
    // Every element the tables list stands on a page.
    for (const auto& [array, entries] : Tables.arrays)
        for (int e : entries)
            if (!Element(array, e))
                throw std::logic_error(std::string("no page holds ") + EntryEditor::ArrayName(array) + " " + std::to_string(e));
}

QWidget* EntryTableEditor::BuildBlock(const char* name, QWidget*) {
    throw std::logic_error(std::string("the settings editor builds no block ") + name);
}
