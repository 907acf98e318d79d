// Reading the rows of a sheet: the cells as values, the field names of the
// first row, the record count from the end of the text without reading every
// row, long sheets a piece at a time.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/WorkbookImpl.h"

namespace Platform::WorkbookImpl {

// Turns the XML of a worksheet part into typed cell values, doing as little work as the question
// asked allows. load() splits the part into head, row text and tail and looks up the last row
// number; parse() later builds the row model from that text and lets the text go. Field names and
// the record count can usually be had without parse(), whereas reading a cell needs it. Row 1
// holds the names, so record n lives in row n + 2, at index n + 1 of rows.
std::string columnLetters(std::size_t col)
{
    std::string r;
    // Letters count from 1 and have no zero digit, so the index is made one-based and 1 is taken
    // off before each division. Index 27 becomes 28: the remainder 1 gives B, the quotient 1 then
    // gives A, so the result is "AB".
    ++col;
    while (col > 0) {
        auto rem = (col - 1) % 26;
        r.insert(r.begin(), static_cast<char>('A' + rem));
        col = (col - 1) / 26;
    }
    return r;
}

// "C12" -> column 2, row 12; false when the text is not a cell reference.
bool parseRef(std::string_view ref, std::size_t& col, std::size_t& row)
{
    std::size_t i = 0, c = 0;
    while (i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i]))) {
        c = c * 26 + static_cast<std::size_t>(std::toupper(static_cast<unsigned char>(ref[i])) - 'A' + 1);
        ++i;
    }
    if (i == 0 || i == ref.size()) return false;
    std::size_t r = 0;
    auto res = std::from_chars(ref.data() + i, ref.data() + ref.size(), r);
    if (res.ec != std::errc() || res.ptr != ref.data() + ref.size()) return false;
    col = c - 1;
    row = r;
    return true;
}

// Without a precision to_chars gives the shortest text that reads back as the same double,
// whatever the locale. It writes no terminator, so res.ptr marks the end.
std::string numberText(double v)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Days since 30 December 1899 (the spreadsheet serial) of a civil date.
long daysFromCivil(int y, int m, int d)
{
    // Years are counted from March, which puts the leap day last: January and February belong to
    // the year before.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + 25569;  // 1970-01-01 is serial 25569
}

// Inverse of daysFromCivil. Serial 25569 gives z = 719468, era 4, doe 135080, yoe 369 and doy 306;
// then mp is 10, so the day is 1, the month 10 - 9 = 1 and the year 369 + 1600 + 1 = 1970.
void civilFromDays(long serial, int& y, int& m, int& d)
{
    long z = serial - 25569 + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

namespace {

// Finds the sheetData element of a worksheet part in its text:
// [openStart, openEnd) is the opening tag, [closeStart, closeEnd) the
// closing one (empty for <sheetData/>).
struct SheetDataSpan {
    std::size_t openStart = 0, openEnd = 0, closeStart = 0, closeEnd = 0;
    bool selfClosing = false;
    // Namespace prefix with its colon, such as "x:", or empty; it goes in front of the tag names
    // built as text.
    std::string prefix;
};

// Works on the text alone, so a long sheet need not be parsed to be split. Gives nullopt when the
// element is missing or its opening or closing tag is incomplete.
std::optional<SheetDataSpan> findSheetData(std::string_view xml)
{
    std::size_t pos = 0;
    while ((pos = xml.find("sheetData", pos)) != std::string::npos) {
        std::size_t lt = pos;
        while (lt > 0 && xml[lt - 1] != '<' && (std::isalnum(static_cast<unsigned char>(xml[lt - 1])) ||
                                                xml[lt - 1] == ':' || xml[lt - 1] == '_'))
            --lt;
        // A closing tag stops at its slash and is passed over here, as is the word inside other
        // text; 9 is the length of "sheetData".
        if (lt == 0 || xml[lt - 1] != '<') { pos += 9; continue; }
        std::string prefix(xml.substr(lt, pos - lt));
        char after = pos + 9 < xml.size() ? xml[pos + 9] : '\0';
        if (after != '>' && after != '/' && !std::isspace(static_cast<unsigned char>(after))) { pos += 9; continue; }
        SheetDataSpan s;
        s.prefix = prefix;
        s.openStart = lt - 1;
        auto gt = xml.find('>', pos);
        if (gt == std::string::npos) return std::nullopt;
        s.openEnd = gt + 1;
        if (xml[gt - 1] == '/') {
            s.selfClosing = true;
            s.closeStart = s.closeEnd = s.openEnd;
            return s;
        }
        std::string close = "</" + prefix + "sheetData>";
        auto c = xml.rfind(close);
        if (c == std::string::npos || c < s.openEnd) return std::nullopt;
        s.closeStart = c;
        s.closeEnd = c + close.size();
        return s;
    }
    return std::nullopt;
}


}  // namespace

}  // namespace Platform::WorkbookImpl

namespace Platform {

using namespace WorkbookImpl;

// ---------------------------------------------------------------- CellValue

CellValue CellValue::Number(double v)
{
    CellValue c;
    c.type_ = Type::Number;
    c.number_ = v;
    return c;
}

CellValue CellValue::Text(std::string v)
{
    CellValue c;
    c.type_ = Type::Text;
    c.text_ = std::move(v);
    return c;
}

CellValue CellValue::Boolean(bool v)
{
    CellValue c;
    c.type_ = Type::Boolean;
    c.number_ = v ? 1 : 0;
    return c;
}

// Makes the value for the three date types. A serial outside the calendar stays a plain number, so
// a value with a date type has its day within years 1 to 9999.
CellValue CellValue::Serial(Type dateType, double serial)
{
    // The calendar runs from 1 January of year 1 to 31 December 9999.
    static const double first = static_cast<double>(daysFromCivil(1, 1, 1));
    static const double end = static_cast<double>(daysFromCivil(10000, 1, 1));
    if (!(serial >= first && serial < end)) return Number(serial);  // NaN too
    CellValue c;
    c.type_ = dateType;
    c.number_ = serial;
    return c;
}

CellValue CellValue::Date(int year, int month, int day)
{
    return Serial(Type::Date, static_cast<double>(daysFromCivil(year, month, day)));
}

// The time is a fraction of a day on day 0: 18:00:00 gives 64800 / 86400 = 0.75. Hours past 23 run
// into later days: 30:00:00 gives 1.25, which ToText() shows as 06:00:00.
CellValue CellValue::Time(int hour, int minute, int second)
{
    return Serial(Type::Time, (hour * 3600.0 + minute * 60.0 + second) / 86400.0);
}

CellValue CellValue::DateTime(int year, int month, int day, int hour, int minute, int second)
{
    return Serial(Type::DateTime,
                  static_cast<double>(daysFromCivil(year, month, day)) + (hour * 3600.0 + minute * 60.0 + second) / 86400.0);
}

// A static empty string stands in for the other types, because the result is a reference; text_
// itself will not do, as it may hold the format code of a number.
const std::string& CellValue::text() const
{
    static const std::string none;
    return type_ == Type::Text ? text_ : none;
}

const std::string& CellValue::format() const
{
    static const std::string none;
    return IsNumeric() && type_ != Type::Boolean ? text_ : none;
}

CellValue CellValue::WithFormat(std::string code) const
{
    CellValue c = *this;
    if (IsNumeric() && type_ != Type::Boolean) c.text_ = std::move(code);
    return c;
}

double CellValue::AsNumber() const
{
    switch (type_) {
    case Type::Empty: throw std::invalid_argument("empty cell");
    // True is -1, as in Visual Basic; code that only asks for true or false has to compare with 0.
    case Type::Boolean: return number_ != 0 ? -1 : 0;
    case Type::Text: {
        std::string t = text_;
        auto b = t.find_first_not_of(" \t");
        auto e = t.find_last_not_of(" \t");
        if (b == std::string::npos) throw std::invalid_argument("not a number: " + text_);
        t = t.substr(b, e - b + 1);
        // from_chars takes no leading plus, so it is removed: " +12.5 " gives 12.5, while "12 kg"
        // fails because the text is not used up.
        if (!t.empty() && t[0] == '+') t.erase(0, 1);
        double v = 0;
        auto res = std::from_chars(t.data(), t.data() + t.size(), v);
        if (res.ec != std::errc() || res.ptr != t.data() + t.size())
            throw std::invalid_argument("not a number: " + text_);
        return v;
    }
    default: return number_;
    }
}

std::string CellValue::ToText() const
{
    char buf[64];
    switch (type_) {
    case Type::Empty: return {};
    case Type::Text: return text_;
    case Type::Boolean: return number_ != 0 ? "True" : "False";
    case Type::Number: {
        // Fifteen digits hide binary rounding: 0.1 + 0.2 shows as 0.3. numberText() keeps the
        // digits needed to get the same double back and serves for writing the sheet.
        std::snprintf(buf, sizeof buf, "%.15g", number_);
        return buf;
    }
    case Type::Date:
    case Type::Time:
    case Type::DateTime: {
        // floor, not truncation, keeps the time positive before day 0: -0.25 is day -1 with 64800
        // seconds, 18:00:00.
        double days = std::floor(number_);
        long secs = std::lround((number_ - days) * 86400.0);
        // Rounding can reach a full day: a fraction of 0.999999 gives 86400 seconds, which becomes
        // 00:00:00 of the next day rather than 24:00:00.
        if (secs >= 86400) { secs -= 86400; days += 1; }
        int y, m, d;
        civilFromDays(static_cast<long>(days), y, m, d);
        char date[32], time[32];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", y, m, d);
        std::snprintf(time, sizeof time, "%02ld:%02ld:%02ld", secs / 3600, (secs / 60) % 60, secs % 60);
        if (type_ == Type::Date) return date;
        if (type_ == Type::Time) return time;
        return std::string(date) + " " + time;
    }
    }
    return {};
}

// Types are compared first, so a date and a number with the same serial differ. Formats are not
// compared, numbers are compared exactly, and a NaN is unequal even to itself.
bool CellValue::operator==(const CellValue& o) const
{
    if (type_ != o.type_) return false;
    if (type_ == Type::Text) return text_ == o.text_;
    if (type_ == Type::Empty) return true;
    return number_ == o.number_;
}


// ---------------------------------------------------------------- reading a sheet

void WorkSheet::Impl::load()
{
    // A second run would overwrite the lastRow that append() has moved on and the head that
    // setColumnFormats() has changed.
    if (loaded) return;
    if (auto pieces = book->sheetPieces(part)) {
        loadPieces(*pieces);
        return;
    }
    if (auto view = book->storedView(part)) {
        xml = *view;
    } else {
        ownXml = book->readEntry(part);
        xml = ownXml;
    }
    auto span = findSheetData(xml);
    if (!span) fail(WorkbookErrorKind::Damaged, "damaged workbook: sheet " + name + " has no data");
    prefix = span->prefix;
    if (span->selfClosing) {
        // The two characters "/>" give way to ">" and the tail gets a closing tag, so that head,
        // rows and tail join up and appended rows have a place.
        head = std::string(xml.substr(0, span->openEnd - 2)) + ">";
        tail = "</" + prefix + "sheetData>" + std::string(xml.substr(span->openEnd));
        xml = {};
        bodyStart = bodyEnd = 0;
    } else {
        head = std::string(xml.substr(0, span->openEnd));
        tail = std::string(xml.substr(span->closeStart));
        bodyStart = span->openEnd;
        bodyEnd = span->closeStart;
    }
    // Must be set before scanLastRow(): that may call parse(), which calls load() again and would
    // otherwise never end.
    loaded = true;
    // The text around the rows must be well-formed; the rows are checked
    // when they are read.
    pugi::xml_document probe;
    parseXml(probe, head + tail, part);
    lastRow = scanLastRow();
    if (lastRow > kMaxRows) fail(WorkbookErrorKind::Damaged, "damaged workbook: rows past the last row in " + name);
}

// A sheet part as this layer writes it: the text around the rows and the
// last rows are unpacked, the rows sealed before stay packed until every row
// is read.
void WorkSheet::Impl::loadPieces(const SheetPieces& pieces)
{
    head = inflatePiece(pieces.head, part);
    tail = inflatePiece(pieces.tail, part);
    ownXml = inflatePiece(pieces.open, part);
    xml = ownXml;
    bodyStart = 0;
    bodyEnd = xml.size();
    sealed = pieces.sealed;
    auto span = findSheetData(head + tail);
    if (!span || span->selfClosing || span->openEnd != head.size() || span->closeStart != head.size())
        fail(WorkbookErrorKind::Damaged, "damaged workbook: sheet " + name + " has no data");
    prefix = span->prefix;
    loaded = true;
    pugi::xml_document probe;
    parseXml(probe, head + tail, part);
    lastRow = scanLastRow();
    // The open piece has no row, as after a save that sealed everything, so the number stored with
    // the pieces counts.
    if (lastRow == 0) lastRow = pieces.lastRow;
    if (lastRow > kMaxRows) fail(WorkbookErrorKind::Damaged, "damaged workbook: rows past the last row in " + name);
}

// The number of the last row, read from the end of the text; reads all
// rows when the text does not say.
std::size_t WorkSheet::Impl::scanLastRow()
{
    std::string_view body = bodyView();
    std::string open = "<" + prefix + "row";
    std::size_t pos = body.rfind(open);
    while (pos != std::string_view::npos) {
        // Longer tag names may begin with the same letters, so the next character has to end the
        // name.
        char after = pos + open.size() < body.size() ? body[pos + open.size()] : '\0';
        if (after == ' ' || after == '>' || after == '/' || after == '\t' || after == '\n' || after == '\r') break;
        // At 0, pos - 1 would wrap round and the search would start from the end again, over and
        // over.
        if (pos == 0) {
            pos = std::string_view::npos;
            break;
        }
        pos = body.rfind(open, pos - 1);
    }
    if (pos == std::string_view::npos) return 0;
    auto gt = body.find('>', pos);
    std::string tag(body.substr(pos, gt == std::string_view::npos ? std::string_view::npos : gt - pos + 1));
    // The leading space keeps out attributes that merely end in r. For r="120" the number starts
    // four characters on and strtoul stops at the quote, giving 120.
    auto r = tag.find(" r=\"");
    if (r == std::string::npos) {
        parse();
        return rows.size();
    }
    return std::strtoul(tag.c_str() + r + 4, nullptr, 10);
}

CellValue WorkSheet::Impl::readCell(pugi::xml_node c, bool& unreadable)
{
    unreadable = false;
    std::string_view t = attr(c, "t").value();
    auto v = child(c, "v");
    if (t == "inlineStr") {
        auto is = child(c, "is");
        std::string s;
        auto tt = child(is, "t");
        if (tt) {
            s = tt.text().get();
        } else {
            for (auto r : children(is, "r")) s += child(r, "t").text().get();
        }
        return CellValue::Text(decodeEscapes(std::move(s)));
    }
    if (!v) return CellValue();
    std::string_view text = v.text().get();
    if (t == "s") {
        book->loadStrings();
        std::size_t idx = std::strtoul(v.text().get(), nullptr, 10);
        if (idx >= book->sharedStrings->size())
            fail(WorkbookErrorKind::Damaged, "damaged workbook: text " + std::string(text) + " is missing");
        return CellValue::Text((*book->sharedStrings)[idx]);
    }
    if (t == "str" || t == "e") return CellValue::Text(decodeEscapes(std::string(text)));
    if (t == "b") return CellValue::Boolean(text == "1" || text == "true");
    double num = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), num);
    // A number cell that holds no number (text typed or written into it)
    // costs that cell only: it is given as the text it holds, and counted.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) {
        unreadable = true;
        return CellValue::Text(decodeEscapes(std::string(text)));
    }
    auto s = attr(c, "s");
    if (s) {
        // A date is stored as a number and only its style shows it: 25569 with a date style
        // becomes 1 January 1970. The format code stays with the value so that writing it back can
        // use the same format.
        const CellFormat& format = book->styleFormat(s.as_int());
        if (format.kind != DateKind::None) return CellValue::Serial(typeOf(format.kind), num).WithFormat(format.code);
        if (!format.code.empty()) return CellValue::Number(num).WithFormat(format.code);
    }
    return CellValue::Number(num);
}

StoredRow WorkSheet::Impl::readRow(pugi::xml_node row, std::size_t number)
{
    StoredRow stored;
    // Room for every cell at once: grown cell by cell, a row was moved several times.
    std::size_t cells = 0;
    for (auto c = row.first_child(); c; c = c.next_sibling()) ++cells;
    stored.reserve(cells);
    std::size_t col = 0;
    for (auto c = row.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || localName(c.name()) != "c") continue;
        // A cell without a reference goes right after the one before: behind C5 comes column index
        // 3, which is D. Only the column of a reference is used; the row is the caller's number.
        std::size_t cc = col, rr = number;
        auto ref = attr(c, "r");
        if (ref && !parseRef(ref.value(), cc, rr))
            fail(WorkbookErrorKind::Damaged, "damaged workbook: bad cell reference " + std::string(ref.value()));
        if (cc >= kMaxColumns) fail(WorkbookErrorKind::Damaged, "damaged workbook: cell beyond the last column");
        col = cc + 1;
        auto& cell = stored.at(cc);
        bool unreadable = false;
        cell.value = readCell(c, unreadable);
        if (unreadable && ++unreadableCells == 1) firstUnreadableRow = number;
        auto s = attr(c, "s");
        cell.style = s ? s.as_int() : -1;
    }
    return stored;
}

// Builds rows from the text and, on success, drops the text; from then on changes go into rows
// alone. A failure leaves parsed false and the text in place, and the next call starts afresh.
void WorkSheet::Impl::parse()
{
    load();
    // Tested after load(), which may itself have parsed the sheet by way of scanLastRow().
    if (parsed) return;
    std::string text = inflatePiece(sealed, part);
    text.reserve(text.size() + bodyView().size() + added.size());
    // Sealed, open and appended rows follow each other in ascending order, which the check on row
    // numbers below relies on.
    text += bodyView();
    text += added;
    std::size_t next = 1;
    auto readRows = [&](pugi::xml_node parent) {
        for (auto row = parent.first_child(); row; row = row.next_sibling()) {
            if (row.type() != pugi::node_element || localName(row.name()) != "row") continue;
            auto r = attr(row, "r");
            std::size_t number = r ? static_cast<std::size_t>(r.as_ullong()) : next;
            // Row numbers must rise: after row 3 next is 4, so a second row 3 is refused, as is a
            // row 0. A row without a number takes next.
            if (number < next || number > kMaxRows)
                fail(WorkbookErrorKind::Damaged, "damaged workbook: rows out of order in " + name);
            next = number + 1;
            StoredRow stored = readRow(row, number);
            if (!stored.hasValue()) continue;  // rows holding only formatting are not records
            if (rows.size() < number) rows.resize(number);
            rows[number - 1] = std::move(stored);
        }
    };
    // The second flag keeps text that is nothing but blanks when it is the only child, as in a
    // cell holding one space.
    const auto flags = pugi::parse_default | pugi::parse_ws_pcdata_single;
    rows.clear();
    rows.reserve(std::min(lastRow, kMaxRows));
    unreadableCells = firstUnreadableRow = 0;
    // Long sheets are read a few hundred rows at a time, cut after a
    // closing row tag, so the parsed tree stays small and its memory is
    // reused; text that could hide such a tag elsewhere (CDATA, comments,
    // instructions) or a piece that does not parse on its own is read in
    // one piece instead.
    bool pieces = text.find("<![CDATA[") == std::string::npos && text.find("<!--") == std::string::npos &&
                  text.find("<?") == std::string::npos;
    if (pieces) {
        const std::string close = "</" + prefix + "row>";
        constexpr std::size_t kPiece = 64u << 10;
        std::string wrapped;
        pugi::xml_document doc;
        for (std::size_t pos = 0; pos < text.size();) {
            // The search starts 64 KB in, so a piece holds at least that much and ends after a
            // whole row; the last one takes what is left.
            std::size_t end = text.find(close, pos + kPiece);
            end = end == std::string::npos ? text.size() : end + close.size();
            wrapped.assign("<d>");
            wrapped.append(text, pos, end - pos);
            wrapped.append("</d>");
            // The tree points into wrapped, which the parser changes in place; readRows() copies
            // the values out before wrapped is filled again.
            if (!doc.load_buffer_inplace(wrapped.data(), wrapped.size(), flags)) {
                pieces = false;
                break;
            }
            readRows(doc.document_element());
            pos = end;
        }
    }
    if (!pieces) {
        // Pieces read before the failure have already filled rows, so everything starts over, the
        // counters included.
        rows.clear();
        next = 1;
        unreadableCells = firstUnreadableRow = 0;
        pugi::xml_document doc;
        std::string wrapped;
        wrapped.reserve(text.size() + 8);
        wrapped += "<d>";
        wrapped += text;
        wrapped += "</d>";
        // Parsed in place: the wrapped text is a private copy already.
        auto res = doc.load_buffer_inplace(wrapped.data(), wrapped.size(), flags);
        if (!res) fail(WorkbookErrorKind::Damaged, "damaged workbook part " + part + ": " + res.description());
        readRows(doc.document_element());
    }
    parsed = true;
    // The appended rows are now in rows and added is emptied below, so this flag has to remember
    // that they are not saved yet.
    if (!added.empty()) rowsChanged = true;
    added.clear();
    sealed = {};
    sealedPacked.clear();
    sealedPacked.shrink_to_fit();
    xml = {};
    ownXml.clear();
    ownXml.shrink_to_fit();
    bodyStart = bodyEnd = 0;
}

// The first row without reading the others.
StoredRow WorkSheet::Impl::firstRowFromText()
{
    // The sealed rows come first; only their start is unpacked.
    const std::string closeTag = "</" + prefix + "row>";
    const std::string sealedStart = inflatePiece(sealed, part, [&](std::string_view t) {
        return t.find(closeTag) != std::string_view::npos;
    });
    for (std::string_view text : {std::string_view(sealedStart), bodyView(), std::string_view(added)}) {
        std::string open = "<" + prefix + "row";
        auto start = text.find(open);
        if (start == std::string_view::npos) continue;
        std::string close = "</" + prefix + "row>";
        auto gt = text.find('>', start);
        std::size_t end = std::string_view::npos;
        // An empty first row may be a self-closing tag; looking for a closing tag would then run
        // into a later row.
        if (gt != std::string_view::npos && text[gt - 1] == '/') end = gt + 1;
        else if (auto c = text.find(close, start); c != std::string_view::npos) end = c + close.size();
        if (end == std::string_view::npos) fail(WorkbookErrorKind::Damaged, "damaged workbook: sheet " + name);
        pugi::xml_document doc;
        std::string wrapped = "<d>";
        wrapped += text.substr(start, end - start);
        wrapped += "</d>";
        parseXml(doc, wrapped, part);
        auto row = child(doc.document_element(), "row");
        auto r = attr(row, "r");
        if (r && r.as_ullong() != 1) return {};
        // Cells that readRow() counts as unreadable here are counted again by parse(), which sets
        // the counters to 0 first.
        return readRow(row, 1);
    }
    return {};
}

void WorkSheet::Impl::loadColumns()
{
    if (columns) return;
    load();
    StoredRow header = parsed ? (rows.empty() ? StoredRow{} : rows[0]) : firstRowFromText();
    std::vector<std::string> names;
    for (std::size_t i = 0, n = header.valueWidth(); i < n; ++i) {
        const StoredCell* cell = header.find(i);
        auto t = cell ? cell->value.ToText() : std::string();
        // A blank heading is named after its one-based position, F2 in the second column, so later
        // fields keep their index.
        names.push_back(t.empty() ? "F" + std::to_string(i + 1) : t);
    }
    columns = std::move(names);
}

std::size_t WorkSheet::Impl::recordCount()
{
    load();
    // The test keeps the unsigned subtraction from wrapping when there is no row at all.
    if (parsed) return rows.size() > 1 ? rows.size() - 1 : 0;
    return lastRow > 1 ? lastRow - 1 : 0;
}

// Checks both indexes, but the row returned may still have no cell in that column. The reference
// is good only until rows grows, as append() can make it.
StoredRow& WorkSheet::Impl::rowAt(std::size_t record, std::size_t column)
{
    parse();
    loadColumns();
    if (record >= recordCount()) fail(WorkbookErrorKind::NoRecord, "no record " + std::to_string(record) + " in " + name);
    if (column >= columns->size()) fail(WorkbookErrorKind::NoField, "no field " + std::to_string(column) + " in " + name);
    return rows[record + 1];
}

WorkSheet::WorkSheet(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WorkSheet::~WorkSheet() = default;

const std::string& WorkSheet::name() const { return impl_->name; }

const std::vector<std::string>& WorkSheet::Columns()
{
    return guarded(WorkbookErrorKind::Damaged, "sheet ", impl_->name, [&]() -> const std::vector<std::string>& {
        impl_->loadColumns();
        return *impl_->columns;
    });
}

int WorkSheet::ColumnIndex(std::string_view field)
{
    const auto& cols = Columns();
    for (std::size_t i = 0; i < cols.size(); ++i)
        if (equalsNoCase(cols[i], field)) return static_cast<int>(i);
    return -1;
}

std::size_t WorkSheet::RecordCount()
{
    return guarded(WorkbookErrorKind::Damaged, "sheet ", impl_->name, [&] { return impl_->recordCount(); });
}

CellValue WorkSheet::Cell(std::size_t record, std::size_t column)
{
    return guarded(WorkbookErrorKind::Damaged, "sheet ", impl_->name, [&] {
        const StoredCell* cell = impl_->rowAt(record, column).find(column);
        return cell ? cell->value : CellValue();
    });
}

UnreadableCells WorkSheet::Unreadable()
{
    return guarded(WorkbookErrorKind::Damaged, "sheet ", impl_->name, [&] {
        impl_->parse();
        UnreadableCells u;
        u.count = impl_->unreadableCells;
        // The first row names the fields: row 2 holds record 0.
        if (u.count) u.firstRecord = impl_->firstUnreadableRow >= 2 ? impl_->firstUnreadableRow - 2 : 0;
        return u;
    });
}

}  // namespace Platform
