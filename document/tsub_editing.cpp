#include "document/tsub.h"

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

void TSub::connectEditingCommands()
{
    bindHandler(Cut1, this, &TSub::Cut1Click);
    bindHandler(Paste1, this, &TSub::Paste1Click);
    bindHandler(Clear1, this, &TSub::Clear1Click);
    bindHandler(Selectall1, this, &TSub::Selectall1Click);
    bindHandler(WordWrap1, this, &TSub::WordWrap1Click);
    bindHandler(Editfont1, this, &TSub::Editfont1Click);
    bindHandler(Printpage1, this, &TSub::Printpage1Click);
    bindHandler(Setupprinter1, this, &TSub::Setupprinter1Click);
    bindHandler(Colourtags1, this, &TSub::Colourtags1Click);
    bindHandler(Viewinbrowser1, this, &TSub::Viewinbrowser1Click);

    // The two encodings are radio items that show the page's own, whatever changed it.
    auto *encodings = new QActionGroup(this);
    encodings->addAction(Windows12521);
    encodings->addAction(UTF81);
    bindHandler(Windows12521, this, &TSub::Windows12521Click);
    bindHandler(UTF81, this, &TSub::UTF81Click);
    const auto showEncoding = [this] {
        const bool utf8 = Memo1->encoding().kind() == Encoding::Utf8;
        UTF81->setChecked(utf8);
        Windows12521->setChecked(!utf8);
    };
    connect(Memo1, &PageMemo::encodingChanged, this, showEncoding);
    // A refused conversion leaves the page, and so the check mark, as it was.
    connect(encodings, &QActionGroup::triggered, this, showEncoding);
}

void TSub::Cut1Click()
{
    Memo1->cut();
}

void TSub::Paste1Click()
{
    Memo1->paste();
}

void TSub::Clear1Click()
{
    if (Memo1->textCursor().hasSelection())
        Memo1->setSelText(QString());
}

void TSub::Selectall1Click()
{
    // Qt's own Select All leaves the view where it is; selecting through setTextCursor() would
    // scroll to the end, lay it out and paint it, and only then scroll back.
    Memo1->selectAll();
}

void TSub::WordWrap1Click()
{
    // Qt re-lays the text out in place: text, caret, selection and modified flag all stay.
    const bool wrap = Memo1->lineWrapMode() == QPlainTextEdit::NoWrap;
    Memo1->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    WordWrap1->setChecked(wrap);
}

void TSub::Editfont1Click()
{
    FontDialog1.Font = Memo1->font();
    if (FontDialog1.Execute())
        Memo1->setFont(FontDialog1.Font);
}

void TSub::Printpage1Click()
{
    // Refused before the dialog: it would change the printer under the running job.
    PrintJob::refuseWhileRunning();
    if (!PrintDialog1.Execute())
        return;
    PrintJob::printLines(Memo1->font(), memoLines(*Memo1));
}

void TSub::Windows12521Click()
{
    Memo1->convertTo(Encoding::windows1252());
}

void TSub::UTF81Click()
{
    Memo1->convertTo(Encoding::utf8());
}

void TSub::Setupprinter1Click()
{
    PrintJob::refuseWhileRunning();
    PrinterSetupDialog1.Execute();
}

void TSub::Colourtags1Click()
{
    const bool on = Colourtags1->isChecked();
    QSettings().setValue(ColourTagsKey, on);
    for (MdiChild *child : MdiForm::instance()->children()) {
        if (auto *page = qobject_cast<TSub *>(child))
            page->setTagColours(on);
    }
}

bool TSub::tagColoursChosen()
{
    return QSettings().value(ColourTagsKey, true).toBool();
}

void TSub::setTagColours(bool on)
{
    Colourtags1->setChecked(on);
    if (on == tagColours())
        return;
    if (on) {
        m_tagColours = new TagHighlighter(Memo1);
    } else {
        // The document's text loses its colours at once; the memo shows so when it is painted.
        delete std::exchange(m_tagColours, nullptr);
        Memo1->viewport()->update();
    }
}
