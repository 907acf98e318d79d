#pragma once
// The KV 676 settings file (".k6s") as text: CR LF lines of a quoted key and a
// quoted value, and a last line whose key is the check text of every line
// before it (a Fletcher sum modulo 255 over their bytes, each line with its
// CR LF), so that a file damaged on its way between installations is refused.
#include <string>
#include <vector>

namespace pH676Code {

// One line as written, without its CR LF: "key","value".
std::string FileLine(const std::string& key, const std::string& value);

// The running check of the lines written so far.
class FileCheck {
public:
    // Adds a line (without its CR LF; the CR LF is summed too).
    void Add(const std::string& line);
    // Hex(c1) then Hex(c0), upper case, no leading zeros: 2 to 4 characters.
    std::string Text() const;

private:
    int s1_ = 0, s2_ = 0;
};

// The lines of a file's text split at CR LF (a last line without one counts).
std::vector<std::string> FileLines(const std::string& text);
// Whether the last line is the check line of the lines before it.
bool CheckLineMatches(const std::vector<std::string>& lines);

}  // namespace pH676Code
