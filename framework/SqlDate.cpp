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
    if (!dt.isValid()) {
        // A wall-clock time the local zone skips (a DST gap): the instant it
        // names under the offset in force just before the gap.
        const QDate d = QDate::fromString(t.left(10), kSqlDateFormat);
        const QTime tm = t.size() == 10 ? QTime(0, 0) : QTime::fromString(t.mid(11), QStringLiteral("HH:mm:ss"));
        if (d.isValid() && tm.isValid() && (t.size() == 10 || (t.size() == 19 && t[10] == QLatin1Char(' ')))) {
            const QDateTime before(d.addDays(-1), tm);
            if (before.isValid())
                dt = QDateTime(d, tm, Qt::UTC).addSecs(-before.offsetFromUtc()).toLocalTime();
        }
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
