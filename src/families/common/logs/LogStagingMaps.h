#pragma once
// Staging maps that several families' log sheets share, for the log viewer's
// printing and export (FamilyModel::View.Staging): the maps are data; these
// build the common shapes once.
#include <initializer_list>

#include "registry/FamilyDescriptor.h"

namespace LogStagingMaps {

// Sheet positions 0..count-1 staged in order into Date, Time, Item1..Item7 and
// remarks as they are; the positions named store " " when empty. The gauge is
// repainted after every row unless everyRow is false (every 20th).
Registry::LogStagingMap InOrder(int count, std::initializer_list<int> spaceWhenEmpty = {}, bool everyRow = true);

// The pH sample sheet of the work-mode controllers, for the viewer's work
// mode: positions 0..3 as they are, the maximum alarm " " when empty, the
// minimum alarm and the first setpoint only when present, then the second
// setpoint and the next two positions " " when empty and cut to 50 characters.
Registry::LogStagingMap WorkModeSamples(int mode);
// An exported instrument log of those controllers: the date, the time and
// `items` values (a third one " " when empty).
Registry::LogStagingMap WorkModeInstrumentLog(int mode, int items);

}  // namespace LogStagingMaps
