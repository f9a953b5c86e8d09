/*
 * Drives the page wizard as a user would, with keys, clicks and scripted file pickers, and checks
 * the HTML page it makes. A test gets a fresh frame from the fixture, opens one or two wizards,
 * fills in edits or queues a dialog answer before pressing a picker button, then presses OK. The
 * new document window is found by comparing the frame's children before and after the press. Its
 * text is then checked whole, by line number, or by the part between the two empty lines where an
 * imported text file goes.
 */
#include "app/mainframe.h"
#include "document/pagetoobigbox.h"
#include "document/pagewindow.h"
#include "support/framefixture.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "support/testmain.h"
#include "support/typing.h"
#include "wizard/pagewizard.h"

#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>

namespace {

// Delivers what is queued, such as a picker waiting to open after a focus change.
void flush()
{
    // Two steps: the first delivers what is queued now, the second also runs what those handlers
    // queued in turn.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

class TestWizard : public QObject
{
    Q_OBJECT

private:
    FrameFixture fixture;
    // Borrowed from the fixture between init() and cleanup(); it must not be used outside a
    // running test.
    MainFrame *frame = nullptr;
    // One folder for the whole run, so files outlive the test that wrote them and names such as
    // grows.txt are used again. A test therefore writes the text files it picks before picking
    // them.
    QTemporaryDir dir;

    // Enough for tests that press buttons directly; those that compare QApplication::focusWidget()
    // go through activeWizard() instead.
    PageWizard *pressWizardButton() { return fixture.newWizard(false); }
    PageWizard *activeWizard() { return fixture.newWizard(); }

    // The frame's document windows as a set, so that a later call can be subtracted from an
    // earlier one whatever their order.
    QSet<MdiChild *> pages() const
    {
        const QList<MdiChild *> list = frame->children();
        return QSet<MdiChild *>(list.begin(), list.end());
    }

    // Runs work and returns the one document window it made.
    template <typename Work> PageWindow *newPage(Work work)
    {
        // The work must have made its window by the time it returns, as nothing is waited for
        // here. No new window, two of them, or one that is not a PageWindow all give nullptr, so a
        // caller's QVERIFY on the result also checks that exactly one page came.
        const QSet<MdiChild *> before = pages();
        work();
        const QSet<MdiChild *> made = pages() - before;
        return made.size() == 1 ? qobject_cast<PageWindow *>(*made.begin()) : nullptr;
    }

    // The name is read as Latin-1, so the tests keep to plain ASCII file names.
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // The page's lines between the two empty lines around the import.
    static QStringList importedPart(PageWindow *page)
    {
        // For a page importing the single line "one", the split gives empty strings at 9, 11 and
        // 15, the last being what follows the final line break. The search from the end starts one
        // before that, so first is 10, last is 11 and one line is returned. With no import both
        // are 10 and the list is empty. An empty line inside the import would not upset this, as
        // the wizard writes it as <p>.
        const QStringList lines = page->editor()->text().split(QStringLiteral("\r\n"));
        const qsizetype first = lines.indexOf(QString()) + 1;
        // The page must hold both empty lines: with one missing the length would be -1, which
        // mid() takes as everything to the end.
        const qsizetype last = lines.lastIndexOf(QString(), lines.size() - 2);
        return lines.mid(first, last - first);
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // Runs before each test function and each data row, so no wizard, page or pick carries over
    // from the one before.
    void init()
    {
        QVERIFY(fixture.start());
        frame = fixture.frame;
    }
    void cleanup()
    {
        // QtTest calls this after a failed test too, so the next one still starts from a stopped
        // fixture.
        fixture.stop();
        frame = nullptr;
    }

    void eachPressMakesANewMaximisedWizard()
    {
        PageWizard *first = pressWizardButton();
        PageWizard *second = pressWizardButton();
        // Two different pointers show that the second press did not bring back the first wizard.
        QVERIFY(first && second && first != second);
        for (PageWizard *w : { first, second }) {
            QVERIFY(w->isVisible());
            QVERIFY(w->isWindow());
            QVERIFY(!w->isModal());
            QVERIFY(w->windowState() & Qt::WindowMaximized);
            QCOMPARE(w->windowTitle(), QStringLiteral("Page setup"));
            QCOMPARE(w->wizardPages->currentIndex(), 0);
            QCOMPARE(w->wizardPages->tabText(0), QStringLiteral("Standard Setup"));
            QCOMPARE(w->wizardPages->tabText(1), QStringLiteral("Advanced setup"));
            // The default button is what lets Enter in an edit press OK, which
            // enterInAnEditGeneratesAPage() relies on.
            QVERIFY(w->okButton->isDefault());
        }
        // Empty at the start, and only the two name edits carry hints.
        for (QLineEdit *edit : second->findChildren<QLineEdit *>())
            QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
        for (QRadioButton *radio : second->findChildren<QRadioButton *>())
            QVERIFY(!radio->isChecked());
        // Goes through every child widget, the tab widget's inner ones included, so a hint added
        // anywhere else in the form fails here with the widget's object name. The two hints are
        // compared whole, with the space that ends the first.
        for (QWidget *widget : second->findChildren<QWidget *>()) {
            if (widget == second->authorEdit)
                QCOMPARE(widget->toolTip(), QStringLiteral("Your name "));
            else if (widget == second->emailEdit)
                QCOMPARE(widget->toolTip(), QStringLiteral("Enter your Email-adress"));
            else
                QVERIFY2(widget->toolTip().isEmpty(), qPrintable(widget->objectName()));
        }
    }

    void tabOrderOfTheStandardPage()
    {
        PageWizard *w = activeWizard();
        QVERIFY(w);
        w->descriptionEdit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->descriptionEdit);
        const QList<QWidget *> order
            = { w->keywordsEdit, w->titleEdit, w->headerEdit, w->okButton, w->cancelButton };
        for (QWidget *next : order) {
            // The key goes to whatever holds the focus now, so one wrong stop fails at once
            // instead of shifting the rest of the list.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    // Enter in any edit presses OK: a new, unnamed, modified page owned by the wizard, which stays
    // open as it was and makes the same page again on the next press.
    void enterInAnEditGeneratesAPage()
    {
        PageWizard *w = activeWizard();
        QVERIFY(w);
        QTest::keyClicks(w->titleEdit, QStringLiteral("My page"));
        QTest::keyClicks(w->headerEdit, QStringLiteral("Welcome"));
        w->blueButton->setChecked(true);

        // Both tab pages are covered: the author and e-mail edits sit on a different page from the
        // title.
        const QList<QLineEdit *> edits = { w->descriptionEdit, w->keywordsEdit, w->titleEdit, w->headerEdit,
            w->authorEdit, w->emailEdit };
        // The guarded pointers turn null when a page is destroyed, which the end of the test waits
        // for.
        QList<QPointer<PageWindow>> made;
        for (QLineEdit *edit : edits) {
            // An edit on the page behind cannot take the focus, so its page is brought forward
            // first. This needs the edit to be a direct child of the tab page, since
            // setCurrentWidget() accepts just the tab widget's own pages.
            w->wizardPages->setCurrentWidget(edit->parentWidget());
            edit->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), edit);
            PageWindow *page = newPage([&] { QTest::keyClick(edit, Qt::Key_Return); });
            QVERIFY2(page, qPrintable(edit->objectName()));
            made << page;
            QVERIFY(w->isVisible());
            QCOMPARE(w->titleEdit->text(), QStringLiteral("My page"));
        }
        // The blue button adds the second body line with its colour, making 15 lines here; with no
        // import the two empty lines stand next to each other.
        const QString expected = QStringLiteral(
            "<HTML>\r\n<META http-equiv=\"Content-Type\" content=\"text/html; "
            "charset=windows-1252\">\r\n<TITLE>My page</TITLE>\r\n<!-- Generated by Corvane HTML Editor "
            "-->\r\n"
            "<META name=\"description\" content=\"\">\r\n<META name=\"keywords\" content=\"\">\r\n"
            "<BODY>\r\n<body bgcolor=\"#00FFFF\">\r\n<H2>Welcome</H2>\r\n<hr>\r\n\r\n\r\n<hr>\r\n"
            "</BODY>\r\n</HTML>\r\n");
        for (PageWindow *page : made) {
            // One expected text for six pages shows that making a page changes none of the
            // wizard's inputs.
            QCOMPARE(page->editor()->text(), expected);
            QVERIFY(page->editor()->Modified());
            QVERIFY(page->pathName().isEmpty());
            QCOMPARE(page->caption(), QStringLiteral("untitled"));
            QCOMPARE(page->editor()->SelStart(), page->editor()->textLength());
        }

        // The pages belong to the wizard: they go when it goes.
        delete w;
        for (const QPointer<PageWindow> &page : made)
            QTRY_VERIFY(page.isNull());
    }

    // With the document windows maximised, a new page comes up maximised too; the wizard keeps the
    // keyboard all the same, so the next Enter makes another page instead of going into the last.
    void wizardStaysActiveOverMaximisedPages()
    {
        // A document window must exist before there is one to maximise; the wizard is opened after
        // it.
        frame->newAction->trigger();
        frame->activeChild()->subWindow()->showMaximized();
        PageWizard *w = activeWizard();
        QVERIFY(w);
        w->descriptionEdit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->descriptionEdit);

        for (int press = 0; press < 2; ++press) {
            // Taken anew on each pass: had the first page taken the keyboard, the second Return
            // would go into its editor, no window would appear and newPage() would give nullptr.
            QWidget *keys = QApplication::focusWidget();
            QVERIFY(keys);
            PageWindow *page = newPage([&] { QTest::keyClick(keys, Qt::Key_Return); });
            QVERIFY2(page, qPrintable(keys->objectName()));
            flush();
            QCOMPARE(QApplication::activeWindow(), w);
            // Checked after the flush: 14 lines mean that the Return did not also reach the new
            // page as a line break.
            QCOMPARE(page->editor()->Lines.Count(), 14);
        }
    }

    // Characters a page file cannot hold become character references; the rest go in as typed.
    void unstorableCharactersBecomeReferences()
    {
        PageWizard *w = activeWizard();
        QVERIFY(w);
        // The euro sign and é exist in windows-1252 and stay. The arrow, U+2192, becomes 8594, and
        // the emoji, U+1F600, becomes the single reference 128512 although a QString holds it as
        // two code units.
        typeText(w->titleEdit, QString::fromUtf8("\u20AC\u00E9\u2192\U0001F600"));
        PageWindow *page = newPage([&] { w->okButton->click(); });
        QVERIFY(page);
        QCOMPARE(page->editor()->Lines[2], QString::fromUtf8("<TITLE>\u20AC\u00E9&#8594;&#128512;</TITLE>"));
    }

    void cancelEscAndCloseOnlyHide_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("Cancel button") << "Cancel";
        QTest::newRow("close box") << "close box";
    }
    void cancelEscAndCloseOnlyHide()
    {
        QFETCH(QString, how);
        // A guarded pointer, so that a wizard deleted rather than hidden shows as null instead of
        // dangling.
        QPointer<PageWizard> w = activeWizard();
        QVERIFY(w);
        QTest::keyClicks(w->descriptionEdit, QStringLiteral("kept"));
        if (how == QLatin1String("Esc"))
            QTest::keyClick(w->descriptionEdit, Qt::Key_Escape);
        else if (how == QLatin1String("Cancel"))
            QTest::mouseClick(w->cancelButton, Qt::LeftButton);
        else
            w->close();
        QTRY_VERIFY(!w->isVisible());
        // Lets events queued by the closing run before the wizard is checked for being alive.
        flush();
        QVERIFY(!w.isNull());
        QCOMPARE(w->descriptionEdit->text(), QStringLiteral("kept"));
        // The button makes a new wizard; the hidden one stays hidden.
        PageWizard *next = pressWizardButton();
        QVERIFY(next && next != w);
        QVERIFY(!w->isVisible());
    }

    void textPickerSizeLimit()
    {
        // Stands in for the file pickers and message boxes: an answer is queued before the press,
        // files records the pickers that opened, and unexpected must end up empty.
        ScriptedDialogs dialogs;
        PageWizard *w = pressWizardButton();
        QVERIFY(w);
        // 32767 characters and the line break make 32768 bytes, the largest size accepted;
        // over.txt has one byte more. An empty file is a valid pick.
        writeFile(path("exact.txt"), QByteArray(32767, 'x') + '\n');
        writeFile(path("over.txt"), QByteArray(32768, 'x') + '\n');
        writeFile(path("empty.txt"), QByteArray());

        dialogs.answerFile(path("exact.txt"));
        w->importButton->click();
        QCOMPARE(dialogs.files.size(), 1);
        QCOMPARE(
            dialogs.files[0].nameFilters, toQtNameFilters(QStringLiteral("Text-files|*.TXT|All files|*.*")));
        QCOMPARE(w->importName(), QStringLiteral("exact.txt"));
        QCOMPARE(w->importText(), path("exact.txt"));
        QVERIFY(w->findChildren<PageTooBigBox *>().isEmpty());

        dialogs.answerFile(path("empty.txt"));
        w->importButton->click();
        QCOMPARE(w->importName(), QStringLiteral("empty.txt"));
        QVERIFY(w->findChildren<PageTooBigBox *>().isEmpty());

        // Refused: the too-big dialog belongs to this wizard, and the earlier pick is forgotten.
        dialogs.answerFile(path("over.txt"));
        w->importButton->click();
        const QList<PageTooBigBox *> tooBig = w->findChildren<PageTooBigBox *>();
        QCOMPARE(tooBig.size(), 1);
        QVERIFY(tooBig.first()->isVisible());
        // After a refusal importName() is empty while importText() still gives the refused path,
        // so the name is what tells whether there is a pick.
        QVERIFY(w->importName().isEmpty());
        QCOMPARE(w->importText(), path("over.txt"));
        // OK still makes a page after the refusal, with nothing between its two empty lines.
        PageWindow *page = newPage([&] { w->okButton->click(); });
        QVERIFY(page);
        QCOMPARE(importedPart(page), QStringList());
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    // The picked files are named beside their buttons, the whole path in the tooltip; a refused
    // text file takes its name away.
    void picksAreShown()
    {
        ScriptedDialogs dialogs;
        PageWizard *w = pressWizardButton();
        QVERIFY(w);
        QVERIFY(w->imageFileLabel->text().isEmpty());
        QVERIFY(w->importFileLabel->text().isEmpty());

        // This picture is not written to disk: the image pick works from the name alone, unlike
        // the text pick, whose file is measured.
        const QString picture = path("My Logo.gif");
        dialogs.answerFile(picture);
        w->imageButton->click();
        QCOMPARE(w->imageFileLabel->text(), QStringLiteral("My Logo.gif"));
        QCOMPARE(w->imageFileLabel->toolTip(), picture);

        // 204 characters, too wide for the label. The name must be shortened in the middle, with
        // an ellipsis, so that the extension stays readable, and must then fit the label's width.
        const QString longName = QString(200, QLatin1Char('n')) + QStringLiteral(".txt");
        writeFile(path(qPrintable(longName)), "text");
        dialogs.answerFile(path(qPrintable(longName)));
        w->importButton->click();
        QVERIFY(w->importFileLabel->text().contains(QChar(0x2026)));
        QVERIFY(w->importFileLabel->text().endsWith(QStringLiteral(".txt")));
        QVERIFY(w->importFileLabel->fontMetrics().horizontalAdvance(w->importFileLabel->text())
            <= w->importFileLabel->width());
        QCOMPARE(w->importFileLabel->toolTip(), path(qPrintable(longName)));

        writeFile(path("over.txt"), QByteArray(40000, 'x'));
        dialogs.answerFile(path("over.txt"));
        w->importButton->click();
        QVERIFY(w->importFileLabel->text().isEmpty());
        QVERIFY(w->importFileLabel->toolTip().isEmpty());
        // Refusing the text file leaves the image pick alone.
        QCOMPARE(w->imageFileLabel->text(), QStringLiteral("My Logo.gif"));

        // Grown past the limit after it was picked: refused at OK, and no longer shown.
        writeFile(path("grows.txt"), "small");
        dialogs.answerFile(path("grows.txt"));
        w->importButton->click();
        QCOMPARE(w->importFileLabel->text(), QStringLiteral("grows.txt"));
        writeFile(path("grows.txt"), QByteArray(40000, 'x'));
        w->okButton->click();
        QVERIFY(w->importFileLabel->text().isEmpty());
    }

    // A cancelled picker keeps the earlier pick; a new pick replaces it; OK twice gives the
    // same image line twice.
    void picksPersistAndCancelKeepsThem()
    {
        ScriptedDialogs dialogs;
        PageWizard *w = pressWizardButton();
        QVERIFY(w);
        // The empty middle line must come out as <p>.
        writeFile(path("body.txt"), "a\r\n\r\nb\r\n");

        // A Windows path on purpose: imageName() keeps it whole, while the page gets just the part
        // after the last backslash.
        dialogs.answerFile(QStringLiteral("C:\\PICS\\LOGO.GIF"));
        w->imageButton->click();
        QCOMPARE(dialogs.files.last().nameFilters, toQtNameFilters(QStringLiteral("GIF|*.GIF|JPG|*.JPG")));
        dialogs.answerFile(path("body.txt"));
        w->importButton->click();
        // No value stands for a cancelled picker. Cancelled ones are recorded as well, hence four
        // in files below.
        dialogs.answerFile(std::nullopt);
        w->imageButton->click();
        dialogs.answerFile(std::nullopt);
        w->importButton->click();
        QCOMPARE(dialogs.files.size(), 4);
        QCOMPARE(w->imageName(), QStringLiteral("C:\\PICS\\LOGO.GIF"));
        QCOMPARE(w->importName(), QStringLiteral("body.txt"));

        for (int press = 0; press < 2; ++press) {
            PageWindow *page = newPage([&] { w->okButton->click(); });
            QVERIFY(page);
            QCOMPARE(page->editor()->Lines[7], QStringLiteral("<IMG SRC=\"LOGO.GIF\">"));
            QCOMPARE(importedPart(page),
                (QStringList { QStringLiteral("a"), QStringLiteral("<p>"), QStringLiteral("b") }));
        }

        dialogs.answerFile(QStringLiteral("/pics/Other.JPG"));
        w->imageButton->click();
        QCOMPARE(w->imageName(), QStringLiteral("/pics/Other.JPG"));
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    void twoWizardsKeepTheirOwnInputsAndPicks()
    {
        ScriptedDialogs dialogs;
        PageWizard *one = pressWizardButton();
        PageWizard *two = pressWizardButton();
        QVERIFY(one && two);
        writeFile(path("small.txt"), "one\r\n");
        writeFile(path("big.txt"), QByteArray(40000, 'x'));

        QTest::keyClicks(one->titleEdit, QStringLiteral("First"));
        QTest::keyClicks(two->titleEdit, QStringLiteral("Second"));
        dialogs.answerFile(QStringLiteral("C:\\one.gif"));
        one->imageButton->click();
        dialogs.answerFile(path("small.txt"));
        one->importButton->click();
        dialogs.answerFile(path("big.txt"));
        two->importButton->click();

        // The dialog is looked up among each wizard's children, which shows whose pick was
        // refused.
        QCOMPARE(one->findChildren<PageTooBigBox *>().size(), 0);
        QCOMPARE(two->findChildren<PageTooBigBox *>().size(), 1);
        QCOMPARE(one->importName(), QStringLiteral("small.txt"));
        QVERIFY(two->importName().isEmpty());
        QVERIFY(two->imageName().isEmpty());

        PageWindow *pageOne = newPage([&] { one->okButton->click(); });
        PageWindow *pageTwo = newPage([&] { two->okButton->click(); });
        QVERIFY(pageOne && pageTwo);
        QCOMPARE(pageOne->editor()->Lines[2], QStringLiteral("<TITLE>First</TITLE>"));
        QCOMPARE(pageOne->editor()->Lines[7], QStringLiteral("<IMG SRC=\"one.gif\">"));
        QCOMPARE(importedPart(pageOne), QStringList { QStringLiteral("one") });
        QCOMPARE(pageTwo->editor()->Lines[2], QStringLiteral("<TITLE>Second</TITLE>"));
        // 14 lines: neither the first wizard's image nor its import leaked into the second one's
        // page.
        QCOMPARE(pageTwo->editor()->Lines.Count(), 14);
    }

    // A text file that cannot be read when OK is pressed stops the page with the error box; the
    // new window keeps the lines before the import.
    void unreadableImportStopsThePage_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("message");
        QTest::newRow("removed after the pick") << true << QStringLiteral("File not found.");
        QTest::newRow("NUL byte") << false << QStringLiteral("File contains NUL characters.");
    }
    void unreadableImportStopsThePage()
    {
        QFETCH(bool, removed);
        QFETCH(QString, message);
        ScriptedDialogs dialogs;
        PageWizard *w = pressWizardButton();
        QVERIFY(w);
        // The length is given for the bytes with the NUL, as a plain literal would end at it and
        // leave just "a".
        writeFile(path("gone.txt"), removed ? QByteArray("text\r\n") : QByteArray("a\0b", 3));
        dialogs.answerFile(path("gone.txt"));
        w->importButton->click();
        // The pick succeeds in both rows: the contents are not looked at until OK is pressed.
        QCOMPARE(w->importName(), QStringLiteral("gone.txt"));
        if (removed)
            QVERIFY(QFile::remove(path("gone.txt")));

        dialogs.answerError();
        PageWindow *page = newPage([&] { w->okButton->click(); });
        QVERIFY(page);
        QCOMPARE(dialogs.messageTexts(), QStringList { message });
        QCOMPARE(dialogs.messages.first().title, QStringLiteral("Corvane"));
        // The text stops after the first empty line, where the import would begin; the second rule
        // and the closing tags are not written.
        QCOMPARE(page->editor()->text(),
            QStringLiteral(
                "<HTML>\r\n<META http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\r\n"
                "<TITLE></TITLE>\r\n<!-- Generated by Corvane HTML Editor -->\r\n"
                "<META name=\"description\" content=\"\">\r\n<META name=\"keywords\" content=\"\">\r\n"
                "<BODY>\r\n<H2></H2>\r\n<hr>\r\n\r\n"));
        QVERIFY(w->isVisible());
    }

    // A text file the size test accepts can still overfill the page: the generator stops at the
    // first line the page memo refuses, and the lines before stay.
    void importThatOverfillsThePageStops()
    {
        ScriptedDialogs dialogs;
        PageWizard *w = pressWizardButton();
        QVERIFY(w);
        QByteArray bytes;
        // The loop adds 12 bytes at a time and ends at 32760, the first multiple not below 32758.
        // Eight z then bring the file to exactly 32768, the largest the picker accepts, so the
        // page's own lines are what make it too much.
        while (bytes.size() < 32768 - 10)
            bytes += "0123456789\r\n";
        bytes += QByteArray(32768 - bytes.size(), 'z');
        writeFile(path("full.txt"), bytes);
        dialogs.answerFile(path("full.txt"));
        w->importButton->click();
        QCOMPARE(w->importName(), QStringLiteral("full.txt"));

        dialogs.answerError();
        PageWindow *page = newPage([&] { w->okButton->click(); });
        QVERIFY(page);
        QCOMPARE(dialogs.messageTexts(), QStringList { QStringLiteral("Unable to insert a line.") });
        const QString text = page->editor()->text();
        QVERIFY(
            text.startsWith(QStringLiteral("<HTML>\r\n<META http-equiv=\"Content-Type\" content=\"text/html; "
                                           "charset=windows-1252\">\r\n<TITLE></TITLE>\r\n")));
        // The page ends on a whole line: the refused one is left out entirely, not cut to fit.
        QVERIFY(text.endsWith(QStringLiteral("0123456789\r\n")));
        QVERIFY(!text.contains(QStringLiteral("</HTML>")));
        QVERIFY(page->editor()->textLength() <= PageMemo::capacity());
    }

    // OK measures the text file again as it reads it: one that grew past the size limit since the
    // pick brings up the too-big dialog instead of a page, and the import is forgotten.
    void importGrownAfterThePick_data()
    {
        QTest::addColumn<QByteArray>("appended");
        QTest::addColumn<qint64>("size"); // then extended with zero bytes to this size
        QTest::addColumn<bool>("accepted");
        // The Ctrl+Z keeps the padding out of the page, which could not hold 32768 characters.
        QTest::newRow("to exactly 32768 bytes")
            << QByteArray("two\r\n\x1A").append(32768 - 11, 'x') << qint64(32768) << true;
        // The 5 bytes of "one" and its line break are already in the file, so 39995 more make
        // 40000.
        QTest::newRow("to 40000 bytes") << QByteArray(40000 - 5, 'x') << qint64(40000) << false;
        // Its zero bytes would bring the NUL error box if they were read first; the row expects
        // the too-big dialog and no message, so size has to be tested before contents.
        QTest::newRow("to 300 MB, no line break") << QByteArray() << qint64(300) * 1024 * 1024 << false;
    }
    void importGrownAfterThePick()
    {
        QFETCH(QByteArray, appended);
        QFETCH(qint64, size);
        QFETCH(bool, accepted);
        ScriptedDialogs dialogs;
        PageWizard *w = pressWizardButton();
        QVERIFY(w);
        writeFile(path("grows.txt"), "one\r\n");
        dialogs.answerFile(path("grows.txt"));
        w->importButton->click();
        QCOMPARE(w->importName(), QStringLiteral("grows.txt"));

        QFile file(path("grows.txt"));
        // Append keeps the first line, which the accepted row expects to find in the page.
        QVERIFY(file.open(QIODevice::Append));
        QCOMPARE(file.write(appended), appended.size());
        QVERIFY(file.resize(size));
        file.close();

        if (accepted) {
            PageWindow *page = newPage([&] { w->okButton->click(); });
            QVERIFY(page);
            // Reading stops at the Ctrl+Z, so the x padding that follows it does not reach the
            // page.
            QCOMPARE(importedPart(page), (QStringList { QStringLiteral("one"), QStringLiteral("two") }));
            QVERIFY(w->findChildren<PageTooBigBox *>().isEmpty());
            QCOMPARE(w->importName(), QStringLiteral("grows.txt"));
        } else {
            w->okButton->click();
            // The refused press leaves no half-made document window behind.
            QVERIFY(frame->children().isEmpty());
            const QList<PageTooBigBox *> tooBig = w->findChildren<PageTooBigBox *>();
            QCOMPARE(tooBig.size(), 1);
            QVERIFY(tooBig.first()->isVisible());
            QVERIFY(!tooBig.first()->isModal());
            QVERIFY(w->importName().isEmpty());

            // The too-big dialog is not modal, so OK can be pressed again while it is up. With the
            // import forgotten this press makes a plain page and brings no second dialog.
            PageWindow *page = newPage([&] { w->okButton->click(); });
            QVERIFY(page);
            QCOMPARE(page->editor()->Lines.Count(), 14);
            QCOMPARE(w->findChildren<PageTooBigBox *>().size(), 1);
        }
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    // Tab and Shift+Tab through both pages of the form open no dialog; the pickers open when pressed.
    void tabbingThroughTheFormOpensNoDialog()
    {
        ScriptedDialogs dialogs;
        PageWizard *w = activeWizard();
        QVERIFY(w);
        w->descriptionEdit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->descriptionEdit);
        QSet<QWidget *> reached;
        // Presses 0 to 7 go forward on the first page, 8 to 19 forward on the second, and 20 to 39
        // backward, so the picker buttons are approached from both sides.
        for (int i = 0; i < 40; ++i) {
            if (i == 8)
                w->wizardPages->setCurrentIndex(1);
            const bool back = i >= 20;
            QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                back ? Qt::ShiftModifier : Qt::NoModifier);
            reached << QApplication::focusWidget();
            // A picker queued by the focus change would open here, and so be counted below.
            flush();
        }
        QVERIFY(reached.contains(w->imageButton));
        // Without these two checks the test would pass even if Tab skipped the picker buttons.
        QVERIFY(reached.contains(w->importButton));
        QCOMPARE(dialogs.files.size(), 0);
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    void pressingAPickerOpensItOnce_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
        QTest::newRow("access key") << int(Qt::Key_A) << int(Qt::AltModifier);
    }

    void pressingAPickerOpensItOnce()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        ScriptedDialogs dialogs;
        PageWizard *w = activeWizard();
        QVERIFY(w);
        w->wizardPages->setCurrentIndex(1);
        // The focus arrives as if by Tab, and the flush below shows that this alone opens nothing
        // before the key is pressed.
        w->imageButton->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), w->imageButton);
        flush();
        QCOMPARE(dialogs.files.size(), 0);

        dialogs.answerFile(QStringLiteral("C:\\PICS\\LOGO.GIF"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The picker may open after the key call has returned, so it is waited for; the second
        // count, after a flush, catches one opened twice.
        QTRY_COMPARE(dialogs.files.size(), 1);
        flush();
        QCOMPARE(dialogs.files.size(), 1);
        QCOMPARE(w->imageName(), QStringLiteral("C:\\PICS\\LOGO.GIF"));
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    // A click on a picker button opens the picker once, focused or not.
    void oneClickOpensThePickerOnce()
    {
        ScriptedDialogs dialogs;
        PageWizard *w = activeWizard();
        QVERIFY(w);
        w->wizardPages->setCurrentIndex(1);
        // Starts with the focus elsewhere, so the first click both moves the focus and presses the
        // button; the second click finds it focused already.
        w->authorEdit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->authorEdit);

        dialogs.answerFile(QStringLiteral("C:\\first.gif"));
        QTest::mouseClick(w->imageButton, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w->imageButton);
        QTRY_COMPARE(dialogs.files.size(), 1);
        flush();
        QCOMPARE(dialogs.files.size(), 1);
        // The picker opens during the click, and the button must not be left looking pressed
        // afterwards.
        QVERIFY(!w->imageButton->isDown());

        dialogs.answerFile(QStringLiteral("C:\\second.gif"));
        QTest::mouseClick(w->imageButton, Qt::LeftButton);
        flush();
        QCOMPARE(dialogs.files.size(), 2);
        QCOMPARE(w->imageName(), QStringLiteral("C:\\second.gif"));
        // Both queued answers were used, one per click.
        QCOMPARE(dialogs.pending(), 0);
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    // Focus that comes back to a picker button when its window is activated again, or that the
    // program puts there, does not open the picker.
    void focusComingBackDoesNotOpenThePicker()
    {
        ScriptedDialogs dialogs;
        PageWizard *w = activeWizard();
        QVERIFY(w);
        w->wizardPages->setCurrentIndex(1);
        w->importButton->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->importButton);
        flush();

        // A second top-level window that can take the focus, so the wizard really loses activation
        // and gets it back.
        QWidget other;
        other.setFocusPolicy(Qt::StrongFocus);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // The focus must be on the button again, or the count of zero at the end would prove
        // nothing.
        QTRY_COMPARE(QApplication::focusWidget(), w->importButton);

        // Coming back to the page that held the focus does not count either.
        w->wizardPages->setCurrentIndex(0);
        w->wizardPages->setCurrentIndex(1);
        flush();
        QCOMPARE(dialogs.files.size(), 0);
        QVERIFY(dialogs.unexpected.isEmpty());
    }
};

CORVANE_TEST_MAIN(TestWizard)
#include "tst_wizard.moc"
