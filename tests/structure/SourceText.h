// Reading the program's source as the structure tests do: the text of a file,
// its code without comments, preprocessor lines and the contents of literals,
// and the brackets and lines of that code.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace SourceText {

inline std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Whether the preprocessor line at from is `#if 0`.
inline bool DisabledFrom(const std::string& s, size_t from) {
    size_t i = from + 1;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (s.compare(i, 2, "if") != 0) return false;
    i += 2;
    if (i >= s.size() || (s[i] != ' ' && s[i] != '\t')) return false;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return i < s.size() && s[i] == '0' && (i + 1 == s.size() || !std::isalnum(static_cast<unsigned char>(s[i + 1])));
}

// Where the lines an `#if 0` disables end (from the newline that ends it): the
// start of the line of its own #else, #elif or #endif.
inline size_t EndOfDisabled(const std::string& s, size_t from) {
    int depth = 0;
    for (size_t line = s.find('\n', from); line != std::string::npos; line = s.find('\n', line + 1)) {
        size_t i = line + 1;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size() || s[i] != '#') continue;
        ++i;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (s.compare(i, 2, "if") == 0) ++depth;
        else if (s.compare(i, 5, "endif") == 0 && depth-- == 0) return line + 1;
        else if (depth == 0 && (s.compare(i, 4, "else") == 0 || s.compare(i, 4, "elif") == 0)) return line + 1;
    }
    return s.size();
}

// The text without comments, preprocessor lines (with their continuation
// lines), the lines an `#if 0` disables and the contents of string and
// character literals (raw ones too); every line stays on its line. With
// commentLines, also the lines (1-based) that hold comment text outside the
// preprocessor lines.
inline std::string Code(const std::string& s, std::set<size_t>* commentLines = nullptr) {
    std::string out;
    auto keepLines = [&](size_t from, size_t to) {
        out += ' ';
        for (size_t k = from; k < to && k < s.size(); ++k)
            if (s[k] == '\n') out += '\n';
    };
    size_t counted = 0, line = 1;
    auto noteComment = [&](size_t from, size_t to) {
        if (!commentLines) return;
        for (; counted < from; ++counted)
            if (s[counted] == '\n') ++line;
        size_t l = line;
        commentLines->insert(l);
        for (size_t k = from; k < to && k < s.size(); ++k)
            if (s[k] == '\n') commentLines->insert(++l);
    };
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            noteComment(i, i);
            while (i < s.size() && s[i] != '\n') ++i;
            out += '\n';
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const size_t end = s.find("*/", i + 2);
            noteComment(i, end);
            keepLines(i, end);
            if (end == std::string::npos) break;
            i = end + 1;
        } else if (c == '#' && (i == 0 || s[i - 1] == '\n')) {
            const size_t from = i;
            for (; i < s.size() && (s[i] != '\n' || s[i - 1] == '\\'); ++i)
                if (s[i] == '\n') out += '\n';
            out += '\n';
            if (DisabledFrom(s, from)) {  // #if 0: to its #else, #elif or #endif, lines kept
                const size_t end = EndOfDisabled(s, i);
                for (size_t k = i + 1; k < end && k < s.size(); ++k)
                    if (s[k] == '\n') out += '\n';
                i = end == s.size() ? end : end - 1;
            }
        } else if (c == '"' && i > 0 && s[i - 1] == 'R') {  // R"delim( ... )delim"
            const size_t open = s.find('(', i);
            const std::string end = ")" + s.substr(i + 1, open - i - 1) + "\"";
            const size_t close = s.find(end, open) + end.size() - 1;
            out += "\"\"";
            keepLines(i, close);
            i = close;
        } else if (c == '"' || c == '\'') {
            for (++i; i < s.size() && s[i] != c; ++i)
                if (s[i] == '\\') ++i;
            out += c;
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

// Where the bracket that closes the one at open stands (code.size() if none).
inline size_t Matching(const std::string& code, size_t open, char opening, char closing) {
    int depth = 0;
    for (size_t i = open; i < code.size(); ++i) {
        if (code[i] == opening) ++depth;
        if (code[i] == closing && --depth == 0) return i;
    }
    return code.size();
}

inline size_t MatchingBrace(const std::string& code, size_t open) { return Matching(code, open, '{', '}'); }

inline std::string Trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    const size_t e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// The line (1-based) of the text at a position.
inline size_t LineOf(const std::string& text, size_t at) {
    return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(std::min(at, text.size())), '\n'));
}

}  // namespace SourceText
