// Fuzz target: the printer's text layout.
//
// Input: the printable width and height (two bytes each, low first, in eighths of a pixel), the font
// height (a byte: (b + 1) / 2 pixels), the average character width (a byte, in eighths), the width
// function (a byte: bit 0 clear, n UTF-16 units times the average; set, each unit as wide as the
// next 16 bytes say, in eighths, by its code modulo 16; bit 1: the text is UTF-8, else
// Windows-1252), then the text, written in one call per chunk between NUL bytes. Every width is a
// multiple of 1/8, so the sums are exact.
//
// Every character but the controls (tab, CR, LF, form feed) is placed exactly once and in order, a
// character outside the Basic Multilingual Plane whole in one run, no run leaves the printable
// width (but a single character wider than the sheet, at x 0), the runs go down the sheet and on to
// later sheets, never back, and at least one sheet is printed.
#include "fuzzing.h"

#include "pageformat/windows1252.h"
#include "platform/printerlayout.h"

#include <array>

namespace {

bool isControl(QChar c)
{
    return c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

// ---- What must hold.

// A character to be placed: the line of the input it is on, and the run of text between controls
// (or calls) that holds it.
struct Expected
{
    QChar c;
    int line;
    int run;
};

QList<Expected> expectedCharacters(const QStringList &chunks)
{
    QList<Expected> out;
    int line = 0;
    int run = 0;
    for (const QString &chunk : chunks) {
        for (QChar c : chunk) {
            if (!isControl(c)) {
                out.append({ c, line, run });
                continue;
            }
            ++run;
            if (c == u'\n' || c == u'\f')
                ++line;
        }
        ++run;
    }
    return out;
}

QString where(const PrintPlacement &p)
{
    return QStringLiteral("\"%1\" on sheet %2 at (%3, %4)")
        .arg(p.text, QString::number(p.sheet), QString::number(p.position.x()),
            QString::number(p.position.y()));
}

void check(const PrinterMetrics &metrics, const QStringList &chunks, const PrinterLayout &layout)
{
    const QList<Expected> expected = expectedCharacters(chunks);
    const QList<PrintPlacement> &placements = layout.placements();
    const qreal width = metrics.printable.width();
    const qreal height = metrics.printable.height();

    FUZZ_CHECK(layout.sheetCount() >= 1, QStringLiteral("%1 sheets").arg(layout.sheetCount()));
    qsizetype next = 0; // the expected character the next placement starts with
    for (qsizetype i = 0; i < placements.size(); ++i) {
        const PrintPlacement &p = placements.at(i);
        FUZZ_CHECK(!p.text.isEmpty(), QStringLiteral("an empty placement: ") + where(p));
        FUZZ_CHECK(next + p.text.size() <= expected.size(),
            QStringLiteral("more characters placed than the text has: ") + where(p));
        for (qsizetype k = 0; k < p.text.size(); ++k) {
            const Expected &e = expected.at(next + k);
            FUZZ_CHECK(p.text.at(k) == e.c,
                QStringLiteral("character %1 of the text is not where it belongs: ").arg(next + k)
                    + where(p));
            FUZZ_CHECK(e.run == expected.at(next).run,
                QStringLiteral("a placement runs over a control character: ") + where(p));
        }
        // A surrogate pair is cut when a placement starts with its low half.
        const bool cut = next > 0 && expected.at(next).c.isLowSurrogate()
            && expected.at(next - 1).c.isHighSurrogate()
            && expected.at(next - 1).run == expected.at(next).run;
        FUZZ_CHECK(!cut,
            QStringLiteral("a placement cuts a character outside the Basic Multilingual Plane in two: ")
                + where(p));

        const qreal x = p.position.x();
        const qreal y = p.position.y();
        const qreal w = metrics.textWidth(p.text);
        const bool pair
            = p.text.size() == 2 && p.text.at(0).isHighSurrogate() && p.text.at(1).isLowSurrogate();
        const bool wideCharacter = (p.text.size() == 1 || pair) && x == 0 && w > width;
        FUZZ_CHECK(x >= 0 && (x + w <= width || wideCharacter),
            QStringLiteral("a placement of width %1 leaves the printable width %2: ").arg(w).arg(width)
                + where(p));
        FUZZ_CHECK(y >= 0 && (y == 0 || y + metrics.fontHeight <= height),
            QStringLiteral("a placement below the printable height %1: ").arg(height) + where(p));
        FUZZ_CHECK(p.sheet >= 1 && p.sheet <= layout.sheetCount(),
            QStringLiteral("a placement on a sheet that is not printed (%1 sheets): ")
                    .arg(layout.sheetCount())
                + where(p));

        if (i > 0) {
            const PrintPlacement &q = placements.at(i - 1);
            const bool laterSheet = p.sheet > q.sheet;
            const bool lower = p.sheet == q.sheet && y > q.position.y();
            const bool right = p.sheet == q.sheet && y == q.position.y()
                && x >= q.position.x() + metrics.textWidth(q.text);
            FUZZ_CHECK(laterSheet || lower || right,
                QStringLiteral("a placement goes back: ") + where(p) + QStringLiteral(" after ") + where(q));
            FUZZ_CHECK(expected.at(next).line == expected.at(next - 1).line || laterSheet || lower,
                QStringLiteral("a new line of the text is not on a new line of the sheet: ") + where(p));
        }
        next += p.text.size();
    }
    FUZZ_CHECK(next == expected.size(),
        QStringLiteral("%1 of the text's %2 characters placed").arg(next).arg(expected.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzzing::Input input(data, size);
    PrinterMetrics metrics;
    const qreal width = input.word() / 8.0;
    const qreal height = input.word() / 8.0;
    metrics.printable = QSizeF(width, height);
    metrics.fontHeight = (input.byte() + 1) / 2.0;
    metrics.averageCharWidth = input.byte() / 8.0;
    const uint8_t widthFunction = input.byte();
    const bool utf8 = widthFunction & 2;
    if (widthFunction % 2 == 0) {
        const qreal average = metrics.averageCharWidth;
        metrics.textWidth = [average](QStringView s) { return s.size() * average; };
    } else {
        std::array<qreal, 16> widths;
        for (qreal &w : widths)
            w = input.byte() / 8.0;
        metrics.textWidth = [widths](QStringView s) {
            qreal sum = 0;
            for (QChar c : s)
                sum += widths[c.unicode() % 16];
            return sum;
        };
    }
    QStringList chunks;
    for (const QByteArray &chunk : input.rest().split('\0'))
        chunks << (utf8 ? QString::fromUtf8(chunk) : Windows1252::decode(chunk));

    PrinterLayout layout(metrics);
    for (const QString &chunk : chunks)
        layout.write(chunk);
    check(metrics, chunks, layout);
    return 0;
}
