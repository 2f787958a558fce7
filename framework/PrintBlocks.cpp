#include "framework/PrintBlocks.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>
#include <memory>

namespace PrintBlocks {

namespace {

// The page (from 0) that holds the last line with visible text.
int LastPageWithText(const QTextDocument& doc, double pageHeight)
{
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (QTextBlock block = doc.lastBlock(); block.isValid(); block = block.previous()) {
        if (block.text().trimmed().isEmpty())
            continue;
        // Asking for the block's place lays the text out up to it; only
        // then does the block know its lines.
        const double blockTop = layout->blockBoundingRect(block).top();
        const QTextLayout* lines = block.layout();
        if (!lines || lines->lineCount() == 0)
            continue;
        // Whole lines are laid out on one page, so the top of the last one
        // tells its page.
        const double top = blockTop + lines->lineAt(lines->lineCount() - 1).y();
        return qMax(0, qFloor(top / pageHeight));
    }
    return 0;
}

}  // namespace

int PrintDocument(QPrinter& printer, const QTextDocument& source)
{
    std::unique_ptr<QTextDocument> doc(source.clone());
    const double scale = printer.resolution() / 72.0;
    const QRectF printable = printer.pageRect(QPrinter::Point);
    const QSizeF block(qMax(100.0, qMin(BlockWidth, printable.width() - BlockOffset)) * scale,
                       qMax(100.0, qMin(BlockHeight, printable.height() - BlockOffset)) * scale);
    doc->documentLayout()->setPaintDevice(&printer);
    doc->setDocumentMargin(0);
    doc->setPageSize(block);

    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    const int pages = LastPageWithText(*doc, block.height()) + 1;
    for (int page = 0; page < pages; ++page) {
        painter.save();
        painter.translate(BlockOffset * scale, BlockOffset * scale - page * block.height());
        // The page's lines only: a line that begins where the page ends
        // belongs to the next one, and one drawn here (clipped away) would
        // still stand in the page's text.
        doc->drawContents(&painter, QRectF(0, page * block.height() + 0.5, block.width(), block.height() - 1.0));
        painter.restore();
        if (page + 1 < pages)
            printer.newPage();
    }
    painter.end();
    return pages;
}

}  // namespace PrintBlocks
