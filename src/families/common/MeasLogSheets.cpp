/*
 * Looks up a type code in a small table and answers from the row found: the sheet name for lot
 * type 0 or 1, and an empty name for an unknown code or any other type.
 */
#include "families/common/MeasLogSheets.h"

#include <array>

namespace MeasLogSheets {

namespace {

const std::array<Row, 2> Rows = {{
    {"DI671", "pH671ML$", "ORP671ML$"},
    {"FKV55", "pH55ML$", "ORP55ML$"},
}};

const Row* Find(const std::string& typeCode) {
    for (const Row& r : Rows)
        if (typeCode == r.TypeCode) return &r;
    return nullptr;
}

}  // namespace

std::string SheetName(const std::string& typeCode, int lotType) {
    const Row* r = Find(typeCode);
    if (!r) return {};
    if (lotType == 0) return r->PHSheet;
    if (lotType == 1) return r->ORPSheet;
    return {};
}

bool SetsGraphWorkMode(const std::string& typeCode) { return Find(typeCode) != nullptr; }

}  // namespace MeasLogSheets
