// The report layout reader: any text is either a layout or std::invalid_argument;
// a layout file either reads or fails with report error 20504 naming the file.
// Whatever reads has a font size, a page and column widths the renderer can
// lay out, and only its last column takes the rest of the line.
#include <cmath>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "platform/ReportError.h"
#include "platform/ReportLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::SetUpOnce();
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        Platform::ReportLayout layout = Platform::ReportLayout::Parse(text);
        Fuzz::Check(std::isfinite(layout.fontPoints) && layout.fontPoints > 0, "a positive font size");
        Fuzz::Check(std::isfinite(layout.PageWidthPt()) && std::isfinite(layout.PageHeightPt()), "a page size");
        for (size_t i = 0; i < layout.columns.size(); ++i) {
            Fuzz::Check(layout.columns[i].width >= 0, "no negative column width");
            Fuzz::Check(layout.columns[i].width > 0 || i + 1 == layout.columns.size(),
                        "only the last column takes the rest of the line");
        }
        Fuzz::Check(!layout.detailTable.empty(), "a detail table");
    } catch (const std::invalid_argument&) {
    }
    // Read from a file (every eighth input: the file costs more than the text).
    if (size % 8 == 0) {
        const std::string path = Fuzz::WriteFile("fuzz.rpt", text);
        try {
            Fuzz::Check(Platform::ReportLayout::Load(path).fileName == path, "the layout names its file");
        } catch (const Platform::ReportError& e) {
            Fuzz::Check(e.Code() == Platform::ReportErrReportFile && e.File() == path, "error 20504 naming the file");
        }
    }
    return 0;
}
