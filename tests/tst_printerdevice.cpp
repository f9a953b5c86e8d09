/*
 * Checks how text becomes runs placed on numbered sheets, with made-up metrics standing in for a
 * printer and its font. A test builds a PrinterLayout from a sheet size, font figures and a width
 * function, passes text to write, and compares the sheet, position and text of the placements that
 * come back. The layout carries its position from one write to the next, so a test may write in
 * several steps. No layout is shared between tests.
 */
#include "platform/printerlayout.h"
#include "support/testmain.h"

using Placements = QList<PrintPlacement>;
// The table below holds placements as a column, and QTest stores and fetches columns by their
// metatype.
Q_DECLARE_METATYPE(Placements)

namespace {

// Every character 10 pixels wide, the font 12 high: a line with text advances 14.
PrinterMetrics fixedMetrics(QSizeF printable = QSizeF(100, 100))
{
    // The width counts UTF-16 units, so a character outside the BMP is 20 wide. A sheet 100 wide
    // takes ten ordinary characters to a line, and tab stops lie at multiples of 8 * 10 = 80.
    return { printable, 12, 10, [](QStringView s) { return 10.0 * s.size(); } };
}

PrintPlacement at(int sheet, qreal x, qreal y, const QString &text)
{
    return { sheet, QPointF(x, y), text };
}

// For Latin-1 literals only: fromLatin1 would turn the bytes of any other character into several
// wrong ones, so such text goes through the QString overload.
PrintPlacement at(int sheet, qreal x, qreal y, const char *text)
{
    return at(sheet, x, y, QString::fromLatin1(text));
}

} // namespace

// How a failed comparison shows a placement; beside its type, where QTest looks for it.
char *toString(const PrintPlacement &p)
{
    return QTest::toString(QStringLiteral("{sheet %1 at %2,%3 \"%4\"}")
                               .arg(p.sheet)
                               .arg(p.position.x())
                               .arg(p.position.y())
                               .arg(p.text));
}

class TestPrinterDevice : public QObject
{
    Q_OBJECT

private slots:
    void placesText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Placements>("expected");
        QTest::addColumn<int>("sheets");

        // A sheet counts from the start, even with nothing placed on it.
        QTest::newRow("empty page") << QString() << Placements {} << 1;
        QTest::newRow("lines") << QStringLiteral("ab\r\ncd\r\n")
                               << Placements { at(1, 0, 0, "ab"), at(1, 0, 14, "cd") } << 1;
        QTest::newRow("empty line advances by the font's height")
            << QStringLiteral("\r\nx\r\n") << Placements { at(1, 0, 12, "x") } << 1;
        // The second run starts at 20, where the two characters before it ended, and not back at
        // the left edge.
        QTest::newRow("CR ends a run without moving on")
            << QStringLiteral("ab\rcd") << Placements { at(1, 0, 0, "ab"), at(1, 20, 0, "cd") } << 1;
        QTest::newRow("wider than the sheet, continued on the next lines")
            << QStringLiteral("abcdefghijklmnopqrstuvwxy\r\nz")
            << Placements { at(1, 0, 0, "abcdefghij"), at(1, 0, 14, "klmnopqrst"), at(1, 0, 28, "uvwxy"),
                   at(1, 0, 42, "z") }
            << 1;
        // Nine letters take 90. Half of the surrogate pair would still fit in the last 10, but the
        // pair needs 20, so it moves down whole.
        QTest::newRow("a character outside the BMP is never cut at the line's end")
            << QStringLiteral("abcdefghi\U0001F600jk")
            << Placements { at(1, 0, 0, "abcdefghi"), at(1, 0, 14, QStringLiteral("\U0001F600jk")) } << 1;
        // Eight letters end at 80, "ij" fills the line to exactly 100, and only "k" goes on at the
        // left edge below.
        QTest::newRow("run that no longer fits behind others")
            << QStringLiteral("abcdefgh\rijk")
            << Placements { at(1, 0, 0, "abcdefgh"), at(1, 80, 0, "ij"), at(1, 0, 14, "k") } << 1;
        // From 0 and from 20 alike the next stop is 80.
        QTest::newRow("tab to the next multiple of eight widths")
            << QStringLiteral("\tx\r\nab\tc")
            << Placements { at(1, 80, 0, "x"), at(1, 0, 14, "ab"), at(1, 80, 14, "c") } << 1;
        // From 90 the next stop is 160, past the sheet's 100, so the text goes on at the left edge
        // of the next line instead.
        QTest::newRow("tab beyond the width goes to the next line")
            << QStringLiteral("abcdefghi\tx") << Placements { at(1, 0, 0, "abcdefghi"), at(1, 0, 14, "x") }
            << 1;
        QTest::newRow("form feed starts a sheet")
            << QStringLiteral("a\r\n\fb\r\n") << Placements { at(1, 0, 0, "a"), at(2, 0, 0, "b") } << 2;
        // No placement names sheet 2 here; only the sheet count shows it.
        QTest::newRow("form feed at the end prints an empty sheet")
            << QStringLiteral("a\f") << Placements { at(1, 0, 0, "a") } << 2;
        // 100 high, lines of 14: a line may start while it leaves two line heights below it.
        QTest::newRow("six lines fill a sheet")
            << QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n")
            << Placements { at(1, 0, 0, "1"), at(1, 0, 14, "2"), at(1, 0, 28, "3"), at(1, 0, 42, "4"),
                   at(1, 0, 56, "5"), at(1, 0, 70, "6") }
            << 1;
        // The sixth line starts at 70 with 30 left below it; a seventh would start at 84 with 16
        // left, too little. The text of the seventh opens the new sheet, not the line break after
        // the sixth, which alone leaves the count at 1.
        QTest::newRow("the seventh starts the next sheet")
            << QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n")
            << Placements { at(1, 0, 0, "1"), at(1, 0, 14, "2"), at(1, 0, 28, "3"), at(1, 0, 42, "4"),
                   at(1, 0, 56, "5"), at(1, 0, 70, "6"), at(2, 0, 0, "7") }
            << 2;
        // The full sheet and the form feed ask for the same new sheet, so "7" lands on sheet 2 and
        // not on 3.
        QTest::newRow("form feed right after a full sheet starts no empty one")
            << QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n\f7")
            << Placements { at(1, 0, 0, "1"), at(1, 0, 14, "2"), at(1, 0, 28, "3"), at(1, 0, 42, "4"),
                   at(1, 0, 56, "5"), at(1, 0, 70, "6"), at(2, 0, 0, "7") }
            << 2;
        // Five empty lines of 12 put the first piece at 60. The next would start at 74, and two
        // line heights of 14 reach 102, past the sheet's 100.
        QTest::newRow("a long line breaks over the sheet end")
            << QStringLiteral("\r\n\r\n\r\n\r\n\r\nabcdefghijklmnopqrstuvwxyz")
            << Placements { at(1, 0, 60, "abcdefghij"), at(2, 0, 0, "klmnopqrst"), at(2, 0, 14, "uvwxyz") }
            << 2;
    }
    void placesText()
    {
        QFETCH(QString, text);
        QFETCH(Placements, expected);
        QFETCH(int, sheets);
        PrinterLayout layout(fixedMetrics());
        layout.write(text);
        QCOMPARE(layout.placements(), expected);
        QCOMPARE(layout.sheetCount(), sheets);
    }

    // The pieces end at control characters and never split a CR LF pair. The position, tab stop
    // and sheet reached must outlast each write for the two layouts to agree.
    void writtenInPiecesAsAWhole()
    {
        PrinterLayout whole(fixedMetrics());
        whole.write(u"ab\tcdefghijk\r\n\fxyz\r\n");
        PrinterLayout pieces(fixedMetrics());
        for (QStringView piece : { u"ab", u"\t", u"cdefghijk", u"\r\n", u"\f", u"xyz", u"\r\n" })
            pieces.write(piece);
        QCOMPARE(pieces.placements(), whole.placements());
    }

    // A line takes at least one character even if it does not fit, or the layout could never get
    // past it. The surrogate pair counts as one.
    void characterWiderThanTheSheetStillPrints()
    {
        PrinterLayout layout(fixedMetrics(QSizeF(5, 100)));
        layout.write(u"ab\U0001F600");
        QCOMPARE(layout.placements(),
            (Placements { at(1, 0, 0, "a"), at(1, 0, 14, "b"), at(1, 0, 28, QStringLiteral("\U0001F600")) }));
    }

    void longLineLosesNothing()
    {
        // Proportional widths and a line far past 255 characters: every character is placed once,
        // in order, and no run passes the width.
        PrinterMetrics metrics { QSizeF(700, 100000), 12, 7, [](QStringView s) {
                                    qreal w = 0;
                                    for (QChar c : s)
                                        w += c.isUpper() ? 11 : (c == u'i' ? 3 : 7);
                                    return w;
                                } };
        QString line;
        for (int i = 0; i < 2000; ++i)
            line += QChar(u"aIbiCd"[i % 6]);
        PrinterLayout layout(metrics);
        layout.write(line);
        QString printed;
        for (const PrintPlacement &p : layout.placements()) {
            QVERIFY(metrics.textWidth(p.text) <= 700);
            QCOMPARE(p.position.x(), 0.0);
            printed += p.text;
        }
        QCOMPARE(printed, line);
        // Six letters take 46, so the 2000 take 15336, which needs at least 22 lines of 700.
        QVERIFY(layout.placements().size() > 20);
    }

    void eachLineHoldsAllThatFits_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("from the left edge") << QString();
        // Leaves the position at 21, behind three letters of 7.
        QTest::newRow("behind other text") << QStringLiteral("xyz\r");
        // Leaves the position at 56, the first tab stop for a width of 7.
        QTest::newRow("behind a tab") << QStringLiteral("ab\t");
    }
    void eachLineHoldsAllThatFits()
    {
        // Stretches of narrow and of wide letters: hardly a line holds as many characters as the one
        // before it.
        QFETCH(QString, before);
        PrinterMetrics metrics { QSizeF(300, 100000), 12, 7, [](QStringView s) {
                                    qreal w = 0;
                                    for (QChar c : s)
                                        w += c == u'i' ? 2 : c == u'W' ? 17 : c == u'm' ? 11 : 7;
                                    return w;
                                } };
        QString line;
        // The product is taken modulo 90 before 5 is added, so stretches run from 5 to 94 letters:
        // 5 of "i", then 42 of "W", then 79 of "m".
        for (int stretch = 0; stretch < 40; ++stretch)
            line += QString(5 + stretch * 37 % 90, QChar(u"iWmaiW"[stretch % 6]));
        PrinterLayout layout(metrics);
        layout.write(before);
        // Runs of the text written before are skipped; the long line's own start at this index.
        const qsizetype first = layout.placements().size();
        layout.write(line);
        const QList<PrintPlacement> runs = layout.placements().mid(first);
        QString printed;
        for (qsizetype i = 0; i < runs.size(); ++i) {
            const PrintPlacement &p = runs.at(i);
            printed += p.text;
            QVERIFY(p.position.x() + metrics.textWidth(p.text) <= 300);
            // Cut at the sheet's edge: the next character would not have fitted.
            if (i + 1 < runs.size())
                QVERIFY2(p.position.x() + metrics.textWidth(p.text + runs.at(i + 1).text.front()) > 300,
                    qPrintable(QStringLiteral("line %1 leaves room").arg(i)));
        }
        QCOMPARE(printed, line);
    }
};

CORVANE_TEST_MAIN(TestPrinterDevice)
#include "tst_printerdevice.moc"
