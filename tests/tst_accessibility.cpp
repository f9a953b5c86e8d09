// What a screen reader hears and where the keys go: answers announced when they change, every
// control named, F6 around the frame's parts, the focus never lost.
#include "app/pagepreview.h"
#include "app/tagcheckpanel.h"
#include "document/findreplacedialog.h"
#include "preview/previewview.h"
#include "support/framefixture.h"
#include "support/recordingbrowser.h"
#include "support/testmain.h"

#include <QAccessible>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QToolButton>

#include <QtGui/private/qguiapplication_p.h>
#include <cmath>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// The accessibility events Qt sends while one lives: the object and the kind of each.
class HeardEvents
{
public:
    HeardEvents()
    {
        current = this;
        // As when a screen reader listens: widgets send their events only then.
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
        QAccessible::installUpdateHandler(&HeardEvents::heard);
    }
    ~HeardEvents()
    {
        QAccessible::installUpdateHandler(nullptr);
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
        current = nullptr;
    }

    // What the object's interface says, at each event of the kind it was sent.
    QStringList texts(QObject *object, QAccessible::Event kind, QAccessible::Text text) const
    {
        QStringList result;
        for (const auto &[sender, type, said] : events) {
            if (sender == object && type == kind)
                result << said.value(text);
        }
        return result;
    }

private:
    static void heard(QAccessibleEvent *event)
    {
        QHash<QAccessible::Text, QString> said;
        if (QAccessibleInterface *face = event->accessibleInterface()) {
            said[QAccessible::Name] = face->text(QAccessible::Name);
            said[QAccessible::Description] = face->text(QAccessible::Description);
        }
        current->events.append({ event->object(), event->type(), said });
    }

    static inline HeardEvents *current = nullptr;
    QList<std::tuple<QObject *, QAccessible::Event, QHash<QAccessible::Text, QString>>> events;
};

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(fixture.startAfresh());
        frame = fixture.frame;
    }
    void cleanup() { fixture.stop(); }

    // The find dialog's result line is read as the text it shows, and each answer is announced,
    // the same answer twice as well.
    void findResultIsAnnounced()
    {
        PageWindow *page = fixture.newPage();
        page->editor()->selectAll();
        page->editor()->setSelText(QStringLiteral("one word"));
        HeardEvents heard;
        commandsFor(page)->findAction->trigger();
        FindReplaceDialog *dialog = FindReplaceDialog::of(frame);
        QTRY_VERIFY(dialog->isVisible());
        dialog->findEdit->setText(QStringLiteral("missing"));
        dialog->findNextButton->click();
        dialog->findNextButton->click();
        QCOMPARE(heard.texts(dialog->resultLabel, QAccessible::NameChanged, QAccessible::Name),
            QStringList({ "Not found", "Not found" }));
        dialog->close();
    }

    void tagCheckResultIsAnnounced()
    {
        PageWindow *page = fixture.newPage();
        HeardEvents heard;
        frame->checkTagsAction->trigger();
        page->editor()->selectAll();
        page->editor()->setSelText(QStringLiteral("<b>x<i>y"));
        frame->checkTagsAction->trigger();
        frame->checkTagsAction->trigger();
        QCOMPARE(heard.texts(frame->tagCheckList, QAccessible::DescriptionChanged, QAccessible::Description)
                     .filter(QRegularExpression(QStringLiteral("."))),
            QStringList({ TagCheckPanel::cleanText(), "2 tag problems", "2 tag problems" }));
    }

    // One walk over every window and dialog: each control that takes the keys has a name and a
    // role a screen reader can say.
    void everyFocusableControlIsNamed()
    {
        PageWindow *page = fixture.newPage();
        frame->pagePreview->setShown(true);
        frame->checkTagsAction->trigger();
        commandsFor(page)->replaceAction->trigger();
        PageWizard *wizard = fixture.newWizard();
        QVERIFY(wizard);
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            QList<QWidget *> controls = window->findChildren<QWidget *>();
            controls.prepend(window);
            for (QWidget *control : std::as_const(controls)) {
                if (!control->isVisibleTo(window) || control->focusPolicy() == Qt::NoFocus
                    || qobject_cast<QMenu *>(control) || control->focusProxy())
                    continue;
                QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
                QVERIFY2(face, qPrintable(control->objectName()));
                const QString described = QStringLiteral("%1 %2 in %3")
                                              .arg(QString::fromLatin1(control->metaObject()->className()),
                                                  control->objectName(), window->objectName());
                QVERIFY2((face->role() != QAccessible::NoRole && face->role() != QAccessible::Client)
                        || control == window,
                    qPrintable(QStringLiteral("no role: ") + described));
                QVERIFY2(!face->text(QAccessible::Name).trimmed().isEmpty(),
                    qPrintable(QStringLiteral("no name: ") + described));
            }
        }
        FindReplaceDialog::of(frame)->close();
        wizard->close();
    }

    // F6 goes round the frame's parts that are shown, Shift+F6 back; the speed bar is one part.
    void f6GoesRoundTheFramesParts()
    {
        PageWindow *page = fixture.newPage();
        frame->pagePreview->setShown(true);
        frame->checkTagsAction->trigger();
        page->editor()->setFocus();
        QTRY_VERIFY(page->editor()->hasFocus());
        const QList<QWidget *> round { frame->previewView, frame->tagCheckList, frame->openButton,
            page->editor() };
        for (QWidget *next : round) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
            QTRY_COMPARE(QApplication::focusWidget(), next);
        }
        for (auto it = round.crbegin() + 1; it != round.crend(); ++it) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
            QTRY_COMPARE(QApplication::focusWidget(), *it);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::focusWidget(), page->editor());
        // Esc in the preview gives the keys back to the page.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        QTRY_COMPARE(QApplication::focusWidget(), frame->previewView);
        QTest::keyClick(frame->previewView, Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), page->editor());
    }

    // Every menu item has an access letter, and no two items of a menu share one: letters work in an
    // open menu.
    void everyMenuItemHasItsOwnAccessLetter()
    {
        fixture.newPage();
        const QList<QMenu *> menus = frame->findChildren<QMenu *>();
        QVERIFY(menus.size() >= 10);
        for (const QMenu *menu : menus) {
            QSet<QChar> letters;
            for (const QAction *item : menu->actions()) {
                if (item->isSeparator())
                    continue;
                const QString caption = item->text();
                const qsizetype at = caption.indexOf(QLatin1Char('&'));
                QVERIFY2(at >= 0 && at + 1 < caption.size(),
                    qPrintable(menu->title() + QLatin1String(": ") + caption));
                const QChar letter = caption.at(at + 1).toLower();
                QVERIFY2(
                    !letters.contains(letter), qPrintable(menu->title() + QLatin1String(": ") + caption));
                letters << letter;
            }
        }
    }

    // The speed bar's focus shows with at least 3:1 against the bar, as asked of what is not text.
    void speedBarFocusStandsOut()
    {
        QToolButton *button = frame->openButton;
        const QImage plain = button->grab().toImage();
        // Keyboard focus is what the ring shows: as after Shift+Tab from the next button.
        frame->newButton->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(frame->newButton->hasFocus());
        QTest::keyClick(frame->newButton, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(button->hasFocus());
        const QImage focused = button->grab().toImage();
        QCOMPARE(focused.size(), plain.size());
        const auto luminance = [](QColor c) {
            const auto channel
                = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double bar = luminance(frame->speedPanel->palette().color(QPalette::Window));
        double best = 1;
        for (int y = 0; y < focused.height(); ++y) {
            for (int x = 0; x < focused.width(); ++x) {
                if (focused.pixel(x, y) == plain.pixel(x, y))
                    continue;
                const double ring = luminance(focused.pixelColor(x, y));
                best = std::max(best, (std::max(ring, bar) + 0.05) / (std::min(ring, bar) + 0.05));
            }
        }
        QVERIFY2(best >= 3, qPrintable(QString::number(best)));
    }

    // The preview of Qt's rich text is a document to a screen reader, its text and links in its tree;
    // the keys scroll it, Tab goes to its links and Enter follows one.
    void previewIsReadAndFollowedByKeys()
    {
        PageWindow *page = fixture.newPage();
        page->editor()->selectAll();
        page->editor()->setSelText(
            QStringLiteral("<h1>Title</h1><p>Some words, <a href=\"next.htm\">the next page</a>."));
        frame->pagePreview->setShown(true);
        PreviewView *view = frame->previewView;
        QTRY_VERIFY(
            view->document() && view->document()->toPlainText().contains(QStringLiteral("Some words")));

        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(view);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Document);
        QVERIFY(face->text(QAccessible::Value).contains(QStringLiteral("Title")));
        QCOMPARE(face->childCount(), 1);
        QAccessibleInterface *link = face->child(0);
        QCOMPARE(link->role(), QAccessible::Link);
        QCOMPARE(link->text(QAccessible::Name), QStringLiteral("the next page"));
        QCOMPARE(face->indexOfChild(link), 0);

        RecordingBrowser browser;
        page->editor()->setFocus();
        QTRY_VERIFY(page->editor()->hasFocus());
        QTest::keyClick(page->editor(), Qt::Key_F6);
        QTRY_VERIFY(view->hasFocus());
        QTest::keyClick(view, Qt::Key_Tab);
        QCOMPARE(view->focusedLink(), 0);
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(browser.opened.size(), 1);
        QVERIFY(browser.opened.first().toString().endsWith(QStringLiteral("next.htm")));
        // A screen reader can follow it too.
        link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(browser.opened.size(), 2);
    }

    void wizardOpensFromTheFileMenuByItsKey()
    {
        QTest::keyClick(frame, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(frame->findChildren<PageWizard *>().size(), 1);
        QTRY_VERIFY(frame->findChild<PageWizard *>()->isVisible());
        frame->findChild<PageWizard *>()->close();
    }

    // The keys are always somewhere: on the speed bar once the last page closes, and on the page a
    // list is about when Tab leaves the tag check list.
    void focusIsNeverLost()
    {
        PageWindow *first = fixture.newPage();
        PageWindow *second = fixture.newPage();
        first->editor()->selectAll();
        first->editor()->setSelText(QStringLiteral("<b>open"));
        frame->clientArea()->setActiveSubWindow(first->subWindow());
        frame->checkTagsAction->trigger();
        QTRY_VERIFY(frame->tagCheckList->hasFocus());
        QTest::keyClick(frame->tagCheckList, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), first->editor());
        QCOMPARE(frame->activePage(), first);

        for (PageWindow *page : { first, second }) {
            page->editor()->setModified(false);
            page->editor()->setFocus();
            page->subWindow()->close();
        }
        QTRY_VERIFY(frame->pages().isEmpty());
        QTRY_COMPARE(QApplication::focusWidget(), frame->openButton);
    }

private:
    FrameFixture fixture;
    MainFrame *frame = nullptr;
};

CORVANE_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
