/*
 * Turns the text definition of the log workbook into a workbook, one line at a time. Sheet and
 * record lines take effect as they are read, so a record needs its sheet above it. Format lines
 * are only collected, and applyFormats matches them against the finished sheets at the end. Errors
 * in the definition are thrown as std::invalid_argument with the line number, which is why each
 * FormatRule keeps its own.
 */
#include "logs/LogTemplate.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/TextHelpers.h"

namespace LogTemplate {

namespace {

std::string trim(const std::string& s) { return TextHelpers::Trim(s, " \t\r"); }

std::vector<std::string> splitFields(const std::string& s)
{
    std::vector<std::string> r;
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, ',')) r.push_back(trim(item));
    // getline yields nothing after a final comma, so "a,b," would lose its empty third field
    // without this. An empty text gives no fields at all.
    if (!s.empty() && s.back() == ',') r.push_back({});
    return r;
}

bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// "format Sheet.Field: code", "format *Suffix.Field: code" or "format Field: code".
struct FormatRule {
    std::string sheet;  // "" for every sheet; "*ML" for the sheets whose names end in "ML"
    std::string field;
    std::string code;
    int line = 0;
    bool used = false;

    bool matchesSheet(const std::string& name) const
    {
        if (sheet.empty()) return true;
        if (sheet[0] != '*') return sameName(sheet, name);
        // For "*ML" the suffix is "ML", compared without case against the last two characters of
        // the name. The length test keeps substr from starting before a shorter name.
        const std::string suffix = sheet.substr(1);
        return name.size() >= suffix.size() && sameName(name.substr(name.size() - suffix.size()), suffix);
    }
};

// Gives every sheet's columns the formats of the rules for their fields: a
// rule naming the sheet wins over one for every sheet, a later rule over an
// earlier one.
void applyFormats(Platform::Workbook& book, std::vector<FormatRule>& rules)
{
    for (const auto& name : book.SheetNames()) {
        auto& sheet = book.Sheet(name);
        // One code for each column, in column order; an empty one holds the place of a column no
        // rule matches.
        std::vector<std::string> codes;
        for (const auto& column : sheet.Columns()) {
            FormatRule* best = nullptr;
            // A rule with a sheet part replaces whatever was best so far, and one without replaces
            // only another without. An exact name and a "*" suffix rank alike, so the later of the
            // two wins.
            for (auto& rule : rules)
                if (sameName(rule.field, column) && rule.matchesSheet(name) && (!best || !rule.sheet.empty() || best->sheet.empty()))
                    best = &rule;
            // Only the winner is marked, and a rule that wins no column in any sheet makes the
            // loop below throw.
            if (best) best->used = true;
            codes.push_back(best ? best->code : std::string());
        }
        sheet.SetColumnFormats(codes);
    }
    for (const auto& rule : rules)
        if (!rule.used) throw std::invalid_argument("line " + std::to_string(rule.line) + ": no field " + rule.field + " to format");
}

}  // namespace

Platform::Workbook Build(const std::string& definition)
{
    auto book = Platform::Workbook::Create();
    std::stringstream in(definition);
    std::string line;
    int number = 0;
    std::vector<FormatRule> formats;
    while (std::getline(in, line)) {
        ++number;
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        // The first colon splits the line, so a format code may hold more: "format Time: hh:mm"
        // gives the code "hh:mm".
        auto colon = line.find(':');
        if (colon == std::string::npos)
            throw std::invalid_argument("line " + std::to_string(number) + ": no colon after the sheet name");
        std::string name = trim(line.substr(0, colon));
        // rfind from position 0 tests for a prefix. The trailing space in it lets a sheet be
        // called "formats".
        if (name.rfind("format ", 0) == 0) {
            const std::string code = trim(line.substr(colon + 1));
            if (code.empty()) throw std::invalid_argument("line " + std::to_string(number) + ": no format");
            for (auto& target : splitFields(trim(name.substr(7)))) {
                FormatRule rule;
                // The last dot divides sheet from field: "*ML.pH" gives sheet "*ML" and field
                // "pH", and plain "pH" leaves the sheet empty.
                const auto dot = target.rfind('.');
                rule.sheet = dot == std::string::npos ? std::string() : target.substr(0, dot);
                rule.field = dot == std::string::npos ? target : target.substr(dot + 1);
                rule.code = code;
                rule.line = number;
                if (rule.field.empty()) throw std::invalid_argument("line " + std::to_string(number) + ": no field to format");
                formats.push_back(std::move(rule));
            }
            continue;
        }
        auto fields = splitFields(trim(line.substr(colon + 1)));
        if (name.rfind("record ", 0) == 0) {
            std::string sheet = trim(name.substr(7));
            if (!book.HasSheet(sheet))
                throw std::invalid_argument("line " + std::to_string(number) + ": no sheet " + sheet + " yet");
            std::vector<Platform::CellValue> cells;
            for (auto& f : fields) {
                // A blank still adds an empty cell, so the values after it stay under their own
                // columns.
                if (f.empty()) {
                    cells.emplace_back();
                    continue;
                }
                auto text = Platform::CellValue::Text(f);
                try {
                    // "7.30" is stored as the number 7.3; its decimals show only through a column
                    // format.
                    cells.push_back(Platform::CellValue::Number(text.AsNumber()));
                } catch (const std::invalid_argument&) {
                    // not a number: the cell keeps the text.
                    cells.push_back(text);
                }
            }
            book.Sheet(sheet).AppendRecord(cells);
            continue;
        }
        // A trailing comma in a sheet line is caught here too, as splitFields returns it as an
        // empty field.
        for (auto& f : fields)
            if (f.empty()) throw std::invalid_argument("line " + std::to_string(number) + ": an empty field name");
        try {
            book.AddSheet(name, fields);
        } catch (const std::invalid_argument& e) {
            // AddSheet does not know the line, so its message is thrown again with the number in
            // front.
            throw std::invalid_argument("line " + std::to_string(number) + ": " + e.what());
        }
    }
    applyFormats(book, formats);
    return book;
}

void Write(const std::string& definitionPath, const std::string& outPath)
{
    std::ifstream in(definitionPath);
    if (!in) throw std::runtime_error("cannot read " + definitionPath);
    std::stringstream text;
    text << in.rdbuf();
    // The whole definition is built before SaveAs runs, so a wrong one throws with nothing written
    // to outPath.
    Build(text.str()).SaveAs(outPath);
}

}  // namespace LogTemplate
