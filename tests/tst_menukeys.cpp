#include "support/framefixture.h"
#include "support/testmain.h"

#include <QListWidget>
#include <QMenu>

// The keyboard in the menu bar, on a real X server: where keys go once the menus are closed.
// The offscreen platform activates a closed menu's window late, so these run under Xvfb.
class TestMenuKeys : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(fixture.start()); }
    void cleanup() { fixture.stop(); }

    // Esc out of a submenu, then out of its menu: what is typed next goes into the page.
    void escapeFromTheMenusGivesTheKeysBack()
    {
        MainFrame *frame = fixture.frame;
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        PageWindow *sub = fixture.newPage();
        QTRY_VERIFY(sub->editor()->hasFocus());
        QTest::keyClick(sub->editor(), Qt::Key_I, Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), commandsFor(sub)->insertMenu);
        commandsFor(sub)->insertMenu->setActiveAction(commandsFor(sub)->backgroundColorMenu->menuAction());
        QTest::keyClick(commandsFor(sub)->insertMenu, Qt::Key_Right);
        QTRY_COMPARE(QApplication::activePopupWidget(), commandsFor(sub)->backgroundColorMenu);
        QTest::keyClick(commandsFor(sub)->backgroundColorMenu, Qt::Key_Escape);
        QTRY_COMPARE(QApplication::activePopupWidget(), commandsFor(sub)->insertMenu);
        QTest::keyClick(commandsFor(sub)->insertMenu, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QTRY_VERIFY(sub->editor()->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
        QCOMPARE(sub->editor()->text().mid(18, 5), QStringLiteral("typed"));
    }

    // The tag check's list is made when the command first runs, after the pages open then; Tab still goes
    // from it to the pages, as from a list made with the frame.
    void tabGoesFromTheTagCheckListToThePage()
    {
        MainFrame *frame = fixture.frame;
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        PageWindow *sub = fixture.newPage();
        sub->editor()->setPlainText(QStringLiteral("<B>x"));
        commandsFor(sub)->checkTagsAction->trigger();
        QListWidget *list = frame->tagCheckList;
        QTRY_VERIFY(list->hasFocus());
        QTest::keyClick(list, Qt::Key_Tab);
        QTRY_VERIFY(sub->editor()->hasFocus());
        sub->editor()->setModified(false);
    }

private:
    FrameFixture fixture;
};

CORVANE_TEST_MAIN(TestMenuKeys)
#include "tst_menukeys.moc"
