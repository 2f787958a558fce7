#include "framework/SqlDate.h"

#include <QLocale>

namespace {
const QString kSqlFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kSqlDateFormat = QStringLiteral("yyyy-MM-dd");
}  // namespace

namespace SqlDate {

QString SQLDateTime(const QDateTime& when)
{
    if (!when.isValid())
        return QString();
    return when.toLocalTime().toString(kSqlFormat);
}

QDateTime FromSQLDateTime(const QString& text)
{
    const QString t = text.trimmed();
    QDateTime dt = QDateTime::fromString(t, kSqlFormat);
    if (!dt.isValid()) {
        // A bare date is a valid SQL date: midnight of that day.
        const QDate d = QDate::fromString(t, kSqlDateFormat);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0, 0));
    }
    if (dt.isValid())
        dt.setTimeSpec(Qt::LocalTime);
    return dt;
}

QString LongDate(const QDateTime& when)
{
    return QLocale::system().toString(when.toLocalTime().date(), QLocale::LongFormat);
}

QString ShortDate(const QDateTime& when)
{
    return QLocale::system().toString(when.toLocalTime().date(), QLocale::ShortFormat);
}

QString LongTime(const QDateTime& when)
{
    return QLocale::system().toString(when.toLocalTime().time(), QLocale::LongFormat);
}

QString ShortTime(const QDateTime& when)
{
    return QLocale::system().toString(when.toLocalTime().time(), QLocale::ShortFormat);
}

}  // namespace SqlDate
