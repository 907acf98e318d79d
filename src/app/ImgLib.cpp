/*
 * Opens and closes the database tables behind the data bindings, draws the pictures of the network
 * tree and the wait dialogs, and passes each idle-timer tick to the modem code. A binding needs
 * its DatabaseName set and a successful Refresh before Recordset can be used. The constructor
 * names the database for two bindings; the others start without one.
 */
#include "app/ImgLib.h"

#include <QPainter>
#include <QtMath>

#include "app/EngineEntry.h"
#include "app/GuardedTimer.h"
#include "links/Modem.h"
#include "platform/ProgramFolder.h"
#include "registry/DeviceRecord.h"

void DataBinding::Refresh() {
    if (Connect.rfind("Excel", 0) == 0)
        throw Platform::DbError("workbook bindings are opened by the log workbook code");
    // If opening the table below throws, the old recordset is already gone and IsOpen reports
    // false.
    Close();
    database_ = Platform::Database::Open(DatabaseName);
    recordset_ = database_->OpenTable(RecordSource);
}

Platform::Recordset& DataBinding::Recordset() {
    if (!recordset_) throw Platform::DbError("the binding is not open");
    return *recordset_;
}

Platform::Database& DataBinding::Database() {
    if (!database_) throw Platform::DbError("the binding is not open");
    return *database_;
}

void DataBinding::Close() {
    // The recordset goes first, while the database it was opened from still exists.
    recordset_.reset();
    database_.reset();
}

namespace {

QPixmap LeafPicture() {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::darkGray, 1));
    g.setBrush(QColor(0x3c, 0x8d, 0x3c));
    g.drawEllipse(QRectF(3, 3, 10, 10));
    return p;
}

QPixmap ClockPicture(int cell) {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::black, 2));
    g.setBrush(Qt::white);
    g.drawEllipse(QRectF(2, 2, 28, 28));
    // Cell 2 gives 90 degrees, so the hand ends at (27, 16), three o'clock; cosine is subtracted
    // because y grows downwards.
    const double a = qDegreesToRadians(cell * 45.0);
    g.drawLine(QPointF(16, 16), QPointF(16 + 11 * std::sin(a), 16 - 11 * std::cos(a)));
    return p;
}

}  // namespace

ImgLib::ImgLib() {
    const std::string db = Platform::ProgramFile("Network.mdb");
    NetConfigData.DatabaseName = db;
    SetupModelData.DatabaseName = db;
    PictureClipLeaf.push_back(LeafPicture());
    for (int i = 0; i < 8; ++i) PictureClipClock.push_back(ClockPicture(i));
    // Created stopped; each tick stands for one minute.
    CheckModemTimer = new GuardedTimer(60000, [this] { CheckModemTimer_Timer(); }, this);
}

ImgLib& ImgLib::Instance() {
    // kept across resets: the program's pictures, data bindings and modem-idle
    // timer, made once on first use; windows alive across a reset point at them
    static ImgLib* instance = new ImgLib;
    return *instance;
}

void ImgLib::CheckModemTimer_Timer() {
    Modem::CountIdleMinute();
}
