#pragma once
// The KV 676 settings file (".k6s") as text: CR LF lines of a quoted key and a
// quoted value, and a last line whose key is the check text of every line
// before it (a Fletcher sum modulo 255 over their bytes, each line with its
// CR LF), so that a file damaged on its way between installations is refused.
#include <optional>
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
// The key and value of a line; nothing for a line of another form.
std::optional<std::pair<std::string, std::string>> ParseFileLine(const std::string& line);

// ---------------------------------------------------------------- the file of a device

// The value of an entry as a SET carries it ("+0*****1m", "+000007.5").
std::string SetText(int device, int entry);

// The lines of the device's file before the check line, as key and value: the
// version, type and model, firmware, the probe's identity and ranges, the probe
// constants and every setting the controller holds that a file carries (the
// command table's values, never the editor's edits).
std::vector<std::pair<std::string, std::string>> SettingsFileEntries(int device);
// The whole file: every line with its CR LF, the check line last.
std::string SettingsFileText(int device);

// What loading a file's text left.
struct FileLoad676 {
    // The reason the file was refused (the text after the common opening); the
    // work table is then as it was.
    std::optional<std::string> error;
    // The lines loaded into their rows (FileValue, SetResult 5).
    int stored = 0;
    // The lines whose value the setting cannot take ("G27 = +00000099"): not loaded.
    std::vector<std::string> skipped;
    // One line per loaded value pulled into the present probe's range.
    std::string adjustments;
};
// Checks the text (version, check line, type, model, probe) and stages its
// values in the device's work table, pulled into the present probe's range
// when the file was made with another one. A "0540" file on a "0320" device
// leaves out relays 4 and 5 and analog outputs 3 and 4.
FileLoad676 LoadSettingsText(int device, const std::string& text);
// The loaded values of the setpoints and analog outputs kept within the present
// probe's range (FileValue of the rows marked 5); the report of each change.
std::string AdjustLoadedRanges(int device);

// The caption of the entry's setting (its language text), or its code when it
// has none.
std::string SettingCaption(int device, int entry);

// The opening and title of a refused file.
constexpr const char* LoadErrorTitle = "Error loading the file !";
constexpr const char* LoadErrorOpening = "There were some errors loading the file. Please see them below:\r\n\r\n";

}  // namespace pH676Code
