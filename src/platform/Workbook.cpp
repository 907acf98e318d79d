/*
 * Reads, changes and writes xlsx workbooks as tables whose first row names the fields. Opening
 * maps the file, lists its zip entries and parses the small package parts; a sheet's text is read
 * on first use, and its rows normally become a model when a cell is read or set, while appended
 * records can stay text. Saving takes changed parts from memory, copies the others still packed,
 * and renames a finished temporary file over the target. WorkbookBinding adds a cursor and an edit
 * buffer on one sheet, and its Update saves the workbook.
 */
#include "platform/Workbook.h"

#include <zip.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/TextHelpers.h"

namespace Platform {

namespace {

// One hook serves the whole process. Being a static inside the function, it is built on first use,
// whichever of SetBeforeRenameHook and commitTemp comes first.
std::function<void(const std::string&)>& beforeRenameHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

[[noreturn]] void fail(WorkbookErrorKind kind, const std::string& message)
{
    throw WorkbookError(kind, message);
}

// Runs one operation of the workbook layer: a failure on the way that is not a
// workbook error already (memory running out, a length no container holds, a
// library's own exception) leaves it as a workbook error of the given kind,
// so callers need to handle only that one type.
// The message is what and its subject (a path, a sheet name).
template <class F>
decltype(auto) guarded(WorkbookErrorKind kind, const char* what, const std::string& subject, F&& f)
{
    try {
        return f();
    } catch (const WorkbookError&) {
        // A workbook error from deeper down keeps its own kind and message; the handlers below
        // give the outer kind to foreign exceptions.
        throw;
    } catch (const std::bad_alloc&) {
        // std::bad_alloc is a std::exception too, so its handler has to stand before the general
        // one.
        fail(kind, what + subject + ": not enough memory");
    } catch (const std::exception& e) {
        fail(kind, what + subject + ": " + e.what());
    }
}

// Compares byte by byte. The casts matter: tolower is undefined for the negative values a plain
// char can have for bytes of 0x80 and up.
bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A table name may carry one trailing dollar sign that the sheet's own name lacks: "Log$" looks
// for the sheet "Log". Just one is taken off.
std::string_view stripDollar(std::string_view table)
{
    if (!table.empty() && table.back() == '$') table.remove_suffix(1);
    return table;
}

// Local name of an element or attribute, without a namespace prefix.
std::string_view localName(const char* name)
{
    // A workbook may bind its namespaces to prefixes, so lookups compare the part after the colon:
    // both "row" and "x:row" give "row". The view points into the name passed in and lives no
    // longer than it.
    std::string_view n(name);
    auto colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// Gives the first match, or a null node when there is none. pugixml answers lookups on a null node
// with null or empty results, so callers chain these calls and test just the end.
pugi::xml_node child(pugi::xml_node node, std::string_view local)
{
    for (auto c : node.children())
        if (c.type() == pugi::node_element && localName(c.name()) == local) return c;
    return {};
}

// Document order is kept, and callers depend on it: a cell format's place in cellXfs is its style
// index, and a shared text's place is its number. The vector is a snapshot, so nodes added later
// do not show up in it.
std::vector<pugi::xml_node> children(pugi::xml_node node, std::string_view local)
{
    std::vector<pugi::xml_node> r;
    for (auto c : node.children())
        if (c.type() == pugi::node_element && localName(c.name()) == local) r.push_back(c);
    return r;
}

// Matching on the local name is what finds a sheet's relationship id as "id", whatever prefix the
// workbook gave it. The first match wins.
pugi::xml_attribute attr(pugi::xml_node node, std::string_view local)
{
    for (auto a : node.attributes())
        if (localName(a.name()) == local) return a;
    return {};
}

// The colon stays in the result, so it can be put straight before a new element's name:
// "x:workbook" gives "x:", and a name without a prefix gives an empty text.
std::string prefixOf(const char* name)
{
    std::string_view n(name);
    auto colon = n.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(n.substr(0, colon + 1));
}

void appendEscaped(std::string& out, std::string_view s)
{
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // XML 1.0 allows no control characters below 0x20 but tab, line feed and carriage
            // return. The others go out as an escape that decodeEscapes turns back: byte 0x01
            // becomes _x0001_.
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                char buf[10];
                std::snprintf(buf, sizeof buf, "_x%04X_", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
}

// Texts keep control characters as _xHHHH_ escapes inside the file.
std::string decodeEscapes(std::string s)
{
    std::size_t pos = 0;
    while ((pos = s.find("_x", pos)) != std::string::npos) {
        // An escape is exactly seven characters: underscore, x, four hex digits, underscore. The
        // length test comes first, so the look at position pos + 6 stays inside the text.
        if (pos + 7 <= s.size() && s[pos + 6] == '_' &&
            std::all_of(s.begin() + static_cast<long>(pos) + 2, s.begin() + static_cast<long>(pos) + 6,
                        [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
            unsigned v = static_cast<unsigned>(std::stoul(s.substr(pos + 2, 4), nullptr, 16));
            // A value below 0x80 is one byte in UTF-8 and can replace the escape. Larger ones stay
            // as written: _x0009_ becomes a tab, _x00E4_ is left alone.
            if (v < 0x80) {
                s.replace(pos, 7, 1, static_cast<char>(v));
                // Stepping past the decoded character keeps an underscore that came out of an
                // escape from starting another one: _x005F_x0041_ becomes the text _x0041_, not
                // the letter A.
                pos += 1;
                continue;
            }
        }
        pos += 2;
    }
    return s;
}

// Takes a zero-based column. The letters form a base-26 number without a zero digit, hence the
// shift by one in each round: 0 gives A, 25 gives Z, and 26 becomes 27, which yields A with 1 left
// over, then A again, so AA.
std::string columnLetters(std::size_t col)
{
    std::string r;
    ++col;
    while (col > 0) {
        auto rem = (col - 1) % 26;
        r.insert(r.begin(), static_cast<char>('A' + rem));
        col = (col - 1) / 26;
    }
    return r;
}

// "C12" -> column 2, row 12; false when the text is not a cell reference.
bool parseRef(std::string_view ref, std::size_t& col, std::size_t& row)
{
    std::size_t i = 0, c = 0;
    while (i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i]))) {
        // A counts as 1 here and the shift to zero-based comes at the end: "C" gives 3 and so
        // column 2, "AA" gives 1 * 26 + 1 = 27 and so column 26.
        c = c * 26 + static_cast<std::size_t>(std::toupper(static_cast<unsigned char>(ref[i])) - 'A' + 1);
        ++i;
    }
    // Letters alone or digits alone are no cell reference.
    if (i == 0 || i == ref.size()) return false;
    std::size_t r = 0;
    auto res = std::from_chars(ref.data() + i, ref.data() + ref.size(), r);
    // The digits must run to the end of the text, so "C12x" is refused. col and row are written
    // just after this test, so a failed call leaves the caller's values as they were.
    if (res.ec != std::errc() || res.ptr != ref.data() + ref.size()) return false;
    col = c - 1;
    row = r;
    return true;
}

// to_chars writes the shortest text that reads back as the same double, with a point whatever the
// locale, so a number survives saving and reading unchanged. The 64 characters are ample for that
// form.
std::string numberText(double v)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Days since 30 December 1899 (the spreadsheet serial) of a civil date.
long daysFromCivil(int y, int m, int d)
{
    // The year is counted from 1 March, which puts the leap day at its very end; January and
    // February therefore belong to the year before.
    y -= m <= 2;
    // Eras are blocks of 400 years, 146097 days each. C++ division rounds towards zero, so
    // negative years are shifted first to round down.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1 January 1970 the year is 1969, the era 4, the year of the era 369 and the day of the
    // year 306. That makes doe 135080, and 4 * 146097 + 135080 - 719468 is 0, so the result is
    // 25569.
    return era * 146097 + doe - 719468 + 25569;  // 1970-01-01 is serial 25569
}

// The inverse of daysFromCivil, with the same years starting in March. Serial 25569 gives z
// 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, hence day 1, month 1 and, with the year
// moved on for January, 1970.
void civilFromDays(long serial, int& y, int& m, int& d)
{
    long z = serial - 25569 + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// A file mapped into memory, read only.
struct FileMap {
    // Stays null for an empty file, since mmap refuses a length of zero. A non-null pointer means
    // this object owns a mapping, and the destructor goes by that.
    const char* data = nullptr;
    std::size_t size = 0;

    FileMap() = default;
    explicit FileMap(const std::string& path)
    {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) fail(WorkbookErrorKind::NoAccess, "cannot open " + path + ": " + std::strerror(errno));
        struct stat st {};
        // A directory can be opened for reading too, so the kind of file is tested before its size
        // is used.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            fail(WorkbookErrorKind::NoAccess, path + " is not a file");
        }
        size = static_cast<std::size_t>(st.st_size);
        if (size > 0) {
            void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (p == MAP_FAILED) {
                // errno is kept before close, which may overwrite it.
                int e = errno;
                ::close(fd);
                fail(WorkbookErrorKind::NoAccess, "cannot read " + path + ": " + std::strerror(e));
            }
            data = static_cast<const char*>(p);
        }
        ::close(fd);
    }
    // The source is emptied, so the mapping has one owner and is released once.
    FileMap(FileMap&& o) noexcept : data(o.data), size(o.size) { o.data = nullptr, o.size = 0; }
    FileMap& operator=(FileMap&& o) noexcept
    {
        // After the swap the old mapping belongs to o and is released when o is destroyed.
        std::swap(data, o.data);
        std::swap(size, o.size);
        return *this;
    }
    FileMap(const FileMap&) = delete;
    FileMap& operator=(const FileMap&) = delete;
    ~FileMap()
    {
        if (data) ::munmap(const_cast<char*>(data), size);
    }
};

// The result can be handed to opendir and put before "/" and a name: "log.xlsx" gives ".",
// "/log.xlsx" gives "/", "data/log.xlsx" gives "data".
std::string dirName(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseName(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Turns a relationship's target into an entry name of the archive, which has no leading slash.
// From folder "xl", "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml" and "../docs/a.xml"
// gives "docs/a.xml"; "/xl/styles.xml" counts from the root. A ".." at the root is ignored.
std::string resolvePart(const std::string& baseDir, const std::string& target)
{
    if (!target.empty() && target[0] == '/') return target.substr(1);
    std::vector<std::string> parts;
    std::string full = baseDir.empty() ? target : baseDir + "/" + target;
    std::stringstream ss(full);
    std::string item;
    while (std::getline(ss, item, '/')) {
        if (item.empty() || item == ".") continue;
        if (item == "..") {
            if (!parts.empty()) parts.pop_back();
        } else {
            parts.push_back(item);
        }
    }
    std::string r;
    for (auto& p : parts) r += (r.empty() ? "" : "/") + p;
    return r;
}

std::string partDir(const std::string& part)
{
    auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash);
}

// The relationships of a part lie in a _rels folder beside it: "xl/workbook.xml" has
// "xl/_rels/workbook.xml.rels", and a part at the root has its file in "_rels/".
std::string relsOf(const std::string& part)
{
    auto dir = partDir(part);
    return (dir.empty() ? std::string() : dir + "/") + "_rels/" + baseName(part) + ".rels";
}

const char* kRelOfficeDoc = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
const char* kRelWorksheet = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
const char* kRelStyles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
const char* kRelStrings = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
const char* kNsMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* kNsRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* kCtSheet = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

bool endsWithRel(std::string_view type, std::string_view which)
{
    // Strict and transitional relationship types share their last segment.
    auto a = type.rfind('/');
    auto b = which.rfind('/');
    return a != std::string_view::npos && b != std::string_view::npos && type.substr(a) == which.substr(b);
}

// A parsed XML part that may be changed and written back.
struct XmlPart {
    pugi::xml_document doc;
    // Set by whoever changes doc. saveAs serializes dirty parts and clears the mark once the file
    // is written, so a change made without it is lost.
    bool dirty = false;
};

void parseXml(pugi::xml_document& doc, const std::string& text, const std::string& part)
{
    // By default pugixml drops text that is nothing but white space. The extra flag keeps it where
    // it is an element's sole content, so a cell that holds a single blank does not turn empty.
    auto res = doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!res) fail(WorkbookErrorKind::Damaged, "damaged workbook part " + part + ": " + res.description());
}

std::string serialize(const pugi::xml_document& doc)
{
    std::ostringstream os;
    // Raw format adds no indentation, which would put white space between the elements. The parse
    // flags do not keep the XML declaration, so save writes a new one.
    doc.save(os, "", pugi::format_raw, pugi::encoding_utf8);
    return os.str();
}

enum class DateKind { None, Date, Time, DateTime };

// Format ids that a workbook uses without spelling out a code. The three that styleFor writes, 14,
// 21 and 22, come back here as Date, Time and DateTime, so a style added by this code is
// recognised when the file is read again. An id outside the ranges means a plain number.
DateKind builtinDateKind(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58)) return DateKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) return DateKind::Time;
    if (id == 22) return DateKind::DateTime;
    return DateKind::None;
}

// Tells from a number format's code whether it shows a date, a time or both. Literal text is
// dropped first and the letters left over decide: "dd.mm.yyyy hh:mm" has d, y and h and is a
// DateTime, "0.00" has none of them and is no date.
DateKind formatCodeKind(std::string_view code)
{
    std::string plain;
    bool inQuote = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        char c = code[i];
        if (inQuote) {
            if (c == '"') inQuote = false;
            continue;
        }
        if (c == '"') { inQuote = true; continue; }
        // Each of these signs takes the next character with it, so an escaped letter d does not
        // make a number format look like a date.
        if (c == '\\' || c == '_' || c == '*') { ++i; continue; }
        if (c == '[') {
            auto end = code.find(']', i);
            if (end == std::string_view::npos) break;
            auto inner = TextHelpers::Lower(std::string(code.substr(i + 1, end - i - 1)));
            // Elapsed time such as [h] or [mm] counts as a time. Other brackets hold colours,
            // conditions or locales and are dropped; otherwise the d in [Red] would turn a plain
            // number into a date.
            if (inner == "h" || inner == "hh" || inner == "m" || inner == "mm" || inner == "s" || inner == "ss")
                plain += 'h';
            i = end;
            continue;
        }
        if (c == ';') break;  // the first section decides
        plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (plain.find("general") != std::string::npos) return DateKind::None;
    bool h = plain.find('h') != std::string::npos || plain.find('s') != std::string::npos;
    // The letter m may mean months or minutes. It counts as a date part just when no h or s is
    // present: "mm:ss" is a Time, "mmm" a Date.
    bool d = plain.find('y') != std::string::npos || plain.find('d') != std::string::npos ||
             (plain.find('m') != std::string::npos && !h);
    if (d && h) return DateKind::DateTime;
    if (d) return DateKind::Date;
    if (h) return DateKind::Time;
    return DateKind::None;
}

CellValue::Type typeOf(DateKind k)
{
    switch (k) {
    case DateKind::Date: return CellValue::Type::Date;
    case DateKind::Time: return CellValue::Type::Time;
    case DateKind::DateTime: return CellValue::Type::DateTime;
    default: return CellValue::Type::Number;
    }
}

// Finds the sheetData element of a worksheet part in its text:
// [openStart, openEnd) is the opening tag, [closeStart, closeEnd) the
// closing one (empty for <sheetData/>).
struct SheetDataSpan {
    std::size_t openStart = 0, openEnd = 0, closeStart = 0, closeEnd = 0;
    bool selfClosing = false;
    std::string prefix;
};

// Works on the raw text, so that a long sheet need not be parsed just to find where its rows start
// and end. No result means that there is no such element or that it is not closed.
std::optional<SheetDataSpan> findSheetData(std::string_view xml)
{
    std::size_t pos = 0;
    while ((pos = xml.find("sheetData", pos)) != std::string::npos) {
        // Walks back over a namespace prefix to the opening bracket; "x:sheetData" leaves lt at
        // the x and gives the prefix "x:". A closing tag has a slash there and is passed over
        // below.
        std::size_t lt = pos;
        while (lt > 0 && xml[lt - 1] != '<' && (std::isalnum(static_cast<unsigned char>(xml[lt - 1])) ||
                                                xml[lt - 1] == ':' || xml[lt - 1] == '_'))
            --lt;
        if (lt == 0 || xml[lt - 1] != '<') { pos += 9; continue; }
        std::string prefix(xml.substr(lt, pos - lt));
        char after = pos + 9 < xml.size() ? xml[pos + 9] : '\0';
        // The name has to end here, so a longer element name that begins the same way does not
        // match.
        if (after != '>' && after != '/' && !std::isspace(static_cast<unsigned char>(after))) { pos += 9; continue; }
        SheetDataSpan s;
        s.prefix = prefix;
        s.openStart = lt - 1;
        auto gt = xml.find('>', pos);
        if (gt == std::string::npos) return std::nullopt;
        s.openEnd = gt + 1;
        // An element without content has no closing tag; the empty closing range right after it
        // tells load to make one.
        if (xml[gt - 1] == '/') {
            s.selfClosing = true;
            s.closeStart = s.closeEnd = s.openEnd;
            return s;
        }
        std::string close = "</" + prefix + "sheetData>";
        // Searched from the end of the text, so that the rows, by far the longest stretch of a big
        // sheet, need not be scanned.
        auto c = xml.rfind(close);
        if (c == std::string::npos || c < s.openEnd) return std::nullopt;
        s.closeStart = c;
        s.closeEnd = c + close.size();
        return s;
    }
    return std::nullopt;
}

}  // namespace

WorkbookError::WorkbookError(WorkbookErrorKind kind, const std::string& message)
    : std::runtime_error(message), kind_(kind)
{
}

// ---------------------------------------------------------------- CellValue

CellValue CellValue::Number(double v)
{
    CellValue c;
    c.type_ = Type::Number;
    c.number_ = v;
    return c;
}

CellValue CellValue::Text(std::string v)
{
    CellValue c;
    c.type_ = Type::Text;
    c.text_ = std::move(v);
    return c;
}

CellValue CellValue::Boolean(bool v)
{
    CellValue c;
    c.type_ = Type::Boolean;
    // Kept as 1 or 0 in the number field, so operator== compares it like the other numeric types.
    // AsNumber hands out -1 for true.
    c.number_ = v ? 1 : 0;
    return c;
}

// Every date and time value is made here. A serial outside the calendar comes back as a plain
// Number, so a caller may not count on getting the type it asked for: 5000000 in a cell with a
// date format reads as the number 5000000.
CellValue CellValue::Serial(Type dateType, double serial)
{
    // The calendar runs from 1 January of year 1 to 31 December 9999.
    static const double first = static_cast<double>(daysFromCivil(1, 1, 1));
    static const double end = static_cast<double>(daysFromCivil(10000, 1, 1));
    if (!(serial >= first && serial < end)) return Number(serial);  // NaN too
    CellValue c;
    c.type_ = dateType;
    c.number_ = serial;
    return c;
}

CellValue CellValue::Date(int year, int month, int day)
{
    return Serial(Type::Date, static_cast<double>(daysFromCivil(year, month, day)));
}

CellValue CellValue::Time(int hour, int minute, int second)
{
    // A time is a fraction of a day: 06:00:00 is 21600 / 86400 = 0.25.
    return Serial(Type::Time, (hour * 3600.0 + minute * 60.0 + second) / 86400.0);
}

CellValue CellValue::DateTime(int year, int month, int day, int hour, int minute, int second)
{
    // Whole days plus the fraction of the day: noon on 1 January 1970 is 25569.5.
    return Serial(Type::DateTime,
                  static_cast<double>(daysFromCivil(year, month, day)) + (hour * 3600.0 + minute * 60.0 + second) / 86400.0);
}

// Numbers and date types give the number they hold, the latter their serial. An empty cell and a
// text that is not wholly a number throw std::invalid_argument, which is not a WorkbookError, so
// callers that may meet either have to catch it themselves.
double CellValue::AsNumber() const
{
    switch (type_) {
    case Type::Empty: throw std::invalid_argument("empty cell");
    case Type::Boolean: return number_ != 0 ? -1 : 0;
    case Type::Text: {
        std::string t = TextHelpers::Trim(text_, " \t");
        if (t.empty()) throw std::invalid_argument("not a number: " + text_);
        // from_chars does not accept a leading plus sign.
        if (!t.empty() && t[0] == '+') t.erase(0, 1);
        double v = 0;
        auto res = std::from_chars(t.data(), t.data() + t.size(), v);
        // The number must fill the trimmed text and uses a decimal point: "12 kg" and "1,5" both
        // throw.
        if (res.ec != std::errc() || res.ptr != t.data() + t.size())
            throw std::invalid_argument("not a number: " + text_);
        return v;
    }
    default: return number_;
    }
}

std::string CellValue::ToText() const
{
    char buf[64];
    switch (type_) {
    case Type::Empty: return {};
    case Type::Text: return text_;
    case Type::Boolean: return number_ != 0 ? "True" : "False";
    case Type::Number: {
        // Fifteen significant digits hide the rounding of binary fractions: 0.1 + 0.2 shows as
        // 0.3. The file itself gets the full value through numberText.
        std::snprintf(buf, sizeof buf, "%.15g", number_);
        return buf;
    }
    case Type::Date:
    case Type::Time:
    case Type::DateTime: {
        // floor, not a cut towards zero, keeps the time part positive for negative serials: -0.25
        // is day -1 plus 64800 seconds, so 18:00:00.
        double days = std::floor(number_);
        long secs = std::lround((number_ - days) * 86400.0);
        // Rounding to whole seconds can fill up the day. Serial 1.999999 has 86399.9 seconds,
        // which round to 86400 and would print as 24:00:00; instead the day moves on and the time
        // is 00:00:00.
        if (secs >= 86400) { secs -= 86400; days += 1; }
        int y, m, d;
        civilFromDays(static_cast<long>(days), y, m, d);
        char date[32], time[32];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", y, m, d);
        std::snprintf(time, sizeof time, "%02ld:%02ld:%02ld", secs / 3600, (secs / 60) % 60, secs % 60);
        if (type_ == Type::Date) return date;
        if (type_ == Type::Time) return time;
        return std::string(date) + " " + time;
    }
    }
    return {};
}

// The type counts as well as the value: the Number 45000 and the Date with serial 45000 differ.
// WorkbookBinding::Update relies on this to write a field of which just the type changed.
bool CellValue::operator==(const CellValue& o) const
{
    if (type_ != o.type_) return false;
    if (type_ == Type::Text) return text_ == o.text_;
    if (type_ == Type::Empty) return true;
    return number_ == o.number_;
}

// ---------------------------------------------------------------- internals

struct StoredCell {
    CellValue value;
    int style = -1;  // the cell's own style index, kept when it is written back
};

// The cells of one row by column: only those the file holds or that were set
// since, so a row with one cell in the last column is one cell, not sixteen
// thousand.
class StoredRow {
public:
    using Entry = std::pair<std::size_t, StoredCell>;

    // Not the opposite of hasValue: a row of styled cells without values is not empty, yet has no
    // value. fragments asks for cells, parse asks for values.
    bool empty() const { return cells_.empty(); }
    // One past the last column that holds a value.
    std::size_t valueWidth() const
    {
        // Goes from the right and passes over cells that hold a style but no value, so formatting
        // beyond the last field name adds no columns.
        for (auto it = cells_.rbegin(); it != cells_.rend(); ++it)
            if (!it->second.value.IsEmpty()) return it->first + 1;
        return 0;
    }
    // One past the last column that holds a cell (a value or a style).
    std::size_t width() const { return cells_.empty() ? 0 : cells_.back().first + 1; }
    bool hasValue() const { return valueWidth() > 0; }
    const StoredCell* find(std::size_t col) const
    {
        auto it = lowerBound(col);
        return it != cells_.end() && it->first == col ? &it->second : nullptr;
    }
    // The cell of a column, added empty when the row has none there.
    StoredCell& at(std::size_t col)
    {
        // Cells mostly arrive from left to right, so a column past the last one is appended
        // without a search. Adding a cell can move the others, so a reference got from an earlier
        // call must not be used afterwards.
        if (cells_.empty() || cells_.back().first < col) return cells_.emplace_back(col, StoredCell{}).second;
        auto it = lowerBound(col);
        if (it == cells_.end() || it->first != col) it = cells_.insert(it, Entry{col, StoredCell{}});
        return it->second;
    }
    std::vector<Entry>::const_iterator begin() const { return cells_.begin(); }
    std::vector<Entry>::const_iterator end() const { return cells_.end(); }

private:
    std::vector<Entry>::const_iterator lowerBound(std::size_t col) const
    {
        return std::lower_bound(cells_.begin(), cells_.end(), col, [](const Entry& e, std::size_t c) { return e.first < c; });
    }
    std::vector<Entry>::iterator lowerBound(std::size_t col)
    {
        return std::lower_bound(cells_.begin(), cells_.end(), col, [](const Entry& e, std::size_t c) { return e.first < c; });
    }
    // Sorted by column, one entry per column. The searches, width and the order in which rowText
    // writes all depend on it.
    std::vector<Entry> cells_;
};

// The most one part of a workbook may unpack to, and the most a deflated part
// can grow by (the format's own limit is about 1032 to 1).
constexpr std::size_t kMaxPartSize = std::size_t{1} << 30;
constexpr zip_uint64_t kMaxDeflateRatio = 1032;
// Rows and columns of a sheet.
constexpr std::size_t kMaxRows = 1048576;
constexpr std::size_t kMaxColumns = 16384;

struct Workbook::Impl {
    // Empty for a workbook from Create until its first SaveAs.
    std::string path;
    FileMap file;  // the workbook as read, kept for copying unchanged parts
    // Null for a workbook from Create. The archive reads from the mapping in file, which therefore
    // has to outlive it.
    zip_t* zip = nullptr;
    std::map<std::string, zip_uint64_t> entries;  // part name -> index in the archive
    // The views point into file and need no memory of their own.
    std::map<std::string, std::string_view> storedParts;  // uncompressed parts, read in place
    // The order in which saveAs writes the parts. A name listed here must be found in newParts,
    // among the changed parts or in entries, or the save fails; so a new part is entered both here
    // and in newParts.
    std::vector<std::string> entryOrder;
    std::map<std::string, std::string> newParts;  // changed or added parts, by name

    std::string workbookPart;
    XmlPart contentTypes, workbook, workbookRels;
    std::string stylesPart, stringsPart;
    std::optional<XmlPart> styles;
    std::optional<std::vector<std::string>> sharedStrings;
    // Indexed by a cell's style number, in step with the xf elements of cellXfs. Whoever appends
    // one has to append the other.
    std::vector<DateKind> xfKinds;
    bool xfKindsLoaded = false;
    std::map<DateKind, int> dateStyle;

    std::vector<std::unique_ptr<WorkSheet>> sheets;

    ~Impl()
    {
        // Runs before the members are destroyed, so the archive is closed while the mapping it
        // reads from still exists. Discarding writes nothing.
        if (zip) zip_discard(zip);
    }

    // The size a part unpacks to, as its entry in the archive declares it;
    // a size the entry's packed bytes cannot hold, or one above what any
    // workbook part is allowed, makes the workbook damaged.
    std::size_t declaredSize(const std::string& name, const zip_stat_t& st) const
    {
        // Without a declared size the general limit takes its place, and readEntry finds the real
        // length while reading.
        if (!(st.valid & ZIP_STAT_SIZE)) return kMaxPartSize;
        const zip_uint64_t size = st.size;
        auto lie = [&](const std::string& why) {
            fail(WorkbookErrorKind::Damaged,
                 "damaged workbook: part " + name + " claims " + std::to_string(size) + " bytes, " + why);
        };
        if (size > kMaxPartSize) lie("more than a workbook part may hold");
        if (st.valid & ZIP_STAT_COMP_SIZE) {
            // This test also bounds the product below: comp_size is no larger than the file, so
            // multiplying it by the ratio stays within 64 bits.
            if (st.comp_size > file.size) lie("in more packed bytes than the file holds");
            const bool method = st.valid & ZIP_STAT_COMP_METHOD;
            if (method && st.comp_method == ZIP_CM_STORE && size != st.comp_size)
                lie("stored in " + std::to_string(st.comp_size));
            // Ten packed bytes may claim up to 10 * 1032 + 1024 = 11344 bytes. The check comes
            // before readEntry reserves memory for the size claimed.
            if (method && st.comp_method == ZIP_CM_DEFLATE && size > st.comp_size * kMaxDeflateRatio + 1024)
                lie("more than " + std::to_string(st.comp_size) + " packed bytes can hold");
        }
        return static_cast<std::size_t>(size);
    }

    std::string readEntry(const std::string& name)
    {
        // Parts held in memory stand before those of the archive. This is what lets a new
        // workbook, which has no archive, be loaded by the same code, and what shows the state
        // after a save.
        auto it = newParts.find(name);
        if (it != newParts.end()) return it->second;
        auto e = entries.find(name);
        if (e == entries.end()) fail(WorkbookErrorKind::Damaged, "damaged workbook: part " + name + " is missing");
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, e->second, 0, &st) != 0)
            fail(WorkbookErrorKind::Damaged, "damaged workbook: part " + name + " cannot be read");
        const std::size_t limit = declaredSize(name, st);
        zip_file_t* f = zip_fopen_index(zip, e->second, 0);
        if (!f) fail(WorkbookErrorKind::Damaged, "damaged workbook: part " + name + " cannot be read");
        // One byte more than declared is asked for, so that a part whose
        // bytes run on past its size is found.
        std::string data;
        std::size_t have = 0;
        // With a known size the buffer is made once, in full. Otherwise it starts at 64 KiB and
        // doubles as needed, up to one byte past the limit.
        data.resize((st.valid & ZIP_STAT_SIZE) ? limit + 1 : std::size_t{1} << 16);
        for (;;) {
            // The buffer can still grow here: once it is limit + 1 long, filling it makes have
            // exceed the limit, and the check below ends the loop by throwing.
            if (have == data.size()) data.resize(std::min(data.size() * 2, limit + 1));
            zip_int64_t n = zip_fread(f, data.data() + have, data.size() - have);
            if (n < 0) {
                zip_fclose(f);
                fail(WorkbookErrorKind::Damaged, "damaged workbook: part " + name + " cannot be read");
            }
            if (n == 0) break;
            have += static_cast<std::size_t>(n);
            if (have > limit) {
                zip_fclose(f);
                fail(WorkbookErrorKind::Damaged, "damaged workbook: part " + name + " is longer than its entry says");
            }
        }
        data.resize(have);
        if (zip_fclose(f) != 0) fail(WorkbookErrorKind::Damaged, "damaged workbook: part " + name + " is corrupt");
        return data;
    }

    // The text of a part stored without compression, read in place from the
    // mapped file; nothing when the part is compressed or changed.
    std::optional<std::string_view> storedView(const std::string& name) const
    {
        if (newParts.count(name)) return std::nullopt;
        auto it = storedParts.find(name);
        if (it == storedParts.end()) return std::nullopt;
        return it->second;
    }

    // Finds the parts stored without compression from the archive's directory.
    void indexStoredParts()
    {
        const auto* d = reinterpret_cast<const unsigned char*>(file.data);
        std::size_t n = file.size;
        auto u16 = [&](std::size_t at) { return static_cast<std::size_t>(d[at] | (d[at + 1] << 8)); };
        auto u32 = [&](std::size_t at) {
            return static_cast<std::size_t>(d[at]) | (static_cast<std::size_t>(d[at + 1]) << 8) |
                   (static_cast<std::size_t>(d[at + 2]) << 16) | (static_cast<std::size_t>(d[at + 3]) << 24);
        };
        // An archive ends with a record of at least 22 bytes. Giving up here or further down costs
        // nothing but speed: a part left out of storedParts is read through readEntry.
        if (n < 22) return;
        std::size_t eocd = std::string::npos;
        // Looks for the end record from the back, since a comment of up to 65535 bytes may follow
        // it. The first i tried is n - 22, a record without a comment.
        for (std::size_t i = n - 22 + 1; i-- > 0 && n - i <= 22 + 65535;)
            if (u32(i) == 0x06054b50) { eocd = i; break; }
        if (eocd == std::string::npos) return;
        std::size_t count = u16(eocd + 10), cd = u32(eocd + 16);
        for (std::size_t k = 0; k < count; ++k) {
            // A directory entry has 46 fixed bytes before its name. The length is tested before
            // the signature is read, so a wrong offset cannot lead outside the mapping.
            if (cd + 46 > n || u32(cd) != 0x02014b50) return;
            std::size_t method = u16(cd + 10), csize = u32(cd + 20), usize = u32(cd + 24);
            std::size_t nlen = u16(cd + 28), elen = u16(cd + 30), clen = u16(cd + 32), local = u32(cd + 42);
            if (cd + 46 + nlen > n) return;
            std::string name(file.data + cd + 46, nlen);
            // Only parts whose bytes lie in the file as they are can be viewed in place. A size of
            // 0xffffffff means that the real one is kept in a ZIP64 field, and such an entry is
            // left to libzip.
            if (method == 0 && csize == usize && csize != 0xffffffff && local + 30 <= n && u32(local) == 0x04034b50) {
                // The local header has name and extra-field lengths of its own, which may differ
                // from those of the directory, so the data's start is worked out from the local
                // ones.
                std::size_t start = local + 30 + u16(local + 26) + u16(local + 28);
                if (start + csize <= n) storedParts[name] = std::string_view(file.data + start, csize);
            }
            cd += 46 + nlen + elen + clen;
        }
    }

    bool hasPart(const std::string& name) const { return newParts.count(name) || entries.count(name); }

    void loadStrings()
    {
        if (sharedStrings) return;
        // Set before the early return, so a workbook without shared texts gets an empty list and
        // is not asked again. A cell that refers to a text then fails as damaged.
        sharedStrings.emplace();
        if (stringsPart.empty() || !hasPart(stringsPart)) return;
        pugi::xml_document doc;
        parseXml(doc, readEntry(stringsPart), stringsPart);
        auto sst = doc.document_element();
        for (auto si : children(sst, "si")) {
            std::string s;
            auto t = child(si, "t");
            if (t) {
                s = t.text().get();
            } else {
                // A text with mixed formatting has no t of its own but several runs; their texts
                // are joined, "Ab" and "c" giving "Abc".
                for (auto r : children(si, "r")) s += child(r, "t").text().get();
            }
            // Every entry is added, even an empty one, because cells name a text by its position
            // in the list.
            sharedStrings->push_back(decodeEscapes(std::move(s)));
        }
    }

    void loadStyles()
    {
        if (styles) return;
        // A workbook without a styles part keeps an empty document. styleKind then finds no
        // formats and takes numbers as plain numbers.
        styles.emplace();
        if (stylesPart.empty() || !hasPart(stylesPart)) return;
        parseXml(styles->doc, readEntry(stylesPart), stylesPart);
    }

    DateKind styleKind(int s)
    {
        if (!xfKindsLoaded) {
            xfKindsLoaded = true;
            loadStyles();
            auto root = styles->doc.document_element();
            std::map<int, DateKind> custom;
            // The workbook's own format codes are gathered first, because they win over the
            // built-in meaning of the same id below.
            for (auto nf : children(child(root, "numFmts"), "numFmt"))
                custom[attr(nf, "numFmtId").as_int()] = formatCodeKind(attr(nf, "formatCode").value());
            for (auto xf : children(child(root, "cellXfs"), "xf")) {
                int id = attr(xf, "numFmtId").as_int();
                auto c = custom.find(id);
                xfKinds.push_back(c != custom.end() ? c->second : builtinDateKind(id));
            }
        }
        // No style, given as -1, and an index past the list both mean a plain number.
        if (s < 0 || static_cast<std::size_t>(s) >= xfKinds.size()) return DateKind::None;
        return xfKinds[static_cast<std::size_t>(s)];
    }

    // Style index that shows a serial as the given kind; added when missing.
    int styleFor(DateKind kind)
    {
        auto found = dateStyle.find(kind);
        if (found != dateStyle.end()) return found->second;
        // Called for its side effect: it loads the styles and fills xfKinds, which the search and
        // the index of a new format depend on.
        styleKind(0);
        // A format the workbook already has is reused, the first of the right kind. In the styles
        // of Create that is index 1 for dates, 2 for times and 3 for both.
        for (std::size_t i = 0; i < xfKinds.size(); ++i)
            if (xfKinds[i] == kind) return dateStyle[kind] = static_cast<int>(i);
        if (stylesPart.empty() || !hasPart(stylesPart) || !styles->doc.document_element())
            fail(WorkbookErrorKind::Damaged, "damaged workbook: it has no styles for dates");
        auto root = styles->doc.document_element();
        auto xfs = child(root, "cellXfs");
        if (!xfs) fail(WorkbookErrorKind::Damaged, "damaged workbook: it has no cell formats");
        std::string p = prefixOf(root.name());
        auto xf = xfs.append_child((p + "xf").c_str());
        int fmt = kind == DateKind::Date ? 14 : kind == DateKind::Time ? 21 : 22;
        xf.append_attribute("numFmtId") = fmt;
        xf.append_attribute("fontId") = 0;
        xf.append_attribute("fillId") = 0;
        xf.append_attribute("borderId") = 0;
        xf.append_attribute("xfId") = 0;
        xf.append_attribute("applyNumberFormat") = 1;
        auto count = attr(xfs, "count");
        // Taken before the push below, hence the + 1: with five formats the count becomes 6 and
        // the new format has index 5.
        if (count) count.set_value(static_cast<int>(xfKinds.size() + 1));
        xfKinds.push_back(kind);
        // Makes saveAs write the styles part. Without it the cells would refer to a format the
        // file does not hold.
        styles->dirty = true;
        return dateStyle[kind] = static_cast<int>(xfKinds.size() - 1);
    }
};

struct WorkSheet::Impl {
    // Not owned. The Workbook's Impl owns the sheets, and moving a Workbook moves just the pointer
    // to that Impl, so this address stays right.
    Workbook::Impl* book = nullptr;
    std::string name;
    std::string part;
    bool loaded = false;        // the part's text has been read
    std::string head, tail;     // text up to and with <sheetData>, and from </sheetData> on
    std::string ownXml;         // the part as read, when it is not read in place
    std::string_view xml;       // the part as read; its rows are [bodyStart, bodyEnd)
    std::size_t bodyStart = 0, bodyEnd = 0;
    std::string added;          // rows appended as text since the part was read
    std::string prefix;         // namespace prefix of the sheet's elements
    bool parsed = false;        // the rows have been read into the model
    bool rowsChanged = false;   // rows must be written from the model
    bool mustWrite = false;     // the part on disk is no longer the one read
    // Index i holds sheet row i + 1, so record i is rows[i + 1]. Rows missing from the file are
    // empty entries, which keeps these sums true across gaps.
    std::vector<StoredRow> rows;  // model: rows[0] is the first row (field names)
    std::size_t lastRow = 0;      // number of the last row (1-based), when not parsed
    std::optional<std::vector<std::string>> columns;
    // fragments hands out views into these two, so they have to live in the sheet and not in the
    // function.
    std::string renderedHead, rendered;  // text of the last save

    std::string_view bodyView() const { return xml.substr(bodyStart, bodyEnd - bodyStart); }

    void load()
    {
        if (loaded) return;
        // A part stored uncompressed is used where it lies in the mapped file; otherwise it is
        // unpacked into ownXml, and xml points there. The rest of the code reads xml and need not
        // know which it is.
        if (auto view = book->storedView(part)) {
            xml = *view;
        } else {
            ownXml = book->readEntry(part);
            xml = ownXml;
        }
        auto span = findSheetData(xml);
        if (!span) fail(WorkbookErrorKind::Damaged, "damaged workbook: sheet " + name + " has no data");
        prefix = span->prefix;
        if (span->selfClosing) {
            // Taking off the last two characters, the slash and the bracket, and adding a bracket
            // makes an opening tag of the empty element. The tail gets the matching closing tag,
            // so rows can be put between them.
            head = std::string(xml.substr(0, span->openEnd - 2)) + ">";
            tail = "</" + prefix + "sheetData>" + std::string(xml.substr(span->openEnd));
            xml = {};
            bodyStart = bodyEnd = 0;
        } else {
            head = std::string(xml.substr(0, span->openEnd));
            tail = std::string(xml.substr(span->closeStart));
            bodyStart = span->openEnd;
            bodyEnd = span->closeStart;
        }
        // Set before scanLastRow, because that may call parse, which calls load again; without the
        // mark the two would call each other without end.
        loaded = true;
        // The text around the rows must be well-formed; the rows are checked
        // when they are read.
        pugi::xml_document probe;
        parseXml(probe, head + tail, part);
        lastRow = scanLastRow();
        if (lastRow > kMaxRows) fail(WorkbookErrorKind::Damaged, "damaged workbook: rows past the last row in " + name);
    }

    // The number of the last row, read from the end of the text; reads all
    // rows when the text does not say.
    std::size_t scanLastRow()
    {
        std::string_view body = bodyView();
        std::string open = "<" + prefix + "row";
        std::size_t pos = body.rfind(open);
        while (pos != std::string_view::npos) {
            char after = pos + open.size() < body.size() ? body[pos + open.size()] : '\0';
            // The character after the name shows whether this is a row or an element with a longer
            // name; in the second case the search goes on towards the front.
            if (after == ' ' || after == '>' || after == '/' || after == '\t' || after == '\n' || after == '\r') break;
            // At position 0 there is nothing further to the front, and pos - 1 would wrap round to
            // the largest number and start the search from the end again.
            if (pos == 0) {
                pos = std::string_view::npos;
                break;
            }
            pos = body.rfind(open, pos - 1);
        }
        if (pos == std::string_view::npos) return 0;
        auto gt = body.find('>', pos);
        std::string tag(body.substr(pos, gt == std::string_view::npos ? std::string_view::npos : gt - pos + 1));
        // The blank before the r belongs to the search, so an attribute whose name merely ends in
        // r does not match. Four characters are skipped to reach the digits: r="120" gives 120.
        auto r = tag.find(" r=\"");
        if (r == std::string::npos) {
            // Rows without numbers are counted by their order, so they have to be read; the model
            // then tells the count.
            parse();
            return rows.size();
        }
        return std::strtoul(tag.c_str() + r + 4, nullptr, 10);
    }

    // The cell's t attribute says how its content is meant. Inline text stands in the cell itself,
    // "s" is a position in the shared texts, "str" and "e" are texts held in v, and "b" is a truth
    // value. What is left is a number, and there the style decides whether it is a date.
    CellValue readCell(pugi::xml_node c)
    {
        std::string_view t = attr(c, "t").value();
        auto v = child(c, "v");
        if (t == "inlineStr") {
            auto is = child(c, "is");
            std::string s;
            auto tt = child(is, "t");
            if (tt) {
                s = tt.text().get();
            } else {
                for (auto r : children(is, "r")) s += child(r, "t").text().get();
            }
            return CellValue::Text(decodeEscapes(std::move(s)));
        }
        // A cell without a v holds nothing; readRow still keeps its style, so that the formatting
        // survives a rewrite.
        if (!v) return CellValue();
        std::string_view text = v.text().get();
        if (t == "s") {
            book->loadStrings();
            std::size_t idx = std::strtoul(v.text().get(), nullptr, 10);
            if (idx >= book->sharedStrings->size())
                fail(WorkbookErrorKind::Damaged, "damaged workbook: text " + std::string(text) + " is missing");
            return CellValue::Text((*book->sharedStrings)[idx]);
        }
        if (t == "str" || t == "e") return CellValue::Text(decodeEscapes(std::string(text)));
        if (t == "b") return CellValue::Boolean(text == "1" || text == "true");
        double num = 0;
        auto res = std::from_chars(text.data(), text.data() + text.size(), num);
        if (res.ec != std::errc()) fail(WorkbookErrorKind::Damaged, "damaged workbook: bad number " + std::string(text));
        auto s = attr(c, "s");
        if (s) {
            // The file has no type for dates. The number 45000 is a Date under a format such as
            // dd.mm.yyyy and a plain Number under 0.00.
            auto kind = book->styleKind(s.as_int());
            if (kind != DateKind::None) return CellValue::Serial(typeOf(kind), num);
        }
        return CellValue::Number(num);
    }

    StoredRow readRow(pugi::xml_node row, std::size_t number)
    {
        StoredRow stored;
        std::size_t col = 0;
        for (auto c = row.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element || localName(c.name()) != "c") continue;
            // The next column is assumed until a reference says otherwise: after C5, a cell
            // without one is in column D. The row number inside a reference has no effect on where
            // the cell goes.
            std::size_t cc = col, rr = number;
            auto ref = attr(c, "r");
            if (ref && !parseRef(ref.value(), cc, rr))
                fail(WorkbookErrorKind::Damaged, "damaged workbook: bad cell reference " + std::string(ref.value()));
            if (cc >= kMaxColumns) fail(WorkbookErrorKind::Damaged, "damaged workbook: cell beyond the last column");
            col = cc + 1;
            // When a column occurs twice in a row, the same stored cell comes back and the later
            // one replaces it.
            auto& cell = stored.at(cc);
            cell.value = readCell(c);
            auto s = attr(c, "s");
            cell.style = s ? s.as_int() : -1;
        }
        return stored;
    }

    void parse()
    {
        load();
        // Tested after load, since load may itself have parsed the rows while looking for the last
        // one.
        if (parsed) return;
        // A private copy of the old rows with the appended ones behind them. The numbers go on
        // from one to the other, so both are read as one run.
        std::string text;
        text.reserve(bodyView().size() + added.size());
        text += bodyView();
        text += added;
        std::size_t next = 1;
        auto readRows = [&](pugi::xml_node parent) {
            for (auto row = parent.first_child(); row; row = row.next_sibling()) {
                if (row.type() != pugi::node_element || localName(row.name()) != "row") continue;
                auto r = attr(row, "r");
                std::size_t number = r ? static_cast<std::size_t>(r.as_ullong()) : next;
                // Row numbers have to rise, so a repeated or smaller one means damage. The upper
                // limit also keeps one huge number from making the resize below claim vast memory.
                if (number < next || number > kMaxRows)
                    fail(WorkbookErrorKind::Damaged, "damaged workbook: rows out of order in " + name);
                next = number + 1;
                StoredRow stored = readRow(row, number);
                if (!stored.hasValue()) continue;  // rows holding only formatting are not records
                // Rows that the file skips become empty entries: after row 2 comes row 5, and the
                // vector grows to 5 with the entries for rows 3 and 4 empty.
                if (rows.size() < number) rows.resize(number);
                rows[number - 1] = std::move(stored);
            }
        };
        const auto flags = pugi::parse_default | pugi::parse_ws_pcdata_single;
        rows.clear();
        rows.reserve(std::min(lastRow, kMaxRows));
        // Long sheets are read a few hundred rows at a time, cut after a
        // closing row tag, so the parsed tree stays small and its memory is
        // reused; text that could hide such a tag elsewhere (CDATA, comments,
        // instructions) or a piece that does not parse on its own is read in
        // one piece instead.
        bool pieces = text.find("<![CDATA[") == std::string::npos && text.find("<!--") == std::string::npos &&
                      text.find("<?") == std::string::npos;
        if (pieces) {
            const std::string close = "</" + prefix + "row>";
            constexpr std::size_t kPiece = 64u << 10;
            std::string wrapped;
            pugi::xml_document doc;
            for (std::size_t pos = 0; pos < text.size();) {
                // A piece is at least 64 KiB long and runs on to the end of the row it is in. When
                // no closing tag follows, the rest of the text is the last piece.
                std::size_t end = text.find(close, pos + kPiece);
                end = end == std::string::npos ? text.size() : end + close.size();
                wrapped.assign("<d>");
                wrapped.append(text, pos, end - pos);
                wrapped.append("</d>");
                // Parsing in place changes wrapped, and the nodes point into it, so it must stay
                // untouched until readRows is done with them. The wrapping element gives the piece
                // the single root that XML needs.
                if (!doc.load_buffer_inplace(wrapped.data(), wrapped.size(), flags)) {
                    pieces = false;
                    break;
                }
                readRows(doc.document_element());
                pos = end;
            }
        }
        if (!pieces) {
            // Earlier pieces may already have filled the model, so it is emptied and the row count
            // starts over before the whole text is read.
            rows.clear();
            next = 1;
            pugi::xml_document doc;
            std::string wrapped;
            wrapped.reserve(text.size() + 8);
            wrapped += "<d>";
            wrapped += text;
            wrapped += "</d>";
            // Parsed in place: the wrapped text is a private copy already.
            auto res = doc.load_buffer_inplace(wrapped.data(), wrapped.size(), flags);
            if (!res) fail(WorkbookErrorKind::Damaged, "damaged workbook part " + part + ": " + res.description());
            readRows(doc.document_element());
        }
        parsed = true;
        // The appended rows now exist in the model alone, so the next save has to write the sheet
        // from there.
        if (!added.empty()) rowsChanged = true;
        added.clear();
        // The model replaces the text from here on. The view is dropped before the string it may
        // point to is emptied.
        xml = {};
        ownXml.clear();
        ownXml.shrink_to_fit();
        bodyStart = bodyEnd = 0;
    }

    // The first row without reading the others.
    StoredRow firstRowFromText()
    {
        // The rows read from the file come first; in a sheet just added the field names stand in
        // the appended text instead.
        for (std::string_view text : {bodyView(), std::string_view(added)}) {
            std::string open = "<" + prefix + "row";
            auto start = text.find(open);
            if (start == std::string_view::npos) continue;
            std::string close = "</" + prefix + "row>";
            auto gt = text.find('>', start);
            std::size_t end = std::string_view::npos;
            if (gt != std::string_view::npos && text[gt - 1] == '/') end = gt + 1;
            else if (auto c = text.find(close, start); c != std::string_view::npos) end = c + close.size();
            if (end == std::string_view::npos) fail(WorkbookErrorKind::Damaged, "damaged workbook: sheet " + name);
            pugi::xml_document doc;
            std::string wrapped = "<d>";
            wrapped += text.substr(start, end - start);
            wrapped += "</d>";
            parseXml(doc, wrapped, part);
            auto row = child(doc.document_element(), "row");
            auto r = attr(row, "r");
            // A first row with a number other than 1 means that row 1 is absent, so the sheet has
            // no field names. A row without a number counts as row 1.
            if (r && r.as_ullong() != 1) return {};
            return readRow(row, 1);
        }
        return {};
    }

    void loadColumns()
    {
        // Read once and kept. That holds because the field names cannot change later: rowAt starts
        // at the row below them.
        if (columns) return;
        load();
        // Finding the names needs no parsing of the whole sheet, which lets append run on a long
        // sheet without building the model.
        StoredRow header = parsed ? (rows.empty() ? StoredRow{} : rows[0]) : firstRowFromText();
        std::vector<std::string> names;
        for (std::size_t i = 0, n = header.valueWidth(); i < n; ++i) {
            const StoredCell* cell = header.find(i);
            auto t = cell ? cell->value.ToText() : std::string();
            // A blank heading between or before others is named after its place, so column 3
            // becomes "F3". Every column up to the last named one thus has a name.
            names.push_back(t.empty() ? "F" + std::to_string(i + 1) : t);
        }
        columns = std::move(names);
    }

    std::size_t recordCount()
    {
        load();
        // The row of names is not a record: ten rows are nine records, and an empty sheet or one
        // with names alone has none.
        if (parsed) return rows.size() > 1 ? rows.size() - 1 : 0;
        return lastRow > 1 ? lastRow - 1 : 0;
    }

    // A cell right after the one written before it carries no reference;
    // readers place it in the next column.
    void writeCell(std::string& out, const CellValue& v, std::size_t col, std::size_t row, int style,
                   bool follows = false)
    {
        auto open = [&](const char* type, int s) {
            out += '<';
            out += prefix;
            out += 'c';
            if (!follows) {
                out += " r=\"";
                out += columnLetters(col);
                out += std::to_string(row);
                out += '"';
            }
            if (s >= 0) {
                out += " s=\"";
                out += std::to_string(s);
                out += '"';
            }
            if (type) {
                out += " t=\"";
                out += type;
                out += '"';
            }
        };
        auto value = [&](const std::string& text) {
            out += "><" + prefix + "v>" + text + "</" + prefix + "v></" + prefix + "c>";
        };
        switch (v.type()) {
        case CellValue::Type::Empty:
            // An empty cell is written just for its style. Without one nothing goes out, which
            // rowText notices by the unchanged length.
            if (style >= 0) {
                open(nullptr, style);
                out += "/>";
            }
            return;
        case CellValue::Type::Text:
            open("inlineStr", style);
            out += "><" + prefix + "is><" + prefix + "t";
            // Without this attribute a reader may drop white space at the ends of a text.
            if (!v.text().empty() && (std::isspace(static_cast<unsigned char>(v.text().front())) ||
                                      std::isspace(static_cast<unsigned char>(v.text().back()))))
                out += " xml:space=\"preserve\"";
            out += ">";
            appendEscaped(out, v.text());
            out += "</" + prefix + "t></" + prefix + "is></" + prefix + "c>";
            return;
        case CellValue::Type::Boolean:
            open("b", style);
            // AsNumber gives -1 for true, so the test is against zero; the file takes 1 and 0.
            value(v.AsNumber() != 0 ? "1" : "0");
            return;
        case CellValue::Type::Number: {
            double d = v.AsNumber();
            if (!std::isfinite(d)) {  // a sheet holds no infinities: keep them as text
                writeCell(out, CellValue::Text(v.ToText()), col, row, style, follows);
                return;
            }
            int s = style;
            // A plain number in a cell with a date format would be read back as a date, so it
            // gives up that style.
            if (s >= 0 && book->styleKind(s) != DateKind::None) s = -1;
            open(nullptr, s);
            value(numberText(d));
            return;
        }
        case CellValue::Type::Date:
        case CellValue::Type::Time:
        case CellValue::Type::DateTime: {
            DateKind want = v.type() == CellValue::Type::Date   ? DateKind::Date
                            : v.type() == CellValue::Type::Time ? DateKind::Time
                                                                : DateKind::DateTime;
            // The cell keeps its format when it already shows this kind of value. Otherwise
            // styleFor finds or adds one, so writing a row can change the styles part.
            int s = (style >= 0 && book->styleKind(style) == want) ? style : book->styleFor(want);
            open(nullptr, s);
            value(numberText(v.AsNumber()));
            return;
        }
        }
    }

    std::string rowText(const StoredRow& cells, std::size_t number)
    {
        std::string out = "<" + prefix + "row r=\"" + std::to_string(number) + "\">";
        std::size_t next = 0;  // the column right after the last cell written
        bool written = false;
        for (auto& [col, cell] : cells) {
            std::size_t before = out.size();
            // References are left out in an unbroken run: cells in columns 0, 1 and 3 of row 2 are
            // written as A2, one without a reference, and D2.
            writeCell(out, cell.value, col, number, cell.style, written && col == next);
            // A cell that wrote nothing must not count as the one before, or the next cell would
            // go without a reference and land one column too far left.
            if (out.size() != before) {
                written = true;
                next = col + 1;
            }
        }
        out += "</" + prefix + "row>";
        return out;
    }

    // Adds a record behind the last row and returns its index. Before the rows have been parsed it
    // costs just the text of the new row, however long the sheet is; afterwards the row goes into
    // the model.
    std::size_t append(const std::vector<CellValue>& cells)
    {
        loadColumns();
        // One cell is let through even when the sheet has no field names.
        if (cells.size() > std::max<std::size_t>(columns->size(), 1))
            fail(WorkbookErrorKind::NoField, "sheet " + name + " has only " + std::to_string(columns->size()) + " fields");
        StoredRow row;
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (!cells[i].IsEmpty()) row.at(i).value = cells[i];
        if (parsed) {
            // Keeps the first place for the field names, so the record goes into row 2 at the
            // earliest.
            if (rows.empty()) rows.resize(1);
            rows.push_back(std::move(row));
            rowsChanged = true;
            // The vector has the names and the new row in it: with four rows, the new one is index
            // 3 and so record 2.
            return rows.size() - 2;
        }
        // An empty sheet starts at row 2 and leaves row 1 for the names; row 2 is record 0.
        std::size_t number = std::max<std::size_t>(lastRow, 1) + 1;
        added += rowText(row, number);
        lastRow = number;
        return number - 2;
    }

    // The one way to a record's cells. It checks both indices before handing out the row, so
    // SetCell cannot add a cell outside the table. The reference holds until a row is added.
    StoredRow& rowAt(std::size_t record, std::size_t column)
    {
        parse();
        loadColumns();
        if (record >= recordCount()) fail(WorkbookErrorKind::NoRecord, "no record " + std::to_string(record) + " in " + name);
        if (column >= columns->size()) fail(WorkbookErrorKind::NoField, "no field " + std::to_string(column) + " in " + name);
        return rows[record + 1];
    }

    // The open archive stays the one first read, so a sheet that was saved once cannot be copied
    // from it any more and is written again by each later save; mustWrite stands for that.
    bool dirty() const { return loaded && (rowsChanged || !added.empty() || mustWrite); }

    std::string headWithDimension(std::size_t lastRowNumber)
    {
        std::string h = head;
        std::string tag = "<" + prefix + "dimension ";
        auto pos = h.find(tag);
        // The range a sheet states about itself is optional; without it the head goes out as it
        // was read.
        if (pos == std::string::npos) return h;
        auto ref = h.find("ref=\"", pos);
        auto gt = h.find('>', pos);
        if (ref == std::string::npos || ref > gt) return h;
        auto end = h.find('"', ref + 5);
        std::size_t w = std::max<std::size_t>(columns ? columns->size() : 1, 1);
        // Rows can reach past the last field name, so the widest one counts too.
        for (auto& r : rows) w = std::max(w, r.width());
        // Five characters are skipped to get behind the opening quote. Three columns and last row
        // 12 give "A1:C12"; a sheet without rows gets row 1.
        h.replace(ref + 5, end - ref - 5,
                  "A1:" + columnLetters(w - 1) + std::to_string(std::max<std::size_t>(lastRowNumber, 1)));
        return h;
    }

    // The pieces of the part's new text, in order; they stay valid until the
    // sheet changes again.
    std::vector<std::string_view> fragments()
    {
        if (parsed) {
            rendered.clear();
            // Empty entries are left out, and i + 1 keeps the numbers of the others, so gaps in
            // the sheet stay gaps.
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (!rows[i].empty()) rendered += rowText(rows[i], i + 1);
            renderedHead = headWithDimension(rows.size());
            return {renderedHead, rendered, tail};
        }
        renderedHead = headWithDimension(lastRow);
        // The rows as read are passed on where they lie, without being copied or parsed; just the
        // head and the appended text are new.
        return {renderedHead, bodyView(), added, tail};
    }
};

WorkSheet::WorkSheet(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WorkSheet::~WorkSheet() = default;

const std::string& WorkSheet::name() const { return impl_->name; }

const std::vector<std::string>& WorkSheet::Columns()
{
    // The lambda states a reference as its return type, and guarded passes it on. Left to
    // deduction it would return a copy, and the caller would hold a reference to a vector already
    // gone.
    return guarded(WorkbookErrorKind::Damaged, "sheet ", impl_->name, [&]() -> const std::vector<std::string>& {
        impl_->loadColumns();
        return *impl_->columns;
    });
}

// Case does not count. When two columns have the same name the first is found, and the second can
// be reached by its index alone.
int WorkSheet::ColumnIndex(std::string_view field)
{
    const auto& cols = Columns();
    for (std::size_t i = 0; i < cols.size(); ++i)
        if (equalsNoCase(cols[i], field)) return static_cast<int>(i);
    return -1;
}

std::size_t WorkSheet::RecordCount()
{
    return guarded(WorkbookErrorKind::Damaged, "sheet ", impl_->name, [&] { return impl_->recordCount(); });
}

CellValue WorkSheet::Cell(std::size_t record, std::size_t column)
{
    return guarded(WorkbookErrorKind::Damaged, "sheet ", impl_->name, [&] {
        // A column the row holds no cell for reads as an empty value. The first call parses the
        // whole sheet.
        const StoredCell* cell = impl_->rowAt(record, column).find(column);
        return cell ? cell->value : CellValue();
    });
}

void WorkSheet::SetCell(std::size_t record, std::size_t column, CellValue value)
{
    guarded(WorkbookErrorKind::Damaged, "sheet ", impl_->name, [&] {
        // Just the value is replaced. The cell keeps its style, which writeCell drops or swaps
        // when it does not suit the new value.
        impl_->rowAt(record, column).at(column).value = std::move(value);
        impl_->rowsChanged = true;
    });
}

std::size_t WorkSheet::AppendRecord(const std::vector<CellValue>& cells)
{
    return guarded(WorkbookErrorKind::Damaged, "sheet ", impl_->name, [&] { return impl_->append(cells); });
}

// ---------------------------------------------------------------- Workbook

Workbook::Workbook(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

namespace {

// Enters the sheet without reading its part; the text is loaded when the sheet is first used.
void addSheetObject(Workbook::Impl& b, const std::string& name, const std::string& part)
{
    auto wi = std::make_unique<WorkSheet::Impl>();
    wi->book = &b;
    wi->name = name;
    wi->part = part;
    b.sheets.push_back(std::make_unique<WorkSheet>(std::move(wi)));
}

const char* kEmptyContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    R"(</Types>)";

const char* kRootRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";

const char* kEmptyWorkbook =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<bookViews><workbookView activeTab="0"/></bookViews><sheets/></workbook>)";

const char* kWorkbookRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";

// General, date, time and date-time cell formats; the first font is bold-free
// Calibri, the second bold for field names.
const char* kStyles =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<fonts count="2"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font>)"
    R"(<font><b/><sz val="11"/><name val="Calibri"/><family val="2"/></font></fonts>)"
    R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
    R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
    R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="5"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
    R"(<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
    R"(<xf numFmtId="21" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
    R"(<xf numFmtId="22" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
    R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/></cellXfs>)"
    R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
    R"(</styleSheet>)";

// Counted from 0, the fifth format in kStyles, the one with the bold font. It has to move along
// when formats are put before it.
constexpr int kHeaderStyle = 4;

// Follows the package's own chain: the root relationships name the workbook part, that part's
// relationships name the styles, the texts and the sheets, and the sheet list joins names to
// relationship ids. Each step needs the one before it.
void loadPackage(Workbook::Impl& b)
{
    parseXml(b.contentTypes.doc, b.readEntry("[Content_Types].xml"), "[Content_Types].xml");
    pugi::xml_document rootRels;
    parseXml(rootRels, b.readEntry("_rels/.rels"), "_rels/.rels");
    for (auto rel : children(rootRels.document_element(), "Relationship"))
        if (endsWithRel(attr(rel, "Type").value(), kRelOfficeDoc))
            b.workbookPart = resolvePart("", attr(rel, "Target").value());
    if (b.workbookPart.empty()) fail(WorkbookErrorKind::Damaged, "damaged workbook: no workbook part");
    parseXml(b.workbook.doc, b.readEntry(b.workbookPart), b.workbookPart);
    auto relsPart = relsOf(b.workbookPart);
    parseXml(b.workbookRels.doc, b.readEntry(relsPart), relsPart);
    std::map<std::string, std::string> targets;
    auto dir = partDir(b.workbookPart);
    for (auto rel : children(b.workbookRels.doc.document_element(), "Relationship")) {
        std::string type = attr(rel, "Type").value();
        std::string target = attr(rel, "Target").value();
        // An external target is an address outside the archive, so it must not be taken for a
        // part.
        if (std::string(attr(rel, "TargetMode").value()) == "External") continue;
        auto resolved = resolvePart(dir, target);
        targets[attr(rel, "Id").value()] = resolved;
        if (endsWithRel(type, kRelStyles)) b.stylesPart = resolved;
        if (endsWithRel(type, kRelStrings)) b.stringsPart = resolved;
    }
    auto sheets = child(b.workbook.doc.document_element(), "sheets");
    if (!sheets) fail(WorkbookErrorKind::Damaged, "damaged workbook: no sheet list");
    for (auto s : children(sheets, "sheet")) {
        auto t = targets.find(attr(s, "id").value());
        if (t == targets.end()) continue;  // chart sheets and the like are not tables
        addSheetObject(b, attr(s, "name").value(), t->second);
    }
}

// A temporary file beside path, created empty; throws ReadOnly or NoAccess.
std::string makeTempBeside(const std::string& path)
{
    // Saves run one at a time: a temporary file still here was left by a save
    // that never finished (the workbook itself is whole), so it goes.
    std::string stem = "." + baseName(path) + ".saving-";
    if (DIR* d = ::opendir(dirName(path).c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            // The length test takes the six characters that mkstemp fills in into account, so
            // files with longer or shorter names are left alone.
            if (n.size() == stem.size() + 6 && n.compare(0, stem.size(), stem) == 0)
                ::unlink((dirName(path) + "/" + n).c_str());
        }
        ::closedir(d);
    }
    // The file has to be in the same folder as the workbook, because rename works within one file
    // system.
    std::string tmpl = dirName(path) + "/" + stem + "XXXXXX";
    // mkstemp writes the final name into its argument, so it needs a buffer of its own with a
    // closing zero.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        int e = errno;
        if (e == EACCES || e == EROFS || e == EPERM)
            fail(WorkbookErrorKind::ReadOnly, "the folder of " + path + " is read-only");
        fail(WorkbookErrorKind::NoAccess, "cannot write beside " + path + ": " + std::strerror(e));
    }
    ::close(fd);
    return name.data();
}

void checkWritable(const std::string& path, struct stat& old, bool& existed)
{
    existed = ::stat(path.c_str(), &old) == 0;
    // rename asks for rights on the folder, not on the file it replaces. Without this check a
    // workbook marked read-only would be overwritten all the same.
    if (existed && ::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fail(WorkbookErrorKind::ReadOnly, "the workbook " + path + " is read-only");
}

// Makes the finished temporary file the workbook: flushed to disk, then
// renamed over the old one, so the old workbook stays whole until the rename.
void commitTemp(const std::string& tmp, const std::string& path, bool existed, const struct stat& old)
{
    int fd = ::open(tmp.c_str(), O_RDWR | O_CLOEXEC);
    // The bytes must be on the disk before the rename. Otherwise a power failure could leave the
    // workbook's name on a file whose content was not yet written.
    if (fd < 0 || ::fsync(fd) != 0) {
        int e = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        fail(WorkbookErrorKind::NoAccess, "cannot write " + path + ": " + std::strerror(e));
    }
    ::fchmod(fd, existed ? (old.st_mode & 07777) : 0644);
    ::close(fd);
    // Called with the temporary file complete and the old workbook still in place.
    if (auto& hook = beforeRenameHook()) hook(tmp);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        if (e == EACCES || e == EROFS || e == EPERM)
            fail(WorkbookErrorKind::ReadOnly, "the workbook " + path + " cannot be replaced");
        fail(WorkbookErrorKind::NoAccess, "cannot replace " + path + ": " + std::strerror(e));
    }
}

// Writes the whole content beside the target and then swaps it in. A failure before the rename
// removes the temporary file and leaves the old workbook as it was.
void writeFileAtomically(const std::string& path, std::string_view data)
{
    struct stat old {};
    bool existed = false;
    checkWritable(path, old, existed);
    std::string tmp = makeTempBeside(path);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    std::size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped; a call
    // broken off by a signal is repeated.
    while (fd >= 0 && done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        done += static_cast<std::size_t>(n);
    }
    int e = errno;
    if (fd < 0 || done < data.size() || ::close(fd) != 0) {
        ::unlink(tmp.c_str());
        fail(WorkbookErrorKind::NoAccess, "cannot write " + path + ": " + std::strerror(e));
    }
    commitTemp(tmp, path, existed, old);
}

// The output of an archive being built: one growing buffer that libzip writes
// into (and seeks back in to complete headers); written out in one go.
struct MemoryOutput {
    std::string data;
    std::size_t pos = 0;
    zip_error_t error;

    static zip_int64_t callback(void* user, void* buf, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        auto* self = static_cast<MemoryOutput*>(user);
        switch (cmd) {
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_WRITABLE;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(buf);
            zip_stat_init(st);
            st->size = self->data.size();
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_BEGIN_WRITE:
            self->data.clear();
            self->pos = 0;
            return 0;
        case ZIP_SOURCE_WRITE: {
            const char* bytes = static_cast<const char*>(buf);
            // At the end of the data bytes are appended, and the capacity at least doubles when it
            // runs out, so a big archive is not copied again for each block.
            if (self->pos == self->data.size()) {
                if (self->data.size() + len > self->data.capacity())
                    self->data.reserve(std::max(self->data.capacity() * 2, self->data.size() + len));
                self->data.append(bytes, len);
            } else {
                // After a seek back the bytes replace older ones. The data grows first when they
                // reach past its end.
                if (self->pos + len > self->data.size()) self->data.resize(self->pos + len);
                std::memcpy(self->data.data() + self->pos, bytes, len);
            }
            self->pos += len;
            return static_cast<zip_int64_t>(len);
        }
        case ZIP_SOURCE_SEEK_WRITE: {
            zip_int64_t at = zip_source_seek_compute_offset(self->pos, self->data.size(), buf, len, &self->error);
            if (at < 0) return -1;
            self->pos = static_cast<std::size_t>(at);
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE:
            return static_cast<zip_int64_t>(self->pos);
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error, buf, len);
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_COMMIT_WRITE:
        case ZIP_SOURCE_ROLLBACK_WRITE:
        case ZIP_SOURCE_FREE:
        case ZIP_SOURCE_REMOVE:
            return 0;
        // No bytes are given back: the archive is opened with ZIP_TRUNCATE, so there is no old
        // content to read.
        case ZIP_SOURCE_READ:
            return 0;
        case ZIP_SOURCE_SEEK:
        case ZIP_SOURCE_TELL:
            return 0;
        default:
            zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

// Builds the new archive in memory; the caller writes it out in one go.
struct ZipWriter {
    MemoryOutput output;
    zip_t* za = nullptr;
    // The piece lists stay beside the archive until it is built. When the outer vector grows it
    // moves the inner ones, whose elements stay where they are, so addresses given to libzip
    // remain right.
    std::vector<std::vector<zip_buffer_fragment_t>> frags;

    explicit ZipWriter(std::size_t expected)
    {
        zip_error_init(&output.error);
        // Room for the old file's size and 64 KiB more, so a save that adds little seldom has to
        // move the buffer.
        output.data.reserve(expected + (64u << 10));
        zip_error_t err;
        zip_error_init(&err);
        // libzip keeps the address of output, so a ZipWriter has to stay where it was built.
        zip_source_t* out = zip_source_function_create(&MemoryOutput::callback, &output, &err);
        if (!out) fail(WorkbookErrorKind::NoAccess, "out of memory");
        za = zip_open_from_source(out, ZIP_TRUNCATE, &err);
        if (!za) {
            // The source passes to the archive only when opening succeeds; until then it has to be
            // freed here. add and copy follow the same rule.
            zip_source_free(out);
            fail(WorkbookErrorKind::NoAccess, std::string("cannot build the workbook: ") + zip_error_strerror(&err));
        }
    }
    ~ZipWriter()
    {
        if (za) zip_discard(za);
    }
    // The pieces must stay alive until finish().
    void add(const std::string& name, const std::vector<std::string_view>& pieces)
    {
        std::vector<zip_buffer_fragment_t> f;
        // Counted over all the pieces, because the method is chosen for the part as a whole: up to
        // 262144 bytes are deflated, more are stored. A stored sheet can also be read in place
        // when the workbook is opened next.
        std::size_t total = 0;
        for (auto p : pieces)
            if (!p.empty()) {
                f.push_back(zip_buffer_fragment_t{reinterpret_cast<zip_uint8_t*>(const_cast<char*>(p.data())), p.size()});
                total += p.size();
            }
        frags.push_back(std::move(f));
        auto& mine = frags.back();
        zip_source_t* src = zip_source_buffer_fragment(za, mine.empty() ? nullptr : mine.data(), mine.size(), 0);
        zip_int64_t idx = src ? zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (idx < 0) {
            if (src) zip_source_free(src);
            fail(WorkbookErrorKind::NoAccess, "cannot write workbook part " + name);
        }
        // Long sheets are stored rather than compressed, so that one sample is
        // appended in a few milliseconds however long the log grows.
        if (total > (256u << 10)) zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
        else zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 6);
        // The same fixed time for each part written here, so the archive does not depend on when
        // it was saved.
        zip_file_set_mtime(za, static_cast<zip_uint64_t>(idx), 347155200, 0);
    }
    void copy(zip_t* from, zip_uint64_t index, const std::string& name)
    {
        // The packed bytes are taken over as they are, from offset 0 to the end, so an unchanged
        // part is neither unpacked nor packed again.
        zip_source_t* src = zip_source_zip(za, from, index, ZIP_FL_COMPRESSED, 0, -1);
        if (!src || zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
            if (src) zip_source_free(src);
            fail(WorkbookErrorKind::Damaged, "damaged workbook: part " + name + " cannot be copied");
        }
    }
    std::string finish()
    {
        // libzip reads the pieces and the copied parts during this call, so the texts behind them
        // and the old archive must still exist.
        if (zip_close(za) != 0) {
            std::string msg = zip_strerror(za);
            // A failed close leaves the archive open. It is discarded here, and the pointer is
            // cleared so that the destructor does not do it again.
            zip_discard(za);
            za = nullptr;
            fail(WorkbookErrorKind::NoAccess, "cannot build the workbook: " + msg);
        }
        za = nullptr;
        return std::move(output.data);
    }
};

}  // namespace

Workbook Workbook::Open(const std::string& path)
{
    return guarded(WorkbookErrorKind::Damaged, "damaged workbook ", path, [&] { return open(path); });
}

Workbook Workbook::open(const std::string& path)
{
    auto b = std::make_unique<Impl>();
    b->path = path;
    b->file = FileMap(path);
    // Tested first, because an empty file has no mapping to hand to libzip.
    if (b->file.size == 0) fail(WorkbookErrorKind::Damaged, "damaged workbook " + path + ": the file is empty");
    zip_error_t err;
    zip_error_init(&err);
    // The 0 tells libzip not to free the bytes; they belong to the mapping in b->file.
    zip_source_t* src = zip_source_buffer_create(b->file.data, b->file.size, 0, &err);
    if (!src) fail(WorkbookErrorKind::NoAccess, "out of memory reading " + path);
    b->zip = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!b->zip) {
        zip_source_free(src);
        std::string msg = zip_error_strerror(&err);
        zip_error_fini(&err);
        fail(WorkbookErrorKind::Damaged, "damaged workbook " + path + ": " + msg);
    }
    zip_int64_t n = zip_get_num_entries(b->zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(b->zip, static_cast<zip_uint64_t>(i), 0);
        if (!name) fail(WorkbookErrorKind::Damaged, "damaged workbook " + path);
        b->entries[name] = static_cast<zip_uint64_t>(i);
        b->entryOrder.push_back(name);
    }
    b->indexStoredParts();
    loadPackage(*b);
    return Workbook(std::move(b));
}

Workbook Workbook::Create()
{
    auto b = std::make_unique<Impl>();
    // The parts are put where readEntry looks first, so loadPackage reads them as it reads those
    // of a file. With no archive behind it, the workbook must keep its parts there.
    b->newParts["[Content_Types].xml"] = kEmptyContentTypes;
    b->newParts["_rels/.rels"] = kRootRels;
    b->newParts["xl/workbook.xml"] = kEmptyWorkbook;
    b->newParts["xl/_rels/workbook.xml.rels"] = kWorkbookRels;
    b->newParts["xl/styles.xml"] = kStyles;
    for (auto* p : {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml"})
        b->entryOrder.push_back(p);
    loadPackage(*b);
    return Workbook(std::move(b));
}

const std::string& Workbook::path() const { return impl_->path; }

std::vector<std::string> Workbook::SheetNames() const
{
    std::vector<std::string> r;
    for (auto& s : impl_->sheets) r.push_back(s->name());
    return r;
}

bool Workbook::HasSheet(std::string_view tableName) const
{
    auto n = stripDollar(tableName);
    return std::any_of(impl_->sheets.begin(), impl_->sheets.end(),
                       [&](auto& s) { return equalsNoCase(s->name(), n); });
}

// Takes the name in any letter case and with or without the trailing dollar sign. The reference
// stays valid when sheets are added, because the list holds pointers to them.
WorkSheet& Workbook::Sheet(std::string_view tableName)
{
    auto n = stripDollar(tableName);
    for (auto& s : impl_->sheets)
        if (equalsNoCase(s->name(), n)) return *s;
    fail(WorkbookErrorKind::NoSheet, "the workbook has no sheet " + std::string(tableName));
}

WorkSheet& Workbook::AddSheet(const std::string& name, const std::vector<std::string>& columns)
{
    // These checks stand outside guarded, so a bad or repeated name leaves as
    // std::invalid_argument and not as a WorkbookError.
    if (name.empty() || name.size() > 31 || name.find_first_of("[]:*?/\\") != std::string::npos)
        throw std::invalid_argument("not a valid sheet name: " + name);
    if (HasSheet(name)) throw std::invalid_argument("the workbook already has a sheet " + name);
    return guarded(WorkbookErrorKind::NoAccess, "cannot add the sheet ", name,
                   [&]() -> WorkSheet& { return addSheet(name, columns); });
}

// A new sheet has to be entered in three places besides its own part: the workbook's
// relationships, the sheet list and the content types. Each is marked dirty, so the next save
// writes them together.
WorkSheet& Workbook::addSheet(const std::string& name, const std::vector<std::string>& columns)
{
    auto& b = *impl_;
    // A part name and a relationship id that are not in use yet.
    std::string part, id;
    for (int i = 1;; ++i) {
        part = partDir(b.workbookPart) + "/worksheets/sheet" + std::to_string(i) + ".xml";
        if (partDir(b.workbookPart).empty()) part = "worksheets/sheet" + std::to_string(i) + ".xml";
        if (!b.hasPart(part)) break;
    }
    auto relsRoot = b.workbookRels.doc.document_element();
    std::set<std::string> ids;
    for (auto rel : children(relsRoot, "Relationship")) ids.insert(attr(rel, "Id").value());
    // The condition sets id and tests it, so the loop ends with the first free one in it.
    for (int i = 1;; ++i)
        if (!ids.count(id = "rId" + std::to_string(i))) break;
    auto rel = relsRoot.append_child((prefixOf(relsRoot.name()) + "Relationship").c_str());
    rel.append_attribute("Id") = id.c_str();
    rel.append_attribute("Type") = kRelWorksheet;
    // Targets are relative to the workbook part's folder: "xl/worksheets/sheet1.xml" loses "xl"
    // and the slash and becomes "worksheets/sheet1.xml".
    std::string target = part.substr(partDir(b.workbookPart).empty() ? 0 : partDir(b.workbookPart).size() + 1);
    rel.append_attribute("Target") = target.c_str();
    b.workbookRels.dirty = true;

    auto wbRoot = b.workbook.doc.document_element();
    auto sheets = child(wbRoot, "sheets");
    unsigned sheetId = 1;
    // One more than the highest id in use, so gaps left by removed sheets are not filled.
    for (auto s : children(sheets, "sheet")) sheetId = std::max(sheetId, attr(s, "sheetId").as_uint() + 1);
    auto s = sheets.append_child((prefixOf(wbRoot.name()) + "sheet").c_str());
    s.append_attribute("name") = name.c_str();
    s.append_attribute("sheetId") = sheetId;
    // The relationship attribute needs the prefix bound to the relationships namespace.
    std::string relPrefix = "r";
    for (auto a : wbRoot.attributes()) {
        std::string an = a.name();
        if (an.rfind("xmlns:", 0) == 0 && std::string(a.value()) == kNsRel) relPrefix = an.substr(6);
    }
    // Declared here when no attribute bound it, since a prefix without a binding makes the part
    // invalid for other readers.
    if (!wbRoot.attribute(("xmlns:" + relPrefix).c_str())) wbRoot.append_attribute(("xmlns:" + relPrefix).c_str()) = kNsRel;
    s.append_attribute((relPrefix + ":id").c_str()) = id.c_str();
    b.workbook.dirty = true;

    auto types = b.contentTypes.doc.document_element();
    auto ov = types.append_child((prefixOf(types.name()) + "Override").c_str());
    ov.append_attribute("PartName") = ("/" + part).c_str();
    ov.append_attribute("ContentType") = kCtSheet;
    b.contentTypes.dirty = true;

    // The first row names the fields, in bold when the workbook has our styles.
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
    xml += "<worksheet xmlns=\"";
    xml += kNsMain;
    xml += "\" xmlns:r=\"";
    xml += kNsRel;
    xml += "\"><dimension ref=\"A1\"/><sheetData>";
    // The part starts without rows, so that load can read it like one from a file.
    b.newParts[part] = xml + "</sheetData></worksheet>";
    b.entryOrder.push_back(part);
    addSheetObject(b, name, part);
    auto& ws = *b.sheets.back();
    // Has to come before the header row is added: load counts the rows of the part and would set
    // lastRow back to 0.
    ws.impl_->load();
    if (!columns.empty()) {
        bool ours = b.newParts.count("xl/styles.xml") && b.stylesPart == "xl/styles.xml";
        StoredRow header;
        for (std::size_t i = 0; i < columns.size(); ++i)
            header.at(i) = StoredCell{CellValue::Text(columns[i]), ours ? kHeaderStyle : -1};
        // The names go in as appended text. This makes the sheet dirty, and loadColumns finds them
        // there.
        ws.impl_->added = ws.impl_->rowText(header, 1);
        ws.impl_->lastRow = 1;
    }
    return ws;
}

void Workbook::Save()
{
    if (impl_->path.empty()) throw std::logic_error("workbook has no path yet");
    SaveAs(impl_->path);
}

void Workbook::SaveAs(const std::string& path)
{
    guarded(WorkbookErrorKind::NoAccess, "cannot write ", path, [&] { saveAs(path); });
}

void Workbook::saveAs(const std::string& path)
{
    auto& b = *impl_;
    // The save works on a copy and clears its marks at the very end. If writing fails, the changes
    // are still marked and the save can be tried again.
    std::map<std::string, std::string> changed = b.newParts;
    if (b.contentTypes.dirty) changed["[Content_Types].xml"] = serialize(b.contentTypes.doc);
    if (b.workbook.dirty) changed[b.workbookPart] = serialize(b.workbook.doc);
    if (b.workbookRels.dirty) changed[relsOf(b.workbookPart)] = serialize(b.workbookRels.doc);
    std::map<std::string, std::vector<std::string_view>> pieces;
    for (auto& s : b.sheets)
        if (s->impl_->dirty()) pieces[s->impl_->part] = s->impl_->fragments();
    // Writing a sheet may add a date style: the styles go last.
    if (b.styles && b.styles->dirty) changed[b.stylesPart] = serialize(b.styles->doc);
    for (auto& [name, text] : changed)
        if (!pieces.count(name)) pieces[name] = {text};

    std::string data;
    {
        ZipWriter w(b.file.size);
        // Parts keep their order. One with new text is written from it, and the others are copied
        // from the archive first opened.
        for (auto& name : b.entryOrder) {
            auto p = pieces.find(name);
            if (p != pieces.end()) w.add(name, p->second);
            else w.copy(b.zip, b.entries.at(name), name);
        }
        data = w.finish();
    }
    writeFileAtomically(path, data);
    // The open archive and its mapping still belong to the file first read. The rename gave its
    // name to another file, but the mapped content lives on, so unchanged parts can be copied from
    // it in later saves.
    b.path = path;
    // The file on disk is the new state: later saves write these parts again.
    for (auto& s : b.sheets)
        if (s->impl_->dirty()) s->impl_->mustWrite = true;
    // From now on these texts stand in for the archive's parts, both when read and in later saves.
    for (auto& [name, text] : changed) b.newParts[name] = std::move(text);
    b.contentTypes.dirty = b.workbook.dirty = b.workbookRels.dirty = false;
    if (b.styles) b.styles->dirty = false;
}

void CopyWorkbookFile(const std::string& from, const std::string& to)
{
    guarded(WorkbookErrorKind::NoAccess, "cannot copy the workbook to ", to, [&] {
        // The bytes are copied without a look at what they hold, so this works for a damaged
        // workbook too. The mapping keeps the old content even when both paths are the same file.
        FileMap source(from);
        writeFileAtomically(to, std::string_view(source.data, source.size));
    });
}

void Workbook::SetBeforeRenameHook(std::function<void(const std::string&)> hook)
{
    // An empty function takes the hook away again, since commitTemp tests it before calling.
    beforeRenameHook() = std::move(hook);
}

// ---------------------------------------------------------------- binding

WorkSheet& WorkbookBinding::sheet()
{
    // The gate for most of the calls below: on a closed binding they fail here and do not follow a
    // null pointer.
    if (!book_ || !sheet_) fail(WorkbookErrorKind::NoRecord, "the binding is not open");
    return *sheet_;
}

void WorkbookBinding::Refresh()
{
    // Closing first means that a failure further down leaves the binding closed and not on old
    // data.
    Close();
    auto book = std::make_unique<Workbook>(Workbook::Open(DatabaseName));
    // Looked up before the members change. The pointer outlives the move below, because the
    // workbook itself stays where it is on the heap.
    WorkSheet* s = &book->Sheet(RecordSource);
    book_ = std::move(book);
    sheet_ = s;
    count_ = sheet_->RecordCount();
    pos_ = 0;
}

void WorkbookBinding::Close()
{
    sheet_ = nullptr;
    book_.reset();
    pos_ = count_ = 0;
    mode_ = EditMode::None;
    buffer_.clear();
}

// pos_ equal to count_ is the place behind the last record. An empty table is there from the
// start, and a closed binding counts as being there.
bool WorkbookBinding::Eof() const { return !book_ || pos_ >= count_; }
// MovePrevious stops at the first record, so this is true just when there is no record at all or
// the binding is closed.
bool WorkbookBinding::Bof() const { return !book_ || count_ == 0; }

std::size_t WorkbookBinding::RecordCount()
{
    sheet();
    return count_;
}

void WorkbookBinding::MoveFirst()
{
    sheet();
    // Moving gives up an edit that was not updated, without a message; the other moves do the
    // same.
    mode_ = EditMode::None;
    pos_ = 0;
}

void WorkbookBinding::MoveNext()
{
    sheet();
    // From the last record one more step is allowed and leads to Eof; a step from there fails.
    if (pos_ >= count_) fail(WorkbookErrorKind::NoRecord, "no current record");
    mode_ = EditMode::None;
    ++pos_;
}

void WorkbookBinding::MovePrevious()
{
    sheet();
    mode_ = EditMode::None;
    if (pos_ > 0) --pos_;
}

void WorkbookBinding::MoveLast()
{
    sheet();
    mode_ = EditMode::None;
    pos_ = count_ > 0 ? count_ - 1 : 0;
}

void WorkbookBinding::requireCurrent() const
{
    if (!book_ || pos_ >= count_) fail(WorkbookErrorKind::NoRecord, "no current record");
}

std::size_t WorkbookBinding::FieldCount() { return sheet().Columns().size(); }

std::string WorkbookBinding::FieldName(std::size_t i)
{
    auto& cols = sheet().Columns();
    if (i >= cols.size()) fail(WorkbookErrorKind::NoField, "no field " + std::to_string(i));
    return cols[i];
}

CellValue WorkbookBinding::Field(std::size_t i)
{
    auto& s = sheet();
    if (i >= s.Columns().size()) fail(WorkbookErrorKind::NoField, "no field " + std::to_string(i));
    // During an edit the values come from the buffer, so fields set but not yet saved are seen. It
    // has one entry per column, which the index test above makes use of. After AddNew this works
    // without a current record.
    if (mode_ != EditMode::None) return buffer_[i];
    requireCurrent();
    return s.Cell(pos_, i);
}

CellValue WorkbookBinding::Field(std::string_view name)
{
    int i = sheet().ColumnIndex(name);
    if (i < 0) fail(WorkbookErrorKind::NoField, "no field " + std::string(name));
    return Field(static_cast<std::size_t>(i));
}

void WorkbookBinding::SetField(std::size_t i, CellValue v)
{
    auto& s = sheet();
    // Values go into the buffer and reach the sheet with Update, so AddNew or Edit has to come
    // first.
    if (mode_ == EditMode::None) fail(WorkbookErrorKind::NoRecord, "the record is not being edited");
    if (i >= s.Columns().size()) fail(WorkbookErrorKind::NoField, "no field " + std::to_string(i));
    buffer_[i] = std::move(v);
}

void WorkbookBinding::SetField(std::string_view name, CellValue v)
{
    int i = sheet().ColumnIndex(name);
    if (i < 0) fail(WorkbookErrorKind::NoField, "no field " + std::string(name));
    SetField(static_cast<std::size_t>(i), std::move(v));
}

void WorkbookBinding::AddNew()
{
    auto& s = sheet();
    // Starts with an empty value for every column and needs no current record, so it works on an
    // empty table and at Eof. pos_ is left alone.
    buffer_.assign(s.Columns().size(), CellValue());
    mode_ = EditMode::AddNew;
}

void WorkbookBinding::Edit()
{
    auto& s = sheet();
    requireCurrent();
    std::size_t n = s.Columns().size();
    buffer_.clear();
    for (std::size_t i = 0; i < n; ++i) buffer_.push_back(s.Cell(pos_, i));
    // Set after the whole record has been read, so a failed read does not leave an edit with a
    // partly filled buffer.
    mode_ = EditMode::Edit;
}

void WorkbookBinding::Update()
{
    auto& s = sheet();
    if (mode_ == EditMode::None) fail(WorkbookErrorKind::NoRecord, "no record is being edited");
    // The edit ends before anything is written, so when writing fails the binding is out of edit
    // mode and the buffered values are gone from it.
    auto mode = mode_;
    auto buffer = std::move(buffer_);
    mode_ = EditMode::None;
    buffer_.clear();
    if (mode == EditMode::AddNew) {
        s.AppendRecord(buffer);
        book_->Save();
        ++count_;
        // As after adding a record to a data control: the current record
        // stays where it was.
    } else {
        // Only fields that differ are set. Comparing covers the type too, so a text "5" replaced
        // by the number 5 is written.
        for (std::size_t i = 0; i < buffer.size(); ++i)
            if (s.Cell(pos_, i) != buffer[i]) s.SetCell(pos_, i, buffer[i]);
        book_->Save();
    }
}

void WorkbookBinding::CancelUpdate()
{
    mode_ = EditMode::None;
    buffer_.clear();
}

}  // namespace Platform
