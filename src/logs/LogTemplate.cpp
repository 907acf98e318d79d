#include "logs/LogTemplate.h"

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
    if (!s.empty() && s.back() == ',') r.push_back({});
    return r;
}

}  // namespace

Platform::Workbook Build(const std::string& definition)
{
    auto book = Platform::Workbook::Create();
    std::stringstream in(definition);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        auto colon = line.find(':');
        if (colon == std::string::npos)
            throw std::invalid_argument("line " + std::to_string(number) + ": no colon after the sheet name");
        std::string name = trim(line.substr(0, colon));
        auto fields = splitFields(trim(line.substr(colon + 1)));
        if (name.rfind("record ", 0) == 0) {
            std::string sheet = trim(name.substr(7));
            if (!book.HasSheet(sheet))
                throw std::invalid_argument("line " + std::to_string(number) + ": no sheet " + sheet + " yet");
            std::vector<Platform::CellValue> cells;
            for (auto& f : fields) {
                if (f.empty()) {
                    cells.emplace_back();
                    continue;
                }
                auto text = Platform::CellValue::Text(f);
                try {
                    cells.push_back(Platform::CellValue::Number(text.AsNumber()));
                } catch (const std::invalid_argument&) {
                    cells.push_back(text);
                }
            }
            book.Sheet(sheet).AppendRecord(cells);
            continue;
        }
        for (auto& f : fields)
            if (f.empty()) throw std::invalid_argument("line " + std::to_string(number) + ": an empty field name");
        try {
            book.AddSheet(name, fields);
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument("line " + std::to_string(number) + ": " + e.what());
        }
    }
    return book;
}

void Write(const std::string& definitionPath, const std::string& outPath)
{
    std::ifstream in(definitionPath);
    if (!in) throw std::runtime_error("cannot read " + definitionPath);
    std::stringstream text;
    text << in.rdbuf();
    Build(text.str()).SaveAs(outPath);
}

}  // namespace LogTemplate
