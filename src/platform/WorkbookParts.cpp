// The XML parts of a workbook package: content types, relationships, the
// workbook part with its sheet list, shared strings and styles; opening and
// making a workbook.
#include <cctype>
#include <cstdio>
#include <set>
#include <sstream>

#include "platform/WorkbookImpl.h"

namespace Platform::WorkbookImpl {

// Does not return, which lets Sheet end in a call to it with no return statement after.
void fail(WorkbookErrorKind kind, const std::string& message) { throw WorkbookError(kind, message); }

// Works byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative values, which a plain char above 0x7F can be. In the default C locale just the ASCII
// letters change, so UTF-8 sequences pass through intact.
std::string lower(std::string_view s)
{
    std::string r(s);
    for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// Folds byte by byte like lower, but without building two strings. Names that differ in the case
// of a non-ASCII letter do not match in the default C locale.
bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Takes off a single trailing dollar sign: "Sheet1$" gives "Sheet1", "A$$" gives "A$". The result
// is a view into the caller's characters and must not outlive them.
std::string_view stripDollar(std::string_view table)
{
    if (!table.empty() && table.back() == '$') table.remove_suffix(1);
    return table;
}

// "a/b.xlsx" gives "a", "/b.xlsx" gives "/" and "b.xlsx" gives ".", so the result can be used as a
// directory in each case. For names inside the package use partDir, which gives an empty string
// instead of ".".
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

// ---------------------------------------------------------------- XML

std::string_view localName(const char* name)
{
    // "x:sheet" and "sheet" both give "sheet". Producers may bind the spreadsheet namespace to a
    // prefix, so elements and attributes are looked up by this part of the name alone. The view
    // points into the given name.
    std::string_view n(name);
    auto colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// Gives the first matching element, or a null node. pugixml answers calls on a null node with
// empty results, so lookups can be chained, as in children(child(root, "cellXfs"), "xf"), without
// a test at each step.
pugi::xml_node child(pugi::xml_node node, std::string_view local)
{
    for (auto c : node.children())
        if (c.type() == pugi::node_element && localName(c.name()) == local) return c;
    return {};
}

// The handles are gathered in document order before the caller sees any of them, so adding
// siblings during the caller's loop does not disturb it.
std::vector<pugi::xml_node> children(pugi::xml_node node, std::string_view local)
{
    std::vector<pugi::xml_node> r;
    for (auto c : node.children())
        if (c.type() == pugi::node_element && localName(c.name()) == local) r.push_back(c);
    return r;
}

// With prefixes ignored, "id" finds r:id on a sheet element, while sheetId does not match. A
// missing attribute comes back null and reads as "" or 0.
pugi::xml_attribute attr(pugi::xml_node node, std::string_view local)
{
    for (auto a : node.attributes())
        if (localName(a.name()) == local) return a;
    return {};
}

// Keeps the colon, so the result can be put straight before a new element's name: "x:styleSheet"
// gives "x:", and "x:" + "xf" makes "x:xf". Without a prefix it is empty and the name stays plain.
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
            // return. The others are written in the spreadsheet form _xHHHH_, so byte 1 becomes
            // "_x0001_", which decodeEscapes turns back.
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                // The escape takes seven characters and a terminating zero, so it fits.
                char buf[10];
                std::snprintf(buf, sizeof buf, "_x%04X_", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
}

std::string decodeEscapes(std::string s)
{
    std::size_t pos = 0;
    while ((pos = s.find("_x", pos)) != std::string::npos) {
        // The length test comes first because s[pos + 6] and the four digits are read next. In
        // "_x000D_" the digits stand at 2 to 5 and the closing underscore at 6.
        if (pos + 7 <= s.size() && s[pos + 6] == '_' &&
            std::all_of(s.begin() + static_cast<long>(pos) + 2, s.begin() + static_cast<long>(pos) + 6,
                        [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
            unsigned v = static_cast<unsigned>(std::stoul(s.substr(pos + 2, 4), nullptr, 16));
            // Code points from 0x80 up need more than one byte in UTF-8, so their escapes stay in
            // the text as they are.
            if (v < 0x80) {
                s.replace(pos, 7, 1, static_cast<char>(v));
                // Steps past the decoded character so that it cannot start another escape.
                // "_x005F_x0041_" becomes "_x0041_" and stays so, since the underscore just made
                // at position 0 is not looked at again.
                pos += 1;
                continue;
            }
        }
        pos += 2;
    }
    return s;
}

void parseXml(pugi::xml_document& doc, const std::string& text, const std::string& part)
{
    // parse_ws_pcdata_single keeps text made up of white space when it is an element's sole child;
    // without it a string such as <t> </t> would lose its space. load_buffer works on its own
    // copy, so the text may be a temporary.
    auto res = doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!res) fail(WorkbookErrorKind::Damaged, "damaged workbook part " + part + ": " + res.description());
}

std::string serialize(const pugi::xml_document& doc)
{
    std::ostringstream os;
    // Raw output adds no indentation or line breaks, which could otherwise end up as extra white
    // space in the part. The default parse drops the XML declaration, so for a document from
    // parseXml save writes a fresh one.
    doc.save(os, "", pugi::format_raw, pugi::encoding_utf8);
    return os.str();
}

// ---------------------------------------------------------------- package names

namespace {

const char* const kRelOfficeDoc = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
const char* const kRelStyles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
const char* const kRelStrings = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";

std::string resolvePart(const std::string& baseDir, const std::string& target)
{
    // A target with a leading slash counts from the package root, so baseDir plays no part. The
    // slash goes because entry names are kept without it: "/xl/styles.xml" becomes
    // "xl/styles.xml".
    if (!target.empty() && target[0] == '/') return target.substr(1);
    std::vector<std::string> parts;
    std::string full = baseDir.empty() ? target : baseDir + "/" + target;
    std::stringstream ss(full);
    std::string item;
    while (std::getline(ss, item, '/')) {
        if (item.empty() || item == ".") continue;
        if (item == "..") {
            // A ".." with nothing left to remove is dropped, so the result cannot climb above the
            // package root. With base "xl", "../custom/a.xml" gives "custom/a.xml".
            if (!parts.empty()) parts.pop_back();
        } else {
            parts.push_back(item);
        }
    }
    std::string r;
    for (auto& p : parts) r += (r.empty() ? "" : "/") + p;
    return r;
}

bool endsWithRel(std::string_view type, std::string_view which)
{
    // Strict and transitional relationship types share their last segment.
    auto a = type.rfind('/');
    // The compared pieces include their slash, so a whole segment must match: "/styles" does not
    // match "/tableStyles". A type without a slash matches nothing.
    auto b = which.rfind('/');
    return a != std::string_view::npos && b != std::string_view::npos && type.substr(a) == which.substr(b);
}

}  // namespace

const char* const kRelWorksheet = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
const char* const kNsMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kNsRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kCtSheet = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

// A part at the package root gives an empty string, which resolvePart and relsOf take as having no
// directory to put in front.
std::string partDir(const std::string& part)
{
    auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash);
}

// The relationships of a part lie in a _rels directory beside it: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels", and "workbook.xml" gives "_rels/workbook.xml.rels".
std::string relsOf(const std::string& part)
{
    auto dir = partDir(part);
    return (dir.empty() ? std::string() : dir + "/") + "_rels/" + baseName(part) + ".rels";
}

// ---------------------------------------------------------------- number formats

namespace {

// The codes of the built-in number formats a workbook names by number only.
// The short date, the time and the date with time (14, 21, 22) have none: a
// spreadsheet shows them in its reader's own form, and so does the program.
std::string builtinFormatCode(int id)
{
    static const std::map<int, std::string> codes{
        {1, "0"},           {2, "0.00"},      {3, "#,##0"},        {4, "#,##0.00"},      {9, "0%"},
        {10, "0.00%"},      {11, "0.00E+00"}, {12, "# ?/?"},       {13, "# ?" "?/?" "?"},
        {15, "d-mmm-yy"},   {16, "d-mmm"},    {17, "mmm-yy"},      {18, "h:mm AM/PM"},   {19, "h:mm:ss AM/PM"},
        {20, "h:mm"},       {37, "#,##0 ;(#,##0)"}, {38, "#,##0 ;[Red](#,##0)"},
        {39, "#,##0.00;(#,##0.00)"}, {40, "#,##0.00;[Red](#,##0.00)"}, {45, "mm:ss"}, {46, "[h]:mm:ss"},
        {47, "mmss.0"},     {48, "##0.0E+0"}, {49, "@"},
    };
    // An empty result means that the number has no code here. Callers that need to know whether it
    // is a date ask builtinDateKind.
    auto it = codes.find(id);
    return it == codes.end() ? std::string() : it->second;
}

// Goes by number, because some of these formats have no code to examine: 14, 21 and 22, and also
// 27 to 36 and 50 to 58, which count as dates.
DateKind builtinDateKind(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58)) return DateKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) return DateKind::Time;
    if (id == 22) return DateKind::DateTime;
    return DateKind::None;
}


}  // namespace

// Reduces the code to its bare placeholder letters and then looks for date and time letters.
// "yyyy-mm-dd hh:mm" has both and gives DateTime; "[Red]0.00" is left as "0.00" and gives None.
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
        // A backslash shows the next character literally, an underscore leaves a gap of its width
        // and an asterisk repeats it. None of these makes it a placeholder, so it is skipped too;
        // otherwise "0\d" would look like a date.
        if (c == '\\' || c == '_' || c == '*') { ++i; continue; }
        if (c == '[') {
            auto end = code.find(']', i);
            // Without a closing bracket the scan ends, and what was gathered before it decides.
            if (end == std::string_view::npos) break;
            auto inner = lower(code.substr(i + 1, end - i - 1));
            // Bracketed units show elapsed time. They are noted as 'h' whatever the unit, since
            // the m of "[mm]" would otherwise read as a month. Colours, conditions and locales in
            // brackets add nothing.
            if (inner == "h" || inner == "hh" || inner == "m" || inner == "mm" || inner == "s" || inner == "ss")
                plain += 'h';
            i = end;
            continue;
        }
        if (c == ';') break;  // the first section decides
        plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (plain.find("general") != std::string::npos) return DateKind::None;
    // An m means minutes beside hours or seconds, and months otherwise. So "mm:ss" gives Time,
    // "mmm" gives Date, and the letters of "AM/PM" in "h:mm AM/PM" do not turn it into a date.
    bool h = plain.find('h') != std::string::npos || plain.find('s') != std::string::npos;
    bool d = plain.find('y') != std::string::npos || plain.find('d') != std::string::npos ||
             (plain.find('m') != std::string::npos && !h);
    if (d && h) return DateKind::DateTime;
    if (d) return DateKind::Date;
    if (h) return DateKind::Time;
    return DateKind::None;
}


// DateKind::None falls to the default, so a cell without a date format is a plain number.
CellValue::Type typeOf(DateKind k)
{
    switch (k) {
    case DateKind::Date: return CellValue::Type::Date;
    case DateKind::Time: return CellValue::Type::Time;
    case DateKind::DateTime: return CellValue::Type::DateTime;
    default: return CellValue::Type::Number;
    }
}

// ---------------------------------------------------------------- a new workbook

namespace {

const char* const kEmptyContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    R"(</Types>)";

// loadPackage starts from this relationship to find the workbook part, just as it does in a
// package read from disk.
const char* const kRootRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";

// The empty sheets element has to be there: loadPackage accepts a list with no sheets but fails
// when the element is missing.
const char* const kEmptyWorkbook =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<bookViews><workbookView activeTab="0"/></bookViews><sheets/></workbook>)";

// The target is relative to the directory of the workbook part, so "styles.xml" resolves to
// "xl/styles.xml", the key under which Create stores the styles.
const char* const kWorkbookRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";

// General, date, time and date-time cell formats; the first font is bold-free
// Calibri, the second bold for field names (kHeaderStyle).
const char* const kStyles =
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

}  // namespace

}  // namespace Platform::WorkbookImpl

namespace Platform {

using namespace WorkbookImpl;

WorkbookError::WorkbookError(WorkbookErrorKind kind, const std::string& message)
    : std::runtime_error(message), kind_(kind)
{
}

// ---------------------------------------------------------------- Workbook::Impl

std::string Workbook::Impl::readEntry(const std::string& name)
{
    // Parts held in memory win over archive entries of the same name, so a replaced part is read
    // in its new form. A workbook from Create has no open archive, and a name not found in memory
    // is an error there.
    auto it = newParts.find(name);
    if (it != newParts.end()) return it->second;
    if (!archive.isOpen()) fail(WorkbookErrorKind::Damaged, "damaged workbook: part " + name + " is missing");
    return archive.read(name);
}

std::optional<std::string_view> Workbook::Impl::storedView(const std::string& name) const
{
    // For a part held in memory the archive's bytes would be out of date or absent, so the caller
    // gets nothing here and has to go through readEntry.
    if (newParts.count(name)) return std::nullopt;
    return archive.storedView(name);
}

std::optional<SheetPieces> Workbook::Impl::sheetPieces(const std::string& name) const
{
    if (newParts.count(name) || !archive.isOpen()) return std::nullopt;
    return archive.sheetPieces(name);
}

void Workbook::Impl::addSheetObject(const std::string& name, const std::string& part)
{
    auto wi = std::make_unique<WorkSheet::Impl>();
    // The sheet keeps a plain pointer back to this object, which must therefore stay at its
    // address. Open and Create build it on the heap, and moving a Workbook moves just the owning
    // pointer.
    wi->book = this;
    wi->name = name;
    wi->part = part;
    // Sheets are held by pointer, so a reference handed out by Sheet stays valid when this vector
    // grows.
    sheets.push_back(std::make_unique<WorkSheet>(std::move(wi)));
}

// Follows the package from part to part: the root relationships name the workbook part, its own
// relationships give the targets by id, and the sheet list refers to those ids. Each step needs
// the one before. Strings and styles are just located here; loadStrings and loadStyles read them
// on demand.
void Workbook::Impl::loadPackage()
{
    parseXml(contentTypes.doc, readEntry("[Content_Types].xml"), "[Content_Types].xml");
    pugi::xml_document rootRels;
    parseXml(rootRels, readEntry("_rels/.rels"), "_rels/.rels");
    for (auto rel : children(rootRels.document_element(), "Relationship"))
        if (endsWithRel(attr(rel, "Type").value(), kRelOfficeDoc))
            workbookPart = resolvePart("", attr(rel, "Target").value());
    if (workbookPart.empty()) fail(WorkbookErrorKind::Damaged, "damaged workbook: no workbook part");
    parseXml(workbook.doc, readEntry(workbookPart), workbookPart);
    auto relsPart = relsOf(workbookPart);
    parseXml(workbookRels.doc, readEntry(relsPart), relsPart);
    std::map<std::string, std::string> targets;
    auto dir = partDir(workbookPart);
    for (auto rel : children(workbookRels.doc.document_element(), "Relationship")) {
        std::string type = attr(rel, "Type").value();
        std::string target = attr(rel, "Target").value();
        // An external target lies outside the package and is no part name, so it must not be
        // resolved or entered in the map.
        if (std::string(attr(rel, "TargetMode").value()) == "External") continue;
        auto resolved = resolvePart(dir, target);
        targets[attr(rel, "Id").value()] = resolved;
        if (endsWithRel(type, kRelStyles)) stylesPart = resolved;
        if (endsWithRel(type, kRelStrings)) stringsPart = resolved;
    }
    auto sheetList = child(workbook.doc.document_element(), "sheets");
    if (!sheetList) fail(WorkbookErrorKind::Damaged, "damaged workbook: no sheet list");
    for (auto s : children(sheetList, "sheet")) {
        // Ties the sheet to its part through the relationship id: r:id="rId3" leads to the target
        // stored under "rId3". Neither the sheet's name nor its position says which part holds it.
        auto t = targets.find(attr(s, "id").value());
        if (t == targets.end()) continue;  // chart sheets and the like are not tables
        addSheetObject(attr(s, "name").value(), t->second);
    }
}

void Workbook::Impl::loadStrings()
{
    if (sharedStrings) return;
    // Set before the part is looked for, so a workbook without shared strings gets an empty table
    // and later calls return at once.
    sharedStrings.emplace();
    if (stringsPart.empty() || !hasPart(stringsPart)) return;
    pugi::xml_document doc;
    parseXml(doc, readEntry(stringsPart), stringsPart);
    auto sst = doc.document_element();
    for (auto si : children(sst, "si")) {
        std::string s;
        auto t = child(si, "t");
        // Plain text sits in a t directly under the item; rich text is split into r runs, whose
        // texts are joined and their fonts dropped. Phonetic hints sit in elements of another name
        // and so do not get into the string.
        if (t) {
            s = t.text().get();
        } else {
            for (auto r : children(si, "r")) s += child(r, "t").text().get();
        }
        // Empty items are added too. Cells refer to shared strings by position, so skipping one
        // would shift those after it.
        sharedStrings->push_back(decodeEscapes(std::move(s)));
    }
}

void Workbook::Impl::loadStyles()
{
    if (styles) return;
    // Without a styles part the document stays empty. Lookups in it then find nothing, and
    // styleFormat answers with the general format.
    styles.emplace();
    if (stylesPart.empty() || !hasPart(stylesPart)) return;
    parseXml(styles->doc, readEntry(stylesPart), stylesPart);
}

// Takes the position of an xf in cellXfs, the number a cell carries as its style. The first call
// builds the whole table. The reference may point into xfFormats, so do not keep it across
// styleFor or styleForFormat, which can grow that vector and move its elements.
const CellFormat& Workbook::Impl::styleFormat(int s)
{
    if (!xfFormatsLoaded) {
        xfFormatsLoaded = true;
        loadStyles();
        auto root = styles->doc.document_element();
        // The workbook's own definitions are gathered first because they take precedence over the
        // built-in meaning of the same number.
        std::map<int, std::string> custom;
        for (auto nf : children(child(root, "numFmts"), "numFmt"))
            custom[attr(nf, "numFmtId").as_int()] = attr(nf, "formatCode").value();
        for (auto xf : children(child(root, "cellXfs"), "xf")) {
            int id = attr(xf, "numFmtId").as_int();
            auto c = custom.find(id);
            CellFormat f;
            f.code = c != custom.end() ? c->second : builtinFormatCode(id);
            f.kind = c != custom.end() ? formatCodeKind(f.code) : builtinDateKind(id);
            // "General" is stored as an empty code, so that it looks the same whether a workbook
            // spells it out or uses number 0.
            if (lower(f.code) == "general") f.code.clear();
            xfFormats.push_back(std::move(f));
        }
    }
    static const CellFormat general;
    // Also covers a workbook with no cell formats, where even index 0 is out of range.
    if (s < 0 || static_cast<std::size_t>(s) >= xfFormats.size()) return general;
    return xfFormats[static_cast<std::size_t>(s)];
}

namespace {

// A new plain cell style with the given number format at the end of the
// workbook's cell styles; its index.
int appendCellStyle(Workbook::Impl& b, int numFmtId, CellFormat format)
{
    // The caller must have run styleFormat first: it fills styles, which is dereferenced here, and
    // xfFormats, whose size gives the new index. The checks come before any change, so a failure
    // here leaves the document and the table as they were.
    if (b.stylesPart.empty() || !b.hasPart(b.stylesPart) || !b.styles->doc.document_element())
        fail(WorkbookErrorKind::Damaged, "damaged workbook: it has no styles for number formats");
    auto root = b.styles->doc.document_element();
    auto xfs = child(root, "cellXfs");
    if (!xfs) fail(WorkbookErrorKind::Damaged, "damaged workbook: it has no cell formats");
    std::string p = prefixOf(root.name());
    auto xf = xfs.append_child((p + "xf").c_str());
    xf.append_attribute("numFmtId") = numFmtId;
    xf.append_attribute("fontId") = 0;
    xf.append_attribute("fillId") = 0;
    xf.append_attribute("borderId") = 0;
    xf.append_attribute("xfId") = 0;
    xf.append_attribute("applyNumberFormat") = 1;
    // The table must grow together with the xf elements, because a position in one is the position
    // in the other. In a workbook from Create with its five formats, the first addition sets count
    // to 6 and returns 5.
    b.xfFormats.push_back(std::move(format));
    auto count = attr(xfs, "count");
    if (count) count.set_value(static_cast<int>(b.xfFormats.size()));
    b.styles->dirty = true;
    return static_cast<int>(b.xfFormats.size() - 1);
}

}  // namespace

// Gives the cell style for values of this kind, reusing an existing one where it can, and
// remembers the answer in dateStyle so that the document is searched or extended once per kind.
int Workbook::Impl::styleFor(DateKind kind)
{
    auto found = dateStyle.find(kind);
    if (found != dateStyle.end()) return found->second;
    // Called for its effect: it loads the styles and fills xfFormats, which the search and
    // appendCellStyle below need.
    styleFormat(0);
    // An empty code with a date kind marks a built-in format shown in the reader's own form. In a
    // workbook from Create, Date finds index 1, Time 2 and DateTime 3, so nothing is added.
    for (std::size_t i = 0; i < xfFormats.size(); ++i)
        if (xfFormats[i].kind == kind && xfFormats[i].code.empty()) return dateStyle[kind] = static_cast<int>(i);
    int fmt = kind == DateKind::Date ? 14 : kind == DateKind::Time ? 21 : 22;
    return dateStyle[kind] = appendCellStyle(*this, fmt, CellFormat{kind, std::string()});
}

// Tries the cheapest reuse first: an earlier answer, a cell style with this code, a built-in
// number, a format the workbook defines but no cell style uses, and last a new definition. Codes
// are compared exactly, so a difference in case or spacing makes another format.
int Workbook::Impl::styleForFormat(const std::string& code)
{
    auto found = formatStyle.find(code);
    if (found != formatStyle.end()) return found->second;
    styleFormat(0);
    for (std::size_t i = 0; i < xfFormats.size(); ++i)
        if (xfFormats[i].code == code) return formatStyle[code] = static_cast<int>(i);
    // Starts at 1 because 0 is General, which has no code here. "0.00" is found at 2 and needs
    // just a new xf, with no numFmt definition.
    for (int builtin = 1; builtin < 164; ++builtin)
        if (builtinFormatCode(builtin) == code)
            return formatStyle[code] = appendCellStyle(*this, builtin, CellFormat{builtinDateKind(builtin), code});
    // A format of its own, under a number not yet used by the workbook's
    // formats (those below 164 are the built-in ones).
    if (stylesPart.empty() || !hasPart(stylesPart) || !styles->doc.document_element())
        fail(WorkbookErrorKind::Damaged, "damaged workbook: it has no styles for number formats");
    auto root = styles->doc.document_element();
    std::string p = prefixOf(root.name());
    auto numFmts = child(root, "numFmts");
    if (!numFmts) {
        // The schema wants numFmts as the first child of the style sheet, before fonts, hence
        // prepend rather than append.
        numFmts = root.prepend_child((p + "numFmts").c_str());
        numFmts.append_attribute("count") = 0;
    }
    // Starting at 163 makes the first number 164 when the workbook defines none. With 164 and 170
    // already there, the new format gets 171.
    int id = 163;
    for (auto nf : children(numFmts, "numFmt")) {
        if (code == attr(nf, "formatCode").value())
            return formatStyle[code] = appendCellStyle(*this, attr(nf, "numFmtId").as_int(), CellFormat{formatCodeKind(code), code});
        id = std::max(id, attr(nf, "numFmtId").as_int());
    }
    ++id;
    auto nf = numFmts.append_child((p + "numFmt").c_str());
    nf.append_attribute("numFmtId") = id;
    nf.append_attribute("formatCode") = code.c_str();
    auto count = attr(numFmts, "count");
    if (!count) count = numFmts.append_attribute("count");
    // Counted afresh from the elements, so an incorrect or missing count in the source does not
    // carry over.
    count.set_value(static_cast<int>(children(numFmts, "numFmt").size()));
    return formatStyle[code] = appendCellStyle(*this, id, CellFormat{formatCodeKind(code), code});
}

// ---------------------------------------------------------------- Workbook

Workbook::Workbook(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
// Defaulted here rather than in the class, as destroying a unique_ptr needs the complete Impl
// type.
Workbook::~Workbook() = default;

Workbook Workbook::Open(const std::string& path)
{
    return guarded(WorkbookErrorKind::Damaged, "damaged workbook ", path, [&] { return open(path); });
}

Workbook Workbook::open(const std::string& path)
{
    auto b = std::make_unique<Impl>();
    b->path = path;
    b->archive.open(path);
    // Taken before loadPackage so that the order of the package's entries is known from the start;
    // Create fills the same list by hand.
    b->entryOrder = b->archive.names();
    b->loadPackage();
    return Workbook(std::move(b));
}

Workbook Workbook::Create()
{
    auto b = std::make_unique<Impl>();
    // The parts go into newParts and the archive stays closed, so loadPackage below reads them
    // through readEntry. A new workbook thus takes the same path as an opened one and ends in the
    // same state, with no sheets.
    b->newParts["[Content_Types].xml"] = kEmptyContentTypes;
    b->newParts["_rels/.rels"] = kRootRels;
    b->newParts["xl/workbook.xml"] = kEmptyWorkbook;
    b->newParts["xl/_rels/workbook.xml.rels"] = kWorkbookRels;
    b->newParts["xl/styles.xml"] = kStyles;
    for (auto* p : {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml"})
        b->entryOrder.push_back(p);
    b->loadPackage();
    return Workbook(std::move(b));
}

std::vector<std::string> Workbook::SheetNames() const
{
    std::vector<std::string> r;
    for (auto& s : impl_->sheets) r.push_back(s->name());
    return r;
}

// Takes the name with or without the trailing dollar sign and in any ASCII case, by the same rule
// as Sheet, so a true answer means that Sheet will find it.
bool Workbook::HasSheet(std::string_view tableName) const
{
    auto n = stripDollar(tableName);
    return std::any_of(impl_->sheets.begin(), impl_->sheets.end(),
                       [&](auto& s) { return equalsNoCase(s->name(), n); });
}

WorkSheet& Workbook::Sheet(std::string_view tableName)
{
    auto n = stripDollar(tableName);
    // Should two names match, the earlier one in the workbook's list wins. The workbook keeps
    // ownership, so the reference is good while the workbook's contents live.
    for (auto& s : impl_->sheets)
        if (equalsNoCase(s->name(), n)) return *s;
    fail(WorkbookErrorKind::NoSheet, "the workbook has no sheet " + std::string(tableName));
}

}  // namespace Platform
