#pragma once
// The text of the analyzer's measurement-information window, built once per
// exchange from the decoded records (QMA2XX::Current().QMAMeasInfo): for the
// halogen, pH, temperature and mV records of the device's group a heading and
// two value lines, each value in its format with its unit and its date and
// time stamp, "----" for a first value of 0 and a second value at the
// quantity's full scale. Plain C++; lines end in CR LF.
#include <string>

namespace QMAMeasInfoText {

// The whole text for the device (its DevSubType, DeviceType and own TempUnit).
std::string Compose(int device);

}  // namespace QMAMeasInfoText
