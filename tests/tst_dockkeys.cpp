// The frame's command keys with the keys in a dock: they act on the active page, and the dock keeps
// the keys it uses itself.
#include "app/pagepreview.h"
#include "app/tagcheckpanel.h"
#include "document/findreplacedialog.h"
#include "preview/previewview.h"
#include "support/framefixture.h"
#include "support/testfiles.h"
#include "support/testmain.h"

#include <QClipboard>
#include <QDockWidget>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>

namespace {

enum class Dock { Preview, TagCheck };

} // namespace

Q_DECLARE_METATYPE(Dock)

class TestDockKeys : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(fixture.startAfresh());
        frame = fixture.frame;
    }
    void cleanup() { fixture.stop(); }

    void commandKeysActOnTheActivePage_data()
    {
        QTest::addColumn<Dock>("dock");
        QTest::addColumn<QKeySequence>("key");
        for (const auto &[name, dock] :
            { std::pair { "preview", Dock::Preview }, { "tag check", Dock::TagCheck } }) {
            for (const char *key : { "Ctrl+B", "Ctrl+S", "F3", "Ctrl+H", "F12" })
                QTest::addRow("%s, %s", name, key) << dock << QKeySequence(QString::fromLatin1(key));
        }
    }

    void commandKeysActOnTheActivePage()
    {
        QFETCH(Dock, dock);
        QFETCH(QKeySequence, key);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, "old");
        PageWindow *other = fixture.newPage();
        PageWindow *page = fixture.openPage(path);
        QVERIFY(other && page && other != page);
        const QString otherText = other->editor()->text();
        page->editor()->selectAll();
        page->editor()->setSelText(QStringLiteral("word"));
        page->editor()->selectAll();
        QWidget *inDock = focusInto(dock);
        QVERIFY(inDock);

        QTest::keySequence(inDock, key);

        const QString pressed = key.toString();
        if (pressed == QLatin1String("Ctrl+B")) {
            QCOMPARE(page->editor()->text(), QStringLiteral("<B>word</B>"));
        } else if (pressed == QLatin1String("Ctrl+S")) {
            QCOMPARE(readFile(path), QByteArray("word"));
            QVERIFY(!page->editor()->Modified());
        } else if (pressed == QLatin1String("F3") || pressed == QLatin1String("Ctrl+H")) {
            // Nothing sought yet: Find next opens the find dialog, seeded from the active page.
            FindReplaceDialog *find = FindReplaceDialog::of(frame);
            QTRY_VERIFY(find->isVisible());
            QCOMPARE(find->mode(),
                pressed == QLatin1String("F3") ? FindReplaceDialog::Mode::Find
                                               : FindReplaceDialog::Mode::Replace);
            if (pressed == QLatin1String("Ctrl+H"))
                QCOMPARE(find->findEdit->text(), QStringLiteral("word"));
            find->close();
        } else if (pressed == QLatin1String("F12")) {
            QCOMPARE(frame->pagePreview->isShown(), dock != Dock::Preview);
        }
        // The other page is left as it was.
        QCOMPARE(other->editor()->text(), otherText);
        QCOMPARE(frame->activePage(), page);
    }

    void copyTakesTheDocksOwnSelection_data()
    {
        QTest::addColumn<Dock>("dock");
        QTest::newRow("preview") << Dock::Preview;
        QTest::newRow("tag check") << Dock::TagCheck;
    }

    // Ctrl+C is Center in a page; in a dock it copies what the dock has selected.
    void copyTakesTheDocksOwnSelection()
    {
        QFETCH(Dock, dock);
        PageWindow *page = fixture.newPage();
        page->editor()->selectAll();
        page->editor()->setSelText(QStringLiteral("<b>Shown text"));
        QWidget *inDock = focusInto(dock);
        QVERIFY(inDock);
        // Today's view of the preview has no selection to copy: the key is still its own, not Center.
        const QString expected
            = dock == Dock::Preview ? QString() : frame->tagCheckList->currentItem()->text();
        QGuiApplication::clipboard()->clear();

        QTest::keySequence(inDock, QKeySequence::Copy);

        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        QCOMPARE(page->editor()->text(), QStringLiteral("<b>Shown text"));
        QVERIFY(inDock->hasFocus());
    }

    // With no page open the docks stay, and the command keys do nothing.
    void commandKeysWithoutAPageDoNothing()
    {
        PageWindow *page = fixture.newPage();
        for (Dock dock : { Dock::Preview, Dock::TagCheck })
            QVERIFY(focusInto(dock));
        page->editor()->setModified(false);
        page->subWindow()->close();
        QTRY_VERIFY(!frame->activePage());
        for (QWidget *inDock :
            { static_cast<QWidget *>(frame->previewView), static_cast<QWidget *>(frame->tagCheckList) }) {
            inDock->setFocus();
            for (const char *key : { "Ctrl+B", "Ctrl+S", "F3", "Ctrl+H", "F12", "Ctrl+C" })
                QTest::keySequence(inDock, QKeySequence(QString::fromLatin1(key)));
        }
        QVERIFY(frame->pages().isEmpty());
        QVERIFY(!FindReplaceDialog::of(frame)->isVisible());
        QVERIFY(frame->pagePreview->isShown());
    }

private:
    // Shows the dock for the active page and gives it the keys; the widget that has them.
    QWidget *focusInto(Dock dock)
    {
        QWidget *target = nullptr;
        if (dock == Dock::Preview) {
            frame->pagePreview->setShown(true);
            target = frame->previewView;
        } else {
            frame->tagCheck->checkTags();
            target = frame->tagCheckList;
            if (frame->tagCheckList->count() > 0)
                frame->tagCheckList->setCurrentRow(0);
        }
        if (!QTest::qWaitFor([target] { return target->isVisible(); }))
            return nullptr;
        target->setFocus(Qt::OtherFocusReason);
        return QTest::qWaitFor([target] { return target->hasFocus(); }) ? target : nullptr;
    }

    FrameFixture fixture;
    MainFrame *frame = nullptr;
};

CORVANE_TEST_MAIN(TestDockKeys)
#include "tst_dockkeys.moc"
