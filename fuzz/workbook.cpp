// The workbook reader: any file opened as a workbook either reads (every sheet,
// its columns, its records and their cells) or fails with the workbook layer's
// own error; no other failure escapes it. A workbook that reads is saved under
// another name and read again: the same sheets, columns and cells.
//
// The input: byte 0 even: the rest is the file as it is on disk (seeds: the
// template and workbooks the program writes). Odd: the rest is the workbook's
// parts, each "\x01" + its name + "\n" + its contents, packed into a zip here;
// so the fuzzer changes the XML of the parts rather than their compressed bytes
// (seeds: the parts of the template).
#include <zip.h>

#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/Workbook.h"

namespace {

// Read no more than this of a sheet: the reader's cost, not its limits, is what
// the bounds keep small.
constexpr std::size_t MaxRecords = 200;
constexpr std::size_t MaxColumns = 40;

struct Part {
    std::string name, contents;
};

std::vector<Part> SplitParts(const std::string& text) {
    std::vector<Part> parts;
    size_t at = text.find('\x01');
    while (at != std::string::npos) {
        size_t nameEnd = text.find('\n', at + 1);
        if (nameEnd == std::string::npos) break;
        size_t next = text.find('\x01', nameEnd + 1);
        parts.push_back({text.substr(at + 1, nameEnd - at - 1),
                         text.substr(nameEnd + 1, next == std::string::npos ? std::string::npos : next - nameEnd - 1)});
        at = next;
    }
    return parts;
}

// Writes the parts as a zip archive, stored without compression; false when
// libzip refuses a name.
bool WriteZip(const std::string& path, const std::vector<Part>& parts) {
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return false;
    for (const Part& p : parts) {
        if (p.name.empty()) continue;
        zip_source_t* src = zip_source_buffer(za, p.contents.data(), p.contents.size(), 0);
        if (!src) continue;
        zip_int64_t idx = zip_file_add(za, p.name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_RAW);
        if (idx < 0) {
            zip_source_free(src);
            continue;
        }
        zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
    }
    if (zip_close(za) != 0) {
        zip_discard(za);
        return false;
    }
    return true;
}

struct Contents {
    std::vector<std::string> sheets;
    std::vector<std::vector<std::string>> columns;
    std::vector<std::vector<std::vector<std::string>>> cells;
};

Contents ReadAll(Platform::Workbook& book) {
    Contents c;
    c.sheets = book.SheetNames();
    for (const std::string& name : c.sheets) {
        Platform::WorkSheet& sheet = book.Sheet(name);
        c.columns.push_back(sheet.Columns());
        const std::size_t columns = std::min(sheet.Columns().size(), MaxColumns);
        const std::size_t records = std::min(sheet.RecordCount(), MaxRecords);
        std::vector<std::vector<std::string>> rows;
        for (std::size_t r = 0; r < records; ++r) {
            std::vector<std::string> row;
            for (std::size_t k = 0; k < columns; ++k) {
                const Platform::CellValue v = sheet.Cell(r, k);
                row.push_back(std::to_string(static_cast<int>(v.type())) + ":" + v.ToText());
                if (v.IsNumeric()) (void)v.AsNumber();
            }
            rows.push_back(std::move(row));
        }
        c.cells.push_back(std::move(rows));
    }
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::SetUpOnce();
    Fuzz::Input in(data, size);
    const bool parts = in.Byte() % 2 == 1;
    const std::string rest = in.Rest();
    const std::string path = Fuzz::Folder() + "fuzz.xlsx";
    if (parts) {
        if (!WriteZip(path, SplitParts(rest))) return 0;
    } else {
        Fuzz::WriteFile("fuzz.xlsx", rest);
    }

    Contents first;
    try {
        Platform::Workbook book = Platform::Workbook::Open(path);
        first = ReadAll(book);
        book.SaveAs(Fuzz::Folder() + "fuzz-copy.xlsx");
    } catch (const Platform::WorkbookError&) {
        return 0;
    }
    try {
        Platform::Workbook copy = Platform::Workbook::Open(Fuzz::Folder() + "fuzz-copy.xlsx");
        const Contents second = ReadAll(copy);
        Fuzz::Check(second.sheets == first.sheets, "the saved copy has the same sheets");
        Fuzz::Check(second.columns == first.columns, "the saved copy has the same columns");
        Fuzz::Check(second.cells == first.cells, "the saved copy has the same cells");
    } catch (const Platform::WorkbookError& e) {
        Fuzz::Fail(std::string("the saved copy reads: ") + e.what());
    }
    return 0;
}
