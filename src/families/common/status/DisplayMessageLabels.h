#pragma once
// The three message lines of the displays that decode the KV 671 status word
// (KV 671, KV 880): the setup state at the top right (its right edge there),
// the hold line and the calibration line at the left.
#include <array>
#include <cstddef>
#include <cstdint>

#include "families/common/status/StatusDecoding671.h"

class QLabel;
class QObject;
class QWidget;

namespace DisplayMessageLabels {

// The three labels, hidden, named LCDMessagesLabel_0..2, on the panel in a
// bold type of the size (of the family when given, else the panel's), the
// filter watching them.
std::array<QLabel*, 3> Make(QWidget* panel, QObject* filter, double pointSize, const char* fontFamily = nullptr);
// Puts the label of a line in its place.
void Place(size_t line, QLabel* l);
// Shows a message line in its place, its text in the colour on the panel's.
void Show(const std::array<QLabel*, 3>& labels, int line, const pH671Code::DisplayMessageLine& message,
          uint32_t text, uint32_t panel);

}  // namespace DisplayMessageLabels
