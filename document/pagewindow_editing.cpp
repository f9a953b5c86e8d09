#include "document/pagewindow.h"

#include "platform/application.h"
#include "platform/printjob.h"
#include "platform/tagcolours.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>
#include <QTextLayout>

#include <utility>

// The clipboard and selection commands of the Page menu, and the Options menu.

namespace {

const QLatin1String ColourTagsKey("Options/ColourTags");
const QLatin1String SmallPagesKey("Options/SmallPages");

// The page's lines as the page memo holds them: with word wrap on, the rows shown on screen.
QStringList memoLines(const PageMemo &memo)
{
    QStringList lines;
    const int count = memo.Lines.Count();
    const bool wrapped = memo.lineWrapMode() != QPlainTextEdit::NoWrap;
    QTextDocument *doc = memo.document();
    QTextBlock block = doc->begin();
    for (int i = 0; i < count && block.isValid(); ++i, block = block.next()) {
        const QString text = block.text();
        if (!wrapped || text.isEmpty()) {
            lines << text;
            continue;
        }
        // Blocks out of sight may not be laid out yet; asking for their bounds lays them out.
        doc->documentLayout()->blockBoundingRect(block);
        const QTextLayout *layout = block.layout();
        if (!layout || layout->lineCount() == 0) {
            lines << text;
            continue;
        }
        for (int l = 0; l < layout->lineCount(); ++l) {
            const QTextLine row = layout->lineAt(l);
            QString shown = text.mid(row.textStart(), row.textLength());
            // The blanks a row was broken at are not shown; on paper they could spill onto a line
            // of their own.
            if (l + 1 < layout->lineCount()) {
                while (shown.endsWith(QLatin1Char(' ')))
                    shown.chop(1);
            }
            lines << shown;
        }
    }
    return lines;
}

} // namespace

void PageWindow::cut()
{
    editor()->cut();
}

void PageWindow::paste()
{
    editor()->paste();
}

void PageWindow::deleteSelection()
{
    if (editor()->textCursor().hasSelection())
        editor()->setSelText(QString());
}

void PageWindow::selectAll()
{
    // Qt's own Select All leaves the view where it is; selecting through setTextCursor() would
    // scroll to the end, lay it out and paint it, and only then scroll back.
    editor()->selectAll();
}

bool PageWindow::wordWrap() const
{
    return editor()->lineWrapMode() != QPlainTextEdit::NoWrap;
}

void PageWindow::setWordWrap(bool wrap)
{
    // Qt re-lays the text out in place: text, caret, selection and modified flag all stay.
    editor()->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    editor()->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    editor()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void PageWindow::chooseFont()
{
    fontDialog.Font = editor()->font();
    if (fontDialog.Execute())
        editor()->setFont(fontDialog.Font);
}

void PageWindow::printPage()
{
    // Refused before the dialog: it would change the printer under the running job.
    PrintJob::refuseWhileRunning();
    if (!printDialog.Execute())
        return;
    PrintJob::printLines(editor()->font(), memoLines(*editor()));
}

void PageWindow::convertToWindows1252()
{
    editor()->convertTo(Encoding::windows1252());
}

void PageWindow::convertToUtf8()
{
    editor()->convertTo(Encoding::utf8());
}

void PageWindow::convertLineBreaks(LineBreak::Kind kind)
{
    editor()->convertLineBreaks(LineBreak(kind));
}

bool PageWindow::smallPagesChosen()
{
    return QSettings().value(SmallPagesKey, true).toBool();
}

void PageWindow::setSmallPages(bool on)
{
    QSettings().setValue(SmallPagesKey, on);
    PageMemo::setLimits(on ? PageFile::Limits::smallPages() : PageFile::Limits::largePages());
}

PageFile::Limits PageWindow::applySmallPagesChoice()
{
    const PageFile::Limits limits
        = smallPagesChosen() ? PageFile::Limits::smallPages() : PageFile::Limits::largePages();
    PageMemo::setLimits(limits);
    return limits;
}

void PageWindow::setUpPrinter()
{
    PrintJob::refuseWhileRunning();
    printerSetupDialog.Execute();
}

bool PageWindow::tagColoursChosen()
{
    return QSettings().value(ColourTagsKey, true).toBool();
}

void PageWindow::chooseTagColours(bool on)
{
    QSettings().setValue(ColourTagsKey, on);
}

void PageWindow::setTagColours(bool on)
{
    if (on == tagColours())
        return;
    if (on) {
        m_tagColours = new TagHighlighter(editor());
    } else {
        // The document's text loses its colours at once; the memo shows so when it is painted.
        delete std::exchange(m_tagColours, nullptr);
        editor()->viewport()->update();
    }
}
