/*
 * Turns a device's command table values into settings file text and stages such text back into the
 * device's work table. On the way out, SettingsFileEntries orders the key and value pairs, and
 * SettingsFileText joins them while one FileCheck sums every line for the closing check line. On
 * the way in, LoadSettingsText splits the text, tests the head and the check line, and only then
 * stores values by code. The loader reads the head, the range blocks and the constant count by
 * position, so both directions must keep the same line order.
 */
#include "families/k676/SettingsFile676.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "engine/Core.h"
#include "engine/EngineState.h"
#include "families/k676/SaveAnswers676.h"
#include "families/k676/SettingsWorkTable676.h"
#include "families/k676/pH676Code.h"
#include "registry/DeviceRecord.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

namespace pH676Code {

std::string FileLine(const std::string& key, const std::string& value) {
    return "\"" + key + "\",\"" + value + "\"";
}

// Both sums stay in 0 to 254 after each byte. The line end is summed as bytes 13 and 10, so moving
// text from one line to the next changes the check.
void FileCheck::Add(const std::string& line) {
    auto add = [this](unsigned char b) {
        s1_ = (s1_ + b) % 255;
        s2_ = (s2_ + s1_) % 255;
    };
    // The cast keeps bytes above 127 positive; a signed char would make the sums go negative.
    for (char c : line) add(static_cast<unsigned char>(c));
    add(13);
    add(10);
}

// Each of the two numbers is 255 minus a remainder, so it lies in 1 to 255 and takes one or two
// hex digits. For the single line A the bytes 65, 13, 10 leave s1_ = 88 and s2_ = 231; then c0 =
// 255 - 64 = 191, c1 = 255 - 24 = 231, and the text is "E7BF".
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
    // A CR LF at the very end adds no empty line, so the last element of a written file is its
    // check line. Empty lines in the middle are kept, and an empty text gives no lines.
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
    // The last line is left out of the sum because it carries the result. It is then compared
    // whole, quotes and empty value included.
    for (size_t i = 0; i + 1 < lines.size(); ++i) check.Add(lines[i]);
    return lines.back() == FileLine(check.Text(), "");
}

}  // namespace pH676Code

// ---------------------------------------------------------------- the file of a device

namespace pH676Code {

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int Setting = 7954;  // "setting %v"
}  // namespace Txt

constexpr const char* Version = "1.0";

// Both lookups use at(), so an index out of range, negative ones included, throws instead of
// reading past the table.
const CommandEntry& At(int device, int entry) {
    return CommandTable.at(static_cast<size_t>(device)).at(static_cast<size_t>(entry));
}
std::string Plain(int device, int entry) { return At(device, entry).Value.ToText(); }
std::string CodeOf(int device, int entry) { return At(device, entry).CodeText.ToText(); }
int Count(int device, int entry) {
    const auto n = At(device, entry).Value.ToNumber();
    return n ? static_cast<int>(std::lround(*n)) : 0;
}

// The settings a file carries: exchanged, and neither probe information, nor
// the general settings the editor does not write, nor the instrument's clock.
bool Carried(int device, int entry) {
    // Entries 204 to 421 are left out here because SettingsFileEntries writes those it wants from
    // that span itself, ahead of the setup entries. Entries 52, 59 and 60 fall between the
    // excluded general spans and stay in.
    if (At(device, entry).State == 0) return false;
    if (entry >= 204 && entry <= 421) return false;
    if ((entry >= 47 && entry <= 51) || (entry >= 53 && entry <= 58) || (entry >= 61 && entry <= 70)) return false;
    return !(entry >= 180 && entry <= 183);
}

// The entries a "0320" controller lacks: relays 4 and 5, analog outputs 3 and 4.
bool LackedBy0320(int entry) { return entry == 138 || entry == 139 || (entry >= 158 && entry <= 175); }

// Numbers are compared as numbers, so two spellings of one value match; text decides only when
// either side is not a number.
bool SameValue(const std::string& a, const Variant& b) {
    const auto x = ParseNumber(a), y = b.ToNumber();
    if (x && y) return *x == *y;
    return a == b.ToText();
}

}  // namespace

std::optional<std::pair<std::string, std::string>> ParseFileLine(const std::string& line) {
    const size_t comma = line.find("\",\"");
    // Five characters is the shortest form, an empty key and an empty value. The first separator
    // splits the line: in "F02","4" it sits at index 4, giving the key F02 and the one character
    // after index 6.
    if (line.size() < 5 || line.front() != '"' || line.back() != '"' || comma == std::string::npos) return std::nullopt;
    return std::make_pair(line.substr(1, comma - 1), line.substr(comma + 3, line.size() - comma - 4));
}

std::string SetText(int device, int entry) { return Core::FormatSetValue(device, entry, At(device, entry).Value); }

std::vector<std::pair<std::string, std::string>> SettingsFileEntries(int device) {
    const DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    std::vector<std::pair<std::string, std::string>> out{
        {"ver", Version}, {"DeviceType", r.DeviceType}, {"DeviceModel", r.DeviceModel}};
    out.emplace_back(CodeOf(device, Entry::G13), Plain(device, Entry::G13));
    for (int e = Entry::F00; e <= Entry::F04; ++e) out.emplace_back(CodeOf(device, e), Plain(device, e));
    // Each block takes six entries, of which the first two are written: a count of 2 gives 210,
    // 211, 216 and 217. The cap of 4 matches the largest count LoadSettingsText accepts.
    for (int k = 0; k < std::min(Count(device, Entry::F02), 4); ++k)
        for (int e : {210 + 6 * k, 211 + 6 * k}) out.emplace_back(CodeOf(device, e), SetText(device, e));
    // This line separates the ranges from the constants. The loader steps over it by position, so
    // it must be written even when the count is 0.
    out.emplace_back("F40", Plain(device, Entry::F40));
    for (int m = 0; m < std::min(Count(device, Entry::F40), MaxProbeConstants); ++m)
        for (int e = 353 + 6 * m; e <= 356 + 6 * m; ++e) out.emplace_back(CodeOf(device, e), SetText(device, e));
    for (int e = FirstSetupEntry; e <= LastSetupEntry; ++e)
        if (Carried(device, e)) out.emplace_back(CodeOf(device, e), SetText(device, e));
    return out;
}

std::string SettingsFileText(int device) {
    std::string text;
    FileCheck check;
    for (const auto& [key, value] : SettingsFileEntries(device)) {
        const std::string line = FileLine(key, value);
        check.Add(line);
        text += line + "\r\n";
    }
    return text + FileLine(check.Text(), "") + "\r\n";
}

FileLoad676 LoadSettingsText(int device, const std::string& text) {
    FileLoad676 out;
    const DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    const std::vector<std::string> lines = FileLines(text);
    std::vector<std::pair<std::string, std::string>> parsed;
    // A line of another form is kept as a key with an empty value, so that parsed has the same
    // indices as lines and positions still hold.
    for (const std::string& l : lines) parsed.push_back(ParseFileLine(l).value_or(std::make_pair(l, std::string())));
    if (!parsed.empty()) {
        if (parsed[0].first != "ver")
            out.error = "You are trying to load a settings file that was only  used during internal testing!";
        else if (parsed[0].second != Version)
            out.error = "You are trying to load an unkwonwn version of settings file !";
        else if (!CheckLineMatches(lines))
            out.error = "Your settings file is corupted !";
        if (out.error) return out;
    }
    std::map<std::string, std::string> head;
    size_t next = 0;
    // These are the nine lines written first: the three fixed keys, the G13 line and F00 to F04. A
    // key that is absent reads as an empty string from the map.
    for (; next < parsed.size() && next < 9; ++next) head[parsed[next].first] = parsed[next].second;
    if (head["DeviceType"] != r.DeviceType) {
        out.error = "Different device type!";
        return out;
    }
    // References into a std::map survive later insertions, so the head lookups further down do not
    // disturb this one.
    const std::string& model = head["DeviceModel"];
    // Files pass between the two models both ways, but only a 0540 file on a 0320 device has
    // entries to leave out.
    const bool skip0320 = model == "0540" && r.DeviceModel == "0320";
    if (model != r.DeviceModel && !skip0320 && !(model == "0320" && r.DeviceModel == "0540")) {
        out.error = "The file you are trying to import contains an unkwown device model !";
        return out;
    }
    if (!SameValue(head["F00"], At(device, Entry::F00).Value)) {
        out.error = "The settings contained in the file are for a different probe type!\r\nWe can not load this values.";
        return out;
    }
    const size_t checkLine = parsed.empty() ? 0 : parsed.size() - 1;
    bool rangeChanged = false;
    // The file's count of range blocks: a whole number up to the four the
    // instrument has, or the file is not one the program wrote.
    const auto count = ParseNumber(head["F02"]);
    if (count && !(*count >= 0 && *count <= 4 && *count == std::floor(*count))) {
        out.error = "Your settings file is corupted !";
        return out;
    }
    // An F02 that is not a number counts as no blocks, the same rule Count applies when the file
    // is written.
    const int blocks = count ? static_cast<int>(*count) : 0;
    for (int k = 0; k < blocks; ++k)
        for (int e : {210 + 6 * k, 211 + 6 * k}) {
            // The break leaves only the inner loop; the remaining blocks then stop at once on the
            // same test.
            if (next >= checkLine) break;
            const auto v = ParseNumber(parsed[next++].second);
            // The file's ranges are only compared with the device's own and are not stored. A
            // value that does not parse counts as a difference.
            if (!v || *v != At(device, e).Value.ToDouble()) rangeChanged = true;
        }
    if (next < checkLine) ++next;  // the constant count
    for (; next < checkLine; ++next) {
        const auto& [key, value] = parsed[next];
        const int entry = FindEntryByCode(device, key);
        // A code this device does not know is passed over silently; out.skipped lists only known
        // settings whose value was turned down.
        if (entry < 0 || (skip0320 && LackedBy0320(entry))) continue;
        if (StoreFileValue(device, entry, value))
            ++out.stored;
        else
            out.skipped.push_back(key + " = " + value);
    }
    if (out.stored == 0) {
        out.error = "The file holds no settings.";
        return out;
    }
    // This must follow the storing loop, since the adjustment works on the rows just loaded.
    if (rangeChanged) out.adjustments = AdjustLoadedRanges(device);
    return out;
}

std::string SettingCaption(int device, int entry) {
    const CommandEntry& e = At(device, entry);
    std::string caption = LanguageTexts(e.CaptionText);
    if (caption.empty()) caption = Set671::FormatMessage(LanguageTexts(Txt::Setting), {e.CodeText.ToText()});
    if (caption.empty()) caption = e.CodeText.ToText();
    return caption;
}

std::string AdjustLoadedRanges(int device) {
    std::string report;
    SettingsWorkTable676& table = SettingsWorkTable(device);
    // Reads the row anew at each call, so it sees a value that keep has already changed. Rows not
    // loaded from the file give nothing and are left alone.
    auto loaded = [&](int e) -> std::optional<double> {
        const SettingsWorkRow676& row = table.Row(e);
        if (row.SetResult != 5) return std::nullopt;
        return ParseNumber(row.FileValue);
    };
    auto value = [&](int e) { return At(device, e).Value.ToDouble(); };
    // Pulls a loaded value to the nearer limit and reports it; within limits neither row nor
    // report changes. With limits 0 and 14, a loaded 15 becomes 14 with the maximum reason.
    auto keep = [&](int e, double lo, double hi) {
        const auto v = loaded(e);
        if (!v) return;
        const char* reason = nullptr;
        double now = *v;
        if (*v < lo) {
            now = lo;
            reason = "; Reason: Set value < minimum value";
        } else if (*v > hi) {
            now = hi;
            reason = "; Reason: Set value > maximum value";
        }
        if (!reason) return;
        table.Row(e).FileValue = NumberText(now);
        report += SettingCaption(device, e) + reason + "\r\n";
    };
    // Main (block 0) and Temp (block 1): range, number format, span.
    struct Param {
        double lo, hi, resolution;
        std::string format;
    };
    auto param = [&](int block) {
        Param p{value(210 + 6 * block), value(211 + 6 * block), value(213 + 6 * block),
                FormatOfResolution(value(213 + 6 * block))};
        if (p.format.empty()) p.format = "###0.00";
        return p;
    };
    // Takes the decimals from the pattern: "###0.00" has its point at index 4 of 7 characters, so
    // 7 - 4 - 1 = 2 decimals and a scale of 100.
    auto rounded = [](double x, const std::string& format) {
        const size_t dot = format.find('.');
        const int decimals = dot == std::string::npos ? 0 : static_cast<int>(format.size() - dot - 1);
        const double scale = std::pow(10.0, decimals);
        return std::round(x * scale) / scale;
    };
    struct Setpoint {
        int parameter, mode, value, hysteresis, deviation, deadBand;
    };
    for (const Setpoint s : {Setpoint{71, 72, 73, 74, 75, 428}, Setpoint{81, 82, 83, 84, 85, 429}}) {
        const auto p = loaded(s.parameter), mode = loaded(s.mode);
        // The parameter picks the range block and the mode picks the limits, so a setpoint is
        // adjusted only when the file loaded both.
        if (!p || !mode || *mode <= 0 || (*p != 0 && *p != 1)) continue;
        const Param range = param(static_cast<int>(*p));
        const double span = range.hi - range.lo;
        keep(s.value, range.lo, range.hi);
        // For a range of 0 to 14 with resolution 0.01, hysteresis is held to 0.02 to 1.4 and
        // deviation to 0.02 to 7.
        if (*mode == 1 || *mode == 2) {
            keep(s.hysteresis, 2 * range.resolution, rounded(0.1 * span, range.format));
        } else if (*mode >= 3 && *mode <= 6) {
            keep(s.deviation, 2 * range.resolution, rounded(0.5 * span, range.format));
            // The dead band's limit follows the deviation after its own adjustment: a deviation
            // pulled down to 7 allows at most 1.4.
            if (const auto deviation = loaded(s.deviation))
                keep(s.deadBand, 0, rounded(0.2 * *deviation, range.format));
        }
    }
    const int outputs = Devices.at(static_cast<size_t>(device)).Capabilities[Capability::AnalogOutputs];
    for (int i = 0; i < outputs && i < 4; ++i) {
        const int b = 140 + 9 * i;
        const auto mode = loaded(b), channel = loaded(b + 1), source = loaded(b + 2);
        // Only an output following a reading (sources 2 to 4, blocks 0 to 2) has limits in probe
        // units; sources 0 and 1 follow a setpoint's control signal.
        if (!mode || !channel || !source || *mode != 1 || *channel != 0 || *source < 2 || *source > 4) continue;
        const int block = static_cast<int>(*source) - 2;
        const double lo = value(210 + 6 * block), hi = value(211 + 6 * block);
        keep(b + 4, lo, hi);
        keep(b + 5, lo, hi);
        // The value in b + 6 matters only when b + 7 selects a fixed value; an absent b + 7
        // compares unequal to 1.0.
        if (loaded(b + 7) == 1.0) keep(b + 6, lo, hi);
    }
    return report;
}

}  // namespace pH676Code
