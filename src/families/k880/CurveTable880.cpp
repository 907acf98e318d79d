/*
 * Keeps up to ten conductivity and temperature couples in rows 1 to 10 of an eleven-row array,
 * where row 0 is a spare and a conductivity of 0 marks an empty row. Update checks a typed couple
 * against the other rows, stores it, recounts the filled rows and moves the selection on; Delete
 * empties a row and lets Compact close the gap. FilledRows is only as fresh as the last
 * GetFirstEmptyRow, so Compact, GridLines and the jump to the last row scan the rows themselves.
 */
#include "families/k880/CurveTable880.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "families/common/editor/FieldRules.h"
#include "platform/StateRegistry.h"
#include "services/IniFiles.h"

namespace SetKV880 {

namespace {

std::optional<double> NumberOf(const std::string& text) { return FieldRules::ToNumber(Global::ToLocaleDecimal(text)); }

}  // namespace

const CurveRow880& CurveTable880::Row(int row) const {
    if (row < 1 || row > Rows) throw std::out_of_range("no couple row " + std::to_string(row));
    return rows_[static_cast<size_t>(row)];
}

int CurveTable880::GetFirstEmptyRow() {
    for (int r = 1; r <= Rows; ++r)
        if (rows_[static_cast<size_t>(r)].Conductivity == 0) {
            FilledRows = r - 1;
            return r;
        }
    FilledRows = Rows;
    return -1;
}

bool CurveTable880::TempAlreadyExist(double conductivity, int row) const {
    for (int r = 1; r <= Rows; ++r) {
        const CurveRow880& x = rows_[static_cast<size_t>(r)];
        if (r != row && x.Conductivity != 0 && x.Conductivity == conductivity) return true;
    }
    return false;
}

bool CurveTable880::TemperatureTaken(double temperature, int row) const {
    for (int r = 1; r <= Rows; ++r) {
        const CurveRow880& x = rows_[static_cast<size_t>(r)];
        // The 1e-9 absorbs binary rounding: 20.1 - 20 comes out as 0.10000000000000142, just over
        // 0.1, and would otherwise pass as a different temperature.
        if (r != row && x.Conductivity != 0 && std::fabs(x.Temperature - temperature) <= TemperatureTolerance + 1e-9)
            return true;
    }
    return false;
}

CurveTable880::UpdateOutcome CurveTable880::Update(const std::string& conductivityText,
                                                   const std::string& temperatureText) {
    // A selection beyond the first free row is pulled back so that the new couple leaves no gap:
    // with FilledRows 3, a CurrentRow of 7 becomes 4.
    if (CurrentRow > FilledRows + 1) CurrentRow = std::min(FilledRows + 1, Rows);
    // No row selected: the couple is a new one, for the first empty row.
    int row = CurrentRow;
    if (row < 1) {
        row = GetFirstEmptyRow();
        if (row < 0) return UpdateOutcome::Full;
    }
    const std::optional<double> c = NumberOf(conductivityText), t = NumberOf(temperatureText);
    if (TemperatureTaken(t.value_or(0), row)) return UpdateOutcome::TemperatureTaken;
    const bool sameConductivity = c && TempAlreadyExist(*c, row);
    // A repeated conductivity stores nothing but still reaches the recount and the step to the
    // next row, whereas a taken temperature has already returned without that step.
    if (!sameConductivity) {
        CurveRow880& x = rows_[static_cast<size_t>(row)];
        x.RowNo = row;
        if (c) x.Conductivity = *c;
        if (t) x.Temperature = *t;
    }
    GetFirstEmptyRow();
    // The next row is offered, but never one past the first free row or past row 10: storing row 3
    // of three filled rows selects 4, and storing row 10 of a full table stays on 10.
    CurrentRow = std::min({row + 1, FilledRows + 1, Rows});
    return sameConductivity ? UpdateOutcome::SameConductivity : UpdateOutcome::Stored;
}

void CurveTable880::Compact() {
    // From the first empty row, or from row 0 when all ten are filled.
    int k = 0;
    for (int r = 1; r <= Rows; ++r)
        if (rows_[static_cast<size_t>(r)].Conductivity == 0) {
            k = r;
            break;
        }
    // Ascending order matters, because each row must be copied down before it is overwritten
    // itself. With row 3 empty, row 4 goes to 3 and so on until row 10 goes to 9; RowNo takes the
    // new position instead of being copied.
    for (int j = k; j < Rows; ++j) {
        const CurveRow880& next = rows_[static_cast<size_t>(j + 1)];
        rows_[static_cast<size_t>(j)] = {j, next.Conductivity, next.Temperature};
    }
    rows_[Rows].Conductivity = rows_[Rows].Temperature = 0;
}

void CurveTable880::Delete() {
    // With no row selected the unseen row 0 is the one cleared.
    const int row = CurrentRow >= 1 && CurrentRow <= Rows ? CurrentRow : 0;
    CurveRow880& x = rows_[static_cast<size_t>(row)];
    x.Conductivity = x.Temperature = 0;
    Compact();
    if (CurrentRow > FilledRows) CurrentRow = FilledRows;
}

void CurveTable880::Clean() {
    for (int r = 1; r <= Rows; ++r) rows_[static_cast<size_t>(r)] = {r, 0, 0};
    CurrentRow = 1;
    GetFirstEmptyRow();
}

void CurveTable880::Move(int button) {
    switch (button) {
    case 0: CurrentRow = 1; break;
    case 1: CurrentRow = std::max(CurrentRow - 1, 1); break;
    // The step may reach the first free row so that a couple can be added there: with FilledRows
    // 3, row 3 goes to 4 and row 4 stays.
    case 2: CurrentRow = std::min(CurrentRow < FilledRows + 1 ? CurrentRow + 1 : FilledRows + 1, Rows); break;
    case 3: {
        // Counted afresh rather than taken from FilledRows, which Delete does not update. An empty
        // table gives 0, that is no row selected.
        int last = Rows;
        for (int r = 1; r <= Rows; ++r)
            if (rows_[static_cast<size_t>(r)].Conductivity == 0) {
                last = r - 1;
                break;
            }
        CurrentRow = last;
        break;
    }
    default: break;
    }
}

std::optional<std::pair<std::string, std::string>> CurveTable880::Shown() const {
    if (CurrentRow > Rows) return std::nullopt;
    // With no row selected, row 1's couple.
    const CurveRow880& x = rows_[static_cast<size_t>(std::max(CurrentRow, 1))];
    return std::pair{FieldRules::GeneralForm(x.Conductivity), FieldRules::GeneralForm(x.Temperature)};
}

bool CurveTable880::RowSelectable() const { return CurrentRow >= 1 && CurrentRow <= FilledRows + 1; }

bool CurveTable880::EditingEnabled(const std::string& conductivityText) const {
    return RowSelectable() && !conductivityText.empty();
}

std::vector<std::string> CurveTable880::GridLines() const {
    std::vector<std::string> lines;
    for (int r = 1; r <= Rows; ++r) {
        const CurveRow880& x = rows_[static_cast<size_t>(r)];
        if (x.Conductivity == 0) break;
        lines.push_back(std::to_string(x.RowNo) + "\t" + FieldRules::GeneralForm(x.Conductivity) + "\t" +
                        FieldRules::GeneralForm(x.Temperature) + "\t");
    }
    lines.push_back("0\t\t\t");
    return lines;
}

namespace {
CurveTable880 tempTable;  // the editor's compensation table outlives its openings
KV_REGISTER_START_VALUE(tempTable, {});
}  // namespace

CurveTable880& TempTable() { return tempTable; }

}  // namespace SetKV880

