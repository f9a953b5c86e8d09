/*
 * Prints pages through the windows' own commands into a PDF file and reads that file back with
 * poppler's tools, so what is checked is the printed result. Scripted dialogs answer in place of
 * the user, and their answers must be queued before a command is triggered, because the job has
 * ended by the time trigger returns. Tests that act during a job use a zero timer, which fires
 * when the job lets events through. The application's printer is shared by every window and keeps
 * its settings from one test to the next.
 */
#include "app/mainframe.h"
#include "document/pagewindow.h"
#include "platform/printer.h"
#include "platform/printjob.h"
#include "support/framefixture.h"
#include "support/scripteddialogs.h"
#include "support/testmain.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <memory>

namespace {

// Runs one of poppler's tools on a printed file and gives its output.
QString poppler(const QString &tool, const QStringList &arguments)
{
    // A tool that is missing, fails or takes more than a minute does not end the test here. The
    // caller gets a marker text instead, which then fails its comparison, and the warning tells
    // why.
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(tool), process.readAllStandardError().constData());
        return QStringLiteral("<%1 failed>").arg(tool);
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Blank lines are dropped and the rest trimmed, so comparisons made with this say nothing about
// indentation or empty lines. pdftotext ends a sheet with a form feed, which is why the text is
// split there too.
QStringList printedLines(const QString &pdf)
{
    QStringList lines;
    const QString text = poppler(QStringLiteral("pdftotext"),
        { QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-") });
    for (const QString &line :
        text.split(QRegularExpression(QStringLiteral("[\\n\\f]")), Qt::SkipEmptyParts)) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    return lines;
}

// Gives -1 if pdfinfo failed or named no page count, a value no test expects. The multiline option
// lets the pattern match one line within the whole output.
int sheetsOf(const QString &pdf)
{
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
              .match(poppler(QStringLiteral("pdfinfo"), { pdf }));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Returns the step a scripted dialog runs on the printer, as if the user had chosen a file there.
// The path is captured by value, so the step may outlive the argument.
std::function<void(QPrinter *)> toPdf(const QString &path)
{
    return [path](QPrinter *printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
    };
}

QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Line %1 of the page").arg(i, 3, 10, QLatin1Char('0'));
    return lines;
}

} // namespace

class TestPrinting : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new folder for every test: a PDF left by an earlier one cannot pass for this one's
        // output.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        pdf = dir->filePath(QStringLiteral("page.pdf"));
        QVERIFY(fixture.start());
        frame = fixture.frame;
        // Needs the frame set just above.
        sub = newPage();
    }
    void cleanup()
    {
        fixture.stop();
        // A job still marked as running would have the next test's printing refused.
        QVERIFY(!PrintJob::running());
    }

    // Whatever range or number of copies the dialog was left at, every line is printed once.
    void printsEveryLineInOrderOverSeveralSheets_data()
    {
        QTest::addColumn<int>("fromPage");
        QTest::addColumn<int>("toPage");
        QTest::addColumn<int>("copies");
        QTest::newRow("every sheet") << 0 << 0 << 1;
        // The range and the copies stay on the shared printer after the dialog, so the checks at
        // the end of the test hold only if printing sets both back.
        QTest::newRow("sheet 2 chosen, three copies") << 2 << 2 << 3;
    }
    void printsEveryLineInOrderOverSeveralSheets()
    {
        QFETCH(int, fromPage);
        QFETCH(int, toPage);
        QFETCH(int, copies);
        const QStringList lines = numberedLines(200);
        sub->editor()->setPlainText(lines.join(QLatin1Char('\n')));
        ScriptedDialogs dialogs;
        // The step uses the test's locals by reference, which is sound because it runs inside
        // trigger below.
        dialogs.answerPrinter(true, [&](QPrinter *printer) {
            toPdf(pdf)(printer);
            // 0 stands for a range left untouched.
            if (fromPage > 0) {
                printer->setPrintRange(QPrinter::PageRange);
                printer->setFromTo(fromPage, toPage);
            }
            printer->setCopyCount(copies);
        });
        commandsFor(sub)->printAction->trigger();
        QCOMPARE(dialogs.printers.size(), 1);
        QCOMPARE(dialogs.printers[0].kind, PrinterRequest::Print);
        QVERIFY(dialogs.messages.isEmpty());

        QCOMPARE(printedLines(pdf), lines);
        // With a single sheet, the row that chooses sheet 2 would prove nothing.
        QVERIFY2(sheetsOf(pdf) >= 2, qPrintable(QString::number(sheetsOf(pdf))));
        // Qt's PDF output prints every sheet once anyway; a system printer is told so.
        QCOMPARE(applicationPrinter().printRange(), QPrinter::AllPages);
        QCOMPARE(applicationPrinter().copyCount(), 1);
    }

    void emptyPagePrintsOneBlankSheet()
    {
        sub->editor()->clear();
        ScriptedDialogs dialogs;
        dialogs.answerPrinter(true, toPdf(pdf));
        commandsFor(sub)->printAction->trigger();
        // The empty text alone could also come from a file without sheets, so the count is checked
        // as well.
        QCOMPARE(sheetsOf(pdf), 1);
        QCOMPARE(printedLines(pdf), QStringList());
    }

    void longLineIsPrintedWhole()
    {
        QString line;
        for (int i = 0; i < 30; ++i)
            line += QStringLiteral("%1abcdeghjk").arg(i % 10);
        // Thirty groups of a digit and nine letters.
        QCOMPARE(line.size(), 300);
        sub->editor()->setPlainText(QStringLiteral("before\n") + line + QStringLiteral("\n\tafter a tab"));
        ScriptedDialogs dialogs;
        dialogs.answerPrinter(true, toPdf(pdf));
        commandsFor(sub)->printAction->trigger();

        const QStringList printed = printedLines(pdf);
        // Four is the least if the line broke: the text before, two or more pieces, and the text
        // after.
        QVERIFY2(printed.size() >= 4, qPrintable(printed.join(QLatin1Char('|')))); // the line was broken
        QCOMPARE(printed.first(), QStringLiteral("before"));
        // The pieces between the first and last printed lines, joined with nothing between them,
        // must give back the 300 characters.
        QCOMPARE(printed.mid(1, printed.size() - 2).join(QString()), line);
        QCOMPARE(printed.last(), QStringLiteral("after a tab"));
    }

    void wordWrapPrintsTheRowsShown()
    {
        sub->editor()->setPlainText(QStringLiteral("start ")
            + QStringLiteral("many words to wrap ").repeated(20) + QStringLiteral("\nlast"));
        commandsFor(sub)->wordWrapAction->trigger();
        // Collects the rows the editor shows, trimmed as printedLines trims the printed ones.
        QStringList rows;
        for (QTextBlock b = sub->editor()->document()->begin(); b.isValid(); b = b.next()) {
            // Called for its effect, not its result: asking for the rectangle gets the block laid
            // out, so that the line count read next is that of its wrapped rows.
            sub->editor()->document()->documentLayout()->blockBoundingRect(b);
            for (int i = 0; i < b.layout()->lineCount(); ++i)
                rows << b.text()
                            .mid(b.layout()->lineAt(i).textStart(), b.layout()->lineAt(i).textLength())
                            .trimmed();
        }
        // The last block gives one row, so more than three means the first was wrapped into at
        // least three.
        QVERIFY(rows.size() > 3);

        ScriptedDialogs dialogs;
        dialogs.answerPrinter(true, toPdf(pdf));
        commandsFor(sub)->printAction->trigger();
        QCOMPARE(printedLines(pdf), rows);
    }

    // Coloured tags print as the page's plain lines, wrapped where the screen wraps them, in black.
    void colouredTagsPrintAsPlainText()
    {
        sub->editor()->setPlainText(
            QStringLiteral("<p class=\"note\">Some <b>bold</b> &amp; <!-- a comment --> text</p> ")
                .repeated(8));
        commandsFor(sub)->wordWrapAction->trigger();
        QVERIFY(commandsFor(sub)->colourTagsAction->isChecked());
        ScriptedDialogs dialogs;
        dialogs.answerPrinter(true, toPdf(pdf));
        commandsFor(sub)->printAction->trigger();
        // Kept now, since the second print below writes to the same file.
        const QStringList coloured = printedLines(pdf);
        QVERIFY2(coloured.size() > 2, qPrintable(coloured.join(QLatin1Char('|'))));
        const QString sheet = dir->filePath(QStringLiteral("sheet"));
        // With -singlefile the tool writes only the first sheet and adds no page number, so the
        // picture is named sheet.png. Its result is not looked at here; a failure shows as a null
        // image.
        poppler(QStringLiteral("pdftoppm"),
            { QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                QStringLiteral("-singlefile"), pdf, sheet });
        const QImage image(sheet + QStringLiteral(".png"));
        QVERIFY(!image.isNull());
        int colouredPixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Smoothed edges of black text are grey, with three equal channels; a pixel counts
                // as coloured only where they differ.
                colouredPixels += c.red() != c.green() || c.green() != c.blue();
            }
        }
        QCOMPARE(colouredPixels, 0);

        commandsFor(sub)->colourTagsAction->trigger();
        QVERIFY(!commandsFor(sub)->colourTagsAction->isChecked());
        dialogs.answerPrinter(true, toPdf(pdf));
        commandsFor(sub)->printAction->trigger();
        QCOMPARE(printedLines(pdf), coloured);
    }

    void fontFromTheFontDialogIsPrinted()
    {
        sub->editor()->setPlainText(QStringLiteral("Printed in serif"));
        const QFont before = sub->editor()->font();
        QFont serif(QStringLiteral("DejaVu Serif"), 20, QFont::Bold);
        ScriptedDialogs dialogs;
        // The first answer cancels the dialog, which must leave the font alone; the second chooses
        // the serif face.
        dialogs.answerFont(std::nullopt);
        dialogs.answerFont(serif);
        commandsFor(sub)->fontAction->trigger();
        QCOMPARE(sub->editor()->font(), before);
        commandsFor(sub)->fontAction->trigger();
        QCOMPARE(dialogs.fonts.size(), 2);
        QCOMPARE(dialogs.fonts[0].font, before);
        QCOMPARE(sub->editor()->font().family(), QStringLiteral("DejaVu Serif"));
        // A font is a matter of display and does not make the page count as changed.
        QVERIFY(!sub->editor()->Modified());

        dialogs.answerPrinter(true, toPdf(pdf));
        commandsFor(sub)->printAction->trigger();
        // The name is searched for within the output because an embedded subset carries a prefix
        // before it.
        QVERIFY(poppler(QStringLiteral("pdffonts"), { pdf }).contains(QLatin1String("DejaVuSerif-Bold")));
        // The same point size on paper: a 20 point face stands about 20 to 30 points tall.
        const QString boxes
            = poppler(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), pdf, QStringLiteral("-") });
        // The -bbox output gives each word's box in points. The pattern ends in the word itself,
        // so the two heights caught, yMin and yMax, are those of "serif".
        const QRegularExpressionMatch word = QRegularExpression(
            QStringLiteral("yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">serif<"))
                                                 .match(boxes);
        QVERIFY2(word.hasMatch(), qPrintable(boxes));
        const double height = word.captured(2).toDouble() - word.captured(1).toDouble();
        QVERIFY2(height > 18 && height < 30, qPrintable(QString::number(height)));
    }

    void cancelPrintsNothing()
    {
        // The printer is pointed at the file beforehand, without the dialog. If cancelling printed
        // all the same, the file would appear; otherwise its absence would prove nothing.
        toPdf(pdf)(&applicationPrinter());
        ScriptedDialogs dialogs;
        dialogs.answerPrinter(false);
        commandsFor(sub)->printAction->trigger();
        QCOMPARE(dialogs.printers.size(), 1);
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(!QFileInfo::exists(pdf));
    }

    void printerThatCannotOpenIsNotValid()
    {
        ScriptedDialogs dialogs;
        // The folder "missing" is never made, so the PDF file cannot be opened for writing.
        dialogs.answerPrinter(true, toPdf(dir->filePath(QStringLiteral("missing/page.pdf"))));
        dialogs.answerError();
        commandsFor(sub)->printAction->trigger();
        QCOMPARE(dialogs.messageTexts(), QStringList { QStringLiteral("Printer selected is not valid.") });
        QCOMPARE(dialogs.messages[0].title, QStringLiteral("Corvane"));
        QCOMPARE(dialogs.messages[0].icon, QMessageBox::Critical);
        // A job that could not start must not stay marked as running, or later ones would be
        // refused.
        QVERIFY(!PrintJob::running());
    }

    void secondPrintDuringAJobIsRefused()
    {
        // Enough lines for more than one sheet, so that the job lets events through while it still
        // has sheets to print.
        const QStringList lines = numberedLines(300);
        sub->editor()->setPlainText(lines.join(QLatin1Char('\n')));
        PageWindow *other = newPage();
        ScriptedDialogs dialogs;
        dialogs.answerPrinter(true, toPdf(pdf));
        // One answer for each refused command: printing from the same window, printing from the
        // other, and the printer setup.
        for (int i = 0; i < 3; ++i)
            dialogs.answerError();
        bool ranDuringJob = false;
        // Runs when the job first yields, after its first sheet.
        QTimer::singleShot(0, this, [&] {
            ranDuringJob = PrintJob::running();
            commandsFor(sub)->printAction->trigger();
            commandsFor(other)->printAction->trigger();
            // The printer stays as the job found it.
            commandsFor(other)->printerSetupAction->trigger();
        });
        commandsFor(sub)->printAction->trigger();

        // Shows that the timer fired within the job, so the refusals below are about a running
        // job.
        QVERIFY(ranDuringJob);
        QCOMPARE(dialogs.printers.size(), 1); // the refused commands ask no dialog
        QCOMPARE(dialogs.messageTexts(), QStringList(3, QStringLiteral("Printing in progress.")));
        // The refused commands left the first job whole.
        QCOMPARE(printedLines(pdf), lines);
    }

    void closingTheWindowDuringAJobLetsTheJobFinish()
    {
        const QStringList lines = numberedLines(300);
        sub->editor()->setPlainText(lines.join(QLatin1Char('\n')));
        // An unmodified page closes without asking whether to save it.
        sub->editor()->setModified(false);
        // Turns null by itself once the window is deleted, which a plain pointer would not show.
        QPointer<PageWindow> window(sub);
        ScriptedDialogs dialogs;
        dialogs.answerPrinter(true, toPdf(pdf));
        QTimer::singleShot(0, this, [&] { commandsFor(window)->closeAction->trigger(); });
        commandsFor(sub)->printAction->trigger();
        QCOMPARE(printedLines(pdf), lines);
        // The window may be deleted only when events are handled after the job, so this waits for
        // it.
        QTRY_VERIFY(window.isNull());
    }

    void stoppingEndsTheJobAfterTheCurrentSheet()
    {
        sub->editor()->setPlainText(numberedLines(300).join(QLatin1Char('\n')));
        ScriptedDialogs dialogs;
        dialogs.answerPrinter(true, toPdf(pdf));
        bool stopped = false;
        QTimer::singleShot(0, this, [&] {
            // The progress window is found among the top-level widgets by its type, and cancelled
            // as its button would do.
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *progress = qobject_cast<QProgressDialog *>(w)) {
                    progress->cancel();
                    stopped = true;
                }
            }
        });
        commandsFor(sub)->printAction->trigger();
        QVERIFY(stopped);
        QVERIFY(dialogs.messages.isEmpty());
        const QStringList printed = printedLines(pdf);
        // The timer first fires after sheet 1, so no second sheet may follow it.
        QCOMPARE(sheetsOf(pdf), 1);
        QCOMPARE(printed.first(), QStringLiteral("Line 001 of the page"));
        QVERIFY(printed.size() < 300);
    }

    void setupPrinterServesPrintingInEveryWindow()
    {
        ScriptedDialogs dialogs;
        dialogs.answerPrinter(true, [this](QPrinter *printer) {
            toPdf(pdf)(printer);
            printer->setPageSize(QPageSize(QPageSize::A5));
        });
        commandsFor(sub)->printerSetupAction->trigger();
        QCOMPARE(dialogs.printers[0].kind, PrinterRequest::Setup);

        PageWindow *other = newPage();
        other->editor()->setPlainText(QStringLiteral("from the other window"));
        // This answer accepts the dialog and changes nothing, so the file and paper size set up in
        // the first window have to serve here.
        dialogs.answerPrinter(true);
        commandsFor(other)->printAction->trigger();
        QCOMPARE(dialogs.printers.size(), 2);
        QCOMPARE(dialogs.printers[1].printer, dialogs.printers[0].printer);
        QCOMPARE(printedLines(pdf), QStringList { QStringLiteral("from the other window") });
        QVERIFY(poppler(QStringLiteral("pdfinfo"), { pdf }).contains(QLatin1String("(A5)")));
        // The printer outlives this test, so A5 would otherwise stay for the tests that print
        // later.
        applicationPrinter().setPageSize(QPageSize(QPageSize::A4));
    }

private:
    // Relies on the new page becoming the active window at once. The frame must be set already;
    // init calls this after the fixture has started.
    PageWindow *newPage()
    {
        frame->newAction->trigger();
        return qobject_cast<PageWindow *>(frame->clientArea()->activeSubWindow()->widget());
    }

    // Held by pointer so that init can put a new folder in its place, which removes the old one
    // with its files.
    std::unique_ptr<QTemporaryDir> dir;
    QString pdf;
    FrameFixture fixture;
    // The frame and page belong to the running fixture: init sets both anew, and neither may be
    // used once the fixture has stopped.
    MainFrame *frame = nullptr;
    PageWindow *sub = nullptr;
};

CORVANE_TEST_MAIN(TestPrinting)
#include "tst_printing.moc"
