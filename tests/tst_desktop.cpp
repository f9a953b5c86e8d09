// What a user of a scaled screen, a keyboard or a screen reader meets in the fixed-layout windows:
// every label and button holds its text inside its window, nothing overlaps, every control that shows
// only a picture has a name, and every menu on the bar has its own access letter.
#include "app/aboutbox.h"
#include "app/mainframe.h"
#include "document/findreplacedialog.h"
#include "document/pagetoobigbox.h"
#include "document/pagewindow.h"
#include "support/framefixture.h"
#include "support/scripteddialogs.h"
#include "support/testmain.h"
#include "wizard/pagewizard.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>

namespace {

QString describe(const QWidget *w)
{
    const QRect r = w->geometry();
    return QStringLiteral("%1 at %2,%3 %4x%5")
        .arg(w->objectName())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// The text-bearing controls of a fixed layout that the user sees now (a notebook shows one page):
// they must fit their text and stay apart.
QList<QWidget *> textControls(QWidget *window)
{
    QList<QWidget *> found;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->text().isEmpty())
            found << w;
        else if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w))
            found << w;
    }
    return found;
}

QRect inWindow(const QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

void verifyLayoutHolds(QWidget *window)
{
    const QList<QWidget *> controls = textControls(window);
    QVERIFY(!controls.isEmpty());
    for (QWidget *w : controls) {
        QSize need = w->sizeHint();
        // A push button's size hint has a style minimum; what must fit is its picture and caption.
        if (auto *button = qobject_cast<QPushButton *>(w); button && !button->text().isEmpty()) {
            const QString caption = QString(button->text()).remove(QLatin1Char('&'));
            need = QSize(button->fontMetrics().horizontalAdvance(caption) + button->iconSize().width() + 12,
                qMax(button->fontMetrics().height(), button->iconSize().height()) + 4);
        }
        // An edit of fixed width scrolls its text; its line must fit in height, within the frame.
        if (qobject_cast<QLineEdit *>(w))
            need = QSize(
                0, w->fontMetrics().height() + 2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
        QVERIFY2(need.width() <= w->width() && need.height() <= w->height(),
            qPrintable(
                QStringLiteral("%1 needs %2x%3").arg(describe(w)).arg(need.width()).arg(need.height())));
        // Inside the visible part of its parent (a panel's bevel included).
        const QWidget *parent = w->parentWidget();
        QVERIFY2(parent->contentsRect().contains(w->geometry()),
            qPrintable(QStringLiteral("%1 leaves %2").arg(describe(w), parent->objectName())));
    }
    // Compared where the window shows them: buttons lying over a notebook must not cover its controls.
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            QWidget *a = controls[i], *b = controls[j];
            QVERIFY2(!inWindow(a).intersects(inWindow(b)),
                qPrintable(describe(a) + QStringLiteral(" overlaps ") + describe(b)));
        }
    // The window itself does not cut a control off.
    for (QWidget *w : controls)
        QVERIFY2(window->rect().contains(inWindow(w)),
            qPrintable(describe(w) + QStringLiteral(" leaves the window")));
}

QString accessibleName(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

void verifyDistinctAccessLetters(const QMenuBar *bar)
{
    QSet<QKeyCombination> seen;
    for (const QAction *menu : bar->actions()) {
        if (!menu->isVisible())
            continue;
        const QKeySequence letter = QKeySequence::mnemonic(menu->text());
        QVERIFY2(!letter.isEmpty(), qPrintable(menu->text() + QStringLiteral(" has no access letter")));
        QVERIFY2(!seen.contains(letter[0]),
            qPrintable(menu->text() + QStringLiteral(" repeats an access letter")));
        seen.insert(letter[0]);
    }
}

// The access letters of the labels and buttons the user sees now; Alt with one of them reaches one control.
void verifyDistinctAccessLetters(QWidget *window)
{
    QHash<QKeyCombination, QString> seen;
    for (QWidget *w : textControls(window)) {
        QString text;
        if (auto *label = qobject_cast<QLabel *>(w))
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            text = button->text();
        const QKeySequence letter = QKeySequence::mnemonic(text);
        if (letter.isEmpty())
            continue;
        QVERIFY2(!seen.contains(letter[0]),
            qPrintable(text + QStringLiteral(" repeats the letter of ") + seen.value(letter[0])));
        seen.insert(letter[0], text);
    }
}

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(fixture.start());
        frame = fixture.frame;
    }
    void cleanup() { fixture.stop(); }

    void aboutBoxHoldsItsText()
    {
        auto *box = new AboutBox(frame);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        verifyLayoutHolds(box);
    }

    void fileTooBigDialogHoldsItsText()
    {
        auto *dialog = new PageTooBigBox(frame, PageFile::Limits::smallPages());
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        verifyLayoutHolds(dialog);
    }

    // The find dialog in both its forms holds its texts and its longest message, each access letter
    // reaching one control.
    void findDialogHoldsItsText()
    {
        QVERIFY(fixture.newPage());
        FindReplaceDialog *dialog = FindReplaceDialog::of(frame);
        for (const auto mode : { FindReplaceDialog::Mode::Replace, FindReplaceDialog::Mode::Find }) {
            dialog->showFor(mode, QStringLiteral("sought"));
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            dialog->resultLabel->setText(QStringLiteral("Too long for the page; nothing was replaced"));
            dialog->layout()->activate();
            verifyLayoutHolds(dialog);
            verifyDistinctAccessLetters(dialog);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(dialog->windowTitle()));
        }
    }

    // The wizard at its start: maximised, its first page in front. Both pages hold their texts.
    void wizardHoldsItsTextOnBothPages()
    {
        PageWizard *w = openWizard();
        QVERIFY(w);
        QTRY_VERIFY(w->isMaximized());
        for (int page : { 1, 0 }) {
            w->wizardPages->setCurrentIndex(page);
            QTRY_VERIFY(w->wizardPages->currentWidget()->isVisible());
            verifyLayoutHolds(w);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("on page %1").arg(page)));
        }
    }

    // What a screen reader says: the buttons by their captions, each edit by the label above it.
    void wizardControlsHaveNames()
    {
        PageWizard *w = openWizard();
        QVERIFY(w);
        const QList<std::pair<QWidget *, QString>> names = {
            { w->imageButton, QStringLiteral("Add Image") },
            { w->importButton, QStringLiteral("Import text") },
            { w->okButton, QStringLiteral("OK") },
            { w->cancelButton, QStringLiteral("Cancel") },
            { w->descriptionEdit, QStringLiteral("Page contents (short description)") },
            { w->keywordsEdit,
                QStringLiteral("Keywords (meta-file) - this will be read by search-engines, use a comma as a "
                               "delimeter.") },
            { w->titleEdit, QStringLiteral("Page Title (caption)") },
            { w->headerEdit, QStringLiteral("Page header (first visable line in document)") },
            { w->authorEdit, QStringLiteral("Name of autthor?") },
            { w->emailEdit, QStringLiteral("Email-adress") },
            { w->blackButton, QStringLiteral("Black") },
            { w->yellowButton, QStringLiteral("Yellow") },
        };
        for (const auto &[control, name] : names)
            QCOMPARE(accessibleName(control), name);
        // A picker opens on the focus alone: the screen reader says so before the dialog comes.
        for (QWidget *picker :
            { static_cast<QWidget *>(w->imageButton), static_cast<QWidget *>(w->importButton) })
            QVERIFY(!picker->accessibleDescription().isEmpty());
    }

    // The speed bar is in the frame's tab order: Tab reaches the wizard button and Space presses it.
    void wizardOpensFromTheKeyboard()
    {
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        frame->openButton->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), frame->openButton);
        for (int i = 0; i < 5 && QApplication::focusWidget() != frame->wizardButton; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), frame->wizardButton);
        QTest::keyClick(frame->wizardButton, Qt::Key_Space);
        const QList<PageWizard *> wizards = frame->findChildren<PageWizard *>();
        QCOMPARE(wizards.size(), 1);
        QVERIFY(wizards.first()->isVisible());
    }

    // Every control of both pages by keyboard alone: Ctrl+Tab and Ctrl+PageDown turn the pages, Tab
    // goes round a page and the buttons, and reaching a picker opens it.
    void wizardIsReachedByKeyboard()
    {
        ScriptedDialogs dialogs;
        PageWizard *w = openWizard();
        QVERIFY(w);
        QTabWidget *notebook = w->wizardPages;
        QTabBar *tabs = notebook->tabBar();
        const auto key = [](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), mods);
        };
        // The notebook, first in the tab order, holds the focus at the start.
        QTRY_COMPARE(QApplication::focusWidget(), tabs);

        key(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(notebook->currentIndex(), 1);
        key(Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(notebook->currentIndex(), 0);
        key(Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(notebook->currentIndex(), 1);
        key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(notebook->currentIndex(), 0);

        const QList<QWidget *> standard = { w->descriptionEdit, w->keywordsEdit, w->titleEdit, w->headerEdit,
            w->okButton, w->cancelButton, tabs };
        // The colours are one stop, as a group of radio buttons is: the arrow keys move among them.
        const QList<QWidget *> advanced = { w->authorEdit, w->emailEdit, w->blackButton, w->imageButton,
            w->importButton, w->okButton, w->cancelButton, tabs };
        for (QWidget *next : standard) {
            key(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // From the tab bar the arrow keys turn the pages too.
        key(Qt::Key_Right);
        QCOMPARE(notebook->currentIndex(), 1);
        for (QWidget *next : advanced) {
            key(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
            // A picker opens when pressed, not when Tab reaches it.
            if (next == w->imageButton || next == w->importButton) {
                QCOMPARE(dialogs.files.size(), next == w->imageButton ? 0 : 1);
                dialogs.answerFile(std::nullopt);
                key(Qt::Key_Space);
                QTRY_COMPARE(dialogs.pending(), 0);
            }
            if (next != w->blackButton)
                continue;
            // Moving among the colours chooses none; Space chooses the one with the focus.
            for (QRadioButton *colour : { w->blueButton, w->redButton, w->whiteButton, w->yellowButton }) {
                key(Qt::Key_Right);
                QCOMPARE(QApplication::focusWidget(), colour);
            }
            for (QRadioButton *colour :
                { w->blackButton, w->blueButton, w->redButton, w->whiteButton, w->yellowButton })
                QVERIFY(!colour->isChecked());
            key(Qt::Key_Space);
            QVERIFY(w->yellowButton->isChecked());
        }
        QCOMPARE(dialogs.files.size(), 2);
        QCOMPARE(dialogs.files[0].nameFilters, toQtNameFilters(QStringLiteral("GIF|*.GIF|JPG|*.JPG")));
        QCOMPARE(
            dialogs.files[1].nameFilters, toQtNameFilters(QStringLiteral("Text-files|*.TXT|All files|*.*")));
        // The form's own buttons turn the pages as well.
        w->okButton->setFocus();
        key(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(notebook->currentIndex(), 0);
        key(Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(notebook->currentIndex(), 1);
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    // Alt with a label's underlined letter goes to its edit; a colour's letter checks it; a picker's
    // letter opens it once, like a click. No two controls on a page share a letter.
    void wizardAccessLetters()
    {
        ScriptedDialogs dialogs;
        PageWizard *w = openWizard();
        QVERIFY(w);
        QTRY_VERIFY(QApplication::focusWidget());
        const auto alt = [](char letter) {
            QTest::keyClick(
                QApplication::focusWidget(), Qt::Key(Qt::Key_A + (letter - 'a')), Qt::AltModifier);
        };
        verifyDistinctAccessLetters(w);
        const QList<std::pair<char, QWidget *>> standard = { { 'k', w->keywordsEdit }, { 't', w->titleEdit },
            { 'h', w->headerEdit }, { 'c', w->descriptionEdit } };
        for (const auto &[letter, edit] : standard) {
            alt(letter);
            QCOMPARE(QApplication::focusWidget(), edit);
        }

        w->wizardPages->setCurrentIndex(1);
        verifyDistinctAccessLetters(w);
        alt('e');
        QCOMPARE(QApplication::focusWidget(), w->emailEdit);
        alt('n');
        QCOMPARE(QApplication::focusWidget(), w->authorEdit);
        alt('u');
        QTRY_VERIFY(w->blueButton->isChecked());
        dialogs.answerFile(QStringLiteral("C:\\PICS\\LOGO.GIF"));
        alt('a');
        QTRY_COMPARE(w->imageName(), QStringLiteral("C:\\PICS\\LOGO.GIF"));
        QCoreApplication::processEvents();
        QCOMPARE(dialogs.files.size(), 1);
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    void speedButtonsAreNamedByTheirHints()
    {
        for (QToolButton *button : { frame->openButton, frame->newButton, frame->wizardButton }) {
            QVERIFY(!button->toolTip().isEmpty());
            QCOMPARE(accessibleName(button), button->toolTip());
            QVERIFY2(frame->speedPanel->contentsRect().intersects(button->geometry()),
                qPrintable(describe(button)));
        }
    }

    void dialogControlsHaveNames()
    {
        auto *box = new AboutBox(frame);
        auto *dialog = new PageTooBigBox(frame, PageFile::Limits::smallPages());
        box->show();
        dialog->show();
        QCOMPARE(accessibleName(box->okButton), QStringLiteral("OK"));
        QCOMPARE(accessibleName(dialog->okButton), QStringLiteral("OK"));
        QVERIFY(!accessibleName(box->aboutPicture).isEmpty());
        QCOMPARE(accessibleName(box->productNameLabel), QStringLiteral("Corvane HTML Editor"));
        QCOMPARE(accessibleName(dialog->messageLabel), QStringLiteral("File to big (greater than 32 Kb) !"));
    }

    void menuBarHasAccessLetters()
    {
        verifyDistinctAccessLetters(frame->menuBar());
        frame->newAction->trigger();
        QTRY_VERIFY(frame->activeChild());
        verifyDistinctAccessLetters(frame->menuBar());
        // The access letter really opens its menu.
        QTest::keyClick(frame, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(frame->fileMenu->isVisible());
        QTest::keyClick(frame->fileMenu, Qt::Key_Escape);
        QTRY_VERIFY(!frame->fileMenu->isVisible());
    }

    // The pictures compiled in keep the sizes the layouts were made for; the icon the title bars show is
    // there.
    void picturesKeepTheirSizes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::newRow("open") << QStringLiteral(":/speedbar/open.png") << QSize(16, 16);
        QTest::newRow("new") << QStringLiteral(":/speedbar/new.png") << QSize(16, 16);
        QTest::newRow("wizard") << QStringLiteral(":/speedbar/wizard.png") << QSize(25, 28);
        QTest::newRow("open@2x") << QStringLiteral(":/speedbar/open@2x.png") << QSize(32, 32);
        QTest::newRow("new@2x") << QStringLiteral(":/speedbar/new@2x.png") << QSize(32, 32);
        QTest::newRow("wizard@2x") << QStringLiteral(":/speedbar/wizard@2x.png") << QSize(50, 56);
        QTest::newRow("about") << QStringLiteral(":/about/about.png") << QSize(101, 133);
        for (int n : { 16, 32, 48, 64, 128, 256 })
            QTest::newRow(qPrintable(QStringLiteral("icon %1").arg(n)))
                << QStringLiteral(":/icons/%1x%1/corvane.png").arg(n) << QSize(n, n);
    }
    void picturesKeepTheirSizes()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), size);
        if (path.startsWith(QStringLiteral(":/about/"))) {
            // One bit deep: black and white only.
            const QImage mono = image.convertToFormat(QImage::Format_Grayscale8);
            for (int y = 0; y < mono.height(); ++y)
                for (int x = 0; x < mono.width(); ++x)
                    QVERIFY(qGray(mono.pixel(x, y)) == 0 || qGray(mono.pixel(x, y)) == 255);
        }
    }

private:
    PageWizard *openWizard() { return fixture.newWizard(); }

    FrameFixture fixture;
    MainFrame *frame = nullptr;
};

CORVANE_TEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
