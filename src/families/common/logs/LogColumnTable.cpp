/*
 * Builds the column lists that pair a device field with its text numbers for the log. Both
 * functions return a new vector in the order date, time, readings, alarms, relay setpoints,
 * remarks. Basic takes its readings and first two captions from the caller, while PHController is
 * a fixed list.
 */
#include "families/common/logs/LogColumnTable.h"

#include "logs/LogGrid.h"
#include "registry/DeviceRecord.h"

namespace LogColumnTable {

std::vector<Registry::LogOptionColumn> Basic(int dateCaption, int timeCaption,
                                             const std::vector<Registry::LogOptionColumn>& readings) {
    using R = DeviceRecord;
    using namespace LogTexts;
    std::vector<Registry::LogOptionColumn> columns{{&R::DateShow, 1400, nullptr, dateCaption},
                                                   {&R::TimeShow, 1401, nullptr, timeCaption}};
    // The readings go between time and alarms: three readings give 2 + 3 + 5 = 10 entries, none
    // gives 7.
    columns.insert(columns.end(), readings.begin(), readings.end());
    // The remarks entry has a null member pointer, so code reading fields through the table must
    // test for it.
    columns.insert(columns.end(), {{&R::MaxAlarmShow, 160, nullptr, ShowMaxAlarm},
                                   {&R::MinAlarmShow, 157, nullptr, ShowMinAlarm},
                                   {&R::R1SetPointShow, 159, nullptr, Relay1SetPoint},
                                   {&R::R2SetPointShow, 156, nullptr, Relay2SetPoint},
                                   {nullptr, 155, nullptr, 0}});  // remarks
    return columns;
}

std::vector<Registry::LogOptionColumn> PHController() {
    using R = DeviceRecord;
    using namespace LogTexts;
    return {
        {&R::DateShow, 591, nullptr, Date},
        {&R::TimeShow, 592, nullptr, Time},
        {&R::ParamReqShow1, 0, "pH", PH},
        {&R::ParamReqShow2, 0, "mV", MV},
        {&R::ParamReqShow3, 154, nullptr, Temperature},
        {&R::MaxAlarmShow, 4338, nullptr, MaxAlarm671},
        {&R::MinAlarmShow, 4339, nullptr, MinAlarm671},
        {&R::R1SetPointShow, 159, nullptr, Relay1SetPoint},
        {&R::R2SetPointShow, 156, nullptr, Relay2SetPoint},
        {nullptr, 155, nullptr, 0},  // remarks
    };
}

}  // namespace LogColumnTable
