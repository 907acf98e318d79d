/*
 * Reads a report layout from disk and turns its text, line by line, into the page settings,
 * templates and columns of a ReportLayout. Load decodes the file and hands the text to the layout
 * parser, which splits a line into a keyword and its rest and passes titles, header and footer
 * lines and column headings to the template parser. Bad input is raised as std::invalid_argument
 * by the helpers, gains its line number in the layout parser, and leaves Load as a ReportError
 * with the path. Checks that need the whole layout, such as the room between the margins, wait
 * until the last line is read.
 */
#include "platform/ReportLayout.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/ReportError.h"
#include "platform/TextDecoding.h"
#include "platform/TextHelpers.h"

namespace Platform {

namespace {
using TextHelpers::Trim;
using TextHelpers::Lower;

// 72 points and 25.4 mm both make one inch, so the 210 mm width of A4 becomes about 595.3 points.
constexpr double PointsPerMm = 72.0 / 25.4;

// Accepts "Alarm_1" and "_x", but not "1Alarm", "a-b" or the empty text: digits may stand anywhere
// except first.
bool IsIdentifier(const std::string& s)
{
    // The cast matters: a plain char above 127 may be negative, and isalpha is undefined for such
    // values.
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (unsigned char c : s)
        if (!(std::isalnum(c) || c == '_')) return false;
    return true;
}

// Runs of blanks count as one separator and give no empty words, so callers can check the number
// of arguments by size().
std::vector<std::string> Words(const std::string& s)
{
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// "Field" or "#n", for a field of a table named elsewhere.
ReportFieldRef ParseFieldName(const std::string& text)
{
    ReportFieldRef ref;
    if (!text.empty() && text[0] == '#') {
        const std::string digits = text.substr(1);
        // Three digits at most keep std::stoi within range: "#0" to "#999" pass, while "#", "#-1"
        // and "#1000" are refused.
        if (digits.empty() || digits.size() > 3 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            throw std::invalid_argument("bad field position \"" + text + "\"");
        ref.position = std::stoi(digits);
        return ref;
    }
    if (!IsIdentifier(text)) throw std::invalid_argument("bad field name \"" + text + "\"");
    // The position stays at -1 here, which is what marks a reference by name.
    ref.field = text;
    return ref;
}

// Both limits are inclusive. Text that is no number, has something after the number or lies out of
// range ends in the same exception, with "what" naming the value in its message.
double ParseNumber(const std::string& text, double min, double max, const char* what)
{
    try {
        size_t used = 0;
        const double v = std::stod(text, &used);
        // std::stod stops quietly at the first character it cannot use, so for "12mm" it uses 2 of
        // 4 characters and the size check refuses it. A NaN fails the range comparison.
        if (used == text.size() && v >= min && v <= max) return v;
    } catch (const std::exception&) {
        // reported below as a bad value.
    }
    throw std::invalid_argument(std::string("bad ") + what + " \"" + text + "\"");
}

}  // namespace

// Plain characters gather in one literal until a placeholder or the end of the text closes it.
// "Page {page} of {pages}" gives four pieces: "Page ", the page number, " of " and the page count.
ReportTemplate ReportTemplate::Parse(const std::string& text)
{
    ReportTemplate t;
    // A rule must be the whole text apart from outer blanks, in lower case. Within a longer text
    // "{rule}" has no dot and is refused below as an unknown field.
    if (Trim(text) == "{rule}") {
        t.rule = true;
        return t;
    }
    std::string literal;
    // Skips empty text, so "{page}{pages}" makes two pieces with no empty literal between them.
    auto flush = [&] {
        if (!literal.empty()) t.pieces.push_back({Kind::Literal, literal, {}});
        literal.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '}') {
            // A doubled brace stands for one brace in the text; the extra ++i steps over the
            // second, which would otherwise be taken as a new brace.
            if (i + 1 < text.size() && text[i + 1] == '}') {
                literal += '}';
                ++i;
                continue;
            }
            throw std::invalid_argument("unmatched \"}\"");
        }
        if (c != '{') {
            literal += c;
            continue;
        }
        // Tested before the search for the closing brace, so "{{page}}" prints as "{page}" and is
        // no placeholder.
        if (i + 1 < text.size() && text[i + 1] == '{') {
            literal += '{';
            ++i;
            continue;
        }
        const size_t close = text.find('}', i);
        if (close == std::string::npos) throw std::invalid_argument("unmatched \"{\"");
        const std::string name = text.substr(i + 1, close - i - 1);
        // Leaves i on the closing brace, and the loop's ++i moves past it; the check for an
        // unmatched "}" never sees it.
        i = close;
        // The text before the placeholder must be stored first, or the pieces would be out of
        // order.
        flush();
        // Lower case is used only to compare the built-in names; table and field names keep the
        // case they were written in.
        const std::string lower = Lower(name);
        Piece p;
        if (lower == "page") p.kind = Kind::Page;
        else if (lower == "pages") p.kind = Kind::Pages;
        else if (lower == "date") p.kind = Kind::Date;
        else if (lower == "time") p.kind = Kind::Time;
        else if (lower == "title") p.kind = Kind::Title;
        else {
            // The first dot divides table from field: "{Net.#2}" gives table "Net" and position 2.
            // A second dot falls into the field part and is refused there.
            const size_t dot = name.find('.');
            if (dot == std::string::npos) throw std::invalid_argument("unknown field {" + name + "}");
            const std::string table = name.substr(0, dot);
            if (!IsIdentifier(table)) throw std::invalid_argument("bad table name in {" + name + "}");
            p.kind = Kind::Field;
            p.ref = ParseFieldName(name.substr(dot + 1));
            // Set after ParseFieldName, which returns a fresh reference with an empty table.
            p.ref.table = table;
        }
        t.pieces.push_back(p);
    }
    flush();
    return t;
}

double ReportLayout::PageWidthPt() const
{
    const double w = letterPaper ? 8.5 * 72 : 210 * PointsPerMm;
    const double h = letterPaper ? 11 * 72 : 297 * PointsPerMm;
    return landscape ? h : w;
}

double ReportLayout::PageHeightPt() const
{
    const double w = letterPaper ? 8.5 * 72 : 210 * PointsPerMm;
    const double h = letterPaper ? 11 * 72 : 297 * PointsPerMm;
    return landscape ? w : h;
}

// A repeated title, paper, orientation, margins or font line replaces the earlier one, header,
// footer and column lines add up in order, and a second detail line is an error.
ReportLayout ReportLayout::Parse(const std::string& text)
{
    ReportLayout layout;
    // The byte-order marks that start lines are no text of them, as in every
    // text file the program reads.
    std::istringstream in(TextDecoding::WithoutLineMarks(text));
    std::string raw;
    int lineNo = 0;
    bool haveDetail = false;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so the number in an error message
        // matches the line in the text.
        ++lineNo;
        // std::getline removes only the "\n"; the "\r" of a Windows line end would stay at the end
        // of the line.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string line = Trim(raw);
        // A "#" starts a comment only as the first character after the blanks; in "column #3 10"
        // it is a field position.
        if (line.empty() || line[0] == '#') continue;
        try {
            // The keyword, then the rest of the line without its leading blanks.
            size_t end = 0;
            while (end < raw.size() && std::isspace(static_cast<unsigned char>(raw[end]))) ++end;
            const size_t kwStart = end;
            while (end < raw.size() && !std::isspace(static_cast<unsigned char>(raw[end]))) ++end;
            const std::string keyword = Lower(raw.substr(kwStart, end - kwStart));
            while (end < raw.size() && std::isspace(static_cast<unsigned char>(raw[end]))) ++end;
            const std::string rest = raw.substr(end);
            const auto words = Words(rest);

            if (keyword == "title") {
                layout.title = ReportTemplate::Parse(Trim(rest));
            } else if (keyword == "header") {
                layout.header.push_back(ReportTemplate::Parse(Trim(rest)));
            } else if (keyword == "footer") {
                layout.footer.push_back(ReportTemplate::Parse(Trim(rest)));
            } else if (keyword == "paper") {
                if (words.size() != 1) throw std::invalid_argument("paper takes one word");
                const std::string p = Lower(words[0]);
                if (p == "a4") layout.letterPaper = false;
                else if (p == "letter") layout.letterPaper = true;
                else throw std::invalid_argument("unknown paper \"" + words[0] + "\"");
            } else if (keyword == "orientation") {
                if (words.size() != 1) throw std::invalid_argument("orientation takes one word");
                const std::string o = Lower(words[0]);
                if (o == "portrait") layout.landscape = false;
                else if (o == "landscape") layout.landscape = true;
                else throw std::invalid_argument("unknown orientation \"" + words[0] + "\"");
            } else if (keyword == "margins") {
                // The order is left, top, right, bottom. Whether they fit the sheet is checked
                // after the last line, as paper or orientation may still change.
                if (words.size() != 4) throw std::invalid_argument("margins takes four numbers");
                layout.marginLeftMm = ParseNumber(words[0], 0, 500, "margin");
                layout.marginTopMm = ParseNumber(words[1], 0, 500, "margin");
                layout.marginRightMm = ParseNumber(words[2], 0, 500, "margin");
                layout.marginBottomMm = ParseNumber(words[3], 0, 500, "margin");
            } else if (keyword == "font") {
                if (words.size() != 1) throw std::invalid_argument("font takes one size in points");
                layout.fontPoints = ParseNumber(words[0], 4, 36, "font size");
            } else if (keyword == "detail") {
                if (haveDetail) throw std::invalid_argument("a layout has one detail line");
                if (words.size() != 1 && words.size() != 3)
                    throw std::invalid_argument("detail takes a table and an optional \"order Field\"");
                if (!IsIdentifier(words[0])) throw std::invalid_argument("bad table name \"" + words[0] + "\"");
                layout.detailTable = words[0];
                // "detail Alarms order Time" sets the table to "Alarms" and orderBy to the field
                // "Time"; the table of orderBy stays empty.
                if (words.size() == 3) {
                    if (Lower(words[1]) != "order") throw std::invalid_argument("expected \"order\"");
                    layout.orderBy = ParseFieldName(words[2]);
                }
                haveDetail = true;
            } else if (keyword == "column") {
                // column <Field> <width> [right] [heading <template>]
                std::istringstream ws(rest);
                // Read from a stream instead of the split words, because a heading needs the rest
                // of the line with its inner blanks kept.
                std::string field, width;
                ws >> field >> width;
                if (field.empty() || width.empty()) throw std::invalid_argument("column takes a field and a width");
                ReportColumn col;
                col.field = ParseFieldName(field);
                // The cast drops a fraction: 12.7 becomes 12 characters.
                col.width = static_cast<int>(ParseNumber(width, 0, 500, "column width"));
                std::string word;
                while (ws >> word) {
                    const std::string w = Lower(word);
                    if (w == "right") {
                        col.alignRight = true;
                    } else if (w == "left") {
                        col.alignRight = false;
                    } else if (w == "whole") {
                        col.whole = true;
                    } else if (w == "heading") {
                        std::string heading;
                        // Takes everything left on the line, so options must stand before
                        // "heading"; a "right" after it becomes part of the heading's text.
                        std::getline(ws, heading);
                        col.heading = ReportTemplate::Parse(Trim(heading));
                        // Set even when the heading text is empty, which keeps an empty heading
                        // distinct from none.
                        col.hasHeading = true;
                        break;
                    } else {
                        throw std::invalid_argument("unknown column option \"" + word + "\"");
                    }
                }
                // Looks at the column before this one: width 0 is accepted when read and refused
                // once another column follows, so the error names the later line.
                if (!layout.columns.empty() && layout.columns.back().width == 0)
                    throw std::invalid_argument("only the last column may have width 0");
                layout.columns.push_back(col);
            } else {
                throw std::invalid_argument("unknown keyword \"" + keyword + "\"");
            }
        } catch (const std::invalid_argument& e) {
            // passed on with the line it stands in.
            throw std::invalid_argument("line " + std::to_string(lineNo) + ": " + e.what());
        }
    }
    // Tested only here, since the detail and column lines may come in either order.
    if (!haveDetail) throw std::invalid_argument("no detail line");
    if (layout.columns.empty()) throw std::invalid_argument("no column");
    const double usable = layout.PageHeightPt() - (layout.marginTopMm + layout.marginBottomMm) * PointsPerMm;
    const double across = layout.PageWidthPt() - (layout.marginLeftMm + layout.marginRightMm) * PointsPerMm;
    // At least one line of text must fit in height and one font size in width. With the defaults
    // on A4 about 756.9 by 510.2 points are left, against a line height of 11.25.
    if (usable < layout.LineHeightPt() || across < layout.fontPoints)
        throw std::invalid_argument("margins leave no room for a line");
    return layout;
}

ReportLayout ReportLayout::Load(const std::string& path)
{
    // Binary mode hands the bytes to the decoder as they are, without any change of line ends.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ReportError(ReportErrReportFile, "cannot open the report file " + path, path);
    std::stringstream text;
    text << in.rdbuf();
    // Only a read failure sets this flag. An empty file sets the failbit of the string stream
    // instead and goes on to the parser.
    if (in.bad()) throw ReportError(ReportErrReportFile, "cannot read the report file " + path, path);
    try {
        // Read as every text file the program is given (TextDecoding).
        ReportLayout layout = Parse(TextDecoding::Decode(text.str()));
        layout.fileName = path;
        return layout;
    } catch (const std::invalid_argument& e) {
        // passed on as an error of the layout file.
        throw ReportError(ReportErrReportFile, path + ": " + e.what(), path);
    }
}

}  // namespace Platform
