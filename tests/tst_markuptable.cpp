#include "markup/markup.h"

#include <QTest>

// The markup table's plain functions, without a widget: this suite links Qt Core and the markup
// library only, so a widget used there fails its link.
class TestMarkupTable : public QObject
{
    Q_OBJECT

private slots:
    void referenceName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("name");
        const QString unnamed;
        QTest::newRow("Windows path, case kept")
            << QStringLiteral("C:\\PICS\\LOGO.GIF") << unnamed << QStringLiteral("LOGO.GIF");
        QTest::newRow("letters beyond A to Z") << QStringLiteral("D:\\Foto's\\ÉTÉ-2024_V1+Ä.JPG") << unnamed
                                               << QStringLiteral("ÉTÉ-2024_V1+Ä.JPG");
        QTest::newRow("no separator") << QStringLiteral("LOGO.GIF") << unnamed << QStringLiteral("LOGO.GIF");
        QTest::newRow("drive only") << QStringLiteral("A:PIC.JPG") << unnamed << QStringLiteral("PIC.JPG");
        QTest::newRow("Linux path, unnamed page")
            << QStringLiteral("/home/a/Logo.gif") << unnamed << QStringLiteral("Logo.gif");
        QTest::newRow("path ending in a separator") << QStringLiteral("C:\\WEB\\") << unnamed << QString();
        const QString page = QStringLiteral("/home/a/site/index.html");
        QTest::newRow("beside the page")
            << QStringLiteral("/home/a/site/Logo.gif") << page << QStringLiteral("Logo.gif");
        QTest::newRow("below the page's folder")
            << QStringLiteral("/home/a/site/images/Logo.gif") << page << QStringLiteral("images/Logo.gif");
        QTest::newRow("two folders down")
            << QStringLiteral("/home/a/site/img/x/a b.png") << page << QStringLiteral("img/x/a b.png");
        QTest::newRow("outside the page's folder")
            << QStringLiteral("/home/a/pics/Logo.gif") << page << QStringLiteral("Logo.gif");
        QTest::newRow("a folder that only starts alike")
            << QStringLiteral("/home/a/site2/Logo.gif") << page << QStringLiteral("Logo.gif");
        QTest::newRow("dot segments")
            << QStringLiteral("/home/a/site/img/../Logo.gif") << page << QStringLiteral("Logo.gif");
    }
    void referenceName()
    {
        QFETCH(QString, path);
        QFETCH(QString, page);
        QFETCH(QString, name);
        QCOMPARE(Markup::referenceName(path, page), name);
    }

    void picturesByTheirNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("picture");
        for (const char *name : { "a.gif", "a.GIF", "b.jpg", "c.JPEG", "d.png", "/x/y/e.Png" })
            QTest::newRow(name) << QString::fromLatin1(name) << true;
        for (const char *name : { "page.htm", "notes.txt", "png", "a.gif.txt", "svg.svg" })
            QTest::newRow(name) << QString::fromLatin1(name) << false;
    }
    void picturesByTheirNames()
    {
        QFETCH(QString, path);
        QFETCH(bool, picture);
        QCOMPARE(Markup::isPicture(path), picture);
    }
};

QTEST_GUILESS_MAIN(TestMarkupTable)
#include "tst_markuptable.moc"
