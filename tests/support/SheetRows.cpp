#include "SheetRows.h"

#include <QFile>

#include <deque>
#include <mutex>

#include "logs/LogCells.h"
#include "platform/Workbook.h"

namespace TestSupport {
namespace {

struct ReadSheet {
    std::string book, sheet;
    size_t fields = 0;
    QByteArray bytes;
    std::vector<std::vector<std::string>> rows;
};

std::vector<std::vector<std::string>> ReadRows(const std::string& book, const std::string& sheet, size_t fields) {
    Platform::WorkbookBinding b;
    b.DatabaseName = book;
    b.RecordSource = sheet;
    b.Refresh();
    std::vector<std::vector<std::string>> rows;
    if (!b.Eof()) b.MoveFirst();
    for (; !b.Eof(); b.MoveNext()) {
        std::vector<std::string> row;
        for (size_t c = 0; c < fields; ++c) row.push_back(LogCells::CellText(b.Field(c)));
        rows.push_back(row);
    }
    b.Close();
    return rows;
}

}  // namespace

std::vector<std::vector<std::string>> SheetRows(const std::string& book, const std::string& sheet, size_t fields) {
    // The last few sheets read, each with the bytes its rows were read from
    // (the bytes read before the workbook was opened: a workbook written in
    // between is read again at the next call, its bytes differing).
    static std::mutex guard;
    static std::deque<ReadSheet> recent;
    constexpr size_t Kept = 8;
    QFile file(QString::fromStdString(book));
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    file.close();
    if (bytes.isEmpty()) return ReadRows(book, sheet, fields);
    const std::lock_guard<std::mutex> lock(guard);
    for (const ReadSheet& r : recent)
        if (r.book == book && r.sheet == sheet && r.fields == fields && r.bytes == bytes) return r.rows;
    std::vector<std::vector<std::string>> rows = ReadRows(book, sheet, fields);
    std::erase_if(recent, [&](const ReadSheet& r) { return r.book == book && r.sheet == sheet && r.fields == fields; });
    recent.push_front({book, sheet, fields, bytes, rows});
    if (recent.size() > Kept) recent.pop_back();
    return rows;
}

}  // namespace TestSupport
