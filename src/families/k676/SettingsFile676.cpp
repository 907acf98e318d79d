#include "families/k676/SettingsFile676.h"

#include <cstdio>

namespace pH676Code {

std::string FileLine(const std::string& key, const std::string& value) {
    return "\"" + key + "\",\"" + value + "\"";
}

void FileCheck::Add(const std::string& line) {
    auto add = [this](unsigned char b) {
        s1_ = (s1_ + b) % 255;
        s2_ = (s2_ + s1_) % 255;
    };
    for (char c : line) add(static_cast<unsigned char>(c));
    add(13);
    add(10);
}

std::string FileCheck::Text() const {
    const int c0 = 255 - ((s1_ + s2_) % 255);
    const int c1 = 255 - ((s1_ + c0) % 255);
    char buf[8];
    std::snprintf(buf, sizeof buf, "%X%X", static_cast<unsigned>(c1), static_cast<unsigned>(c0));
    return buf;
}

std::vector<std::string> FileLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = text.find("\r\n", from);
        if (end == std::string::npos) {
            lines.push_back(text.substr(from));
            break;
        }
        lines.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

bool CheckLineMatches(const std::vector<std::string>& lines) {
    if (lines.size() < 2) return false;
    FileCheck check;
    for (size_t i = 0; i + 1 < lines.size(); ++i) check.Add(lines[i]);
    return lines.back() == FileLine(check.Text(), "");
}

}  // namespace pH676Code
