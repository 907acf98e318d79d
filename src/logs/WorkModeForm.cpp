/*
 * Asks which of two kinds of records is to be shown and leaves the answer in SelectedLogSheet and
 * SelectedLogWorkMode, which outlive the dialog. Choose runs one dialog from start to end. The
 * constructor builds the controls, fills in the texts and then widens the window to the question,
 * an order the measuring depends on. The click on OK turns the checked option into a work mode,
 * finds the matching sheet through typeCode_ and sets answered_, without which a close event is
 * refused.
 */
#include "logs/WorkModeForm.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "logs/LogFile.h"
#include "platform/Twips.h"
#include "platform/WidgetTwips.h"
#include "registry/FamilyDescriptor.h"
#include "services/Help.h"
#include "services/LanguageText.h"

namespace {

// The language texts the code below writes.
namespace Txt {
// LoadFormStrings passes these numbers to LanguageText; the quoted text beside a number shows
// which caption belongs to it.
constexpr int PH671LoggingFile = 4220;              // "pH 671 logging file"
constexpr int FileContainsLoggingRecordsPH = 4221;  // "This file contains logging records of a pH 671 instrument."
constexpr int WhichTypeRecordsDoYou = 4222;         // "Which type of records do you want to open?"
constexpr int PH671WorkMode = 4223;                 // "pH 671 - WORK MODE"
constexpr int PH = 4224;                            // "pH"
constexpr int ORP = 4225;                           // "ORP"
constexpr int OK = 4226;                            // "&OK"
}  // namespace Txt

}  // namespace

// CustomizeWindowHint drops the default title bar buttons, and with the title hint alone the
// window has a caption but no close box.
WorkModeForm::WorkModeForm(const std::string& typeCode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), typeCode_(typeCode)
{
    setObjectName("WorkModeForm");
    setModal(true);
    setFixedSize(Platform::TwipsToPixels(4140), Platform::TwipsToPixels(2670));
    InfoLabel = new QLabel(this);
    InfoLabel->setWordWrap(true);
    Platform::PlaceTwips(InfoLabel, 135, 105, 3825, 585);
    QuestionLabel = new QLabel(this);
    Platform::PlaceTwips(QuestionLabel, 150, 675, 3825, 195);
    WorkModeFrame = new QGroupBox(this);
    Platform::SetBold(WorkModeFrame);
    Platform::PlaceTwips(WorkModeFrame, 480, 975, 3135, 855);
    // Twips inside the frame: option 0 spans 480 to 1455 and option 1 spans 1800 to 2895 of a
    // width of 3135, so they do not overlap.
    const int lefts[2] = {480, 1800}, widths[2] = {975, 1095};
    for (int i = 0; i < 2; ++i) {
        // Radio buttons with the same parent exclude each other, so checking one clears the other
        // without further code.
        auto* o = new QRadioButton(WorkModeFrame);
        o->setObjectName(QString("WorkModeOption%1").arg(i));
        Platform::SetBold(o);
        Platform::PlaceTwips(o, lefts[i], 360, widths[i], 255);
        WorkModeOption[static_cast<size_t>(i)] = o;
    }
    WorkModeCmd = new QPushButton(this);
    WorkModeCmd->setObjectName("WorkModeCmd");
    WorkModeCmd->setDefault(true);
    Platform::PlaceTwips(WorkModeCmd, 1320, 2055, 1335, 495);
    connect(WorkModeCmd, &QPushButton::clicked, this, [this] { WorkModeCmd_Click(); });
    // Without a primary screen the window stays where the system puts it. Adding r.x() and r.y()
    // matters where the screen does not begin at 0,0.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    LoadFormStrings();
    // Comes after LoadFormStrings, since it measures the text, and after the centring, since it
    // corrects the position by half the growth.
    FitQuestion();
    WorkModeOption[0]->setChecked(true);
}

void WorkModeForm::FitQuestion()
{
    // The question is one line: where its text is wider than its place, the
    // window grows by the difference, so that no word of it is cut off.
    const int needed = QuestionLabel->fontMetrics().horizontalAdvance(QuestionLabel->text()) +
                       QuestionLabel->contentsMargins().left() + QuestionLabel->contentsMargins().right() + 2;
    // With a need of 300 pixels and a label of 260, grow is 40: window and labels become 40 wider,
    // frame and button move 20 to the right and the window 20 to the left, so everything stays
    // centred.
    const int grow = needed - QuestionLabel->width();
    if (grow <= 0) return;
    setFixedSize(width() + grow, height());
    for (QLabel* label : {InfoLabel, QuestionLabel}) label->resize(label->width() + grow, label->height());
    for (QWidget* w : std::initializer_list<QWidget*>{WorkModeFrame, WorkModeCmd}) w->move(w->x() + grow / 2, w->y());
    move(x() - grow / 2, y());
}

void WorkModeForm::Choose(const std::string& typeCode)
{
    WorkModeForm dialog(typeCode);
    // Blocks until OK is pressed; the result code is not needed, because the click handler has
    // stored the answer by then.
    dialog.exec();
}

void WorkModeForm::LoadFormStrings()
{
    setWindowTitle(LanguageText(Txt::PH671LoggingFile));
    InfoLabel->setText(LanguageText(Txt::FileContainsLoggingRecordsPH));
    QuestionLabel->setText(LanguageText(Txt::WhichTypeRecordsDoYou));
    WorkModeFrame->setTitle(LanguageText(Txt::PH671WorkMode));
    WorkModeOption[0]->setText(LanguageText(Txt::PH));
    WorkModeOption[1]->setText(LanguageText(Txt::ORP));
    WorkModeCmd->setText(LanguageText(Txt::OK));
}

void WorkModeForm::WorkModeCmd_Click()
{
    // Option k is the model's sample sheet of work mode k.
    const int mode = WorkModeOption[0]->isChecked() ? 0 : WorkModeOption[1]->isChecked() ? 1 : -1;
    if (mode >= 0) {
        // Without a model, or without a sample sheet of this mode, SelectedLogSheet keeps its
        // earlier value while the mode is still stored. If several sheets match, the last one
        // wins.
        if (const Registry::FamilyModel* m = Registry::ModelOfCode(typeCode_))
            for (const Registry::LogViewSheet& s : m->View.Sheets)
                if (s.Samples && s.WorkMode == mode) SelectedLogSheet = s.Sheet;
        SelectedLogWorkMode = static_cast<int16_t>(mode);
    }
    // Set before accept, so that a close event arriving as the dialog ends is no longer ignored.
    answered_ = true;
    accept();
}

void WorkModeForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) Global::ShowHelpTopic(HelpContext);
    // Returns before QDialog sees the key, which it would turn into reject. F1 and the other keys
    // go on to the base class, so Enter still presses the default button.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

void WorkModeForm::closeEvent(QCloseEvent* event)
{
    if (!answered_) event->ignore();
}
