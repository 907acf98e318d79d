/*
 * Resolves a type code and lot kind to a sheet and a graph work mode. TargetFor asks the rule
 * registered through SetRule first and falls back to the fixed rows, so a rule takes precedence
 * over a row for the same code.
 */
#include "families/common/logs/MeasLogSheets.h"

#include "platform/StateRegistry.h"

#include <array>
#include <map>

namespace MeasLogSheets {

namespace {

const std::array<Row, 2> Rows = {{
    {"DI671", "pH671ML$", "ORP671ML$"},
    {"FKV55", "pH55ML$", "ORP55ML$"},
}};

// The families' own rules, set at their registration.
std::map<std::string, Rule> rules;

std::map<std::string, Rule>& Rules() { return rules; }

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

void SetRule(const std::string& typeCode, Rule rule) { Rules()[typeCode] = std::move(rule); }

std::optional<Target> TargetFor(int device, const std::string& typeCode, int lotType) {
    const auto rule = Rules().find(typeCode);
    // A rule's answer is final, even when it is nothing; only a missing or empty function falls
    // through to the rows.
    if (rule != Rules().end() && rule->second) return rule->second(device, lotType);
    const std::string sheet = SheetName(typeCode, lotType);
    if (sheet.empty()) return std::nullopt;
    return Target{sheet, lotType, {}, {}, {}};
}

}  // namespace MeasLogSheets

// Empties the rule map on a wiring reset; afterwards the fixed rows alone answer until families
// register again.
KV_REGISTER_WIRING_RESET([] { MeasLogSheets::rules.clear(); });
