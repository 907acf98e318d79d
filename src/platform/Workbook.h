#pragma once
// Spreadsheet workbooks (.xlsx) read and written as small databases: every
// sheet is a table named "Name$", its first row names the fields and every
// further row is one record. Saves are atomic: the new workbook is written to
// a temporary file beside the old one and renamed over it, so a crash or a
// full disk never leaves a half-written workbook behind.

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// The classes of failure that callers tell apart. The numbers are the error
// numbers the rest of the program reports them by.
enum class WorkbookErrorKind {
    NoAccess = 75,    // the file or its folder cannot be reached, read or written
    ReadOnly = 3027,  // the workbook cannot be updated: file or folder is read-only
    Damaged = 3274,   // the file is not a workbook in the expected format
    NoSheet = 3011,   // no sheet of that name
    NoRecord = 3021,  // no current record
    NoField = 3265,   // no field of that name or position
};

// Every failure of this layer, whatever its cause (the file, its contents,
// memory running out), reaches callers as a WorkbookError; only misuse (a
// sheet name that cannot be, Save without a path) throws a standard exception.
// Sizes the file declares are not trusted: a part that claims more than its
// packed bytes can hold, or more than a workbook part may be, is Damaged.
class WorkbookError : public std::runtime_error {
public:
    WorkbookError(WorkbookErrorKind kind, const std::string& message);
    WorkbookErrorKind kind() const { return kind_; }
    int code() const { return static_cast<int>(kind_); }

private:
    WorkbookErrorKind kind_;
};

// One cell. Numbers stay numbers and texts stay texts; an empty cell is not
// the same as an empty text. Dates and times are numbers of days since
// 30 December 1899 shown with a date or time format; a serial outside the
// calendar (before year 1, after 9999, not finite) is a plain number.
class CellValue {
public:
    enum class Type { Empty, Number, Text, Boolean, Date, Time, DateTime };

    CellValue() = default;
    static CellValue Number(double v);
    static CellValue Text(std::string v);
    static CellValue Boolean(bool v);
    static CellValue Date(int year, int month, int day);
    static CellValue Time(int hour, int minute, int second);
    static CellValue DateTime(int year, int month, int day, int hour, int minute, int second);
    static CellValue Serial(Type dateType, double serial);

    Type type() const { return type_; }
    bool IsEmpty() const { return type_ == Type::Empty; }
    bool IsText() const { return type_ == Type::Text; }
    bool IsNumeric() const { return type_ != Type::Empty && type_ != Type::Text; }
    // The number (dates: their serial; booleans: -1 or 0). Texts that read
    // as a number give it; anything else throws std::invalid_argument.
    double AsNumber() const;
    // The text of a text cell; "" for any other.
    const std::string& text() const;
    // The number format a number, date or time is shown with: as read from
    // the cell's style ("0.00", "dd\/mm\/yyyy", "hh\:mm\:ss"; "" for General
    // or no style), or given to a value so that it is written with it (the
    // workbook gets a style with that format when it has none). Other cells
    // have none and take none. Values compare without their formats.
    const std::string& format() const;
    CellValue WithFormat(std::string code) const;
    // The value as text as it comes from the sheet, with no number format:
    // numbers in their shortest form, dates as YYYY-MM-DD, times as HH:MM:SS,
    // an empty cell as "".
    std::string ToText() const;

    bool operator==(const CellValue& o) const;
    bool operator!=(const CellValue& o) const { return !(*this == o); }

private:
    Type type_ = Type::Empty;
    double number_ = 0;
    std::string text_;  // a text cell's text, a number's format
};

class WorkSheet;

// The number cells of a sheet that hold no number (a text typed or written
// where a number stands): each is read as a text cell holding that text, and
// the rest of the sheet reads as usual. How many, and the record (0-based) of
// the first.
struct UnreadableCells {
    std::size_t count = 0;
    std::size_t firstRecord = 0;
};

class Workbook {
public:
    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;
    ~Workbook();

    // Opens the workbook at path; throws WorkbookError (NoAccess, Damaged).
    static Workbook Open(const std::string& path);
    // A new workbook in memory without sheets; Save needs SaveAs first.
    static Workbook Create();

    std::vector<std::string> SheetNames() const;
    // A table name is the sheet name with or without the trailing "$";
    // sheet names compare without regard to case.
    bool HasSheet(std::string_view tableName) const;
    WorkSheet& Sheet(std::string_view tableName);  // throws NoSheet
    WorkSheet& AddSheet(const std::string& name, const std::vector<std::string>& columns);

    // Writes the workbook atomically to its path; throws WorkbookError
    // (ReadOnly, NoAccess). The file on disk is untouched on failure.
    void Save();
    void SaveAs(const std::string& path);

    // Called between writing the temporary file and renaming it over the
    // workbook; lets tests stop the process at the worst moment.
    static void SetBeforeRenameHook(std::function<void(const std::string& tempPath)> hook);

    struct Impl;

private:
    explicit Workbook(std::unique_ptr<Impl> impl);
    static Workbook open(const std::string& path);
    WorkSheet& addSheet(const std::string& name, const std::vector<std::string>& columns);
    void saveAs(const std::string& path);
    std::unique_ptr<Impl> impl_;
};

class WorkSheet {
public:
    const std::string& name() const;
    // Field names: the texts of the first row.
    const std::vector<std::string>& Columns();
    // Position of a field by name (case-insensitive), -1 when none.
    int ColumnIndex(std::string_view field);
    std::size_t RecordCount();
    CellValue Cell(std::size_t record, std::size_t column);
    // Its cells that hold no number where one stands; reads every row.
    UnreadableCells Unreadable();
    void SetCell(std::size_t record, std::size_t column, CellValue value);
    // Appends a record (cells by position; fewer cells leave the rest empty).
    std::size_t AppendRecord(const std::vector<CellValue>& cells);
    // Gives the sheet's columns, from the first on, the number formats that
    // cells typed into them take ("" leaves a column General); for a sheet
    // whose columns have no formats yet (throws std::logic_error otherwise).
    void SetColumnFormats(const std::vector<std::string>& codes);

    struct Impl;
    explicit WorkSheet(std::unique_ptr<Impl> impl);
    ~WorkSheet();

private:
    friend class Workbook;
    std::unique_ptr<Impl> impl_;
};

// Copies a workbook file byte for byte, atomically like a save; throws
// WorkbookError (NoAccess, ReadOnly).
void CopyWorkbookFile(const std::string& from, const std::string& to);

// Throws the WorkbookError (ReadOnly, NoAccess) a save of the workbook at
// path would meet, the file or its folder being read-only, writing nothing.
void CheckWorkbookWritable(const std::string& path);

// A binding of one sheet of a workbook, worked like a data control: set the
// workbook path and the table, Refresh, walk the records, edit or add one and
// Update it (which saves the workbook at once), then Close.
class WorkbookBinding {
public:
    std::string DatabaseName;  // workbook path
    std::string RecordSource;  // table name, "Sheet$"

    // Opens the workbook and the table; the first record becomes current.
    void Refresh();
    bool IsOpen() const { return book_ != nullptr; }
    bool Eof() const;  // past the last record (also when there is none)
    std::size_t RecordCount();
    void MoveFirst();
    void MoveNext();
    void MoveLast();

    std::size_t FieldCount();
    std::string FieldName(std::size_t i);
    CellValue Field(std::size_t i);
    CellValue Field(std::string_view name);
    void SetField(std::size_t i, CellValue v);
    void SetField(std::string_view name, CellValue v);
    // The sheet's cells that hold no number where one stands; reads every row.
    UnreadableCells Unreadable();

    void AddNew();
    void Edit();
    void Update();  // stores the edited or new record and saves the workbook
    void CancelUpdate();
    // Closes the record set and the workbook; the path and table are kept.
    void Close();

private:
    WorkSheet& sheet();
    void requireCurrent() const;
    std::unique_ptr<Workbook> book_;
    WorkSheet* sheet_ = nullptr;
    std::size_t pos_ = 0;
    std::size_t count_ = 0;
    enum class EditMode { None, Edit, AddNew } mode_ = EditMode::None;
    std::vector<CellValue> buffer_;
};

}  // namespace Platform
