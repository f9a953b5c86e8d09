#include "platform/tagcolours.h"

#include <QEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <algorithm>

namespace {

struct PartColours
{
    QRgb onLight;
    QRgb onDark;
};

// Each reads at a contrast of at least 4.5 to 1 on white, and on the usual dark bases (#1e1e1e to
// #31363b); plain text keeps the palette's own colour.
constexpr PartColours Colours[] = {
    { 0x1a3da8, 0x82aaff }, // tag: blue
    { 0x8c3a00, 0xf0a868 }, // attribute name: brown, orange
    { 0x1a7a2e, 0x8fd694 }, // attribute value: green
    { 0x6b6b6b, 0xa8a8a8 }, // comment: grey
    { 0xa01890, 0xf08ce0 }, // reference: magenta
    { 0x00707a, 0x5fd3dc }, // selector: cyan
    { 0xb3261e, 0xff8f86 }, // property: red
    { 0x5e6b00, 0xc8d66a }, // value: olive
    { 0x6a2fc0, 0xc9a8ff }, // keyword: violet
    { 0x8a5700, 0xe8c27a }, // string: ochre
    { 0x007a5e, 0x6ddcb8 }, // number: sea green
    { 0xb0245c, 0xff8fb8 }, // regular expression: rose
};
static_assert(std::size(Colours) == Html::PartCount);

} // namespace

TagHighlighter::TagHighlighter(QPlainTextEdit *memo)
    : QSyntaxHighlighter(memo->document())
    , m_memo(memo)
{
    updateFormats();
    memo->installEventFilter(this);
}

bool TagHighlighter::isDark(const QPalette &palette)
{
    return palette.color(QPalette::Base).lightness() < palette.color(QPalette::Text).lightness();
}

QColor TagHighlighter::colour(Html::Part part, const QPalette &palette)
{
    const PartColours &c = Colours[int(part)];
    return QColor(isDark(palette) ? c.onDark : c.onLight);
}

void TagHighlighter::updateFormats()
{
    for (int i = 0; i < int(std::size(m_formats)); ++i) {
        // The colour alone: a font, weight or slant here would change the text's widths.
        m_formats[i] = QTextCharFormat();
        m_formats[i].setForeground(colour(Html::Part(i), m_memo->palette()));
    }
}

bool TagHighlighter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_memo && event->type() == QEvent::PaletteChange) {
        const QColor before = m_formats[0].foreground().color();
        updateFormats();
        if (m_formats[0].foreground().color() != before)
            rehighlight();
    }
    return QSyntaxHighlighter::eventFilter(watched, event);
}

void TagHighlighter::highlightBlock(const QString &text)
{
    m_lastEnd = -1;
    m_line = text;
    m_plainLine = text.size() > LongestColouredLine;
    setCurrentBlockState(Html::scanLine(text, previousBlockState(), *this));
    m_line = {};
}

void TagHighlighter::part(Html::Part part, int start, int length)
{
    if (m_plainLine)
        return;
    // Each change of colour is one more run that Qt lays out and draws on its own, at a cost on every
    // key: the blanks and "=" between an attribute's name and value, or after the value, take the
    // colour before them.
    if (part == Html::Part::Tag && start == m_lastEnd
        && (m_lastPart == Html::Part::AttributeName || m_lastPart == Html::Part::AttributeValue)) {
        const QStringView between = m_line.sliced(start, length);
        const bool onlyBlanks = std::all_of(
            between.begin(), between.end(), [](QChar c) { return c == QLatin1Char('=') || c.isSpace(); });
        if (onlyBlanks)
            part = m_lastPart;
    }
    setFormat(start, length, m_formats[int(part)]);
    m_lastPart = part;
    m_lastEnd = start + length;
}
