// Writing a workbook: rows appended as text without reading the sheet, the
// model written back when cells were changed, sheets added, the archive built
// and saved atomically; and the binding of one sheet worked like a data control.
#include <cmath>
#include <set>

#include "platform/WorkbookImpl.h"

namespace Platform {

using namespace WorkbookImpl;

// ---------------------------------------------------------------- writing a sheet

// A cell right after the one written before it carries no reference;
// readers place it in the next column.
void WorkSheet::Impl::writeCell(std::string& out, const CellValue& v, std::size_t col, std::size_t row, int style,
                                bool follows)
{
    auto open = [&](const char* type, int s) {
        out += '<';
        out += prefix;
        out += 'c';
        if (!follows) {
            out += " r=\"";
            out += columnLetters(col);
            out += std::to_string(row);
            out += '"';
        }
        if (s >= 0) {
            out += " s=\"";
            out += std::to_string(s);
            out += '"';
        }
        if (type) {
            out += " t=\"";
            out += type;
            out += '"';
        }
    };
    // The text is not escaped, so this is only for numbers and for the 0 or 1 of a boolean.
    auto value = [&](const std::string& text) {
        out += "><" + prefix + "v>" + text + "</" + prefix + "v></" + prefix + "c>";
    };
    switch (v.type()) {
    case CellValue::Type::Empty:
        // An empty cell is written only to keep its style; otherwise nothing goes out, which
        // rowText() notices by the unchanged length.
        if (style >= 0) {
            open(nullptr, style);
            out += "/>";
        }
        return;
    case CellValue::Type::Text:
        open("inlineStr", style);
        out += "><" + prefix + "is><" + prefix + "t";
        // Without the attribute a reader may drop blanks at the ends of the text.
        if (!v.text().empty() && (std::isspace(static_cast<unsigned char>(v.text().front())) ||
                                  std::isspace(static_cast<unsigned char>(v.text().back()))))
            out += " xml:space=\"preserve\"";
        out += ">";
        appendEscaped(out, v.text());
        out += "</" + prefix + "t></" + prefix + "is></" + prefix + "c>";
        return;
    case CellValue::Type::Boolean:
        open("b", style);
        value(v.AsNumber() != 0 ? "1" : "0");
        return;
    case CellValue::Type::Number: {
        double d = v.AsNumber();
        if (!std::isfinite(d)) {  // a sheet holds no infinities: keep them as text
            writeCell(out, CellValue::Text(v.ToText()), col, row, style, follows);
            return;
        }
        int s = style;
        if (!v.format().empty()) {
            // The value's own format code wins over the style of the cell; that style is kept only
            // when it already has the same code.
            if (s < 0 || book->styleFormat(s).code != v.format()) s = book->styleForFormat(v.format());
        } else if (s >= 0 && book->styleKind(s) != DateKind::None) {
            // A plain number under a date style would be read back as a date, so the style is
            // given up.
            s = -1;
        }
        open(nullptr, s);
        value(numberText(d));
        return;
    }
    case CellValue::Type::Date:
    case CellValue::Type::Time:
    case CellValue::Type::DateTime: {
        DateKind want = v.type() == CellValue::Type::Date   ? DateKind::Date
                        : v.type() == CellValue::Type::Time ? DateKind::Time
                                                            : DateKind::DateTime;
        // A date goes out as its serial number, so it needs a date style to be read back as one.
        // The cell's style stays when it has the right code or, for a value without a code, the
        // right kind.
        int s = 0;
        if (!v.format().empty())
            s = (style >= 0 && book->styleFormat(style).code == v.format()) ? style : book->styleForFormat(v.format());
        else
            s = (style >= 0 && book->styleKind(style) == want) ? style : book->styleFor(want);
        open(nullptr, s);
        value(numberText(v.AsNumber()));
        return;
    }
    }
}

// Filled cells in columns A, B and D of row 5 get the references A5, none and D5: only a cell
// right behind a written one can do without. The row itself always has its number.
std::string WorkSheet::Impl::rowText(const StoredRow& cells, std::size_t number)
{
    std::string out = "<" + prefix + "row r=\"" + std::to_string(number) + "\">";
    std::size_t next = 0;  // the column right after the last cell written
    bool written = false;
    for (auto& [col, cell] : cells) {
        std::size_t before = out.size();
        writeCell(out, cell.value, col, number, cell.style, written && col == next);
        if (out.size() != before) {
            written = true;
            next = col + 1;
        }
    }
    out += "</" + prefix + "row>";
    return out;
}

// Returns the index of the new record. While the sheet is not parsed the row is only added as
// text, so the rows before it need not be read; once parsed it goes into the model.
std::size_t WorkSheet::Impl::append(const std::vector<CellValue>& cells)
{
    loadColumns();
    if (cells.size() > std::max<std::size_t>(columns->size(), 1))
        fail(WorkbookErrorKind::NoField, "sheet " + name + " has only " + std::to_string(columns->size()) + " fields");
    StoredRow row;
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (!cells[i].IsEmpty()) row.at(i).value = cells[i];
    if (parsed) {
        // Index 0 is the row of names, so an empty sheet gets a blank one first and the record
        // lands in row 2.
        if (rows.empty()) rows.resize(1);
        rows.push_back(std::move(row));
        rowsChanged = true;
        return rows.size() - 2;
    }
    // Row 1 is left to the names even if it is missing: lastRow 0 or 1 gives row 2 and record 0,
    // lastRow 5 gives row 6 and record 4.
    std::size_t number = std::max<std::size_t>(lastRow, 1) + 1;
    added += rowText(row, number);
    lastRow = number;
    return number - 2;
}

// The head with its dimension reaching the last row and at least as far to
// the right as it reached before, so that cells beyond the fields (which
// other programs may have put there) stay inside it.
std::string WorkSheet::Impl::headWithDimension(std::size_t lastRowNumber)
{
    std::string h = head;
    std::string tag = "<" + prefix + "dimension ";
    auto pos = h.find(tag);
    if (pos == std::string::npos) return h;
    auto ref = h.find("ref=\"", pos);
    auto gt = h.find('>', pos);
    if (ref == std::string::npos || ref > gt) return h;
    auto end = h.find('"', ref + 5);
    if (end == std::string::npos || end > gt) return h;
    std::size_t w = std::max<std::size_t>(columns ? columns->size() : 1, 1);
    for (auto& r : rows) w = std::max(w, r.width());
    const std::string old = h.substr(ref + 5, end - ref - 5);
    std::size_t col = 0, row = 0;
    // The part behind the colon is the lower right corner: with "A1:F9", 3 fields and last row 20
    // the width is 6 and the result "A1:F20". An old value that is not a reference is ignored.
    if (parseRef(old.substr(old.find(':') == std::string::npos ? 0 : old.find(':') + 1), col, row))
        w = std::max(w, std::min(col + 1, kMaxColumns));
    h.replace(ref + 5, end - ref - 5,
              "A1:" + columnLetters(w - 1) + std::to_string(std::max<std::size_t>(lastRowNumber, 1)));
    return h;
}

// The open piece of the last rows grows to about this much before it is
// sealed: an append unpacks and packs at most this much text.
constexpr std::size_t kOpenPieceLimit = 64u << 10;

// Builds the packed form in packed and leaves the rows and texts of the sheet as they are, so a
// save that fails afterwards loses none of them; saved() takes the result over. Styles may be
// added to the workbook on the way.
void WorkSheet::Impl::pack()
{
    packed = std::make_unique<Packed>();
    Packed& p = *packed;
    if (parsed) {
        std::string rendered;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (!rows[i].empty()) rendered += rowText(rows[i], i + 1);
        p.pieces.head = deflatePiece({headWithDimension(rows.size())}, false, p.head);
        p.pieces.sealed = deflatePiece({rendered}, false, p.sealed);
        p.pieces.lastRow = rows.size();
    } else {
        p.pieces.head = deflatePiece({headWithDimension(lastRow)}, false, p.head);
        const std::vector<std::string_view> rest{bodyView(), added};
        // Above the limit, as with 60 KB of body and 10 KB of new rows, both are packed once and
        // joined to the sealed rows, which stay packed. The open piece is then empty.
        if (bodyView().size() + added.size() > kOpenPieceLimit) {
            std::string more;
            const PackedPiece piece = deflatePiece(rest, false, more);
            p.pieces.sealed = joinPieces(sealed, piece, p.sealed);
            p.sealedAnew = true;
        } else {
            // The sealed bytes are used again and only the open rows are packed afresh. openText
            // is kept, since it becomes the body after the save.
            p.pieces.sealed = sealed;
            p.openText.reserve(bodyView().size() + added.size());
            p.openText.append(bodyView()).append(added);
            p.pieces.open = deflatePiece({p.openText}, false, p.open);
        }
        p.pieces.lastRow = lastRow;
    }
    p.pieces.tail = deflatePiece({tail}, true, p.tail);
}

// Needs pack() first. The pieces are passed in the order of the text: head, sealed rows, open
// rows, tail.
void WorkSheet::Impl::write(ZipWriter& w)
{
    const SheetPieces& s = packed->pieces;
    w.addPacked(part, {s.head, s.sealed, s.open, s.tail}, sheetPiecesField(s));
}

// Runs only after the file has been written. For a sheet not parsed, the rows just packed become
// its sealed or open rows; a parsed sheet keeps its rows as they are.
void WorkSheet::Impl::saved()
{
    Packed& p = *packed;
    if (!parsed) {
        if (p.sealedAnew) {
            sealedPacked = std::move(p.sealed);
            sealed = p.pieces.sealed;
            // Moving a string can move its characters, so the piece is pointed at the new owner.
            sealed.packed = sealedPacked;
        }
        ownXml = std::move(p.openText);
        xml = ownXml;
        bodyStart = 0;
        bodyEnd = xml.size();
        added.clear();
    }
    // Later saves write the part again: the file read no longer holds it.
    mustWrite = true;
    packed.reset();
}

void WorkSheet::SetCell(std::size_t record, std::size_t column, CellValue value)
{
    guarded(WorkbookErrorKind::Damaged, "sheet ", impl_->name, [&] {
        // Only the value changes; the style stays, and writeCell() decides on saving whether it
        // suits the new value. rowAt() parses the sheet, so after this all its rows are written
        // anew.
        impl_->rowAt(record, column).at(column).value = std::move(value);
        impl_->rowsChanged = true;
    });
}

std::size_t WorkSheet::AppendRecord(const std::vector<CellValue>& cells)
{
    return guarded(WorkbookErrorKind::Damaged, "sheet ", impl_->name, [&] { return impl_->append(cells); });
}

void WorkSheet::SetColumnFormats(const std::vector<std::string>& codes)
{
    if (!guarded(WorkbookErrorKind::Damaged, "sheet ", impl_->name, [&] { return impl_->setColumnFormats(codes); }))
        throw std::logic_error("the columns of sheet " + impl_->name + " have formats already");
}

// The column formats go into the sheet's <cols>, which stands right before
// its rows; each formatted column is made wide enough for a date.
bool WorkSheet::Impl::setColumnFormats(const std::vector<std::string>& codes)
{
    load();
    const std::string open = "<" + prefix + "cols";
    // The name must end after "cols" to count; otherwise the search goes on. A sheet that has
    // column settings already is refused, not merged.
    for (std::size_t at = head.find(open); at != std::string::npos; at = head.find(open, at + 1))
        if (at + open.size() < head.size() && (head[at + open.size()] == '>' || head[at + open.size()] == ' '))
            return false;
    std::string cols;
    for (std::size_t i = 0; i < codes.size() && i < kMaxColumns; ++i) {
        // An empty code leaves its column out: with the codes "" and "0.00" only column 2 gets an
        // entry, min and max both 2.
        if (codes[i].empty()) continue;
        const std::string n = std::to_string(i + 1);
        cols += "<" + prefix + "col min=\"" + n + "\" max=\"" + n + "\" width=\"12\" style=\"" +
                std::to_string(book->styleForFormat(codes[i])) + "\" customWidth=\"1\"/>";
    }
    if (cols.empty()) return true;
    const auto rowsStart = head.rfind("<" + prefix + "sheetData");
    if (rowsStart == std::string::npos) fail(WorkbookErrorKind::Damaged, "damaged workbook: sheet " + name + " has no data");
    head.insert(rowsStart, open + ">" + cols + "</" + prefix + "cols>");
    mustWrite = true;
    return true;
}

// ---------------------------------------------------------------- Workbook

WorkSheet& Workbook::AddSheet(const std::string& name, const std::vector<std::string>& columns)
{
    // These are Excel's limits for sheet names. The size counts bytes, so a UTF-8 name with
    // letters outside ASCII reaches 31 sooner. The checks stand before guarded(), so the caller
    // gets the invalid_argument itself.
    if (name.empty() || name.size() > 31 || name.find_first_of("[]:*?/\\") != std::string::npos)
        throw std::invalid_argument("not a valid sheet name: " + name);
    if (HasSheet(name)) throw std::invalid_argument("the workbook already has a sheet " + name);
    return guarded(WorkbookErrorKind::NoAccess, "cannot add the sheet ", name,
                   [&]() -> WorkSheet& { return addSheet(name, columns); });
}

// A sheet must be entered in three places to be found: the workbook's relationships, its list of
// sheets and the content types. Each gets its dirty flag; the part itself goes into newParts and
// entryOrder.
WorkSheet& Workbook::addSheet(const std::string& name, const std::vector<std::string>& columns)
{
    auto& b = *impl_;
    // A part name and a relationship id that are not in use yet.
    std::string part, id;
    for (int i = 1;; ++i) {
        // With the workbook in "xl/workbook.xml" this tries "xl/worksheets/sheet1.xml", then
        // sheet2 and so on until a name is free.
        part = partDir(b.workbookPart) + "/worksheets/sheet" + std::to_string(i) + ".xml";
        if (partDir(b.workbookPart).empty()) part = "worksheets/sheet" + std::to_string(i) + ".xml";
        if (!b.hasPart(part)) break;
    }
    auto relsRoot = b.workbookRels.doc.document_element();
    std::set<std::string> ids;
    for (auto rel : children(relsRoot, "Relationship")) ids.insert(attr(rel, "Id").value());
    for (int i = 1;; ++i)
        if (!ids.count(id = "rId" + std::to_string(i))) break;
    auto rel = relsRoot.append_child((prefixOf(relsRoot.name()) + "Relationship").c_str());
    rel.append_attribute("Id") = id.c_str();
    rel.append_attribute("Type") = kRelWorksheet;
    // Targets are relative to the folder of the workbook part: "xl/worksheets/sheet2.xml" loses
    // three characters and becomes "worksheets/sheet2.xml".
    std::string target = part.substr(partDir(b.workbookPart).empty() ? 0 : partDir(b.workbookPart).size() + 1);
    rel.append_attribute("Target") = target.c_str();
    b.workbookRels.dirty = true;

    auto wbRoot = b.workbook.doc.document_element();
    auto sheets = child(wbRoot, "sheets");
    unsigned sheetId = 1;
    for (auto s : children(sheets, "sheet")) sheetId = std::max(sheetId, attr(s, "sheetId").as_uint() + 1);
    auto s = sheets.append_child((prefixOf(wbRoot.name()) + "sheet").c_str());
    s.append_attribute("name") = name.c_str();
    s.append_attribute("sheetId") = sheetId;
    // The relationship attribute needs the prefix bound to the relationships namespace.
    std::string relPrefix = "r";
    for (auto a : wbRoot.attributes()) {
        std::string an = a.name();
        if (an.rfind("xmlns:", 0) == 0 && std::string(a.value()) == kNsRel) relPrefix = an.substr(6);
    }
    if (!wbRoot.attribute(("xmlns:" + relPrefix).c_str())) wbRoot.append_attribute(("xmlns:" + relPrefix).c_str()) = kNsRel;
    s.append_attribute((relPrefix + ":id").c_str()) = id.c_str();
    b.workbook.dirty = true;

    auto types = b.contentTypes.doc.document_element();
    auto ov = types.append_child((prefixOf(types.name()) + "Override").c_str());
    ov.append_attribute("PartName") = ("/" + part).c_str();
    ov.append_attribute("ContentType") = kCtSheet;
    b.contentTypes.dirty = true;

    // The first row names the fields, in bold when the workbook has our styles.
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
    xml += "<worksheet xmlns=\"";
    xml += kNsMain;
    xml += "\" xmlns:r=\"";
    xml += kNsRel;
    xml += "\"><dimension ref=\"A1\"/><sheetData>";
    b.newParts[part] = xml + "</sheetData></worksheet>";
    // saveAs() writes only the names in this list.
    b.entryOrder.push_back(part);
    b.addSheetObject(name, part);
    auto& ws = *b.sheets.back();
    // Sets head, tail and prefix; rowText() needs the prefix.
    ws.impl_->load();
    if (!columns.empty()) {
        // kHeaderStyle is an index into one certain styles part; in another workbook it could pick
        // an unrelated style, so the names then go without.
        bool ours = b.newParts.count("xl/styles.xml") && b.stylesPart == "xl/styles.xml";
        StoredRow header;
        for (std::size_t i = 0; i < columns.size(); ++i)
            header.at(i) = StoredCell{CellValue::Text(columns[i]), ours ? kHeaderStyle : -1};
        // The names go in as an appended row, and with lastRow at 1 the first record becomes row
        // 2.
        ws.impl_->added = ws.impl_->rowText(header, 1);
        ws.impl_->lastRow = 1;
    }
    return ws;
}

void Workbook::Save()
{
    if (impl_->path.empty()) throw std::logic_error("workbook has no path yet");
    SaveAs(impl_->path);
}

void Workbook::SaveAs(const std::string& path)
{
    guarded(WorkbookErrorKind::NoAccess, "cannot write ", path, [&] { saveAs(path); });
}

void Workbook::saveAs(const std::string& path)
{
    auto& b = *impl_;
    // Starts with the parts held in memory, since the archive does not have their present text.
    std::map<std::string, std::string> changed = b.newParts;
    if (b.contentTypes.dirty) changed["[Content_Types].xml"] = serialize(b.contentTypes.doc);
    if (b.workbook.dirty) changed[b.workbookPart] = serialize(b.workbook.doc);
    if (b.workbookRels.dirty) changed[relsOf(b.workbookPart)] = serialize(b.workbookRels.doc);
    std::vector<WorkSheet::Impl*> sheets;
    for (auto& s : b.sheets)
        if (s->impl_->dirty()) sheets.push_back(s->impl_.get());
    for (auto* s : sheets) s->pack();
    // Packing a sheet may add a style: the styles are written after.
    if (b.styles && b.styles->dirty) changed[b.stylesPart] = serialize(b.styles->doc);

    std::string data;
    {
        ZipWriter w(b.archive.fileSize());
        for (auto& name : b.entryOrder) {
            // A changed sheet goes before the text in changed: for an added sheet newParts still
            // holds the part without rows. What is in neither is copied from the archive.
            auto sheet = std::find_if(sheets.begin(), sheets.end(), [&](auto* s) { return s->part == name; });
            auto text = changed.find(name);
            if (sheet != sheets.end()) (*sheet)->write(w);
            else if (text != changed.end()) w.add(name, {text->second});
            else w.copy(b.archive, name);
        }
        data = w.finish();
    }
    // Paths, flags and sheet texts move on only after this. If writing throws, the dirty flags and
    // appended rows are still there for another try.
    writeFileAtomically(path, data);
    b.path = path;
    // The file on disk is the new state.
    for (auto* s : sheets) s->saved();
    // The archive stays the one read at first, so the parts written now are kept in newParts for
    // later saves.
    for (auto& [name, text] : changed) b.newParts[name] = std::move(text);
    b.contentTypes.dirty = b.workbook.dirty = b.workbookRels.dirty = false;
    if (b.styles) b.styles->dirty = false;
}

// ---------------------------------------------------------------- binding

WorkSheet& WorkbookBinding::sheet()
{
    if (!book_ || !sheet_) fail(WorkbookErrorKind::NoRecord, "the binding is not open");
    return *sheet_;
}

void WorkbookBinding::Refresh()
{
    Close();
    // Opened into a local first: if opening the file or finding the sheet throws, the binding
    // stays closed. Moving the unique_ptr leaves the workbook where it is, so s stays valid.
    auto book = std::make_unique<Workbook>(Workbook::Open(DatabaseName));
    WorkSheet* s = &book->Sheet(RecordSource);
    book_ = std::move(book);
    sheet_ = s;
    count_ = sheet_->RecordCount();
    pos_ = 0;
}

void WorkbookBinding::Close()
{
    // sheet_ points into the workbook, so it is cleared before the workbook goes. An edit not yet
    // updated is lost.
    sheet_ = nullptr;
    book_.reset();
    pos_ = count_ = 0;
    mode_ = EditMode::None;
    buffer_.clear();
}

bool WorkbookBinding::Eof() const { return !book_ || pos_ >= count_; }

std::size_t WorkbookBinding::RecordCount()
{
    sheet();
    return count_;
}

void WorkbookBinding::MoveFirst()
{
    sheet();
    mode_ = EditMode::None;
    pos_ = 0;
}

void WorkbookBinding::MoveNext()
{
    sheet();
    // Moving past the last record is allowed once: with 3 records pos_ goes from 2 to 3, where
    // Eof() is true, and the next call fails.
    if (pos_ >= count_) fail(WorkbookErrorKind::NoRecord, "no current record");
    mode_ = EditMode::None;
    ++pos_;
}

void WorkbookBinding::MoveLast()
{
    sheet();
    mode_ = EditMode::None;
    pos_ = count_ > 0 ? count_ - 1 : 0;
}

void WorkbookBinding::requireCurrent() const
{
    if (!book_ || pos_ >= count_) fail(WorkbookErrorKind::NoRecord, "no current record");
}

std::size_t WorkbookBinding::FieldCount() { return sheet().Columns().size(); }

std::string WorkbookBinding::FieldName(std::size_t i)
{
    auto& cols = sheet().Columns();
    if (i >= cols.size()) fail(WorkbookErrorKind::NoField, "no field " + std::to_string(i));
    return cols[i];
}

CellValue WorkbookBinding::Field(std::size_t i)
{
    auto& s = sheet();
    if (i >= s.Columns().size()) fail(WorkbookErrorKind::NoField, "no field " + std::to_string(i));
    // During an edit the buffer is shown, not the sheet. After AddNew() there need be no current
    // record, so this comes before requireCurrent().
    if (mode_ != EditMode::None) return buffer_[i];
    requireCurrent();
    return s.Cell(pos_, i);
}

CellValue WorkbookBinding::Field(std::string_view name)
{
    int i = sheet().ColumnIndex(name);
    if (i < 0) fail(WorkbookErrorKind::NoField, "no field " + std::string(name));
    return Field(static_cast<std::size_t>(i));
}

void WorkbookBinding::SetField(std::size_t i, CellValue v)
{
    auto& s = sheet();
    if (mode_ == EditMode::None) fail(WorkbookErrorKind::NoRecord, "the record is not being edited");
    if (i >= s.Columns().size()) fail(WorkbookErrorKind::NoField, "no field " + std::to_string(i));
    buffer_[i] = std::move(v);
}

void WorkbookBinding::SetField(std::string_view name, CellValue v)
{
    int i = sheet().ColumnIndex(name);
    if (i < 0) fail(WorkbookErrorKind::NoField, "no field " + std::string(name));
    SetField(static_cast<std::size_t>(i), std::move(v));
}

UnreadableCells WorkbookBinding::Unreadable() { return sheet().Unreadable(); }

void WorkbookBinding::AddNew()
{
    auto& s = sheet();
    buffer_.assign(s.Columns().size(), CellValue());
    mode_ = EditMode::AddNew;
}

void WorkbookBinding::Edit()
{
    auto& s = sheet();
    requireCurrent();
    std::size_t n = s.Columns().size();
    buffer_.clear();
    // The whole record is copied, so that Update() can compare each field with the sheet.
    for (std::size_t i = 0; i < n; ++i) buffer_.push_back(s.Cell(pos_, i));
    mode_ = EditMode::Edit;
}

void WorkbookBinding::Update()
{
    auto& s = sheet();
    if (mode_ == EditMode::None) fail(WorkbookErrorKind::NoRecord, "no record is being edited");
    auto mode = mode_;
    // The edit is over before anything is written, also when the write throws; the values live on
    // in the local buffer only.
    auto buffer = std::move(buffer_);
    mode_ = EditMode::None;
    buffer_.clear();
    if (mode == EditMode::AddNew) {
        s.AppendRecord(buffer);
        book_->Save();
        ++count_;
        // As after adding a record to a data control: the current record
        // stays where it was.
    } else {
        // Fields left as they were are not set, so an edit without changes does not mark the rows
        // as changed.
        for (std::size_t i = 0; i < buffer.size(); ++i)
            if (s.Cell(pos_, i) != buffer[i]) s.SetCell(pos_, i, buffer[i]);
        book_->Save();
    }
}

void WorkbookBinding::CancelUpdate()
{
    mode_ = EditMode::None;
    buffer_.clear();
}

}  // namespace Platform
