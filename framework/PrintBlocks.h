#pragma once
// Printing a styled text in blocks: one block 520 points wide and 760 high
// at (20, 20) of the printable area per page, the next page only while text
// remains. On paper whose printable area is smaller the block shrinks to
// it; lines are never split across pages.
class QPrinter;
class QTextDocument;

namespace PrintBlocks {

inline constexpr double BlockWidth = 520;
inline constexpr double BlockHeight = 760;
inline constexpr double BlockOffset = 20;

// Prints doc (left unchanged) on printer. Returns the number of pages
// printed, or 0 when the printer could not be started. Blank lines at the
// end of the text never make a page of their own.
int PrintDocument(QPrinter& printer, const QTextDocument& doc);

}  // namespace PrintBlocks
