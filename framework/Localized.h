#pragma once
// Localized-text lookup. Every text that a window, dialogue or menu shows is
// a named constant resolved at run time with its English default.

#include <QHash>
#include <QString>

namespace Localized {
// The language the program runs in ("en" unless set).
QString CurrentLanguage();
void SetCurrentLanguage(const QString& language);
// Returns the translation of key for language when one exists, else the
// English default.
QString lookup(const QString& key, const QString& englishDefault,
               const QString& language = CurrentLanguage());
// Loads (adds to) the translations of one language: lookup key -> text.
// The program ships English only, so the table is empty unless loaded.
void LoadTranslations(const QString& language, const QHash<QString, QString>& texts);
// Forgets every loaded translation.
void ClearTranslations();
}  // namespace Localized

// Declares a localized text as a function: IB_SAY(SayCancel, "Cancel") gives
// QString SayCancel(const QString& language = Localized::CurrentLanguage()).
// Use inside a namespace or class named after the text's owner; the lookup
// key is the owner-qualified name given as prefix.
#define IB_SAY_KEYED(prefix, name, english)                                    \
    inline QString name(const QString& language = Localized::CurrentLanguage()) \
    {                                                                           \
        return Localized::lookup(QStringLiteral(prefix "." #name),             \
                                 QStringLiteral(english), language);           \
    }
