#pragma once
// Dates as the program stores and shows them.
#include <QDateTime>
#include <QString>

namespace SqlDate {
// "2013-09-25 14:03:07" in local time.
QString SQLDateTime(const QDateTime& when = QDateTime::currentDateTime());
// Parses SQL date-time text; an invalid QDateTime when it is not one.
QDateTime FromSQLDateTime(const QString& text);
// The system's long and short date and time texts (QLocale::system()).
QString LongDate(const QDateTime& when);
QString ShortDate(const QDateTime& when);
QString LongTime(const QDateTime& when);
QString ShortTime(const QDateTime& when);
}  // namespace SqlDate
