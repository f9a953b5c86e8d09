#include "document/pagewindow.h"

#include "platform/application.h"
#include "platform/printjob.h"
#include "platform/tagcolours.h"

#include <QAbstractTextDocumentLayout>
#include <QActionGroup>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>
#include <QTextLayout>

#include <utility>

// The clipboard and selection commands of the Page menu, and the Options menu.

namespace {

const QLatin1String ColourTagsKey("Options/ColourTags");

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

void PageWindow::connectEditingCommands()
{
    bindHandler(Cut1, this, &PageWindow::Cut1Click);
    bindHandler(Paste1, this, &PageWindow::Paste1Click);
    bindHandler(Clear1, this, &PageWindow::Clear1Click);
    bindHandler(Selectall1, this, &PageWindow::Selectall1Click);
    bindHandler(WordWrap1, this, &PageWindow::WordWrap1Click);
    bindHandler(Editfont1, this, &PageWindow::Editfont1Click);
    bindHandler(Printpage1, this, &PageWindow::Printpage1Click);
    bindHandler(Setupprinter1, this, &PageWindow::Setupprinter1Click);
    bindHandler(Colourtags1, this, &PageWindow::Colourtags1Click);
    bindHandler(Viewinbrowser1, this, &PageWindow::Viewinbrowser1Click);

    // The two encodings are radio items that show the page's own, whatever changed it.
    auto *encodings = new QActionGroup(this);
    encodings->addAction(Windows12521);
    encodings->addAction(UTF81);
    bindHandler(Windows12521, this, &PageWindow::Windows12521Click);
    bindHandler(UTF81, this, &PageWindow::UTF81Click);
    const auto showEncoding = [this] {
        const bool utf8 = editor->encoding().kind() == Encoding::Utf8;
        UTF81->setChecked(utf8);
        Windows12521->setChecked(!utf8);
    };
    connect(editor, &PageMemo::encodingChanged, this, showEncoding);
    // A refused conversion leaves the page, and so the check mark, as it was.
    connect(encodings, &QActionGroup::triggered, this, showEncoding);
}

void PageWindow::Cut1Click()
{
    editor->cut();
}

void PageWindow::Paste1Click()
{
    editor->paste();
}

void PageWindow::Clear1Click()
{
    if (editor->textCursor().hasSelection())
        editor->setSelText(QString());
}

void PageWindow::Selectall1Click()
{
    // Qt's own Select All leaves the view where it is; selecting through setTextCursor() would
    // scroll to the end, lay it out and paint it, and only then scroll back.
    editor->selectAll();
}

void PageWindow::WordWrap1Click()
{
    // Qt re-lays the text out in place: text, caret, selection and modified flag all stay.
    const bool wrap = editor->lineWrapMode() == QPlainTextEdit::NoWrap;
    editor->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    editor->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    WordWrap1->setChecked(wrap);
}

void PageWindow::Editfont1Click()
{
    FontDialog1.Font = editor->font();
    if (FontDialog1.Execute())
        editor->setFont(FontDialog1.Font);
}

void PageWindow::Printpage1Click()
{
    // Refused before the dialog: it would change the printer under the running job.
    PrintJob::refuseWhileRunning();
    if (!PrintDialog1.Execute())
        return;
    PrintJob::printLines(editor->font(), memoLines(*editor));
}

void PageWindow::Windows12521Click()
{
    editor->convertTo(Encoding::windows1252());
}

void PageWindow::UTF81Click()
{
    editor->convertTo(Encoding::utf8());
}

void PageWindow::Setupprinter1Click()
{
    PrintJob::refuseWhileRunning();
    PrinterSetupDialog1.Execute();
}

void PageWindow::Colourtags1Click()
{
    const bool on = Colourtags1->isChecked();
    QSettings().setValue(ColourTagsKey, on);
    for (MdiChild *child : MdiFrame::instance()->children()) {
        if (auto *page = qobject_cast<PageWindow *>(child))
            page->setTagColours(on);
    }
}

bool PageWindow::tagColoursChosen()
{
    return QSettings().value(ColourTagsKey, true).toBool();
}

void PageWindow::setTagColours(bool on)
{
    Colourtags1->setChecked(on);
    if (on == tagColours())
        return;
    if (on) {
        m_tagColours = new TagHighlighter(editor);
    } else {
        // The document's text loses its colours at once; the memo shows so when it is painted.
        delete std::exchange(m_tagColours, nullptr);
        editor->viewport()->update();
    }
}
