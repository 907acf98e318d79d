// Graphic Log of the log viewer: the shown workbook's sheet handed to the
// graph window. The viewer lies below the graphs, so the program points the
// viewer's LogViewer::OpenGraph at OpenViewerLogGraph.
#pragma once

#include <string>

class LogFile;

namespace Modulo3 {

// Names the graph for the viewer's workbook, reads the shown sheet (bounded by
// the records the viewer's grid shows, moving its gauge) with the loader the
// family names for the viewer's work mode and shows the graph window modally;
// false after the failure message (text 4720), also when the workbook or its
// sheet can no longer be read.
bool OpenViewerLogGraph(LogFile& viewer);

}  // namespace Modulo3
