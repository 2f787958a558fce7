/*
 * Keeps the program's current language and the loaded translations in one process-wide table and
 * answers lookups from it. Each public function holds the table's mutex for its whole run, so they
 * may be called from different threads. A text that is not found falls back to the English default
 * the caller passes in.
 */
#include "framework/Localized.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
struct Table {
    QMutex mutex;
    QString language = QStringLiteral("en");
    // language (lower case) -> key -> text
    QHash<QString, QHash<QString, QString>> texts;
};

Table& table()
{
    static Table t;
    return t;
}
}  // namespace

namespace Localized {

QString CurrentLanguage()
{
    Table& t = table();
    QMutexLocker lock(&t.mutex);
    return t.language;
}

void SetCurrentLanguage(const QString& language)
{
    Table& t = table();
    QMutexLocker lock(&t.mutex);
    t.language = language.isEmpty() ? QStringLiteral("en") : language;
}

QString lookup(const QString& key, const QString& englishDefault, const QString& language)
{
    Table& t = table();
    QMutexLocker lock(&t.mutex);
    if (t.texts.isEmpty())
        return englishDefault;
    // The empty code is how callers ask for the user's language.
    const QString wanted = language.isEmpty() ? t.language : language;
    // Codes are lowered on loading and here alike, so texts loaded as "DE" are found for "de".
    const auto lang = t.texts.constFind(wanted.toLower());
    if (lang == t.texts.constEnd())
        return englishDefault;
    const auto text = lang->constFind(key);
    if (text == lang->constEnd())
        return englishDefault;
    return *text;
}

void LoadTranslations(const QString& language, const QHash<QString, QString>& texts)
{
    Table& t = table();
    QMutexLocker lock(&t.mutex);
    // A key loaded twice keeps the later text.
    auto& lang = t.texts[language.toLower()];
    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it)
        lang.insert(it.key(), it.value());
}

void ClearTranslations()
{
    Table& t = table();
    QMutexLocker lock(&t.mutex);
    t.texts.clear();
}

}  // namespace Localized
