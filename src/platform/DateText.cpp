/*
 * Formats dates and times through Qt with the default QLocale, looked up anew at each call.
 */
#include "platform/DateText.h"

#include <QDate>
#include <QLocale>
#include <QTime>

namespace Platform {

std::string ShortDateText(const LocalDateTime& t) {
    const QDate date(t.year, t.month, t.day);
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat).toStdString() : std::string();
}

std::string ShortTimeText(const LocalDateTime& t) {
    // A second of 60 makes the QTime invalid, which gives an empty text.
    return QLocale().toString(QTime(t.hour, t.minute, t.second), QLocale::ShortFormat).toStdString();
}

}  // namespace Platform
