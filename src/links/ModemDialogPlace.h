#pragma once
// Where the modem dialogs open: centred over a reference window (the main window,
// or the general settings dialog) in each direction where they fit inside it with
// room to spare, else centred on the screen in that direction.
class QWidget;

namespace ModemDialogPlace {

// Vertically over the reference when the dialog's height plus 1000 twips is
// less than the reference's; horizontally when the reference is wider.
void Centre(QWidget& dialog, const QWidget* reference);

}  // namespace ModemDialogPlace
