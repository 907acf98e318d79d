#pragma once
// Placing controls at positions and sizes given in twips, as the windows'
// layouts are written.
class QWidget;

namespace Platform {

void PlaceTwips(QWidget* w, int left, int top, int width, int height);
void SetBold(QWidget* w);

}  // namespace Platform
