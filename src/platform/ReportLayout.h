#pragma once
// A report layout: the project's own small text format for the report files of
// the program folder (Setting.rpt, Alarms.rpt, ...). A layout names the table
// whose rows make the detail lines, the columns taken from each row, and the
// header and footer lines printed on every page, whose fields come from the first
// row of other tables of Network.mdb. The format is described in
// data/reports/README.md.
#include <string>
#include <vector>

namespace Platform {

// A reference to a field of a table: by name, or by position when position >= 0.
struct ReportFieldRef {
    std::string table;   // empty inside a detail column: the detail table
    std::string field;
    int position = -1;
};

// A text with fields: literal pieces and placeholders, in order.
struct ReportTemplate {
    enum class Kind { Literal, Field, Page, Pages, Date, Time, Title };
    struct Piece {
        Kind kind = Kind::Literal;
        std::string text;     // Literal
        ReportFieldRef ref;   // Field
    };
    std::vector<Piece> pieces;
    bool rule = false;        // the whole line is a horizontal rule

    // Parses "{Table.Field}", "{Table.#n}", "{page}", "{pages}", "{date}",
    // "{time}", "{title}", "{{" and "}}"; throws std::invalid_argument.
    static ReportTemplate Parse(const std::string& text);
};

struct ReportColumn {
    ReportFieldRef field;
    int width = 0;            // characters; 0 = the rest of the line (last column only)
    bool alignRight = false;
    bool whole = false;       // grows to its longest cell: no text of the column is cut
    ReportTemplate heading;
    bool hasHeading = false;
};

struct ReportLayout {
    std::string fileName;
    ReportTemplate title;
    bool letterPaper = false;      // else A4
    bool landscape = false;
    double marginLeftMm = 15, marginTopMm = 15, marginRightMm = 15, marginBottomMm = 15;
    double fontPoints = 9;
    std::vector<ReportTemplate> header;
    std::vector<ReportTemplate> footer;
    std::string detailTable;
    ReportFieldRef orderBy;        // empty field and position -1: the table's own order
    std::vector<ReportColumn> columns;

    double PageWidthPt() const;
    double PageHeightPt() const;
    double LineHeightPt() const { return fontPoints * 1.25; }

    // Parses the text of a layout file; throws std::invalid_argument naming the line.
    static ReportLayout Parse(const std::string& text);
    // Reads and parses a layout file; throws ReportError 20504 naming the file.
    static ReportLayout Load(const std::string& path);
};

}  // namespace Platform
