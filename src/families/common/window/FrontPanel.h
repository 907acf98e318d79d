#pragma once
// The emulated front panel of a device window, described by a table that each
// family fills: the display's labels (readings and their units), the lamps, and
// the two notices every panel has (lost connection, log full). The panel draws
// what the family's rules compute; the blink phase of flashing lamps is kept here.
#include <QFrame>

#include <cstdint>
#include <string>
#include <vector>

class QLabel;

// Positions and sizes in twips.
struct PanelLabel {
    int left, top, width, height;  // width < 0: the label takes the size of its text
    const char* text;              // shown until the first value
    double pointSize;
    bool rightAligned;
};

struct PanelLamp {
    const char* name;  // object name
    int left, top, size;
};

struct PanelDescription {
    int left, top, width, height;
    std::vector<PanelLabel> labels;
    std::vector<PanelLamp> lamps;
    int noticeLeft = 240, lostTop = 75, fullTop = 1440;
};

class FrontPanel : public QFrame {
public:
    FrontPanel(const PanelDescription& description, QWidget* parent);

    // A reading: its value label (shown or hidden with its unit) and, when a
    // unit is given, the unit label's text. A right-aligned value grows to the
    // left when its text needs more room than its design width.
    void ShowReading(int valueLabel, int unitLabel, bool visible, const std::string& text, const std::string* unit);
    // A colour 0xRRGGBB as a style sheet writes it ("#rrggbb").
    static QString Css(uint32_t rgb);
    // A notice of the panel (LostConnectionLabel, LabelFullLog) with its text
    // shown whole: on one line where it fits, else wrapped within the width of
    // the panel (or the window it was moved to), never past its edge.
    void SetNoticeText(QLabel* notice, const QString& text);
    // Colours as 0xRRGGBB: the panel, the display's text and each lamp.
    void SetColours(uint32_t panel, uint32_t text, const std::vector<uint32_t>& lamps);

    std::vector<QLabel*> Labels;  // LabelsArray
    std::vector<QLabel*> Lamps;
    QLabel* LostConnectionLabel = nullptr;
    QLabel* LabelFullLog = nullptr;
    // The flash phase of blinking lamps, turned by the family's lamp rules.
    bool BlinkingON = false;
};
