/*
 * Fills a report layout from database tables and cuts the result into pages of fixed-pitch text
 * lines. Build resolves the title, reads and sorts the detail rows, widens the columns, joins each
 * row into one line and deals the lines out to pages. A Resolver turns templates into text, taking
 * field values from a TableCache that keeps the opened tables; both live only during Build. The
 * finished document holds plain text, which WidestLine and PlainText read without the database.
 */
#include "platform/ReportDocument.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <strings.h>

#include "platform/Database.h"
#include "platform/ReportError.h"

namespace Platform {

size_t ReportTextLength(const std::string& text)
{
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "é" with its two bytes
    // counts as one character.
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

namespace {

constexpr double PointsPerMm = 72.0 / 25.4;

// The first n characters of a UTF-8 text.
std::string TextPrefix(const std::string& text, size_t n)
{
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // The cut falls where character n + 1 begins, so no multi-byte character is split.
            if (chars == n) return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

// A cell cut or filled to its width; the last cell of a line is not filled on the
// right, so a line keeps its own text as it stands.
std::string FitCell(const std::string& text, int width, bool right, bool last)
{
    // A width of zero or less means a free column: neither cut nor filled.
    if (width <= 0) return text;
    const size_t w = static_cast<size_t>(width);
    const size_t n = ReportTextLength(text);
    if (n >= w) return TextPrefix(text, w);
    if (!right && last) return text;
    const std::string pad(w - n, ' ');
    return right ? pad + text : text + pad;
}

// Puts one blank between cells. Needs at least as many cells as columns.
std::string JoinCells(const std::vector<ReportColumn>& columns, const std::vector<std::string>& cells)
{
    std::string line;
    for (size_t i = 0; i < columns.size(); ++i) {
        const bool last = i + 1 == columns.size();
        const std::string cell = FitCell(cells[i], columns[i].width, columns[i].alignRight, last);
        if (last && cell.empty() && i > 0) {
            // Nothing after the filled cells: the filling goes too.
            while (!line.empty() && line.back() == ' ') line.pop_back();
            break;
        }
        if (i) line += ' ';
        line += cell;
    }
    return line;
}

// Line ends inside a field would break the page grid: they become blanks.
std::string OneLine(std::string text)
{
    for (auto& c : text)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    return text;
}

// The tables a report reads: the first row of each header table, the rows of the detail table.
class TableCache {
public:
    explicit TableCache(Database& db) : db_(db) {}

    // Opens a table at its first use and returns the same Recordset afterwards, so the detail loop
    // and the header fields share one cursor when they name the same table.
    Recordset& Table(const std::string& name)
    {
        auto it = tables_.find(name);
        if (it != tables_.end()) return *it->second;
        try {
            if (!db_.TableExists(name))
                throw ReportError(ReportErrEngine, "the table " + name + " is not in " + db_.Path());
            auto rs = db_.OpenTable(name);
            return *tables_.emplace(name, std::move(rs)).first->second;
        } catch (const DbError& e) {
            // passed on as an error of the report engine.
            throw ReportError(ReportErrEngine, e.what());
        }
    }

    static size_t FieldIndex(Recordset& rs, const ReportFieldRef& ref, const std::string& table)
    {
        const auto& names = rs.FieldNames();
        // A position of zero or more wins over the name and counts from 0; names are compared
        // without regard to case.
        if (ref.position >= 0) {
            if (static_cast<size_t>(ref.position) < names.size()) return static_cast<size_t>(ref.position);
            throw ReportError(ReportErrEngine, "the table " + table + " has no field #" + std::to_string(ref.position));
        }
        for (size_t i = 0; i < names.size(); ++i)
            if (strcasecmp(names[i].c_str(), ref.field.c_str()) == 0) return i;
        throw ReportError(ReportErrEngine, "the table " + table + " has no field " + ref.field);
    }

    std::string FirstRowField(const ReportFieldRef& ref)
    {
        Recordset& rs = Table(ref.table);
        const size_t index = FieldIndex(rs, ref, ref.table);
        if (rs.RecordCount() == 0) throw ReportError(ReportErrEngine, "the table " + ref.table + " has no row");
        // The shared cursor may stand anywhere after the detail rows were read, so it is put back
        // first.
        rs.MoveFirst();
        return OneLine(rs.Field(index).ToText());
    }

private:
    Database& db_;
    std::map<std::string, std::unique_ptr<Recordset>> tables_;
};

// Turns a template into text piece by piece. Build changes title, page and pages between calls, so
// one template can give different text on each page. page and pages stay 1 until paging starts, so
// the title and the column headings see page 1 of 1.
struct Resolver {
    TableCache& tables;
    const ReportContext& context;
    std::string title;
    int page = 1;
    int pages = 1;

    std::string operator()(const ReportTemplate& t)
    {
        std::string out;
        for (const auto& p : t.pieces) {
            switch (p.kind) {
            case ReportTemplate::Kind::Literal: out += p.text; break;
            case ReportTemplate::Kind::Field: out += tables.FirstRowField(p.ref); break;
            case ReportTemplate::Kind::Page: out += std::to_string(page); break;
            case ReportTemplate::Kind::Pages: out += std::to_string(pages); break;
            case ReportTemplate::Kind::Date: out += context.date; break;
            case ReportTemplate::Kind::Time: out += context.time; break;
            case ReportTemplate::Kind::Title: out += title; break;
            }
        }
        return out;
    }

    ReportLine Line(const ReportTemplate& t)
    {
        if (t.rule) return {{}, true};
        return {(*this)(t), false};
    }
};

// Orders nulls first, then numbers, then the rest by their text. Numbers compare by value, so 9
// comes before 10, while the texts "9" and "10" sort the other way round.
int CompareValues(const DbValue& a, const DbValue& b)
{
    const bool an = a.IsNull(), bn = b.IsNull();
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    const bool anum = a.IsInt() || a.IsReal(), bnum = b.IsInt() || b.IsReal();
    if (anum && bnum) {
        const double x = a.ToDouble(), y = b.ToDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (anum != bnum) return anum ? -1 : 1;
    return a.ToText().compare(b.ToText());
}

}  // namespace

int ReportDocument::BodyLinesPerPage(const ReportLayout& layout)
{
    const double usable = layout.PageHeightPt() - (layout.marginTopMm + layout.marginBottomMm) * PointsPerMm;
    // The tiny addition keeps a quotient that should be whole, such as 49.9999999999, from being
    // rounded down to 49.
    const int lines = static_cast<int>(std::floor(usable / layout.LineHeightPt() + 1e-9));
    bool headings = false;
    for (const auto& c : layout.columns) headings = headings || c.hasHeading;
    // A footer costs one line more than its own lines. With 60 lines, 3 header lines, headings and
    // a 2-line footer, 3 + 1 + 3 = 7 go and 53 remain. The result can be zero or negative, which
    // Build refuses.
    const int furniture = static_cast<int>(layout.header.size()) + (headings ? 1 : 0) +
                          (layout.footer.empty() ? 0 : static_cast<int>(layout.footer.size()) + 1);
    return lines - furniture;
}

ReportDocument ReportDocument::Build(const ReportLayout& layout, Database& db, const ReportContext& context)
{
    const int perPage = BodyLinesPerPage(layout);
    if (perPage < 1)
        throw ReportError(ReportErrReportFile, layout.fileName + ": the header and footer leave no room for lines",
                          layout.fileName);

    ReportDocument doc;
    doc.layout = layout;
    TableCache tables(db);
    Resolver resolve{tables, context, {}};
    // The title is resolved before the headers because they may quote it; a title piece inside the
    // title itself yields nothing.
    doc.title = resolve(layout.title);
    resolve.title = doc.title;

    // The detail rows, in the order the layout asks.
    Recordset& detail = tables.Table(layout.detailTable);
    std::vector<size_t> fields;
    for (const auto& c : layout.columns) {
        fields.push_back(TableCache::FieldIndex(detail, c.field, layout.detailTable));
        doc.fieldNames.push_back(detail.FieldNames()[fields.back()]);
    }
    std::vector<size_t> order(detail.RecordCount());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Whole rows are copied, not just the shown columns, because the sort key may be a field
    // without a column.
    std::vector<DbRow> raw;
    for (detail.MoveFirst(); !detail.Eof(); detail.MoveNext()) {
        DbRow row;
        for (size_t f = 0; f < detail.FieldNames().size(); ++f) row.push_back(detail.Field(f));
        raw.push_back(std::move(row));
    }
    if (layout.orderBy.position >= 0 || !layout.orderBy.field.empty()) {
        const size_t key = TableCache::FieldIndex(detail, layout.orderBy, layout.detailTable);
        // Only the row numbers move; rows with equal keys keep the order they were read in.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return CompareValues(raw[a][key], raw[b][key]) < 0; });
    }
    for (size_t r : order) {
        std::vector<std::string> cells;
        for (size_t f : fields) cells.push_back(OneLine(raw[r][f].ToText()));
        doc.rows.push_back(std::move(cells));
    }

    bool hasHeadings = false;
    for (const auto& c : layout.columns) hasHeadings = hasHeadings || c.hasHeading;
    // The headings end up either empty or with one entry per column, blank where a column has
    // none, as JoinCells needs.
    if (hasHeadings)
        for (const auto& c : layout.columns) doc.headings.push_back(c.hasHeading ? resolve(c.heading) : std::string());

    // A heading is never cut: its column is at least as wide; a whole column
    // grows to its longest cell.
    std::vector<ReportColumn> columns = layout.columns;
    for (size_t i = 0; i < columns.size(); ++i) {
        ReportColumn& c = columns[i];
        if (c.width <= 0) continue;
        size_t width = static_cast<size_t>(c.width);
        // With width 4 and the heading "Address" the column becomes 7 wide; longer cells are still
        // cut in the lines unless the column is whole. doc.rows keeps the uncut text.
        if (i < doc.headings.size()) width = std::max(width, ReportTextLength(doc.headings[i]));
        if (c.whole)
            for (const auto& row : doc.rows) width = std::max(width, ReportTextLength(row[i]));
        c.width = static_cast<int>(width);
    }
    std::vector<std::string> lines;
    lines.reserve(doc.rows.size());
    for (const auto& cells : doc.rows) lines.push_back(JoinCells(columns, cells));
    const std::string headingLine = hasHeadings ? JoinCells(columns, doc.headings) : std::string();

    // Rounds up: 101 lines at 50 a page give (101 + 49) / 50 = 3 pages. No rows still give one
    // page, which PlainText needs.
    const size_t pageCount = lines.empty() ? 1 : (lines.size() + perPage - 1) / perPage;
    resolve.pages = static_cast<int>(pageCount);
    for (size_t p = 0; p < pageCount; ++p) {
        resolve.page = static_cast<int>(p + 1);
        ReportPage page;
        for (const auto& t : layout.header) page.header.push_back(resolve.Line(t));
        if (hasHeadings) page.header.push_back({headingLine, false});
        const size_t first = p * perPage;
        const size_t last = std::min(lines.size(), first + perPage);
        for (size_t i = first; i < last; ++i) page.body.push_back({lines[i], false});
        for (const auto& t : layout.footer) page.footer.push_back(resolve.Line(t));
        doc.pages.push_back(std::move(page));
    }
    return doc;
}

size_t ReportDocument::WidestLine() const
{
    size_t widest = 0;
    for (const auto& page : pages)
        for (const auto* part : {&page.header, &page.body, &page.footer})
            for (const auto& line : *part) widest = std::max(widest, ReportTextLength(line.text));
    return widest;
}

std::string ReportDocument::PlainText() const
{
    std::string out;
    // The width covers footers and later pages too, so a rule is as long as the widest line
    // anywhere; the minimum of 1 keeps it visible in a document without text.
    const size_t width = std::max<size_t>(WidestLine(), 1);
    auto put = [&](const ReportLine& line) {
        out += line.rule ? std::string(width, '-') : line.text;
        out += '\n';
    };
    // Needs at least one page, as Build gives. This header already ends with the column headings,
    // so they come out once.
    for (const auto& line : pages.front().header) put(line);
    for (const auto& page : pages)
        for (const auto& line : page.body) put(line);
    return out;
}

}  // namespace Platform
