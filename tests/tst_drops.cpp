#include "support/framefixture.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "support/testmain.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// What a file manager's drag carries: the files' URLs, and the same as text.
QMimeData *filesDrag(const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    QStringList text;
    for (const QString &path : paths) {
        urls << QUrl::fromLocalFile(path);
        text << QUrl::fromLocalFile(path).toString();
    }
    data->setUrls(urls);
    data->setText(text.join(QLatin1Char('\n')));
    return data;
}

// Drags data over widget and drops it at point, as the window system delivers a drop.
void drop(QWidget *widget, QPoint point, QMimeData *data)
{
    QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QDragMoveEvent move(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QDropEvent dropped(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &dropped);
    delete data;
}

// Where a page position lies in the memo's viewport.
QPoint pointAt(PageMemo *memo, int pagePosition)
{
    QTextCursor cursor(memo->document());
    cursor.setPosition(memo->toDocumentPosition(pagePosition));
    return memo->cursorRect(cursor).center();
}

// Where New's caret stands: the start of the placeholder line.
const int placeholder = MainFrame::placeholderPosition();

} // namespace

// Files dropped on the frame or on a page: pages open, pictures go in as image tags.
class TestDrops : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(fixture.start()); }
    void cleanup() { fixture.stop(); }

    void filesDroppedOnTheFrameOpenInOrder()
    {
        QTemporaryDir dir;
        const QString one = dir.filePath(QStringLiteral("one.htm"));
        const QString two = dir.filePath(QStringLiteral("two.html"));
        writeFile(one, "<p>one</p>");
        writeFile(two, "<p>two</p>");
        drop(fixture.frame, fixture.frame->rect().center(), filesDrag({ one, two }));
        QTRY_COMPARE(fixture.pages().size(), 2);
        // Most recently active first: the second file opened last.
        QCOMPARE(fixture.pages().at(1)->pathName(), one);
        QCOMPARE(fixture.pages().at(0)->pathName(), two);
        QCOMPARE(fixture.active()->editor()->text(), QStringLiteral("<p>two</p>"));
    }

    void pagesDroppedOnAPageOpenAndNothingGoesIn()
    {
        QTemporaryDir dir;
        const QString other = dir.filePath(QStringLiteral("other.htm"));
        writeFile(other, "<p>other</p>");
        PageWindow *sub = fixture.newPage();
        const QString before = sub->editor()->text();
        drop(sub->editor()->viewport(), pointAt(sub->editor(), placeholder), filesDrag({ other }));
        QTRY_COMPARE(fixture.pages().size(), 2);
        QCOMPARE(fixture.active()->pathName(), other);
        // Not the file's URL as text.
        QCOMPARE(sub->editor()->text(), before);
    }

    void picturesDroppedOnAPageGoInAsImageTags_data()
    {
        QTest::addColumn<bool>("named"); // the page has a file in the pictures' folder
        QTest::addColumn<QString>("tags");
        QTest::newRow("unnamed page") << false << "<IMG SRC=\"Logo.PNG\"><IMG SRC=\"b.jpeg\">";
        QTest::newRow("page beside the pictures")
            << true << "<IMG SRC=\"images/Logo.PNG\"><IMG SRC=\"images/b.jpeg\">";
    }
    void picturesDroppedOnAPageGoInAsImageTags()
    {
        QFETCH(bool, named);
        QFETCH(QString, tags);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("images")));
        const QString logo = dir.filePath(QStringLiteral("images/Logo.PNG"));
        const QString photo = dir.filePath(QStringLiteral("images/b.jpeg"));
        const QString text = dir.filePath(QStringLiteral("notes.txt"));
        for (const QString &path : { logo, photo, text })
            writeFile(path, "x");

        PageWindow *sub = fixture.newPage();
        if (named) {
            ScriptedDialogs dialogs;
            dialogs.answerFile(dir.filePath(QStringLiteral("index.htm")));
            commandsFor(sub)->saveAsAction->trigger();
        }
        const QString before = sub->editor()->text();
        drop(
            sub->editor()->viewport(), pointAt(sub->editor(), placeholder), filesDrag({ logo, text, photo }));
        QCOMPARE(sub->editor()->text(), before.left(placeholder) + tags + before.mid(placeholder));
        QVERIFY(sub->editor()->Modified());
        // The one file that is no picture opens as a page.
        QTRY_COMPARE(fixture.pages().size(), 2);
        QCOMPARE(fixture.active()->pathName(), text);
    }

    void droppedTextStillGoesIn()
    {
        PageWindow *sub = fixture.newPage();
        const QString before = sub->editor()->text();
        auto *data = new QMimeData;
        data->setText(QStringLiteral("<b>dropped</b>"));
        drop(sub->editor()->viewport(), pointAt(sub->editor(), placeholder), data);
        QCOMPARE(sub->editor()->text(),
            before.left(placeholder) + QStringLiteral("<b>dropped</b>") + before.mid(placeholder));
        QCOMPARE(fixture.pages().size(), 1);
    }

private:
    FrameFixture fixture;
};

CORVANE_TEST_MAIN(TestDrops)
#include "tst_drops.moc"
