#pragma once
// The values of the OutputFormat setting, and the keys of the dictionary
// of a finished output's two forms (ProjectTasks::FixStyledText).
#include <QString>

namespace OutputFormats {
inline const QString Text = QStringLiteral("txt");
inline const QString Rtf = QStringLiteral("rtf");
}  // namespace OutputFormats

namespace StyledTextFormsKeys {
inline const QString StyledText = QStringLiteral("StyledText");
inline const QString RTFData = QStringLiteral("RTFData");
}  // namespace StyledTextFormsKeys
