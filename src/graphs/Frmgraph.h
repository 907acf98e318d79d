// The graph window: the one trend graph of the graph model, its series and
// reference-line boxes, the 21 time windows with the scroll bar, the point
// and line switches, and the range, close, print and save commands.
#pragma once

#include <QDialog>
#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;

namespace Modulo3 {
class GraphFileCopy;
}

// The picture box of the graph window: shows the image the paint procedure
// drew last (its persistent image).
class GraphPicture : public QWidget {
    Q_OBJECT
public:
    explicit GraphPicture(QWidget* parent = nullptr);
    QImage image;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class Frmgraph : public QDialog {
    Q_OBJECT
public:
    explicit Frmgraph(QWidget* parent = nullptr);
    ~Frmgraph() override;

    // Smallest width and normal height of the window, in twips.
    int16_t form_width = 0;
    int16_t form_height = 6630;
    int16_t FlagCaricaCheckPuntiLinee = 0;

    GraphPicture* Picture1 = nullptr;
    QFrame* SSPanel1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QFrame* Frame2 = nullptr;
    std::array<QCheckBox*, 4> Check3{};
    std::array<QCheckBox*, 4> chkAlarmSetp{};
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check2 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* Combo2 = nullptr;
    QPushButton* Command1 = nullptr;  // RANGE
    QPushButton* Command2 = nullptr;  // CHIUDI
    QPushButton* Command3 = nullptr;  // STAMPA
    QPushButton* Command4 = nullptr;  // SALVA

    void GestioneScrollBar();
    void CaricaCheckGrandezze();
    void PutInfoInGraphic();
    bool ValidateCaricaCheck() const;
    void LoadFormStrings();

    // The paint procedure: draws the graph into the picture and asks for its
    // copy in gr1.tmp, which is written on a thread of its own.
    void RefreshGraph();
    // Returns once gr1.tmp holds the graph as last painted.
    void WaitForFileCopy();
    // SALVA: asks for a file and saves the picture as a Windows bitmap (.BMP
    // added to a name without an extension). False when nothing was saved.
    bool SaveGraph();
    // Saves the picture as a Windows bitmap under the name, whatever its
    // extension; false (and a message) when the file cannot be written.
    bool SaveGraphFile(const std::string& path);
    // RANGE and STAMPA.
    void ShowLimits();
    void PrintGraph();

    // Removes the window: the unload steps, then the window closes.
    void Unload();

    // The open graph window, or null.
    static Frmgraph* Current();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Load();
    void Check1Click();
    void Check2Click();
    void Check3Click(int index);
    void FitBoxCaptions();
    void AlarmSetpClick(int index);
    void Combo2Click();
    void HScroll1Change(int value);
    void LayoutControls();

    int16_t FlagCaricaCheckGrandezze_ = 0;
    std::unique_ptr<Modulo3::GraphFileCopy> fileCopy_;
    bool unloaded_ = false;
    // The load selects the first time window: that is no choice of the
    // operator's, and nothing is written for it.
    bool selectingAtLoad_ = false;
};

namespace GraphIni {
// [Graph] keys of the product ini.
std::string Get(const std::string& key);
void Write(const std::string& key, const std::string& value);
// The key read as a number rounded to a 16-bit integer; 0 when empty or no number.
int16_t GetNumber(const std::string& key);
// A switch of the graph ("CheckPoint", "CheckLine"): on (1) until the operator
// first turns it off, so that a first graph shows its points and lines.
int16_t GetSwitch(const std::string& key);
}  // namespace GraphIni
