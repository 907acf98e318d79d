/*
 * Builds the column list in a fixed order around the family's own readings, each column tying a
 * DeviceRecord show flag to its numbers and caption.
 */
#include "families/common/LogColumnTable.h"

#include "logs/LogGrid.h"
#include "registry/DeviceRecord.h"

namespace LogColumnTable {

std::vector<Registry::LogOptionColumn> Basic(int dateCaption, int timeCaption,
                                             const std::vector<Registry::LogOptionColumn>& readings) {
    using R = DeviceRecord;
    using namespace LogTexts;
    std::vector<Registry::LogOptionColumn> columns{{&R::DateShow, 1400, nullptr, dateCaption},
                                                   {&R::TimeShow, 1401, nullptr, timeCaption}};
    // The readings keep their given order and shift what follows: with three of them, the maximum
    // alarm column lands at index 5.
    columns.insert(columns.end(), readings.begin(), readings.end());
    columns.insert(columns.end(), {{&R::MaxAlarmShow, 160, nullptr, ShowMaxAlarm},
                                   {&R::MinAlarmShow, 157, nullptr, ShowMinAlarm},
                                   {&R::R1SetPointShow, 159, nullptr, Relay1SetPoint},
                                   {&R::R2SetPointShow, 156, nullptr, Relay2SetPoint},
                                   {nullptr, 155, nullptr, 0}});  // remarks
    return columns;
}

}  // namespace LogColumnTable
