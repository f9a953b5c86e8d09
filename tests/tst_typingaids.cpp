#include "document/findreplacedialog.h"
#include "pageformat/linebreaks.h"
#include "platform/editormarks.h"
#include "platform/linenumbermargin.h"
#include "platform/tagcompleter.h"
#include "platform/typingaids.h"
#include "support/framefixture.h"
#include "support/scripteddialogs.h"
#include "support/testmain.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QImage>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>

namespace {

// Where a key goes as the keyboard sends it: to the list of names while it shows, else to the editor.
QWidget *keyTarget(QWidget *editor)
{
    QWidget *popup = QApplication::activePopupWidget();
    return popup ? popup : editor;
}

void type(QWidget *editor, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClicks(keyTarget(editor), QString(c));
}

void press(QWidget *editor, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(keyTarget(editor), key, modifiers);
}

// The memo's text as marked ranges show it: the text of each mark.
QStringList markedTexts(PageMemo *memo)
{
    QStringList texts;
    for (const QTextEdit::ExtraSelection &mark :
        EditorMarks::of(memo)->marks(EditorMarks::Layer::MatchingTag))
        texts << QStringLiteral("%1@%2")
                     .arg(mark.cursor.selectedText())
                     .arg(mark.cursor.block().blockNumber() + 1);
    return texts;
}

QStringList listed(const TagCompleter *completer)
{
    QStringList names;
    QAbstractItemModel *model = completer->completer()->completionModel();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

// Whether a row of the image holds any pixel other than its first one's colour.
bool rowsInked(const QImage &image, int from, int to)
{
    const QRgb ground = image.pixel(0, qMax(0, from));
    for (int y = qMax(0, from); y < qMin(to, image.height()); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != ground)
                return true;
        }
    }
    return false;
}

} // namespace

// What the editor does while a page is typed: line numbers and Go to line, auto indent, the matching
// tag, end tags completed, names completed, and Undo after Replace all keeping the place.
class TestTypingAids : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(fixture.start());
        fixture.frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fixture.frame));
        sub = fixture.newPage();
        QVERIFY(sub);
        memo = sub->editor();
        sub->subWindow()->resize(500, 400);
        QTRY_VERIFY(memo->hasFocus());
    }
    void cleanup()
    {
        fixture.stop();
        QSettings().clear();
    }

    void lineNumbersCountThePageLines_data()
    {
        QTest::addColumn<bool>("wrap");
        QTest::newRow("word wrap off") << false;
        QTest::newRow("word wrap on") << true;
    }
    // Each line of the page has its number beside its first row, also where Word Wrap folds it.
    void lineNumbersCountThePageLines()
    {
        QFETCH(bool, wrap);
        QStringList lines;
        for (int i = 1; i <= 40; ++i)
            lines << QStringLiteral("line %1").arg(i);
        lines[1] = QStringLiteral("long ").repeated(60);
        memo->setPlainText(lines.join(QLatin1Char('\n')));
        if (wrap)
            commandsFor(sub)->wordWrapAction->trigger();
        QCOMPARE(sub->wordWrap(), wrap);
        QVERIFY(commandsFor(sub)->lineNumbersAction->isChecked());
        LineNumberMargin *margin = memo->aids()->lineNumbers();
        QTRY_VERIFY(margin->isVisible());
        // The text stands right of the margin, which is as tall as the view, whether or not the
        // horizontal scroll bar is there below them.
        QCOMPARE(memo->viewport()->geometry().left(), margin->geometry().right() + 1);
        QCOMPARE(margin->geometry().top(), memo->viewport()->geometry().top());
        QCOMPARE(margin->height(), memo->viewport()->height());
        QCOMPARE(memo->horizontalScrollBar()->isVisible(), !wrap);

        const QList<LineNumberMargin::Number> shown = margin->shown();
        QVERIFY(shown.size() > 5);
        QCOMPARE(shown.first().line, 1);
        for (const LineNumberMargin::Number &number : shown) {
            const QTextBlock block = memo->document()->findBlockByNumber(number.line - 1);
            const QRect caretAt = memo->cursorRect(QTextCursor(block));
            QCOMPARE(number.top, caretAt.top());
        }
        // Line 2 takes several rows with Word Wrap on, one number all the same.
        const int rowHeight = memo->fontMetrics().height();
        const int rowsOfLine2 = (shown[2].top - shown[1].top) / rowHeight;
        QCOMPARE(rowsOfLine2 > 1, wrap);
        QCOMPARE(shown[2].line, 3);

        // The margin shows ink on the first row of each line, and none on the rows a line folds into.
        const QImage painted = margin->grab().toImage();
        QVERIFY(rowsInked(painted, shown[0].top, shown[0].top + rowHeight));
        QVERIFY(rowsInked(painted, shown[1].top, shown[1].top + rowHeight));
        if (wrap)
            QVERIFY(!rowsInked(painted, shown[1].top + rowHeight + 1, shown[2].top));

        // Off, the margin goes and the text takes its room; the choice holds for new pages.
        commandsFor(sub)->lineNumbersAction->trigger();
        QVERIFY(!margin->isVisible());
        QCOMPARE(memo->viewport()->geometry().left(), memo->contentsRect().left());
        PageWindow *next = fixture.newPage();
        QVERIFY(!next->editor()->aids()->lineNumbers()->isVisible());
        QVERIFY(!next->editor()->aids()->isOn(TypingAids::Aid::LineNumbers));
        QCOMPARE(QSettings().value(QStringLiteral("Options/LineNumbers")).toBool(), false);
    }

    // The margin is painted again when a key moves its numbers and only then: not for a key within a
    // line, but for the key that folds a line into a second row with Word Wrap on, below that line.
    void lineNumbersFollowALineFoldingIntoARow()
    {
        QStringList lines;
        for (int i = 1; i <= 30; ++i)
            lines << QStringLiteral("line %1").arg(i);
        memo->setPlainText(lines.join(QLatin1Char('\n')));
        commandsFor(sub)->wordWrapAction->trigger();
        QVERIFY(sub->wordWrap());
        LineNumberMargin *margin = memo->aids()->lineNumbers();
        QTRY_VERIFY(margin->isVisible());
        memo->setSelStart(QStringLiteral("line 1").size());
        QCoreApplication::processEvents();
        QList<QRect> painted;
        struct Spy : QObject
        {
            QList<QRect> *rects;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    *rects << static_cast<QPaintEvent *>(event)->rect();
                return false;
            }
        } spy;
        spy.rects = &painted;
        margin->installEventFilter(&spy);
        const int secondTop = margin->shown().at(1).top;
        int keys = 0;
        while (margin->shown().at(1).top == secondTop && keys < 400) {
            painted.clear();
            QTest::keyClick(memo, Qt::Key_X);
            QCoreApplication::processEvents();
            ++keys;
            if (margin->shown().at(1).top == secondTop)
                QVERIFY2(painted.isEmpty(), qPrintable(QStringLiteral("key %1").arg(keys)));
        }
        const int movedTop = margin->shown().at(1).top;
        QVERIFY(movedTop > secondTop);
        QVERIFY(std::any_of(painted.cbegin(), painted.cend(),
            [&](const QRect &rect) { return rect.top() <= movedTop && rect.bottom() >= movedTop; }));
        memo->setModified(false);
    }

    // Ctrl+G asks for a line, and the caret goes to its start, in view; cancelled, it stays.
    void goToLine()
    {
        QStringList lines;
        for (int i = 1; i <= 300; ++i)
            lines << QStringLiteral("line %1").arg(i);
        memo->setPlainText(lines.join(QLatin1Char('\n')));
        memo->setSelStart(memo->textLength());
        {
            ScriptedDialogs dialogs;
            dialogs.answerLine(25);
            QTest::keyClick(memo, Qt::Key_G, Qt::ControlModifier);
            QCOMPARE(dialogs.asked, QStringList({ "go to line" }));
            QCOMPARE(dialogs.lines.first().lineCount, 300);
            QCOMPARE(dialogs.lines.first().line, 300);
        }
        QCOMPARE(memo->textCursor().blockNumber(), 24);
        QCOMPARE(memo->textCursor().positionInBlock(), 0);
        QVERIFY(memo->viewport()->rect().contains(memo->cursorRect()));
        {
            ScriptedDialogs dialogs;
            dialogs.answerLine(std::nullopt);
            commandsFor(sub)->goToLineAction->trigger();
        }
        QCOMPARE(memo->textCursor().blockNumber(), 24);
    }

    void autoIndent_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("indent");
        QTest::newRow("spaces") << "    <li>one"
                                << "    ";
        QTest::newRow("tabs") << "\t\t<ul>"
                              << "\t\t";
        QTest::newRow("tabs and spaces") << " \t x"
                                         << " \t ";
        QTest::newRow("blanks only") << "   "
                                     << "   ";
        QTest::newRow("none") << "<ul>"
                              << "";
    }
    // Enter starts the new line with the blanks that begin the one it ends; one Undo takes both out.
    void autoIndent()
    {
        QFETCH(QString, line);
        QFETCH(QString, indent);
        memo->setPlainText(QStringLiteral("<p>\n") + line);
        memo->setSelStart(memo->textLength());
        press(memo, Qt::Key_Return);
        QCOMPARE(memo->text(), QStringLiteral("<p>\r\n") + line + QStringLiteral("\r\n") + indent);
        QCOMPARE(memo->SelStart(), memo->textLength());
        press(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo->text(), QStringLiteral("<p>\r\n") + line);

        // Off, Enter breaks the line alone.
        commandsFor(sub)->autoIndentAction->trigger();
        press(memo, Qt::Key_Return);
        QCOMPARE(memo->text(), QStringLiteral("<p>\r\n") + line + QStringLiteral("\r\n"));
    }

    // An indent the page has no room for is refused whole with its line break, as typing is.
    void autoIndentWithinCapacity()
    {
        const QString line = QStringLiteral("    x");
        memo->setPlainText(line + QString(PageMemo::capacity() - line.size() - 3, QLatin1Char('y')));
        memo->setSelStart(int(line.size()));
        const QString before = memo->text();
        press(memo, Qt::Key_Return);
        QCOMPARE(memo->text(), before);
        // Room for the line break alone: without an indent it goes in.
        commandsFor(sub)->autoIndentAction->trigger();
        press(memo, Qt::Key_Return);
        QCOMPARE(memo->fileLength(), PageMemo::capacity() - 1);
    }

    void matchingTag_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("marked");
        const QStringList outer { "div@1", "div@4" };
        QTest::newRow("in the start tag's name") << 1 << 3 << outer;
        QTest::newRow("after the name") << 1 << 5 << outer;
        QTest::newRow("in the end tag's name") << 4 << 3 << outer;
        QTest::newRow("an inner pair") << 2 << 4 << QStringList { "ul@2", "ul@3" };
        QTest::newRow("an end tag left out") << 2 << 8 << QStringList { "li@2" };
        QTest::newRow("in the text") << 3 << 7 << QStringList {};
        QTest::newRow("in an attribute") << 1 << 7 << QStringList {};
    }
    // With the caret in a tag's name, the tag and its partner are marked, on whatever line each is.
    void matchingTag()
    {
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QStringList, marked);
        memo->setPlainText(QStringLiteral("<div id=a>\n  <ul><li>one\n  text</ul>\n</DIV>"));
        // Marks from an earlier caret place go once the caret leaves the tag.
        memo->setSelStart(2);
        QTRY_VERIFY(!markedTexts(memo).isEmpty());
        QTextCursor caret(memo->document()->findBlockByNumber(line - 1));
        caret.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column - 1);
        memo->setTextCursor(caret);
        QTRY_COMPARE(markedTexts(memo).join(u' ').toLower(), marked.join(u' '));
    }

    void closingTags_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("completed");
        QTest::newRow("nested") << "<div>\n<p>one <b>two"
                                << "</b>";
        QTest::newRow("after an inner end tag") << "<div>\n<p><b>two</b>"
                                                << "</p>";
        QTest::newRow("after an optional end tag") << "<ul>\n  <li>one</li>\n"
                                                   << "</ul>";
        QTest::newRow("written in capitals") << "<DIV>"
                                             << "</DIV>";
        QTest::newRow("after a comment") << "<em><!-- a -->"
                                         << "</em>";
        QTest::newRow("in a comment") << "<em><!-- a "
                                      << "</";
        QTest::newRow("in a script") << "<em><script>if (a "
                                     << "</";
        QTest::newRow("in a style") << "<style>p "
                                    << "</";
        QTest::newRow("in an attribute value") << "<em><a title=\""
                                               << "</";
        QTest::newRow("nothing open") << "<br>"
                                      << "</";
    }
    // "</" completes the end tag of the innermost open element as one undo step; typing the end tag
    // on, as if it were not there, gives it once.
    void closingTags()
    {
        QFETCH(QString, page);
        QFETCH(QString, completed);
        memo->setPlainText(page);
        memo->setSelStart(memo->textLength());
        type(memo, QStringLiteral("</"));
        press(memo, Qt::Key_Escape);
        const QString before = memo->toMemoText(page);
        QCOMPARE(LineBreaks::toLineFeeds(memo->text()), before + completed);
        QCOMPARE(memo->SelStart(), memo->textLength());
        if (completed == QLatin1String("</"))
            return;
        press(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(LineBreaks::toLineFeeds(memo->text()), before + QLatin1Char('<'));
        press(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(LineBreaks::toLineFeeds(memo->text()), before);

        type(memo, completed + QStringLiteral("x"));
        QCOMPARE(LineBreaks::toLineFeeds(memo->text()), before + completed + QLatin1Char('x'));
    }

    // Off, "</" is typed alone; a completion the page has no room for is refused with its slash.
    void closingTagsChosenAndWithinCapacity()
    {
        const QString page = QStringLiteral("<p>a<");
        memo->setPlainText(page + QString(PageMemo::capacity() - page.size() - 2, QLatin1Char('y')));
        memo->setSelStart(int(page.size()));
        const QString before = memo->text();
        type(memo, QStringLiteral("/"));
        QCOMPARE(memo->text(), before);
        commandsFor(sub)->closeTagsAction->trigger();
        QCOMPARE(QSettings().value(QStringLiteral("Options/CloseTags")).toBool(), false);
        type(memo, QStringLiteral("/"));
        QCOMPARE(memo->text().left(page.size() + 1), page + QLatin1Char('/'));
    }

    // After "<" a list of element names, filtered as the name is typed; Enter takes the choice, Esc
    // closes the list, and the keys go on to the page all the while.
    void elementNamesCompleted()
    {
        memo->setPlainText(QStringLiteral("<body>\n"));
        memo->setSelStart(memo->textLength());
        TagCompleter *completer = memo->aids()->completer();
        QAbstractItemView *list = completer->completer()->popup();
        type(memo, QStringLiteral("<"));
        QTRY_VERIFY(list->isVisible());
        QVERIFY(listed(completer).contains(QStringLiteral("blockquote")));
        QVERIFY(!listed(completer).contains(QStringLiteral("center"))); // obsolete
        type(memo, QStringLiteral("bl"));
        QCOMPARE(listed(completer), QStringList({ "blockquote" }));
        QCOMPARE(list->currentIndex().data().toString(), QStringLiteral("blockquote"));
        QVERIFY(memo->hasFocus());
        press(memo, Qt::Key_Return);
        QVERIFY(!list->isVisible());
        QCOMPARE(memo->text(), QStringLiteral("<body>\r\n<blockquote"));

        // Esc closes it and types nothing; typing on goes to the page.
        type(memo, QStringLiteral("> <T"));
        QTRY_VERIFY(list->isVisible());
        QVERIFY(listed(completer).contains(QStringLiteral("table")));
        QVERIFY(listed(completer).contains(QStringLiteral("td")));
        type(memo, QStringLiteral("a"));
        QCOMPARE(listed(completer), QStringList({ "table" }));
        press(memo, Qt::Key_Escape);
        QVERIFY(!list->isVisible());
        type(memo, QStringLiteral("ble>"));
        QVERIFY(!list->isVisible());
        QCOMPARE(memo->text(), QStringLiteral("<body>\r\n<blockquote> <Table>"));

        // Down moves the choice; Tab takes it, in the list's letter case.
        type(memo, QStringLiteral("<h"));
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->currentIndex().data().toString(), QStringLiteral("h1"));
        press(memo, Qt::Key_Down);
        QCOMPARE(list->currentIndex().data().toString(), QStringLiteral("h2"));
        press(memo, Qt::Key_Tab);
        QCOMPARE(memo->text(), QStringLiteral("<body>\r\n<blockquote> <Table><h2"));

        // No list in a comment or a script.
        type(memo, QStringLiteral("><!-- <b"));
        QVERIFY(!list->isVisible());
        type(memo, QStringLiteral(" --><script>a <b"));
        QVERIFY(!list->isVisible());
    }

    // Inside a start tag, the list holds the attributes of its element and the global ones.
    void attributeNamesCompleted()
    {
        memo->setPlainText(QString());
        TagCompleter *completer = memo->aids()->completer();
        QAbstractItemView *list = completer->completer()->popup();
        type(memo, QStringLiteral("<img src=\"a b.png\" a"));
        QTRY_VERIFY(list->isVisible());
        QVERIFY(listed(completer).contains(QStringLiteral("alt")));
        QVERIFY(listed(completer).contains(QStringLiteral("accesskey"))); // global
        QVERIFY(!listed(completer).contains(QStringLiteral("href")));
        type(memo, QStringLiteral("l"));
        QCOMPARE(listed(completer), QStringList({ "alt" }));
        press(memo, Qt::Key_Return);
        QCOMPARE(memo->text(), QStringLiteral("<img src=\"a b.png\" alt"));

        type(memo, QStringLiteral("=x><a hr"));
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(listed(completer), QStringList({ "href", "hreflang" }));
        // In an attribute's value, no list.
        type(memo, QStringLiteral("ef=\"b"));
        QVERIFY(!list->isVisible());
    }

    // Undo after Replace all puts the caret and the view back where they were.
    void undoAfterReplaceAllKeepsThePlace()
    {
        QStringList lines;
        for (int i = 1; i <= 300; ++i)
            lines << QStringLiteral("line %1 foo").arg(i);
        memo->setPlainText(lines.join(QLatin1Char('\n')));
        QTextCursor caret(memo->document()->findBlockByNumber(149));
        caret.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
        memo->setTextCursor(caret);
        memo->centerCursor();
        const int scrolled = memo->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);

        commandsFor(sub)->replaceAction->trigger();
        FindReplaceDialog *dialog = FindReplaceDialog::of(fixture.frame);
        QTRY_VERIFY(dialog->isActiveWindow());
        dialog->findEdit->setText(QStringLiteral("foo"));
        dialog->replaceEdit->setText(QStringLiteral("bar"));
        QTest::mouseClick(dialog->replaceAllButton, Qt::LeftButton);
        QVERIFY(memo->text().endsWith(QStringLiteral("line 300 bar")));
        dialog->close();

        press(memo, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(memo->text().endsWith(QStringLiteral("line 300 foo")));
        QCOMPARE(memo->textCursor().blockNumber(), 149);
        QCOMPARE(memo->textCursor().positionInBlock(), 3);
        QCOMPARE(memo->verticalScrollBar()->value(), scrolled);
        // Redo keeps it too; and so does the context menu's Undo, once its event is done.
        memo->redo();
        QTRY_COMPARE(memo->textCursor().blockNumber(), 149);
        QCOMPARE(memo->verticalScrollBar()->value(), scrolled);
        memo->undo();
        QTRY_COMPARE(memo->textCursor().blockNumber(), 149);
        QCOMPARE(memo->textCursor().positionInBlock(), 3);
        QCOMPARE(memo->verticalScrollBar()->value(), scrolled);
    }

private:
    FrameFixture fixture;
    PageWindow *sub = nullptr;
    PageMemo *memo = nullptr;
};

CORVANE_TEST_MAIN(TestTypingAids)
#include "tst_typingaids.moc"
