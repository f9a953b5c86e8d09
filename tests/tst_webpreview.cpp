// The preview by the browser engine's plugin, on the offscreen platform with the real engine. The
// test links no part of the engine, as the program does not: the engine's library, linked, would
// set up OpenGL for it before the application starts, and hide what the plugin must do itself.
#include "app/pagepreview.h"
#include "preview/previewplugin.h"
#include "preview/previewview.h"
#include "support/framefixture.h"
#include "support/recordingbrowser.h"
#include "support/testfiles.h"
#include "support/testmain.h"

#include <QClipboard>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>

#include <algorithm>
#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

// The engine's sandbox needs user namespaces, which a root shell (CI) has no use for; the program
// itself never turns it off.
const bool sandboxOffForRoot = [] {
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return true;
}();

// The frame's preview, while a test runs.
PagePreview *shownPreview = nullptr;

// What a script run in the page's own world returns; an invalid value when it gives nothing in time.
QVariant evaluate(const QString &script)
{
    auto result = std::make_shared<std::optional<QVariant>>();
    shownPreview->engine()->runScript(script, [result](const QVariant &value) { *result = value; });
    if (!QTest::qWaitFor([result] { return result->has_value(); }, 20000))
        return {};
    return **result;
}

// An element's box in the view, from the page's layout.
QRectF boxOf(const QString &selector)
{
    const QString script
        = QStringLiteral("(function() { var e = document.querySelector('%1');"
                         " if (!e) return ''; var r = e.getBoundingClientRect();"
                         " return JSON.stringify({x: r.x, y: r.y, w: r.width, h: r.height}); })()")
              .arg(selector);
    const QJsonObject box = QJsonDocument::fromJson(evaluate(script).toString().toUtf8()).object();
    if (box.isEmpty())
        return {};
    return QRectF(box[u"x"].toDouble(), box[u"y"].toDouble(), box[u"w"].toDouble(), box[u"h"].toDouble());
}

// The engine's page processes: the processes its zygotes (this process's children) forked, not yet
// ended.
QList<qint64> pageProcessIds()
{
    QHash<qint64, qint64> parents;
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (!number)
            continue;
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() >= 2 && fields[0] != "Z")
            parents.insert(pid, fields[1].toLongLong());
    }
    const qint64 self = QCoreApplication::applicationPid();
    QList<qint64> found;
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        qint64 pid = it.value();
        int depth = 1;
        for (; depth < 16 && pid > 1 && pid != self; ++depth)
            pid = parents.value(pid, 0);
        if (pid == self && depth >= 2)
            found << it.key();
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

class TestWebPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { PreviewPlugin::setFolders({ QStringLiteral(CORVANE_PLUGIN_FOLDER) }); }

    void init()
    {
        QSettings().clear();
        QVERIFY(fixture.start());
        frame = fixture.frame;
        preview = frame->pagePreview;
        shownPreview = preview;
        frame->resize(1200, 900);
    }
    void cleanup() { fixture.stop(); }

    // A page made as sites are made now lays out as a browser lays it out: flexbox, grid, an SVG
    // logo sized by CSS, a form's controls and <details>.
    void laysOutAsABrowserDoes()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("logo.svg")),
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect width=\"10\" "
            "height=\"10\" "
            "fill=\"#f00\"/></svg>");
        writeFile(dir.filePath(QStringLiteral("site.css")),
            ":root { --gap: 10px; } body { margin: 0; }\n"
            "header { display: flex; gap: var(--gap); align-items: center; height: 60px; }\n"
            "header img { width: 48px; height: 48px; } nav { margin-left: auto; }\n"
            "main { display: grid; grid-template-columns: 100px 200px 100px; column-gap: 20px; }\n"
            "main div { height: 40px; }");
        writeFile(dir.filePath(QStringLiteral("index.html")),
            "<!DOCTYPE html>\n<html lang=\"en\">\n<meta charset=\"utf-8\">\n<title>Club</title>\n"
            "<link rel=\"stylesheet\" href=\"site.css\">\n"
            "<header><img id=\"logo\" src=\"logo.svg\" alt=\"\"><h1>Club</h1><nav "
            "id=\"nav\">Menu</nav></header>\n"
            "<main><div id=\"one\">1</div><div id=\"two\">2</div><div id=\"three\">3</div></main>\n"
            "<form><input id=\"name\" name=\"name\"><button id=\"send\">Send</button></form>\n"
            "<details id=\"more\"><summary>More</summary><p id=\"hidden\">Hidden</p></details>\n");
        QWidget *view = showPage(dir.filePath(QStringLiteral("index.html")));
        QVERIFY(view);
        QCOMPARE(preview->engineNote(), QString());

        const int width = view->width();
        QTRY_COMPARE(boxOf(QStringLiteral("#logo")), QRectF(0, 6, 48, 48));
        const QRectF nav = boxOf(QStringLiteral("#nav"));
        QCOMPARE(nav.right(), double(width)); // pushed to the right edge by margin-left: auto
        QCOMPARE(boxOf(QStringLiteral("#one")).topLeft().x(), 0.0);
        QCOMPARE(boxOf(QStringLiteral("#two")).x(), 120.0);
        QCOMPARE(boxOf(QStringLiteral("#two")).width(), 200.0);
        QCOMPARE(boxOf(QStringLiteral("#three")).x(), 340.0);
        QCOMPARE(boxOf(QStringLiteral("#one")).y(), boxOf(QStringLiteral("#three")).y());
        // The form's controls are there, side by side; the closed <details> hides its text.
        const QRectF name = boxOf(QStringLiteral("#name"));
        const QRectF send = boxOf(QStringLiteral("#send"));
        QVERIFY(name.width() > 100 && name.height() > 10);
        QCOMPARE(send.y() < name.bottom(), true);
        QVERIFY(send.x() >= name.right());
        QCOMPARE(boxOf(QStringLiteral("#more")).height(), boxOf(QStringLiteral("#more summary")).height());
        QVERIFY(!evaluate(QStringLiteral("document.getElementById('more').innerText"))
                     .toString()
                     .contains(QStringLiteral("Hidden")));
        // The logo is drawn: its red shows where the layout put it.
        const QImage shown = view->grab().toImage();
        QCOMPARE(shown.pixelColor(24, 30), QColor(255, 0, 0));
        QVERIFY(shown.pixelColor(60, 30) != QColor(255, 0, 0));
    }

    // A page that leaves out <head> and has a <link> before its text shows its text, styled; in a
    // folder whose name an address spells otherwise than the file system.
    void linkWithoutHeadShowsItsText()
    {
        QTemporaryDir top;
        const QDir dir(top.filePath(QStringLiteral("site é #1 100%")));
        QVERIFY(QDir().mkpath(dir.path()));
        writeFile(dir.filePath(QStringLiteral("dark.css")), "body { background: #000; color: #fff; }");
        writeFile(dir.filePath(QStringLiteral("p é.htm")),
            "<link rel=\"stylesheet\" href=\"dark.css\">\n<p>Visible text");
        QWidget *view = showPage(dir.filePath(QStringLiteral("p é.htm")));
        QVERIFY(view);
        QTRY_COMPARE(
            evaluate(QStringLiteral("document.body.innerText")).toString(), QStringLiteral("Visible text"));
        QTRY_COMPARE(evaluate(QStringLiteral("getComputedStyle(document.body).backgroundColor")).toString(),
            QStringLiteral("rgb(0, 0, 0)"));
    }

    // The scroll follows the caret's line and stays there as the page is rendered again.
    void scrollStaysAcrossRenders()
    {
        PageWindow *page = fixture.newPage();
        QStringList lines;
        for (int i = 0; i < 201; ++i)
            lines << QStringLiteral("<p>Line %1").arg(i);
        page->editor()->selectAll();
        QVERIFY(page->editor()->setSelText(lines.join(QLatin1Char('\n'))));
        page->editor()->setSelStart(
            page->editor()->toPagePosition(page->editor()->document()->findBlockByNumber(100).position()));
        QWidget *view = showActivePage();
        QVERIFY(view);
        const auto scrolled = [] { return evaluate(QStringLiteral("window.scrollY")).toDouble(); };
        const auto range = [] {
            return evaluate(QStringLiteral("document.scrollingElement.scrollHeight - innerHeight"))
                .toDouble();
        };
        QTRY_VERIFY(qAbs(scrolled() - range() / 2) <= 2);
        const double middle = scrolled();
        QVERIFY(middle > 100);

        for (int i = 0; i < 3; ++i) {
            const int renders = preview->renders();
            QTest::keyClicks(page->editor(), QStringLiteral("x"));
            QTRY_VERIFY(preview->renders() > renders && preview->pagesShown() == preview->renders());
            QTRY_VERIFY(evaluate(QStringLiteral("document.body.innerText"))
                            .toString()
                            .contains(QStringLiteral("x").repeated(i + 1)));
            QCOMPARE(scrolled(), middle);
        }
        page->editor()->setSelStart(0);
        QTRY_COMPARE(scrolled(), 0.0);
    }

    // A click on a link opens the desktop's browser, relative ones from the page's folder; a link to
    // a place in the page scrolls there; a script that navigates goes to the browser as a click does,
    // and one that opens a window opens none; the preview stays on its page.
    void linksLeaveThroughTheBrowser()
    {
        QTemporaryDir dir;
        QByteArray html
            = "<!DOCTYPE html><body style=\"margin:0\"><a id=\"other\" href=\"other.htm\">Other</a> "
              "<a id=\"down\" href=\"#end\">Down</a>";
        for (int i = 0; i < 200; ++i)
            html += "<p>filler";
        html += "<p id=\"end\">End";
        const QString path = dir.filePath(QStringLiteral("links.htm"));
        writeFile(path, html);
        RecordingBrowser browser;
        QWidget *view = showPage(path);
        QVERIFY(view);
        const auto click = [view](const QString &selector) {
            const QRectF box = boxOf(selector);
            QVERIFY(!box.isEmpty());
            QWidget *target = view->focusProxy() ? view->focusProxy() : view;
            QTest::mouseClick(target, Qt::LeftButton, {}, box.center().toPoint());
        };
        click(QStringLiteral("#other"));
        QTRY_COMPARE(
            browser.opened, QList<QUrl>({ QUrl::fromLocalFile(dir.filePath(QStringLiteral("other.htm"))) }));

        click(QStringLiteral("#down"));
        QTRY_VERIFY(evaluate(QStringLiteral("window.scrollY")).toDouble() > 0);
        QCOMPARE(browser.opened.size(), 1);

        evaluate(QStringLiteral("location.href = 'https://example.org/away'; 1"));
        QTRY_COMPARE(browser.opened.size(), 2);
        QCOMPARE(browser.opened.last(), QUrl(QStringLiteral("https://example.org/away")));
        QCOMPARE(
            evaluate(QStringLiteral("window.open('https://example.org/popup') === null")), QVariant(true));
        QCOMPARE(browser.opened.size(), 2);
        QVERIFY(
            evaluate(QStringLiteral("document.body.innerText")).toString().contains(QStringLiteral("End")));
    }

    // A page of several megabytes reaches the engine whole (the page memo holds less: the engine is
    // given it directly).
    void largePageShowsWhole()
    {
        fixture.newPage();
        QWidget *view = showActivePage();
        QVERIFY(view);
        QString html = QStringLiteral("<!DOCTYPE html><p id=\"first\">First");
        for (int i = 0; i < 80000; ++i)
            html += QStringLiteral("<p>Line %1 of a long page, in words é</p>\n").arg(i);
        html += QStringLiteral("<p id=\"last\">Last");
        QVERIFY(html.toUtf8().size() > 3 * 1024 * 1024);
        QTemporaryDir dir;
        preview->engine()->show(
            html, QUrl::fromLocalFile(dir.path() + QLatin1Char('/')), QStringLiteral("big.htm"));
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(QStringLiteral("(document.getElementById('last') || {}).innerText")).toString(),
            QStringLiteral("Last"), 30000);
        QCOMPARE(evaluate(QStringLiteral("document.getElementsByTagName('p').length")).toInt(), 80002);
    }

    // A page whose script never ends holds up neither the keys nor the next page.
    void scriptThatNeverEndsHoldsUpNothing()
    {
        PageWindow *page = fixture.newPage();
        page->editor()->setFocus();
        page->editor()->selectAll();
        QVERIFY(page->editor()->setSelText(QStringLiteral("<p>Before<script>for (;;) {}</script>")));
        preview->setShown(true);
        auto *view = preview->engine()->view();
        QVERIFY(view);
        QTRY_VERIFY(preview->renders() > 0);
        QTest::keyClick(page->editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(page->editor(), QStringLiteral("<p>After"));
        QCOMPARE(page->editor()->text(), QStringLiteral("<p>After"));
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(QStringLiteral("document.body ? document.body.innerText : ''"))
                                     .toString()
                                     .contains(QStringLiteral("After")),
            30000);
    }

    // Hidden for a while, the preview lets the engine go, its processes with it; shown again, it
    // makes another.
    void hiddenPreviewLetsTheEngineGo()
    {
        fixture.newPage();
        QWidget *view = showActivePage();
        QVERIFY(view);
        QVERIFY(!pageProcessIds().isEmpty());
        preview->setShown(false);
        QVERIFY(preview->dropPending());
        preview->dropEngine(); // what the pause after hiding ends in
        QTRY_VERIFY_WITH_TIMEOUT(pageProcessIds().isEmpty(), 20000);
        QVERIFY(showActivePage());
        QVERIFY(evaluate(QStringLiteral("document.body.innerText"))
                    .toString()
                    .contains(QStringLiteral("Enter your text here")));
    }

    // With the focus in the preview, Ctrl+C copies the preview's selection, not the page's Center.
    void keysInThePreview()
    {
        PageWindow *page = fixture.newPage();
        page->editor()->selectAll();
        QVERIFY(page->editor()->setSelText(QStringLiteral("<p>Copied words")));
        page->editor()->setSelStart(0);
        QWidget *view = showActivePage();
        QVERIFY(view);
        QTRY_VERIFY(evaluate(QStringLiteral("document.body.innerText"))
                        .toString()
                        .contains(QStringLiteral("Copied")));
        evaluate(QStringLiteral("window.getSelection().selectAllChildren(document.body); 1"));
        QApplication::clipboard()->clear();
        QWidget *target = view->focusProxy() ? view->focusProxy() : view;
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
        QTRY_COMPARE(QApplication::clipboard()->text().trimmed(), QStringLiteral("Copied words"));
        QCOMPARE(page->editor()->text(), QStringLiteral("<p>Copied words"));
    }

    // Closing the last page leaves the preview empty, and opens nothing in the browser (the tests'
    // browser fails a test it is asked to open).
    void closingTheLastPageEmptiesThePreview()
    {
        PageWindow *page = fixture.newPage();
        QVERIFY(showActivePage());
        QTRY_VERIFY(
            evaluate(QStringLiteral("document.body.innerText")).toString().contains(QStringLiteral("Enter")));
        page->editor()->setModified(false);
        page->subWindow()->close();
        QTRY_COMPARE(
            evaluate(QStringLiteral("document.body ? document.body.innerText : ''")).toString(), QString());
    }

    // As root with the engine's sandbox on, the engine would end the program as it starts: the preview
    // shows Qt's rendering instead, and says what root must set.
    void rootWithTheSandboxOnGetsQtsRendering()
    {
        if (::geteuid() != 0)
            QSKIP("the engine's sandbox starts for users");
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        fixture.newPage();
        preview->setShown(true);
        QTRY_VERIFY(preview->renders() > 0);
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        QVERIFY(preview->view());
        QCOMPARE(preview->engineNote(),
            QStringLiteral("Qt's rendering, not a browser's: as root, the browser engine needs "
                           "QTWEBENGINE_DISABLE_SANDBOX=1."));
        QTRY_VERIFY(preview->view()->document()
            && preview->view()->document()->toPlainText().contains(QStringLiteral("Enter your text here")));
    }

    // A page process that ends unasked (killed here; a crash on a page alike) is replaced, and the
    // page shown again.
    void endedPageProcessIsReplaced()
    {
        fixture.newPage();
        QVERIFY(showActivePage());
        const QList<qint64> before = pageProcessIds();
        QVERIFY(!before.isEmpty());
        for (qint64 pid : before)
            ::kill(pid_t(pid), SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(!pageProcessIds().isEmpty() && pageProcessIds() != before, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(QStringLiteral("document.body ? document.body.innerText : ''"))
                                     .toString()
                                     .contains(QStringLiteral("Enter")),
            20000);
    }

private:
    // Opens the file and shows the preview; its view once the page is on screen.
    QWidget *showPage(const QString &path)
    {
        if (!fixture.openPage(path))
            return nullptr;
        return showActivePage();
    }
    QWidget *showActivePage()
    {
        preview->setShown(true);
        auto *view = preview->engine()->view();
        if (!view
            || !QTest::qWaitFor(
                [this] { return preview->renders() > 0 && preview->pagesShown() == preview->renders(); },
                30000))
            return nullptr;
        return view;
    }

    FrameFixture fixture;
    MainFrame *frame = nullptr;
    PagePreview *preview = nullptr;
};

CORVANE_TEST_MAIN(TestWebPreview)
#include "tst_webpreview.moc"
