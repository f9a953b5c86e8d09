#include "platform/tagcolours.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QEvent>
#include <QPaintEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextDocument>

#include <algorithm>
#include <optional>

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

// A line's user state: the scanner's state at its end, shifted past four bits that say whether the
// line was drawn keeping its glyphs (and so still holds them), whether it holds colours at all, whether
// that state is still to be worked out (the line or the one before changed), and whether the line's
// colours are up to date. Qt's -1, a line not yet read, is stale.
constexpr int GlyphsBit = 8;
constexpr int FormatsBit = 4;
constexpr int StaleBit = 2;
constexpr int ColouredBit = 1;
constexpr int StateShift = 4;
static_assert(StateShift + Html::StateBits < 31);

bool isStale(int stored)
{
    return stored < 0 || (stored & StaleBit);
}

void markStale(QTextBlock &block)
{
    // A line not yet read (every line a command put in) is stale as it is.
    const int stored = block.userState();
    if (stored >= 0)
        block.setUserState(stored | StaleBit);
}

// The state a line begins in: where the one before ended, which is up to date.
int enteringState(const QTextBlock &block)
{
    const QTextBlock before = block.previous();
    return before.isValid() ? std::max(before.userState(), 0) >> StateShift : Html::PageStart;
}

// Of a line too long to colour, read for its state alone: where reading it could start again, as of
// the state it began in, and how much of it is unchanged since (a key changes it from where it is
// typed, and the line is read again from the last of those places before that).
struct ResumePoints : QTextBlockUserData
{
    int entering = -1;
    QList<Html::ResumePoint> points;
    int end = Html::PageStart;
    int length = 0;
    // How much of its start, and of its end, is unchanged since.
    int unchangedBefore = INT_MAX;
    int unchangedAfter = INT_MAX;
};

// The characters whose colours changed outside an edit, told to Qt once: it lays them out again and
// repaints them, unless they are about to be painted anyway.
class ChangedLines
{
public:
    ChangedLines(QTextDocument *document, bool painting)
        : m_document(document)
        , m_painting(painting)
    {
    }
    ~ChangedLines() { flush(); }

    void add(const QTextBlock &block)
    {
        if (m_from < 0)
            m_from = block.position();
        m_to = block.position() + block.length();
    }
    void flush()
    {
        if (m_from < 0)
            return;
        // Told even when painted anyway: each line's new colours widened the change Qt's next edit
        // reports, and only this ends it. Their layouts are gone with their old colours, and the
        // paint under way lays them out again; a repaint asked for here would paint the view twice.
        const QSignalBlocker quiet(m_painting ? m_document->documentLayout() : nullptr);
        m_document->markContentsDirty(m_from, m_to - m_from);
        m_from = -1;
    }

private:
    QTextDocument *m_document;
    bool m_painting;
    int m_from = -1;
    int m_to = -1;
};

} // namespace

TagHighlighter::TagHighlighter(QPlainTextEdit *memo)
    : QObject(memo->document())
    , m_memo(memo)
    , m_document(memo->document())
{
    updateFormats();
    QTextDocument *doc = memo->document();
    m_blocks = doc->blockCount();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        block.setUserState(-1);
    m_firstPending = 0;
    m_lastPending = m_blocks - 1;
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, &TagHighlighter::colourSlice);
    connect(doc, &QTextDocument::contentsChange, this, &TagHighlighter::contentsChanged);
    connect(
        memo->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { colourInSight(Moment::Other); });
    memo->installEventFilter(this);
    m_viewport = memo->viewport();
    m_viewport->installEventFilter(this);
    colourInSight(Moment::Other);
    schedule(IdleAfterMs);
}

TagHighlighter::~TagHighlighter()
{
    // Not while the document itself goes: it has no text left to show.
    if (!m_document)
        return;
    int number = 0;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next(), ++number) {
        // A line never coloured has no layout of its own to ask, nor to make.
        const int stored = block.userState();
        if (stored >= 0 && number >= m_shapedFirst && number <= m_shapedLast)
            block.layout()->setCacheEnabled(false);
        if (stored >= 0 && (stored & FormatsBit))
            block.layout()->clearFormats();
        block.setUserState(-1);
        if (block.userData())
            block.setUserData(nullptr);
    }
    m_document->markContentsDirty(0, m_document->characterCount());
}

QTextDocument *TagHighlighter::document() const
{
    return m_document;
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
    } else if (watched == m_viewport && (event->type() == QEvent::Resize || event->type() == QEvent::Paint)) {
        // What the view brings into sight is coloured before it is painted. A paint of the whole view
        // draws the lines it colours here as they are; a paint of less (one no scroll or resize told
        // of) paints the rest once more, coloured.
        const bool wholeView = event->type() == QEvent::Paint
            && static_cast<QPaintEvent *>(event)->rect().contains(m_viewport->rect());
        m_painting = event->type() == QEvent::Paint;
        colourInSight(wholeView ? Moment::BeforePaint : Moment::Other);
        m_painting = false;
    }
    return QObject::eventFilter(watched, event);
}

void TagHighlighter::rehighlight()
{
    QTextDocument *doc = document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const int stored = block.userState();
        if (stored >= 0)
            block.setUserState(stored & ~ColouredBit);
    }
    colourInSight(Moment::Other);
}

void TagHighlighter::colourAll()
{
    while (!isComplete())
        colourSlice();
    dropReleasedGlyphs();
}

void TagHighlighter::schedule(int ms)
{
    if (isComplete() && m_released.isEmpty()) {
        m_idle.stop();
        return;
    }
    m_idle.start(ms);
}

void TagHighlighter::contentsChanged(int from, int removed, int added)
{
    Q_UNUSED(removed);
    m_pageText = QString();
    QTextDocument *doc = document();
    const int count = doc->blockCount();
    const int shift = count - m_blocks;
    m_blocks = count;
    // The lines the edit touched, from the one it starts in to the one it ends in.
    QTextBlock first = doc->findBlock(from);
    if (!first.isValid())
        first = doc->lastBlock();
    QTextBlock last = doc->findBlock(from + added);
    if (!last.isValid())
        last = doc->lastBlock();
    const int firstNumber = first.blockNumber();
    const int lastNumber = last.blockNumber();
    // Within one line, its text before the change stays as it was; lines joined or split by it are
    // read whole again.
    const bool withinALine = first == last && shift == 0;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        // Qt drops the glyphs of a line whose text changed.
        if (block.userState() >= 0)
            block.setUserState(block.userState() & ~GlyphsBit);
        if (auto *resume = static_cast<ResumePoints *>(block.userData())) {
            if (withinALine) {
                resume->unchangedBefore = std::min(resume->unchangedBefore, from - block.position());
                resume->unchangedAfter = std::min(
                    resume->unchangedAfter, block.position() + block.length() - 1 - (from + added));
            } else
                block.setUserData(nullptr);
        }
        markStale(block);
        if (block == last)
            break;
    }
    // The lines that keep their glyphs, and those that let them go, moved with them too; a line the
    // edit changed has none.
    QList<int> released;
    for (const int number : std::as_const(m_released)) {
        if (number < firstNumber)
            released.append(number);
        else if (number + shift > lastNumber)
            released.append(number + shift);
    }
    m_released = released;
    if (m_shapedFirst > firstNumber)
        m_shapedFirst = std::max(firstNumber, m_shapedFirst + shift);
    if (m_shapedLast >= firstNumber)
        m_shapedLast = std::max(firstNumber, m_shapedLast + shift);
    // Lines still to do after the edit moved with the lines it put in or took out.
    m_lastPending
        = std::max(m_lastPending >= firstNumber ? m_lastPending + shift : m_lastPending, lastNumber);
    m_firstPending = std::min(m_firstPending, firstNumber);
    const auto [firstInSight, lastInSight] = linesInSightAfterEdit(from + added);
    colourLines(firstInSight, lastInSight, Moment::InEdit);
    schedule(IdleAfterMs);
}

std::pair<int, int> TagHighlighter::linesInSightAfterEdit(int editEnd) const
{
    // An edit that leaves the caret behind it and out of sight (a command on many lines, Paste) is
    // followed by the view, which Qt brings to the caret, laying out the lines it lands on as it
    // goes: those are the lines coloured now, before they are laid out, rather than the ones the
    // view leaves. Qt puts a caret below the view on its last line, and one above on its first. An
    // edit made elsewhere (Replace All, the view kept) leaves the view where it is.
    const auto [first, last] = linesInSight();
    const int rows = last - first - 2;
    const int position = m_memo->textCursor().position();
    const QTextBlock caret = document()->findBlock(position);
    if (position != editEnd || !caret.isValid() || rows <= 0)
        return { first, last };
    const int line = caret.firstLineNumber();
    const int top = m_memo->verticalScrollBar()->value();
    int newTop = top;
    if (line >= top + rows)
        newTop = std::max(0, line - rows + 1);
    else if (line < top)
        newTop = line;
    if (newTop == top)
        return { first, last };
    const QTextBlock block = document()->findBlockByLineNumber(newTop);
    const int from = block.isValid() ? block.blockNumber() : 0;
    return { from, from + rows + 2 };
}

std::pair<int, int> TagHighlighter::linesInSight() const
{
    // The scroll bar counts the lines on the screen, wrapped ones too.
    const QTextBlock top = document()->findBlockByLineNumber(m_memo->verticalScrollBar()->value());
    const int first = top.isValid() ? top.blockNumber() : 0;
    const int rows = m_memo->viewport()->height() / std::max(1, m_memo->fontMetrics().lineSpacing());
    return { first, first + rows + 2 };
}

void TagHighlighter::colourInSight(Moment moment)
{
    const auto [first, last] = linesInSight();
    colourLines(first, last, moment);
}

void TagHighlighter::finish()
{
    m_firstPending = INT_MAX;
    m_lastPending = -1;
    schedule(IdleAfterMs);
    m_pageText = QString();
    emit completed();
}

QStringView TagHighlighter::lineText(const QTextBlock &block, int position, QString &own) const
{
    if (!m_pageText.isNull())
        return QStringView(m_pageText).sliced(position, block.length() - 1);
    own = block.text();
    return own;
}

void TagHighlighter::takePageText(int lines)
{
    // A line's own text is found piece by piece in the document's tree, which on every line of a
    // page cost more than reading the line: a slice reads the page's text, taken once for it.
    if (lines > ManyLines && m_pageText.isNull())
        m_pageText = document()->toRawText();
}

void TagHighlighter::colourLines(int first, int last, Moment moment)
{
    QTextDocument *doc = document();
    // The lines in sight depend on all the text above them, and are read from the first line whose
    // state is still to be worked out. Where that is far above them (a command changed much of the
    // page, a scroll went far down), it is left to the slices: they are read from a little above,
    // from where those lines stood when last worked out. That is where they still stand unless the
    // change moved it (opened a comment above them, say); then the slices, reaching them, colour
    // them again.
    const bool fromPending = first - m_firstPending <= LookBack;
    int number = fromPending ? std::min(first, m_firstPending) : first - LookBack;
    QTextBlock block = doc->findBlockByNumber(number);
    int position = block.position();
    int entering = enteringState(block);
    // In an edit Qt lays out and repaints what the colours changed with what the edit changed.
    std::optional<ChangedLines> changed;
    if (moment != Moment::InEdit)
        changed.emplace(doc, moment == Moment::BeforePaint);
    for (; block.isValid() && number <= last; block = block.next(), ++number) {
        bool formatsChanged = false;
        entering = bringUpToDate(block, number, position, entering, number >= first, formatsChanged);
        if (changed && formatsChanged)
            changed->add(block);
        position += block.length();
    }
    changed.reset();
    keepShaped(first, last);
    // Every line up to here has its state now.
    if (fromPending && m_firstPending < number)
        m_firstPending = number;
    if (m_firstPending > m_lastPending && m_lastPending >= 0)
        finish();
}

void TagHighlighter::keepShaped(int first, int last)
{
    QTextDocument *doc = document();
    if (m_shapedFirst != first || m_shapedLast != last) {
        QTextBlock line = doc->findBlockByNumber(m_shapedFirst);
        for (int number = m_shapedFirst; line.isValid() && number <= m_shapedLast;
             line = line.next(), ++number) {
            if (number < first || number > last)
                releaseShaped(line, number);
        }
        m_shapedFirst = first;
        m_shapedLast = last;
        if (!m_released.isEmpty() && !m_idle.isActive())
            m_idle.start(IdleAfterMs);
    }
    // Also when the same lines are in sight: an edit may have put new ones among them. A long line
    // is left to the memo, which keeps it shaped only while it has the keyboard.
    QTextBlock block = doc->findBlockByNumber(first);
    for (int number = first; block.isValid() && number <= last; block = block.next(), ++number) {
        if (block.length() > LongestColouredLine)
            continue;
        block.layout()->setCacheEnabled(true);
        // The paint about to start draws the line, which then holds its glyphs.
        const int stored = block.userState();
        if (m_painting && stored >= 0 && !(stored & GlyphsBit))
            block.setUserState(stored | GlyphsBit);
    }
}

void TagHighlighter::releaseShaped(QTextBlock &line, int number)
{
    // Every line kept was coloured in sight. One that was not (put in by an edit, or only read) has
    // nothing to let go, and may have no layout of its own, which asking for it would make.
    const int stored = line.userState();
    if (stored < 0 || !(stored & ColouredBit))
        return;
    QTextLayout *layout = line.layout();
    if (line.length() > LongestColouredLine || !layout->cacheEnabled()
        || (m_memo->hasFocus() && m_memo->textCursor().block() == line))
        return;
    layout->setCacheEnabled(false);
    // A line an edit or new colours took its glyphs from has none to let go.
    if (stored & GlyphsBit)
        m_released.append(number);
}

void TagHighlighter::dropReleasedGlyphs()
{
    // Qt drops a line's glyphs only when it lays the line out or draws it: out of sight it does
    // neither, and a page scrolled through would keep them all. Laid out again while the program is
    // idle, from the glyphs it still has, each line lets them go.
    QTextDocument *doc = document();
    for (const int number : std::as_const(m_released)) {
        QTextBlock line = doc->findBlockByNumber(number);
        const int stored = line.isValid() ? line.userState() : -1;
        if (stored < 0 || !(stored & GlyphsBit) || line.layout()->cacheEnabled())
            continue;
        line.setUserState(stored & ~GlyphsBit);
        if (line.layout()->lineCount() > 0) {
            line.clearLayout();
            doc->documentLayout()->blockBoundingRect(line);
        }
    }
    m_released.clear();
}

void TagHighlighter::colourSlice()
{
    colourInSight(Moment::Other);
    dropReleasedGlyphs();
    if (isComplete())
        return;
    QElapsedTimer clock;
    clock.start();
    QTextDocument *doc = document();
    int number = m_firstPending;
    takePageText(m_lastPending - number);
    QTextBlock block = doc->findBlockByNumber(number);
    int position = block.position();
    int entering = enteringState(block);
    // Out of sight only the states are worked out: a line is coloured when it comes into sight, so
    // that a line never shown holds no layout, as in Qt's own editor. A line in sight that was read
    // from where the lines above it once stood is coloured again if that changed.
    const auto [firstInSight, lastInSight] = linesInSight();
    ChangedLines changed(doc, false);
    constexpr qint64 Budget = qint64(SliceMs) * 1000000;
    while (block.isValid() && number <= m_lastPending && clock.nsecsElapsed() < Budget) {
        bool formatsChanged = false;
        const bool inSight = number >= firstInSight && number <= lastInSight;
        entering = bringUpToDate(block, number, position, entering, inSight, formatsChanged);
        if (formatsChanged)
            changed.add(block);
        m_firstPending = ++number;
        position += block.length();
        block = block.next();
    }
    changed.flush();
    // Not kept between slices: on twenty pages of 1 MiB still being worked out, the copies held 40 MB.
    m_pageText = QString();
    if (isComplete() || !block.isValid()) {
        finish();
        return;
    }
    schedule(0);
}

int TagHighlighter::bringUpToDate(
    QTextBlock &block, int number, int position, int entering, bool withColours, bool &formatsChanged)
{
    const int stored = block.userState();
    const bool stale = isStale(stored);
    if (!stale && (!withColours || (stored & ColouredBit)))
        return stored >> StateShift;
    QString own;
    const QStringView text = lineText(block, position, own);
    m_collect = withColours;
    m_ranges.clear();
    m_line = text;
    // A line too long to colour is still read for where the next one starts (in a comment, say), and
    // for that alone.
    const bool plain = text.size() > LongestColouredLine;
    const int state = plain ? readPlain(block, text, entering) : Html::scanLine(text, entering, *this);
    if (!plain && block.userData())
        block.setUserData(nullptr);
    m_line = {};
    if (withColours) {
        QTextLayout *layout = block.layout();
        if (layout->formats() != m_ranges) {
            layout->setFormats(m_ranges);
            formatsChanged = true;
        }
    }
    // A line that now ends in another state changes how the next one reads.
    if (stale && (stored < 0 || state != stored >> StateShift)) {
        QTextBlock next = block.next();
        if (next.isValid()) {
            markStale(next);
            m_lastPending = std::max(m_lastPending, number + 1);
        }
    }
    const bool hadFormats = stored >= 0 && (stored & FormatsBit);
    const bool hasFormats = withColours ? !m_ranges.isEmpty() : hadFormats;
    // New colours drop the line's glyphs with its layout.
    const bool glyphs = stored >= 0 && (stored & GlyphsBit) && !formatsChanged;
    block.setUserState(state << StateShift | (glyphs ? GlyphsBit : 0) | (hasFormats ? FormatsBit : 0)
        | (withColours ? ColouredBit : 0));
    return state;
}

int TagHighlighter::readPlain(QTextBlock &block, QStringView text, int entering)
{
    auto *resume = static_cast<ResumePoints *>(block.userData());
    if (!resume) {
        resume = new ResumePoints;
        block.setUserData(resume);
    }
    Html::ResumePoint from { -1, Html::PageStart };
    // Where the line read before goes on as it does now: from its places in the unchanged end.
    Html::KnownEnd known;
    if (resume->entering == entering) {
        const int shift = int(text.size()) - resume->length;
        const int unchangedFrom = resume->length - std::min(resume->unchangedAfter, resume->length);
        for (const Html::ResumePoint &point : std::as_const(resume->points)) {
            if (point.at >= unchangedFrom)
                known.points.append({ point.at + shift, point.state });
        }
        known.end = resume->end;
        // The last place whose reading depends on nothing changed: before the first changed character.
        qsizetype kept = 0;
        while (kept < resume->points.size() && resume->points[kept].at < resume->unchangedBefore)
            ++kept;
        resume->points.resize(kept);
        if (kept > 0)
            from = resume->points.last();
    } else {
        resume->points.clear();
    }
    resume->entering = entering;
    resume->unchangedBefore = INT_MAX;
    resume->unchangedAfter = INT_MAX;
    resume->length = int(text.size());
    resume->end = Html::scanState(text, entering, from, &resume->points, &known);
    return resume->end;
}

void TagHighlighter::part(Html::Part part, int start, int length)
{
    if (!m_collect)
        return;
    // Each change of colour is one more run that Qt lays out and draws on its own, at a cost on every
    // key: the blanks and "=" between an attribute's name and value, or after the value, take the
    // colour before them, and join its run.
    QTextLayout::FormatRange *before = m_ranges.isEmpty() ? nullptr : &m_ranges.last();
    const bool follows = before && before->start + before->length == start;
    if (part == Html::Part::Tag && follows
        && (m_lastPart == Html::Part::AttributeName || m_lastPart == Html::Part::AttributeValue)) {
        const QStringView between = m_line.sliced(start, length);
        const bool onlyBlanks = std::all_of(
            between.begin(), between.end(), [](QChar c) { return c == QLatin1Char('=') || c.isSpace(); });
        if (onlyBlanks)
            part = m_lastPart;
    }
    if (follows && part == m_lastPart) {
        before->length += length;
    } else {
        m_ranges.append({ start, length, m_formats[int(part)] });
        m_lastPart = part;
    }
}
