// The hyperlink row tag and the cleaning of link texts, kept apart from the
// operations so that the add-hyperlink dialogue needs nothing else of them.
#include "attachments/AttachmentTasks.h"

namespace ProjectTasks {

QString HyperlinkRowTag(const QString& url, const QString& title)
{
    return url + QLatin1Char('\t') + title;
}

QString CleanLinkText(const QString& text)
{
    QString clean = text;
    for (QChar& c : clean)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return clean;
}

}  // namespace ProjectTasks
