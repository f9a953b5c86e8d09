// Text dragged within a page with the mouse, on a real X server: only there does Qt run a drag (the
// offscreen platform ends every drag at once), and only a drag of its own tells a drop that it moves
// the page's own text.
#include "support/framefixture.h"
#include "support/testmain.h"

#include <QTimer>

namespace {

// Counts the drags that move over a widget.
class DragMoves : public QObject
{
public:
    int seen = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::DragMove)
            ++seen;
        return QObject::eventFilter(watched, event);
    }
};

QPoint pointAt(PageMemo *memo, int position)
{
    QTextCursor cursor(memo->document());
    cursor.setPosition(position);
    return memo->cursorRect(cursor).center();
}

} // namespace

class TestDragMove : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(fixture.start()); }
    void cleanup() { fixture.stop(); }

    // Moving text changes no size: in a full page it is taken, the text leaving its old place.
    void movingTextInAFullPageIsTaken()
    {
        MainFrame *frame = fixture.frame;
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        PageWindow *sub = fixture.newPage();
        PageMemo *memo = sub->editor();
        // "MOVE" on the first line, then lines of x up to the last byte a page may hold.
        QString text = QStringLiteral("MOVE\n");
        qsizetype bytes = 6;
        while (bytes + 102 <= PageMemo::capacity()) {
            text += QString(100, QLatin1Char('x')) + QLatin1Char('\n');
            bytes += 102;
        }
        text += QString(PageMemo::capacity() - bytes, QLatin1Char('y'));
        memo->setPlainText(text);
        QCOMPARE(memo->fileLength(), PageMemo::capacity());
        const QString page = memo->text();
        // Dropped at the start of the third line: after "MOVE\r\n" and a line of x.
        const int target = 5 + 101;
        memo->setSelection(0, 4);

        DragMoves moves;
        memo->viewport()->installEventFilter(&moves);
        QWidget *viewport = memo->viewport();
        const QPoint from = pointAt(memo, 2);
        const QPoint to = pointAt(memo, target);
        // Runs inside the drag's own event loop, which the move below starts.
        QTimer::singleShot(0, viewport, [&] {
            QTest::mouseMove(viewport, to);
            if (QTest::qWaitFor([&] { return moves.seen > 0; }, 5000)) {
                const int seen = moves.seen;
                QTest::mouseMove(viewport, to + QPoint(1, 0));
                (void)QTest::qWaitFor([&] { return moves.seen > seen; }, 5000);
            }
            QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
        });
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(viewport, from + QPoint(QApplication::startDragDistance() * 2, 0));
        QTest::mouseMove(viewport, from + QPoint(QApplication::startDragDistance() * 4, 0));

        QVERIFY2(moves.seen > 0, "no drag reached the page");
        // "MOVE" and its line's break, the next line, and "MOVE" again at the start of the third.
        QTRY_COMPARE(memo->text(), page.mid(4, 104) + QStringLiteral("MOVE") + page.mid(108));
        QCOMPARE(memo->fileLength(), PageMemo::capacity());
    }

private:
    FrameFixture fixture;
};

CORVANE_TEST_MAIN(TestDragMove)
#include "tst_dragmove.moc"
