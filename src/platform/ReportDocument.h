#pragma once
// A report laid out on pages: its layout filled from the tables of Network.mdb.
// Every line is text in a fixed-pitch font, so the same lines serve the printed
// pages, the preview, the text export and the spreadsheet export.
#include <string>
#include <vector>

#include "platform/ReportLayout.h"

namespace Platform {

class Database;

struct ReportLine {
    std::string text;
    bool rule = false;   // a horizontal rule instead of text
};

struct ReportPage {
    std::vector<ReportLine> header;   // the header lines and the column headings
    std::vector<ReportLine> body;     // detail lines
    std::vector<ReportLine> footer;
};

// Values the report takes from outside its tables.
struct ReportContext {
    std::string date;
    std::string time;
};

struct ReportDocument {
    ReportLayout layout;
    std::string title;
    std::vector<ReportPage> pages;                 // at least one
    std::vector<std::string> headings;             // column headings, when the layout has any
    std::vector<std::string> fieldNames;           // the detail table's names of the columns' fields
    std::vector<std::vector<std::string>> rows;    // the detail cells, row by row

    // Fills the layout from the database; throws ReportError 20526 when a table or a
    // field that the layout names is missing or the database cannot be read.
    static ReportDocument Build(const ReportLayout& layout, Database& db, const ReportContext& context);

    // The number of detail lines that fit on one page.
    static int BodyLinesPerPage(const ReportLayout& layout);
    // The widest line of the document in characters.
    size_t WidestLine() const;
    // The text export: the header of the first page, the column headings and every
    // detail line once, without page furniture; one line of text per line.
    std::string PlainText() const;
};

// Characters of a UTF-8 text.
size_t ReportTextLength(const std::string& text);

}  // namespace Platform
