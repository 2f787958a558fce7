#pragma once
// The rows of the settings window's pop-up menus and which row a stored
// value selects. Kept apart from the window, which only shows the rows.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace ConfigurationRows {

// The installed font families, in the platform's order, each once.
QStringList InstalledFonts();
// The row of fonts that a stored font name selects: the row of that name
// (letter case and a foundry suffix aside); when the font is not
// installed, the first row that
// is "Arial" or "Helvetica"; when neither is, row 0. -1 for an empty list.
int FontRow(const QStringList& fonts, const QString& stored);

// The size rows: "8" to "100"; size s is row s - 8.
QStringList SizeRows();
// The row of a stored size (a number or its decimal text). A size without
// a row, or no number at all, selects the row of factorySize.
int SizeRow(const QVariant& stored, int factorySize);

// The separator rows are 0 to 6; 6 is the custom line. A stored id without
// a row selects row 0, the factory choice.
inline constexpr int CustomSeparatorRow = 6;
int SeparatorRow(const QVariant& stored);
// The line that separator rows 0 to 5 stand for; "" for the custom row.
QString SeparatorLine(int row);

}  // namespace ConfigurationRows
