#pragma once
// A basic pH sample workbook of many records, as the logging writes it: the
// template copied, its Device record naming a ZI640 at address 2, and one
// sample a second on the PH640$ sheet.
#include <cstdio>
#include <string>

#include "logs/LogCells.h"
#include "platform/Workbook.h"

namespace Bench {

inline void WritePHSampleWorkbook(const std::string& templatePath, const std::string& path, int records)
{
    Platform::CopyWorkbookFile(templatePath, path);
    Platform::Workbook book = Platform::Workbook::Open(path);
    auto& dev = book.Sheet("Device$");
    dev.SetCell(0, 0, Platform::CellValue::Number(2));
    dev.SetCell(0, 1, Platform::CellValue::Text("122"));
    dev.SetCell(0, 2, Platform::CellValue::Text("ZI640"));
    auto& sheet = book.Sheet("PH640$");
    for (int i = 0; i < records; ++i) {
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", i / 3600 % 24, i / 60 % 60, i % 60);
        sheet.AppendRecord(LogCells::SampleRow(
            {"01/01/2026", std::string(time), "7.00", "-5.0", "25.0", "8.50", "6.50", "7.20", " -- "}));
    }
    book.Save();
}

}  // namespace Bench
