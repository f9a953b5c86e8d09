// What a user of a scaled screen, a keyboard or a screen reader meets in the fixed-layout windows:
// every label and button holds its text inside its window, nothing overlaps, every control that shows
// only a picture has a name, and every menu on the bar has its own access letter.
#include "app/taboutbox.h"
#include "app/thoofd.h"
#include "document/terror32kb.h"
#include "document/tsub.h"
#include "support/testmain.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QMenuBar>

namespace {

QString describe(const QWidget *w)
{
    const QRect r = w->geometry();
    return QStringLiteral("%1 at %2,%3 %4x%5").arg(w->objectName()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The text-bearing controls of a fixed layout: they must fit their text and stay apart.
QList<QWidget *> textControls(QWidget *window)
{
    // The search goes through nested panels too. Labels without text, such as those holding a
    // picture, are left out; buttons count even without a caption.
    QList<QWidget *> found;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->text().isEmpty())
            found << w;
        else if (qobject_cast<QAbstractButton *>(w))
            found << w;
    }
    return found;
}

// A failed QVERIFY returns from this helper alone: the test is marked as failed, but its caller
// runs on.
void verifyLayoutHolds(QWidget *window)
{
    const QList<QWidget *> controls = textControls(window);
    // Without this, a window in which no control is found would pass, as the loops below would
    // have nothing to check.
    QVERIFY(!controls.isEmpty());
    for (QWidget *w : controls) {
        // The size hint stands for labels and for buttons without a caption. For a captioned
        // button it is replaced: a caption 40 pixels wide with a 16 pixel icon size needs 40 + 16
        // + 12 = 68 pixels of width.
        QSize need = w->sizeHint();
        // A push button's size hint has a style minimum; what must fit is its picture and caption.
        if (auto *button = qobject_cast<QAbstractButton *>(w); button && !button->text().isEmpty())
            need = QSize(button->fontMetrics().horizontalAdvance(button->text()) + button->iconSize().width() + 12,
                         qMax(button->fontMetrics().height(), button->iconSize().height()) + 4);
        QVERIFY2(need.width() <= w->width() && need.height() <= w->height(),
                 qPrintable(QStringLiteral("%1 needs %2x%3").arg(describe(w)).arg(need.width()).arg(need.height())));
        // Inside the visible part of its parent (a panel's bevel included).
        const QWidget *parent = w->parentWidget();
        // Both rectangles are in the parent's coordinates, so they compare without mapping.
        QVERIFY2(parent->contentsRect().contains(w->geometry()),
                 qPrintable(QStringLiteral("%1 leaves %2").arg(describe(w), parent->objectName())));
    }
    // Starting j after i takes each pair once and never sets a control against itself.
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            QWidget *a = controls[i], *b = controls[j];
            // Geometries count from the parent's corner, so those of controls in different parents
            // cannot be compared.
            if (a->parentWidget() != b->parentWidget())
                continue;
            QVERIFY2(!a->geometry().intersects(b->geometry()),
                     qPrintable(describe(a) + QStringLiteral(" overlaps ") + describe(b)));
        }
}

// A widget without an accessible interface gives an empty name, which fails the callers' checks
// instead of crashing them.
QString accessibleName(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

void verifyDistinctAccessLetters(const QMenuBar *bar)
{
    QSet<QKeyCombination> seen;
    for (const QAction *menu : bar->actions()) {
        // A hidden menu cannot be reached by its letter, so it may share one with a visible menu.
        if (!menu->isVisible())
            continue;
        // For "&File" this is Alt+F; a text without a marked letter gives an empty sequence, which
        // has to be ruled out before letter[0] is read.
        const QKeySequence letter = QKeySequence::mnemonic(menu->text());
        QVERIFY2(!letter.isEmpty(), qPrintable(menu->text() + QStringLiteral(" has no access letter")));
        QVERIFY2(!seen.contains(letter[0]), qPrintable(menu->text() + QStringLiteral(" repeats an access letter")));
        seen.insert(letter[0]);
    }
}

} // namespace

// Every test function, and every data row of one, gets its own frame from init() and loses it in
// cleanup(), so windows and menu states do not carry over from one to the next.
class TestDesktop : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        frame = new Thoofd;
        frame->show();
        // Geometry is settled by the time a window is exposed, which the layout checks depend on.
        QVERIFY(QTest::qWaitForWindowExposed(frame));
    }
    void cleanup() { delete frame; }

    void aboutBoxHoldsItsText()
    {
        auto *box = new TAboutBox(frame);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        verifyLayoutHolds(box);
    }

    void fileTooBigDialogHoldsItsText()
    {
        auto *dialog = new TError32kb(frame);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        verifyLayoutHolds(dialog);
    }

    void speedButtonsAreNamedByTheirHints()
    {
        for (QToolButton *button : {frame->SpeedButton1, frame->SpeedButton2, frame->SpeedButton4}) {
            // Checked first, because an empty hint and an empty name would compare equal below.
            QVERIFY(!button->toolTip().isEmpty());
            QCOMPARE(accessibleName(button), button->toolTip());
            // Intersecting is enough here: a button may stick out of the panel, but not lie wholly
            // outside it.
            QVERIFY2(frame->Panel1->contentsRect().intersects(button->geometry()), qPrintable(describe(button)));
        }
    }

    void dialogControlsHaveNames()
    {
        auto *box = new TAboutBox(frame);
        auto *dialog = new TError32kb(frame);
        box->show();
        dialog->show();
        QCOMPARE(accessibleName(box->OKButton), QStringLiteral("OK"));
        QCOMPARE(accessibleName(dialog->OKBtn), QStringLiteral("OK"));
        // Any name will do for the picture, while the controls with text must be named exactly by
        // it.
        QVERIFY(!accessibleName(box->Image1).isEmpty());
        QCOMPARE(accessibleName(box->ProductName), QStringLiteral("Corvane HTML Editor"));
        QCOMPARE(accessibleName(dialog->error32k), QStringLiteral("File to big (greater than 32 Kb) !"));
    }

    void menuBarHasAccessLetters()
    {
        verifyDistinctAccessLetters(frame->menuBar());
        frame->Nieuw1->trigger();
        // Waited for because the new child may become active only once events have run; the bar is
        // then checked again, in case an open page changes which menus it shows.
        QTRY_VERIFY(frame->activeChild());
        verifyDistinctAccessLetters(frame->menuBar());
        // The access letter really opens its menu.
        QTest::keyClick(frame, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(frame->Bestand1->isVisible());
        // Sent to the menu itself, since an open popup is what takes the keys; closing it also
        // keeps it from still being open when cleanup() deletes the frame.
        QTest::keyClick(frame->Bestand1, Qt::Key_Escape);
        QTRY_VERIFY(!frame->Bestand1->isVisible());
    }

    // The pictures compiled in keep the sizes the layouts were made for; the icon the title bars show is there.
    void picturesKeepTheirSizes_data()
    {
        // The column names and types have to match the QFETCH lines of picturesKeepTheirSizes(),
        // which runs once per row.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::newRow("open") << QStringLiteral(":/speedbar/open.png") << QSize(16, 16);
        QTest::newRow("new") << QStringLiteral(":/speedbar/new.png") << QSize(16, 16);
        QTest::newRow("wizard") << QStringLiteral(":/speedbar/wizard.png") << QSize(25, 28);
        QTest::newRow("open@2x") << QStringLiteral(":/speedbar/open@2x.png") << QSize(32, 32);
        QTest::newRow("new@2x") << QStringLiteral(":/speedbar/new@2x.png") << QSize(32, 32);
        QTest::newRow("wizard@2x") << QStringLiteral(":/speedbar/wizard@2x.png") << QSize(50, 56);
        QTest::newRow("about") << QStringLiteral(":/about/about.png") << QSize(101, 133);
        // Both places of %1 take the same number: 16 gives ":/icons/16x16/corvane.png", expected
        // to be 16 by 16.
        for (int n : {16, 32, 48, 64, 128, 256})
            QTest::newRow(qPrintable(QStringLiteral("icon %1").arg(n)))
                << QStringLiteral(":/icons/%1x%1/corvane.png").arg(n) << QSize(n, n);
    }
    void picturesKeepTheirSizes()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        // An image's size counts its own pixels whatever its pixel ratio, so an "@2x" picture must
        // measure double its plain one: 32 by 32 for 16 by 16.
        QCOMPARE(image.size(), size);
        if (path.startsWith(QStringLiteral(":/about/"))) {
            // One bit deep: black and white only.
            const QImage mono = image.convertToFormat(QImage::Format_Grayscale8);
            // A grey of 128 stays 128 through qGray and fails, as does a colour such as pure red,
            // which turns into a grey between the two ends.
            for (int y = 0; y < mono.height(); ++y)
                for (int x = 0; x < mono.width(); ++x)
                    QVERIFY(qGray(mono.pixel(x, y)) == 0 || qGray(mono.pixel(x, y)) == 255);
        }
    }

private:
    // Made anew by init() before each test; it dangles between cleanup() and the next init(), so
    // nothing may use it there.
    Thoofd *frame = nullptr;
};

CORVANE_TEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
