#pragma once
// The one test of whether a log sheet can be shown or logged into: every row of
// it reads. The log viewer, the choice of a device's workbook and every sample
// appended ask it before they read or write anything, so a sheet that one of
// them refuses (rows out of order, a row past the last, a sheet cut short or
// missing from the archive, a cell that cannot be placed) is refused by all,
// and with nothing written into it.
#include "platform/Workbook.h"

namespace LogSheetCheck {

// Reads every row of the sheet; throws Platform::WorkbookError (Damaged, with
// what is wrong) when one does not read. Writes nothing.
void RequireWhole(Platform::WorkSheet& sheet);

// The same for the sheet a binding has open (after its Refresh). A sheet found
// whole is not read again while its file is the one found whole, or the one
// the program wrote since by appending to it (Appended): a sample costs a look
// at the file, not a reading of every row, unless another program wrote it.
void RequireWhole(Platform::WorkbookBinding& data);

// The binding has just appended a record to its sheet, found whole, and saved
// the workbook: the file written is as whole as the one it replaced.
void Appended(const Platform::WorkbookBinding& data);

}  // namespace LogSheetCheck
