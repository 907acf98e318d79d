// Graphic Log of the log viewer: the shown workbook's sheet handed to the
// graph window. The viewer lies below the graphs, so the program points the
// viewer's LogViewer::OpenGraph at OpenViewerLogGraph.
#pragma once

#include <string>

class LogFile;

namespace Modulo3 {

// The caption of a log column as the graph names a quantity of a log of the
// type code (its name compared trimmed and in capitals): the alarm and
// setpoint columns by their language texts, any other name as given.
std::string ViewerColumnCaption(const std::string& type, const std::string& column);

// Names the graph for the viewer's workbook, reads the shown sheet (bounded by
// the records the viewer's grid shows, moving its gauge) with the loader the
// family names for the viewer's work mode and shows the graph window modally;
// false after the failure message. The viewer's data connection may be left
// on the shown sheet; workbook failures while the sheet's columns are read
// reach the caller.
bool OpenViewerLogGraph(LogFile& viewer);

}  // namespace Modulo3
