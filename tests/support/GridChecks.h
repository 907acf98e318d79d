#pragma once
// A check that window tests make of their grids.
#include <string>
#include <vector>

namespace Platform {
class Grid;
}

namespace TestSupport {

// What the grid does not show whole, as the operator would meet it: each cell
// below the captions holding a date, a time or a number wider than its
// column, as "row r, column c: text (needs n px, has m)". A column of one twip
// (kept in place, showing nothing) is left out; a text cell (a remark) may be
// cut.
std::vector<std::string> CutCells(const Platform::Grid& grid);

}  // namespace TestSupport
