#pragma once
// The captions of a KV 880 graph by the work mode the graph numbers (0..3 the
// device window's log: conductivity, concentration in ppm, in %, TDS; 4..7 the
// same quantities from the instrument's own log), written into the graph model.
#include <string>

namespace KV880Code {

// For every variant and the work modes 0..7: the main quantity's and the
// temperature's names, the reference lines' names (modes
// 0..3; modes 4..7 empty the third and keep the others), the main quantity and
// the temperature shown, the next two series hidden.
void SetGraphLabelsForWorkMode(const std::string& model, int workMode);
// The caption of the main quantity: language text 5363, "ppm" or "%"; "" for
// another mode.
std::string GetWorkModeUnit(int workMode);

}  // namespace KV880Code
