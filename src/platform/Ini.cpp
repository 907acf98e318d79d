#include "platform/Ini.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <unordered_map>

#include "platform/StateRegistry.h"
#include "platform/TextDecoding.h"
#include "platform/TextHelpers.h"

namespace Platform {
namespace {
using TextHelpers::Trim;
using TextHelpers::Lower;

struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;  // key as written, value
    std::unordered_map<std::string, size_t> index;          // lower-case key -> first position
};

struct Parsed {
    bool exists = false;
    struct timespec mtime {};
    off_t size = 0;
    ino_t inode = 0;
    std::vector<Section> sections;
    std::unordered_map<std::string, size_t> index;  // lower-case section -> first position
};

// The profiles read, each kept until its file changes.
std::map<std::string, Parsed> cache;

bool SameStamp(const Parsed& p, const struct stat& st) {
    return p.mtime.tv_sec == st.st_mtim.tv_sec && p.mtime.tv_nsec == st.st_mtim.tv_nsec &&
           p.size == st.st_size && p.inode == st.st_ino;
}

// One line of a file as the reader sees it. The writer looks at lines the same
// way, so that it finds every section and key the reader finds.
struct Line {
    enum Kind { Other, Section, Key } kind = Other;  // Other: blank, comment or no "="
    std::string name;   // the section or the key, as written
    std::string value;  // a key's value
};

Line Classify(const std::string& line) {
    const std::string t = Trim(line);
    Line l;
    if (t.empty() || t[0] == ';') return l;
    if (t[0] == '[') {
        const size_t close = t.find(']');
        l.kind = Line::Section;
        l.name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return l;
    }
    const size_t eq = t.find('=');
    if (eq == std::string::npos) return l;
    l.kind = Line::Key;
    l.name = Trim(t.substr(0, eq));
    l.value = Trim(t.substr(eq + 1));
    const std::string& v = l.value;
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        l.value = v.substr(1, v.size() - 2);
    return l;
}

// The lines of a file as UTF-8 text, decoded as every text file the program
// is given (platform/TextDecoding.h). Lines end with CR LF, LF or a lone CR;
// eol gets the first line end found, utf8Mark whether the file starts with a
// UTF-8 byte-order mark.
std::vector<std::string> ReadLines(const std::string& file, std::string* eol = nullptr, bool* utf8Mark = nullptr) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string text = TextDecoding::Decode(bytes, utf8Mark);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        const size_t next = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? end + 2 : end + 1;
        if (eol && eol->empty()) *eol = text.substr(end, next - end);
        start = next;
    }
    return lines;
}

Parsed Parse(const std::string& file, const struct stat& st) {
    Parsed p;
    p.exists = true;
    p.mtime = st.st_mtim;
    p.size = st.st_size;
    p.inode = st.st_ino;
    Section* cur = nullptr;
    for (const std::string& raw : ReadLines(file)) {
        Line line = Classify(raw);
        if (line.kind == Line::Section) {
            const std::string key = Lower(line.name);
            auto it = p.index.find(key);
            if (it == p.index.end()) {
                p.sections.push_back(Section{line.name, {}, {}});
                p.index.emplace(key, p.sections.size() - 1);
                cur = &p.sections.back();
            } else {
                cur = &p.sections[it->second];  // a repeated section continues the first
            }
        } else if (line.kind == Line::Key && cur) {
            cur->keys.emplace_back(line.name, line.value);
            cur->index.emplace(Lower(line.name), cur->keys.size() - 1);  // the first occurrence wins
        }
    }
    return p;
}

const Parsed& Load(const std::string& file) {
    struct stat st {};
    bool present = ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    auto it = cache.find(file);
    if (!present) {
        if (it != cache.end()) cache.erase(it);
        static const Parsed none;
        return none;
    }
    if (it != cache.end() && SameStamp(it->second, st)) return it->second;
    return cache[file] = Parse(file, st);
}

}  // namespace

std::string CutToChars(const std::string& s, int n) {
    if (n <= 0) return {};
    int count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (count == n) return s.substr(0, i);
            ++count;
        }
    }
    return s;
}

int CountChars(const std::string& s) {
    int count = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

int ReadProfileString(const std::string& file, const std::string& section, const std::string& key,
                      const std::string& def, std::string& out, int size) {
    const Parsed& p = Load(file);
    std::string value;
    bool found = false;
    if (p.exists) {
        auto s = p.index.find(Lower(section));
        if (s != p.index.end()) {
            const Section& sec = p.sections[s->second];
            auto k = sec.index.find(Lower(key));
            if (k != sec.index.end()) {
                value = sec.keys[k->second].second;
                found = true;
            }
        }
    }
    if (!found) value = def;
    out = CutToChars(value, size - 1);
    return CountChars(out);
}

bool WriteProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value) {
    // The file keeps the line ends it has (those of its first line: CR LF, LF
    // or CR); it is written back in UTF-8, whatever text it was read from.
    std::string eol;
    bool mark = false;
    std::vector<std::string> lines = ReadLines(file, &eol, &mark);
    if (eol.empty()) eol = "\n";
    // The section's first appearance ends at the next section line; a repeated
    // section continues it, so its key may stand in any appearance.
    const std::string ls = Lower(section), lk = Lower(key);
    int secStart = -1, secEnd = static_cast<int>(lines.size()), keyLine = -1;
    bool inSection = false;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const Line line = Classify(lines[i]);
        if (line.kind == Line::Section) {
            if (inSection && secEnd == static_cast<int>(lines.size())) secEnd = i;
            inSection = Lower(line.name) == ls;
            if (inSection && secStart < 0) secStart = i;
        } else if (line.kind == Line::Key && inSection && keyLine < 0 && Lower(line.name) == lk) {
            keyLine = i;
        }
    }
    const std::string entry = key + "=" + value;
    if (keyLine >= 0) {
        lines[keyLine] = entry;
    } else if (secStart >= 0) {
        int at = secEnd;
        while (at > secStart + 1 && Trim(lines[at - 1]).empty()) --at;  // before trailing blank lines
        lines.insert(lines.begin() + at, entry);
    } else {
        if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
        lines.push_back("[" + section + "]");
        lines.push_back(entry);
    }
    const std::string tmp = file + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        if (!o) return false;
        if (mark) o << TextDecoding::Utf8Mark;  // a UTF-8 file keeps its mark
        for (const auto& l : lines) o << l << eol;
        o.flush();
        if (!o) { std::remove(tmp.c_str()); return false; }
    }
    if (std::rename(tmp.c_str(), file.c_str()) != 0) { std::remove(tmp.c_str()); return false; }
    cache.erase(file);
    return true;
}

std::vector<std::string> ProfileSectionKeys(const std::string& file, const std::string& section) {
    std::vector<std::string> keys;
    const Parsed& p = Load(file);
    auto s = p.index.find(Lower(section));
    if (s == p.index.end()) return keys;
    for (const auto& kv : p.sections[s->second].keys) keys.push_back(kv.first);
    return keys;
}

std::vector<std::string> ProfileSectionNames(const std::string& file) {
    std::vector<std::string> names;
    for (const Section& s : Load(file).sections) names.push_back(s.name);
    return names;
}

void ForgetCachedProfiles() { cache.clear(); }

}  // namespace Platform

KV_REGISTER_STATE_RESET(Platform::ForgetCachedProfiles);
