#pragma once
// What the pieces of the workbook layer share behind Workbook.h: the archive
// of parts (WorkbookArchive.cpp), the XML parts of the package
// (WorkbookParts.cpp), the reading of sheets (WorkbookSheet.cpp), and the
// writing of sheets, saves and the binding (WorkbookWriter.cpp). Nothing here
// is for code outside the layer.

#include <zip.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Workbook.h"

namespace Platform::WorkbookImpl {

[[noreturn]] void fail(WorkbookErrorKind kind, const std::string& message);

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
        // passed on as it is.
        throw;
    } catch (const std::bad_alloc&) {
        // fail throws: the caller gets it as a workbook error.
        fail(kind, what + subject + ": not enough memory");
    } catch (const std::exception& e) {
        // fail throws: the caller gets it as a workbook error.
        fail(kind, what + subject + ": " + e.what());
    }
}

// ---------------------------------------------------------------- names and numbers

std::string lower(std::string_view s);
bool equalsNoCase(std::string_view a, std::string_view b);
std::string_view stripDollar(std::string_view table);
// "A" for column 0, "XFD" for column 16383.
std::string columnLetters(std::size_t col);
// "C12" -> column 2, row 12; false when the text is not a cell reference.
bool parseRef(std::string_view ref, std::size_t& col, std::size_t& row);
// The shortest text that reads back as the same double.
std::string numberText(double v);
// Days since 30 December 1899 (the spreadsheet serial) of a civil date, and back.
long daysFromCivil(int y, int m, int d);
void civilFromDays(long serial, int& y, int& m, int& d);
std::string dirName(const std::string& path);
std::string baseName(const std::string& path);

// The most one part of a workbook may unpack to, and the most a deflated part
// can grow by (the format's own limit is about 1032 to 1).
constexpr std::size_t kMaxPartSize = std::size_t{1} << 30;
constexpr zip_uint64_t kMaxDeflateRatio = 1032;
// Rows and columns of a sheet.
constexpr std::size_t kMaxRows = 1048576;
constexpr std::size_t kMaxColumns = 16384;

// ---------------------------------------------------------------- the archive

// A file mapped into memory, read only.
struct FileMap {
    const char* data = nullptr;
    std::size_t size = 0;

    FileMap() = default;
    explicit FileMap(const std::string& path);  // throws NoAccess
    FileMap(FileMap&& o) noexcept : data(o.data), size(o.size) { o.data = nullptr, o.size = 0; }
    FileMap& operator=(FileMap&& o) noexcept
    {
        std::swap(data, o.data);
        std::swap(size, o.size);
        return *this;
    }
    FileMap(const FileMap&) = delete;
    FileMap& operator=(const FileMap&) = delete;
    ~FileMap();
};

// Packed text: a run of raw deflate blocks, with the length and checksum of
// the text it unpacks to. A piece that does not end the stream ends on a byte
// boundary, so that pieces packed one after another join into one stream.
struct PackedPiece {
    std::string_view packed;
    std::size_t size = 0;
    std::uint32_t crc = 0;
};

// Packs text at the fast level, as the last piece of a stream or as one that
// more pieces follow; empty text that more pieces follow packs to nothing.
PackedPiece deflatePiece(const std::vector<std::string_view>& text, bool last, std::string& packed);
// The piece unpacked; throws Damaged unless it gives exactly its length and
// checksum. `until` (when given) stops early, once it is true of the text
// unpacked so far; the length and checksum are then not checked.
std::string inflatePiece(const PackedPiece& piece, const std::string& part,
                         const std::function<bool(std::string_view)>& until = {});
// Two pieces one after the other as one (the first must not end the stream).
PackedPiece joinPieces(const PackedPiece& a, const PackedPiece& b, std::string& packed);

// A sheet part as this layer writes it: four pieces packed one after the
// other, the text before the rows, the rows sealed by earlier saves, the last
// rows (packed anew by each save) and the text after the rows. Where they lie
// is kept in the part's directory entry, so that an append unpacks and packs
// only the small pieces, however long the sheet grows; other programs see one
// ordinary compressed part.
struct SheetPieces {
    PackedPiece head, sealed, open, tail;
    std::size_t lastRow = 0;  // number of the last row, 0 for none
};
// The directory entry's extra field that tells where the pieces lie.
std::string sheetPiecesField(const SheetPieces& pieces);

// The parts of a workbook file as read: mapped into memory, its directory
// checked, each part unpacked on demand with the sizes it declares checked.
class ZipArchive {
public:
    ZipArchive() = default;
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive();

    // Throws NoAccess (the file) or Damaged (its contents).
    void open(const std::string& path);
    bool isOpen() const { return zip_ != nullptr; }
    std::size_t fileSize() const { return file_.size; }
    bool has(const std::string& name) const { return entries_.count(name) != 0; }
    // The part names in the order of the archive.
    const std::vector<std::string>& names() const { return order_; }
    // The part unpacked; throws Damaged.
    std::string read(const std::string& name);
    // The text of a part stored without compression, read in place from the
    // mapped file; nothing when the part is compressed.
    std::optional<std::string_view> storedView(const std::string& name) const;
    // The pieces of a sheet part written by this layer; nothing for any other
    // part, or when the entry and what it says of its pieces disagree.
    std::optional<SheetPieces> sheetPieces(const std::string& name) const;

    // A part as its directory entry describes it and its packed bytes in the
    // mapped file; only for parts whose sizes fit the entry without the
    // 64-bit extension.
    struct Raw {
        std::uint16_t flags = 0, method = 0, time = 0, date = 0;
        std::uint32_t crc = 0;
        std::size_t size = 0;
        std::string_view packed, extra;
    };
    const Raw* raw(const std::string& name) const;

private:
    std::size_t declaredSize(const std::string& name, const zip_stat_t& st) const;
    void indexDirectory();

    FileMap file_;
    zip_t* zip_ = nullptr;
    std::map<std::string, zip_uint64_t> entries_;
    std::map<std::string, Raw> raw_;
    std::vector<std::string> order_;
};

// Builds a new archive in memory, every part it packs itself compressed at
// the fast level; the caller writes it out in one go.
class ZipWriter {
public:
    explicit ZipWriter(std::size_t expected);
    // A part given as pieces of text.
    void add(const std::string& name, const std::vector<std::string_view>& text);
    // A part given as packed pieces that join into one stream, with the extra
    // field of its directory entry.
    void addPacked(const std::string& name, const std::vector<PackedPiece>& pieces, const std::string& extra = {});
    // A part copied from an archive being read: its packed bytes as they are,
    // or packed here when it was stored without compression.
    void copy(ZipArchive& from, const std::string& name);
    std::string finish();

private:
    struct Entry {
        std::string name;
        std::uint16_t flags = 0, method = 0, time = 0, date = 0;
        std::uint32_t crc = 0;
        std::size_t packedSize = 0, size = 0, offset = 0;
        std::string extra;
    };
    void put(Entry entry, const std::vector<std::string_view>& packed);

    std::string out_;
    std::vector<Entry> entries_;
};

// Writes data to path atomically: a temporary file beside it, flushed, then
// renamed over it; throws ReadOnly or NoAccess, leaving the file untouched.
// Throws what a write of the file would (ReadOnly, NoAccess), writing nothing.
void checkCanBeWritten(const std::string& path);
void writeFileAtomically(const std::string& path, std::string_view data);
std::function<void(const std::string&)>& beforeRenameHook();

// ---------------------------------------------------------------- XML parts

// Local name of an element or attribute, without a namespace prefix.
std::string_view localName(const char* name);
pugi::xml_node child(pugi::xml_node node, std::string_view local);
std::vector<pugi::xml_node> children(pugi::xml_node node, std::string_view local);
pugi::xml_attribute attr(pugi::xml_node node, std::string_view local);
// "x:" of "x:row", "" without a prefix.
std::string prefixOf(const char* name);
// Texts keep control characters as _xHHHH_ escapes inside the file.
void appendEscaped(std::string& out, std::string_view s);
std::string decodeEscapes(std::string s);

// A parsed XML part that may be changed and written back.
struct XmlPart {
    pugi::xml_document doc;
    bool dirty = false;
};

void parseXml(pugi::xml_document& doc, const std::string& text, const std::string& part);
std::string serialize(const pugi::xml_document& doc);

enum class DateKind { None, Date, Time, DateTime };
CellValue::Type typeOf(DateKind k);
// Whether a number format shows a date, a time or both.
DateKind formatCodeKind(std::string_view code);

// What a cell style shows a number as: its format and the kind of date it makes.
struct CellFormat {
    DateKind kind = DateKind::None;
    std::string code;  // "" for General
};

// The package-level names of a worksheet part.
std::string partDir(const std::string& part);
std::string relsOf(const std::string& part);
extern const char* const kRelWorksheet;
extern const char* const kNsMain;
extern const char* const kNsRel;
extern const char* const kCtSheet;
// The style of field names in a workbook made here.
constexpr int kHeaderStyle = 4;

// ---------------------------------------------------------------- sheet rows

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

    bool empty() const { return cells_.empty(); }
    void reserve(std::size_t cells) { cells_.reserve(cells); }
    // One past the last column that holds a value.
    std::size_t valueWidth() const
    {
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
    std::vector<Entry> cells_;
};

}  // namespace Platform::WorkbookImpl

namespace Platform {

struct Workbook::Impl {
    std::string path;
    WorkbookImpl::ZipArchive archive;  // the workbook as read, kept for copying unchanged parts
    std::vector<std::string> entryOrder;
    std::map<std::string, std::string> newParts;  // changed or added parts, by name

    std::string workbookPart;
    WorkbookImpl::XmlPart contentTypes, workbook, workbookRels;
    std::string stylesPart, stringsPart;
    std::optional<WorkbookImpl::XmlPart> styles;
    std::optional<std::vector<std::string>> sharedStrings;
    std::vector<WorkbookImpl::CellFormat> xfFormats;  // by style index
    bool xfFormatsLoaded = false;
    std::map<WorkbookImpl::DateKind, int> dateStyle;
    std::map<std::string, int> formatStyle;

    std::vector<std::unique_ptr<WorkSheet>> sheets;

    bool hasPart(const std::string& name) const { return newParts.count(name) || archive.has(name); }
    // The part's text: as changed, or unpacked from the file.
    std::string readEntry(const std::string& name);
    // The text of a part stored without compression, read in place; nothing
    // when the part is compressed or changed.
    std::optional<std::string_view> storedView(const std::string& name) const;
    // The pieces of a sheet part as this layer wrote it; nothing when changed.
    std::optional<WorkbookImpl::SheetPieces> sheetPieces(const std::string& name) const;

    // The package: content types, the workbook part and its relationships,
    // and one sheet object per worksheet.
    void loadPackage();
    void addSheetObject(const std::string& name, const std::string& part);
    void loadStrings();
    void loadStyles();
    // What style s shows a number as (General for a style the file lacks).
    const WorkbookImpl::CellFormat& styleFormat(int s);
    WorkbookImpl::DateKind styleKind(int s) { return styleFormat(s).kind; }
    // Style index that shows a serial as the given kind in the reader's own
    // form (a built-in format without a code); added when missing.
    int styleFor(WorkbookImpl::DateKind kind);
    // Style index that shows a number with the given format; added (with the
    // format) when missing.
    int styleForFormat(const std::string& code);
};

struct WorkSheet::Impl {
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
    std::vector<WorkbookImpl::StoredRow> rows;  // model: rows[0] is the first row (field names)
    std::size_t lastRow = 0;      // number of the last row (1-based), when not parsed
    std::optional<std::vector<std::string>> columns;
    // Number cells whose text is no number, met by the last reading of every
    // row: each is given as a text cell holding that text.
    std::size_t unreadableCells = 0;
    std::size_t firstUnreadableRow = 0;  // its row number (1-based)

    std::string_view bodyView() const { return xml.substr(bodyStart, bodyEnd - bodyStart); }

    // Rows sealed by an earlier save, still packed: they come before the rows
    // of `xml` and are unpacked only when every row is read.
    WorkbookImpl::PackedPiece sealed;
    std::string sealedPacked;  // its bytes, once they are no longer the file's

    // Reading (WorkbookSheet.cpp).
    void load();
    void loadPieces(const WorkbookImpl::SheetPieces& pieces);
    std::size_t scanLastRow();
    // `unreadable` is set when the cell's number cannot be read.
    CellValue readCell(pugi::xml_node c, bool& unreadable);
    WorkbookImpl::StoredRow readRow(pugi::xml_node row, std::size_t number);
    void parse();
    WorkbookImpl::StoredRow firstRowFromText();
    void loadColumns();
    std::size_t recordCount();
    WorkbookImpl::StoredRow& rowAt(std::size_t record, std::size_t column);

    // Writing (WorkbookWriter.cpp).
    void writeCell(std::string& out, const CellValue& v, std::size_t col, std::size_t row, int style,
                   bool follows = false);
    std::string rowText(const WorkbookImpl::StoredRow& cells, std::size_t number);
    std::size_t append(const std::vector<CellValue>& cells);
    bool setColumnFormats(const std::vector<std::string>& codes);  // false: it has formats already
    bool dirty() const { return loaded && (rowsChanged || !added.empty() || mustWrite); }
    std::string headWithDimension(std::size_t lastRowNumber);
    // A save packs the part's new text first (packing a cell may add a style
    // the styles part then holds), writes it, and once the file is in place
    // takes what it wrote as the sheet's new state.
    struct Packed {
        WorkbookImpl::SheetPieces pieces;
        std::string head, sealed, open, tail;  // the bytes the pieces point into
        bool sealedAnew = false;
        std::string openText;  // the text of the open piece, when the rows were not read
    };
    std::unique_ptr<Packed> packed;
    void pack();
    void write(WorkbookImpl::ZipWriter& w);
    void saved();
};

}  // namespace Platform
