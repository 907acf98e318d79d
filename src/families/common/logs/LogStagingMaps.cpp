/*
 * Builds staging maps in which the index is the staged column and the entry holds the sheet
 * position; the work-mode maps start from InOrder and then adjust single columns.
 */
#include "families/common/logs/LogStagingMaps.h"

namespace LogStagingMaps {

using SC = Registry::StagingColumn;

Registry::LogStagingMap InOrder(int count, std::initializer_list<int> spaceWhenEmpty, bool everyRow) {
    Registry::LogStagingMap map;
    for (int p = 0; p < count && p < static_cast<int>(map.Columns.size()); ++p)
        map.Columns[static_cast<size_t>(p)] = {p};
    // An index beyond Columns throws here, whereas a count that is too large is just cut off
    // above.
    for (int p : spaceWhenEmpty) map.Columns.at(static_cast<size_t>(p)).When = SC::SpaceWhenEmpty;
    map.RepaintEveryRow = everyRow;
    return map;
}

Registry::LogStagingMap WorkModeSamples(int mode) {
    Registry::LogStagingMap map = InOrder(10, {4, 7, 8, 9});
    map.Mode = mode;
    map.Columns[5].When = map.Columns[6].When = SC::OnlyWhenPresent;
    for (size_t p : {7u, 8u, 9u}) map.Columns[p].CutTo50 = true;
    return map;
}

Registry::LogStagingMap WorkModeInstrumentLog(int mode, int items) {
    // Date and time take positions 0 and 1, so the third value is position 4; with fewer than
    // three items that column is not staged.
    Registry::LogStagingMap map = items >= 3 ? InOrder(2 + items, {4}) : InOrder(2 + items);
    map.Mode = mode;
    return map;
}

}  // namespace LogStagingMaps
