/*
 * Converts the texts of log samples into typed spreadsheet cells and turns cells back into the
 * text the program shows. SampleRow and ReportCell choose a kind for each field, and SampleCell
 * hands the text to the number, date or time parser. A parser that cannot take a text as its kind
 * keeps it as a text cell, so odd input is stored rather than refused. In the other direction
 * CellText picks the formatter by the cell's type. Both directions use LocaleDecimal, and the date
 * and time formatter LocaleTimeSep; an empty one stands for "." or ":".
 */
#include "logs/LogCells.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "services/Globals.h"
#include "services/NumberText.h"

namespace LogCells {

using Platform::CellValue;

namespace {

bool digits(std::string_view s)
{
    // An empty part is no number, which keeps a lone "-" or a text ending in the decimal mark as
    // text.
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Expects a text that digits() has accepted. A value too large for int would leave v at 0, but the
// callers pass four digits at most.
int whole(std::string_view s)
{
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// The code of a format that shows a number with `decimals` decimals.
std::string decimalsFormat(int decimals)
{
    return decimals == 0 ? "0" : "0." + std::string(static_cast<std::size_t>(decimals), '0');
}

// With a comma as the mark, "-12,50" splits into "12" and "50", is rebuilt as "-12.50" for parsing
// and gives -12.5 with the format "0.00".
CellValue numberCell(std::string_view text)
{
    const std::string mark = LocaleDecimal.empty() ? "." : LocaleDecimal;
    std::string_view rest = text;
    if (!rest.empty() && rest.front() == '-') rest.remove_prefix(1);
    const auto at = rest.find(mark);
    const std::string_view intPart = rest.substr(0, at);
    const std::string_view fraction = at == std::string_view::npos ? std::string_view() : rest.substr(at + mark.size());
    if (!digits(intPart) || (at != std::string_view::npos && !digits(fraction)) || fraction.size() > 15)
        return CellValue::Text(std::string(text));
    // The sizes differ by one only when a minus was taken off, so this copies either "-" or
    // nothing.
    std::string plain(text.substr(0, text.size() - rest.size()));
    plain.append(intPart);
    if (!fraction.empty()) plain.append(".").append(fraction);
    double value = 0;
    // from_chars reads "." as the decimal mark whatever the region, hence the rebuilt text. The
    // comparison below then keeps "007" and "-0" as text, since they would show as "7" and "0".
    const auto res = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    const int decimals = static_cast<int>(fraction.size());
    // Only a number that shows as the same text again is taken as one.
    if (res.ec != std::errc() || !std::isfinite(value) || FixedText(value, decimals) != text)
        return CellValue::Text(std::string(text));
    return CellValue::Number(value).WithFormat(decimalsFormat(decimals));
}

CellValue dateCell(std::string_view text)
{
    std::string_view y, m, d;
    std::string code;
    // The places of the slashes decide the order of day, month and year. The length is tested
    // first so that the indexing stays within the text; with neither pattern the code stays empty
    // and the text is kept.
    if (text.size() == 10 && text[2] == '/' && text[5] == '/') {
        d = text.substr(0, 2), m = text.substr(3, 2), y = text.substr(6, 4);
        code = "dd\\/mm\\/yyyy";
    } else if (text.size() == 10 && text[4] == '/' && text[7] == '/') {
        y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
        code = "yyyy\\/mm\\/dd";
    }
    if (code.empty() || !digits(y) || !digits(m) || !digits(d)) return CellValue::Text(std::string(text));
    const CellValue date = CellValue::Date(whole(y), whole(m), whole(d)).WithFormat(code);
    // A day the calendar does not have (31 April) would show as another.
    if (date.type() != CellValue::Type::Date || CellText(date) != text) return CellValue::Text(std::string(text));
    return date;
}

CellValue timeCell(std::string_view text)
{
    const bool seconds = text.size() == 8;
    // The length test comes before text[5] and text[2] are read. Two different separators, as in
    // "12:30.45", leave the text as it is.
    if ((text.size() != 5 && !seconds) || (seconds && text[5] != text[2])) return CellValue::Text(std::string(text));
    const char sep = text[2];
    const std::string_view h = text.substr(0, 2), m = text.substr(3, 2), s = seconds ? text.substr(6, 2) : "00";
    // A digit in the separator's place is refused, otherwise "12345" would pass as 12 hours 45
    // minutes.
    if (std::isdigit(static_cast<unsigned char>(sep)) || !digits(h) || !digits(m) || !digits(s) || whole(h) > 23 ||
        whole(m) > 59 || whole(s) > 59)
        return CellValue::Text(std::string(text));
    // The separator is escaped so that it shows as it was written: "12.30" gets hh\.mm, while a
    // bare ":" would be replaced by the regional separator.
    std::string code = std::string("hh\\") + sep + "mm";
    if (seconds) code += std::string("\\") + sep + "ss";
    return CellValue::Time(whole(h), whole(m), whole(s)).WithFormat(code);
}

std::string two(long n)
{
    char b[24];
    std::snprintf(b, sizeof b, "%02ld", n);
    return b;
}

// A date or time shown through a format code: yyyy, yy, mm and m (months, or
// minutes next to hours or seconds), dd and d, hh and h, ss and s; a character
// after "\" and text in quotes stand as they are, ":" is the time separator.
std::string dateTimeText(const CellValue& cell, std::string code)
{
    if (code.empty())
        code = cell.type() == CellValue::Type::Date   ? "dd\\/mm\\/yyyy"
               : cell.type() == CellValue::Type::Time ? "hh:mm:ss"
                                                      : "dd\\/mm\\/yyyy hh:mm:ss";
    const double serial = cell.AsNumber();
    double days = std::floor(serial);
    // The fraction of the serial is the part of the day gone by: 0.75 gives 64800 seconds, shown
    // as 18:00:00.
    long secs = std::lround((serial - days) * 86400.0);
    if (secs >= 86400) secs -= 86400, days += 1;
    const std::string full = cell.ToText();  // "yyyy-mm-dd", "hh:mm:ss" or both
    const std::string date = cell.type() == CellValue::Type::Time ? std::string() : full.substr(0, 10);
    // Serial day 0 is 30 December 1899, so a date letter in the format of a time alone shows that
    // day.
    const long year = date.empty() ? 1899 : std::stol(date.substr(0, 4));
    const long month = date.empty() ? 12 : std::stol(date.substr(5, 2));
    const long day = date.empty() ? 30 : std::stol(date.substr(8, 2));
    const long hour = secs / 3600, minute = secs / 60 % 60, second = secs % 60;
    const std::string timeSep = LocaleTimeSep.empty() ? ":" : LocaleTimeSep;

    // The format's pieces: a run of one letter, or a literal.
    struct Piece {
        char letter;  // 0 for a literal
        std::string text;
    };
    // The code is split up before anything is written because the meaning of an m depends on the
    // letters around it, including those still to come.
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // A backslash that ends the code has nothing to escape and falls through to the last
        // branch, which shows it.
        if (c == '\\' && i + 1 < code.size()) {
            pieces.push_back({0, std::string(1, code[++i])});
        } else if (c == '"') {
            const auto end = code.find('"', i + 1);
            // A quote that is not closed takes the rest of the code as literal text.
            pieces.push_back({0, code.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1)});
            i = end == std::string::npos ? code.size() : end;
        } else if (c == ';') {
            break;  // the first section shows the value
        } else if (l == 'y' || l == 'm' || l == 'd' || l == 'h' || l == 's') {
            std::size_t n = 1;
            while (i + n < code.size() && std::tolower(static_cast<unsigned char>(code[i + n])) == l) ++n;
            pieces.push_back({l, std::string(n, l)});
            // The loop's own increment steps over the last letter of the run.
            i += n - 1;
        } else {
            pieces.push_back({0, c == ':' ? timeSep : std::string(1, c)});
        }
    }
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        const std::size_t n = p.text.size();
        switch (p.letter) {
        case 'y': out += n <= 2 ? two(year % 100) : std::to_string(year); break;
        case 'd': out += n == 1 ? std::to_string(day) : two(day); break;
        case 'h': out += n == 1 ? std::to_string(hour) : two(hour); break;
        case 's': out += n == 1 ? std::to_string(second) : two(second); break;
        case 'm': {
            // Minutes right after hours or right before seconds, else months.
            auto near = [&](std::size_t from, int step, char letter) {
                // Literals are skipped and the first letter found decides. Going backwards, the
                // step of -1 wraps k past 0 to a huge value, which ends the loop. In hh\:mm the m
                // finds the h and means minutes; in dd\/mm it finds d and means months.
                for (std::size_t k = from; k < pieces.size(); k += static_cast<std::size_t>(step))
                    if (pieces[k].letter) return pieces[k].letter == letter;
                return false;
            };
            const bool minutes = (i > 0 && near(i - 1, -1, 'h')) || near(i + 1, 1, 's');
            const long v = minutes ? minute : month;
            out += n == 1 ? std::to_string(v) : two(v);
            break;
        }
        default: out += p.text;
        }
    }
    return out;
}

std::string numberText(const CellValue& cell)
{
    std::string code = cell.format();
    // The first section, without literals.
    std::string plain;
    // Quoted and escaped characters are left out so that a 0 or a dot in a unit text is not
    // counted as a place of the number.
    bool quoted = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '"') quoted = !quoted;
        else if (quoted) continue;
        else if (code[i] == '\\') ++i;
        else if (code[i] == ';') break;
        else plain += code[i];
    }
    const double v = cell.AsNumber();
    // A format without digit places, an empty one included, and percent, exponent or fraction
    // formats are shown in the general form.
    if (plain.find_first_of("0#") == std::string::npos || plain.find_first_of("%Ee/") != std::string::npos)
        return NumberText::GeneralNumber(v);
    int decimals = 0;
    // Both 0 and # count as a decimal, so "0.0#" shows two. Grouping in a format such as
    // "#,##0.00" is not reproduced.
    if (const auto dot = plain.find('.'); dot != std::string::npos)
        while (dot + 1 + static_cast<std::size_t>(decimals) < plain.size() &&
               (plain[dot + 1 + static_cast<std::size_t>(decimals)] == '0' ||
                plain[dot + 1 + static_cast<std::size_t>(decimals)] == '#'))
            ++decimals;
    return FixedText(v, decimals);
}

}  // namespace

std::string FixedText(double value, int decimals)
{
    const double factor = std::pow(10.0, decimals);
    // Rounding before printing settles the halves: 0.125 with two decimals becomes 12.5, then 13,
    // then 0.13, where snprintf alone may give 0.12.
    double rounded = std::round(value * factor) / factor;  // halves away from zero
    if (rounded == 0) rounded = 0;                          // no "-0.00"
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", decimals, rounded);
    std::string s = b;
    const std::string sep = LocaleDecimal.empty() ? "." : LocaleDecimal;
    if (sep != ".") {
        const auto dot = s.find('.');
        if (dot != std::string::npos) s.replace(dot, 1, sep);
    }
    return s;
}

CellValue SampleCell(std::string_view text, Kind kind)
{
    switch (kind) {
    case Kind::Date: return dateCell(text);
    case Kind::Time: return timeCell(text);
    case Kind::Value: break;
    }
    return numberCell(text);
}

std::vector<CellValue> SampleRow(const std::vector<std::optional<std::string>>& fields)
{
    std::vector<CellValue> cells;
    cells.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // A field without a value still gets a cell, so the later ones keep their columns. An
        // empty string is different: it goes through SampleCell and becomes a text cell.
        if (!fields[i]) {
            cells.emplace_back();
            continue;
        }
        cells.push_back(SampleCell(*fields[i], i == 0 ? Kind::Date : i == 1 ? Kind::Time : Kind::Value));
    }
    return cells;
}

CellValue ReportCell(const std::string& field, const std::string& text)
{
    // The column names are matched exactly, case included; a column of another name is parsed as a
    // value.
    return SampleCell(text, field == "Date" ? Kind::Date : field == "Time" ? Kind::Time : Kind::Value);
}

std::string CellText(const CellValue& cell)
{
    switch (cell.type()) {
    case CellValue::Type::Number: return numberText(cell);
    case CellValue::Type::Date:
    case CellValue::Type::Time:
    case CellValue::Type::DateTime: return dateTimeText(cell, cell.format());
    default: return cell.ToText();
    }
}

}  // namespace LogCells
