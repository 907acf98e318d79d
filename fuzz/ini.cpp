// The ini reader and writer: whatever a settings file holds, writing one key
// leaves the file such that the key reads back as written and every other key
// of every section reads as before; none is lost and none appears.
//
// The input: the section, key and value to write (each a length byte and its
// bytes), then the file's contents. Names and values the writer cannot keep by
// the file's rules (a line break, CR LF, LF or a lone CR, a key with "=", a section name with "]",
// blanks or one pair of quotes around a value, a key that reads as a comment or
// a section, a key that starts with a UTF-8 byte-order mark, which the reader
// sets aside at the start of a line) are left out: the reader is allowed to read those otherwise. So
// are names and values that are not UTF-8 text or hold a NUL byte: the
// program's texts are UTF-8 and a NUL ends a setting, and a file is read as
// UTF-8 only when all of it is (else as UTF-16 or the ANSI code page).
#include <cctype>
#include <map>
#include <string>
#include <utility>

#include "FuzzSupport.h"
#include "platform/AnsiText.h"
#include "platform/Ini.h"

namespace {

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool Trimmed(const std::string& s) { return s.empty() || (!IsBlank(s.front()) && !IsBlank(s.back())); }

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool Writable(const std::string& section, const std::string& key, const std::string& value) {
    for (const std::string* text : {&section, &key, &value})
        if (!AnsiText::IsUtf8(*text) || text->find('\0') != std::string::npos) return false;
    if (section.find_first_of("]\r\n") != std::string::npos || !Trimmed(section)) return false;
    if (key.empty() || key.find_first_of("=\r\n") != std::string::npos || !Trimmed(key)) return false;
    if (key[0] == ';' || key[0] == '[' || key.rfind("\xEF\xBB\xBF", 0) == 0) return false;
    if (value.find_first_of("\r\n") != std::string::npos || !Trimmed(value)) return false;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.front() == value.back())
        return false;
    return true;
}

using Key = std::pair<std::string, std::string>;   // section and key, lower case

std::string Read(const std::string& file, const std::string& section, const std::string& key) {
    std::string out;
    Platform::ReadProfileString(file, section, key, "", out, 1 << 20);
    return out;
}

// Every key of every section as the reader sees it.
std::map<Key, std::string> Snapshot(const std::string& file) {
    std::map<Key, std::string> all;
    for (const std::string& s : Platform::ProfileSectionNames(file))
        for (const std::string& k : Platform::ProfileSectionKeys(file, s))
            all.emplace(Key{Lower(s), Lower(k)}, Read(file, s, k));
    return all;
}

std::string Shown(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            static const char* hex = "0123456789ABCDEF";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return "\"" + out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::SetUpOnce();
    Fuzz::Input in(data, size);
    const std::string section = in.Text(16), key = in.Text(16), value = in.Text(300);
    const std::string contents = in.Rest();
    // A NUL byte of an 8-bit file is kept in what the reader gives (a
    // provisioning file's value cut at one is told), and such a file may be
    // guessed to be UTF-16 once written back: those files are left out here.
    const bool utf16Mark = contents.rfind("\xFF\xFE", 0) == 0 || contents.rfind("\xFE\xFF", 0) == 0;
    if (!utf16Mark && contents.find('\0') != std::string::npos) return 0;
    const std::string file = Fuzz::WriteFile("fuzz.ini", contents);

    std::map<Key, std::string> before = Snapshot(file);
    if (!Writable(section, key, value)) return 0;
    Fuzz::Check(Platform::WriteProfileString(file, section, key, value), "the write succeeds");
    Platform::ForgetCachedProfiles();

    const std::string readBack = Read(file, section, key);
    Fuzz::Check(readBack == value, "[" + section + "] " + key + " reads back " + Shown(value) + ", not " +
                                       Shown(readBack));
    std::map<Key, std::string> after = Snapshot(file);
    const Key written{Lower(section), Lower(key)};
    before.erase(written);
    after.erase(written);
    for (const auto& [k, v] : before) {
        auto it = after.find(k);
        Fuzz::Check(it != after.end(), "[" + k.first + "] " + k.second + " is kept");
        Fuzz::Check(it->second == v, "[" + k.first + "] " + k.second + " keeps " + Shown(v) + ", not " +
                                         Shown(it->second));
    }
    Fuzz::Check(after.size() == before.size(), "no other key appears");
    return 0;
}
