#include "families/k671/CommandSet671.h"

#include "engine/EngineTypes.h"

namespace pH671Code {

using namespace TemplateType;

// Entries 21, 22, 36, 39 and 40 stay undefined. The password template has its
// own shorter time-out; the key "K&%" is the one with code 36.
const std::array<CommandSet::Row, 35> CommandSet671{{
    {1, "MDR", Identification, 2000, 25, 25},
    {2, "PHR", Measurement, 1000, 16, 1},
    {3, "MVR", Measurement, 1000, 16, 2},
    {4, "TMR", Measurement, 1000, 16, 3},
    {5, "STS", Status, 2000, 12, 7},
    {6, "AER", Status, 2000, 12, 8},
    {7, "CAR", Calibration, 7000, 50, 12},
    {8, "SET", SetSetting, 2000, 40, CommandSet::KeepCode},
    {9, "GET", GetSetting, 2000, 35, CommandSet::KeepCode},
    {10, "KDS", Key, 2000, 7, 28},
    {11, "KCD", Key, 2000, 7, 29},
    {12, "KUP", Key, 2000, 7, 30},
    {13, "KRG", Key, 2000, 7, 31},
    {14, "KST", Key, 2000, 7, 32},
    {15, "KCL", Key, 2000, 7, 33},
    {16, "KDW", Key, 2000, 7, 34},
    {17, "KCF", Key, 2000, 7, 35},
    {18, "K&%", Key, 2000, 7, 36},
    {19, "K02", Key, 2000, 7, 37},
    {20, "PWD", Password, 1500, 16, 43},
    {23, "C*!", SendStoredValue, 2000, 7, 153},
    {24, "CLS", Special, 2000, 7, 156},
    {25, "CLP", Special, 2000, 7, 157},
    {26, "HLD", Special, 2000, 7, 158},
    {27, "EVF", Special, 8000, 8000, 159},
    {28, "EVN", Special, 8000, 8000, 160},
    {29, "SNR", DeviceInfo, 2000, 12, 166},
    {30, "HOP", DeviceInfo, 2000, 12, 167},
    {31, "LCD", Status, 2000, 25, 10},
    {32, "GEN", Special, 8000, 8000, 161},
    {33, "RST", Special, 2000, 7, 162},
    {34, "LOG", Special, 8000, 24036, 163},
    {35, "GLD", LogPage, 8000, 2058, 164},
    {37, "LDE", Special, 2000, 2058, 165},
    {38, "LWF", Special, 2000, 2058, 168},
}};

}  // namespace pH671Code
