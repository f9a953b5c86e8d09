#include "platform/pagespelling.h"

#include "platform/spellchecker.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Long enough that a typist's next key comes first, short enough to seem immediate.
constexpr int PauseMs = 150;
// A slice of the lines out of view stays well inside one frame.
constexpr qint64 SliceNs = 2'000'000;
// The lines out of view wait this long after those in view are checked: the frame that shows the
// marks, and a key or two after it, come first.
constexpr int IdleAfterMs = 20;

} // namespace

PageSpelling::PageSpelling(QPlainTextEdit *editor)
    : QObject(editor)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("pageSpelling"));
    m_pause.setSingleShot(true);
    m_pause.setInterval(PauseMs);
    connect(&m_pause, &QTimer::timeout, this, &PageSpelling::checkVisible);
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, &PageSpelling::checkSlice);
    connect(editor->document(), &QTextDocument::contentsChange, this, &PageSpelling::changed);
    const auto scrolled = [this] {
        if (!SpellChecker::instance().isOn())
            return;
        showMarks();
        if (!m_pending.isEmpty() || m_dirtyFrom <= m_dirtyTo)
            schedule();
    };
    // The editor moves its scroll bar with the bar's signals blocked when it brings the caret into
    // view: what tells of every scroll is the update it asks for.
    connect(editor, &QPlainTextEdit::updateRequest, this, [scrolled](const QRect &, int dy) {
        if (dy != 0)
            scrolled();
    });
    m_resized = scrolled;
    connect(editor->horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    editor->viewport()->installEventFilter(this);
    connect(&SpellChecker::instance(), &SpellChecker::changed, this, [this] {
        reset();
        schedule();
    });
    schedule();
}

bool PageSpelling::eventFilter(QObject *watched, QEvent *event)
{
    // A taller view shows lines whose words are known but not yet marked.
    if (event->type() == QEvent::Resize && watched == m_editor->viewport())
        m_resized();
    return QObject::eventFilter(watched, event);
}

PageSpelling *PageSpelling::of(const QPlainTextEdit *editor)
{
    return editor->findChild<PageSpelling *>(QStringLiteral("pageSpelling"), Qt::FindDirectChildrenOnly);
}

void PageSpelling::changed(int position, int removed, int added)
{
    Q_UNUSED(removed);
    m_idle.stop();
    if (m_lines.isEmpty() || !SpellChecker::instance().isOn()) {
        schedule();
        return;
    }
    // The lines from the one the change begins in to the one it ends in took the place of as many
    // lines as there were before, less those it added: the lines before and after keep what is known
    // of them, at their new numbers.
    const QTextDocument *document = m_editor->document();
    const int delta = document->blockCount() - int(m_lines.size());
    const int first = document->findBlock(position).blockNumber();
    const int last
        = document->findBlock(qMin(position + added, document->characterCount() - 1)).blockNumber();
    const int lastBefore = last - delta;
    if (first < 0 || last < first || lastBefore < first || lastBefore >= int(m_lines.size())) {
        reset();
        schedule();
        return;
    }
    const auto include = [this](int from, int to) {
        if (m_dirtyFrom > m_dirtyTo) {
            m_dirtyFrom = from;
            m_dirtyTo = to;
        } else {
            m_dirtyFrom = qMin(m_dirtyFrom, from);
            m_dirtyTo = qMax(m_dirtyTo, to);
        }
    };
    // Lines still to check are read again with the change: their numbers move with it.
    for (const int number : std::as_const(m_pending))
        include(number, number);
    m_pending.clear();
    if (m_dirtyFrom <= m_dirtyTo) {
        const auto moved = [&](int number, int inChange) {
            return number < first ? number : number > lastBefore ? number + delta : inChange;
        };
        m_dirtyFrom = moved(m_dirtyFrom, first);
        m_dirtyTo = moved(m_dirtyTo, last);
    }
    include(first, last);
    // The first line begins where it did; the reading of what follows it is done after the pause.
    const Html::SpellingState start = m_lines[first].start;
    if (delta == 0) {
        for (int number = first; number <= last; ++number)
            m_lines[number] = Line();
    } else {
        m_lines.remove(first, lastBefore - first + 1);
        m_lines.insert(first, last - first + 1, Line());
    }
    m_lines[first].start = start;
    schedule();
}

void PageSpelling::reset()
{
    m_lines = QList<Line>(m_editor->document()->blockCount());
    m_dirtyFrom = 0;
    m_dirtyTo = int(m_lines.size()) - 1;
    m_pending.clear();
}

void PageSpelling::schedule()
{
    m_idle.stop();
    if (!SpellChecker::instance().isOn()) {
        m_pause.stop();
        m_pending.clear();
        m_lines.clear();
        m_dirtyFrom = 0;
        m_dirtyTo = -1;
        if (!m_marks.isEmpty()) {
            m_marks.clear();
            m_editor->viewport()->update();
        }
        return;
    }
    m_pause.start();
}

void PageSpelling::checkNow()
{
    if (!m_pause.isActive())
        return;
    m_pause.stop();
    checkVisible();
}

void PageSpelling::readChanged(int stopAfter, const QElapsedTimer *slice)
{
    if (m_dirtyFrom > m_dirtyTo)
        return;
    const int from = m_dirtyFrom;
    QTextBlock block = m_editor->document()->findBlockByNumber(m_dirtyFrom);
    Html::SpellingState state = m_lines[m_dirtyFrom].start;
    for (int number = m_dirtyFrom; block.isValid() && number < int(m_lines.size());
         ++number, block = block.next()) {
        Line &line = m_lines[number];
        if (number > m_dirtyTo && !line.stale && line.start == state)
            break;
        if (number > stopAfter || (slice && number > from && slice->nsecsElapsed() >= SliceNs)) {
            // The rest is read later, on from this line and the state it begins in.
            if (line.start != state) {
                line.start = state;
                line.stale = true;
            }
            m_dirtyFrom = number;
            m_dirtyTo = qMax(m_dirtyTo, number);
            return;
        }
        if (line.stale || line.start != state) {
            line.start = state;
            Html::spellingWords(block.text(), state);
            line.end = state;
            line.stale = false;
            line.checked = false;
            line.misspelt.clear();
        } else {
            state = line.end;
        }
        if (!line.checked)
            m_pending << number;
    }
    m_dirtyFrom = 0;
    m_dirtyTo = -1;
}

QPair<int, int> PageSpelling::visibleLines() const
{
    return { m_editor->cursorForPosition(QPoint(0, 0)).blockNumber(),
        m_editor->cursorForPosition(QPoint(0, m_editor->viewport()->height())).blockNumber() };
}

void PageSpelling::checkVisible()
{
    if (m_lines.size() != m_editor->document()->blockCount())
        reset();
    const auto [first, last] = visibleLines();
    // Only as far as the last line in view: the lines below are read in the slices.
    readChanged(last);
    for (int number = first; number <= last && number < int(m_lines.size()); ++number) {
        if (!m_lines[number].checked)
            checkBlock(number);
    }
    m_pending.removeIf([this](int number) { return m_lines[number].checked; });
    showMarks();
    if (!m_pending.isEmpty() || m_dirtyFrom <= m_dirtyTo)
        m_idle.start(IdleAfterMs);
}

void PageSpelling::checkRest()
{
    while (!m_pending.isEmpty() || m_dirtyFrom <= m_dirtyTo)
        checkSlice();
    m_idle.stop();
}

void PageSpelling::checkSlice()
{
    QElapsedTimer slice;
    slice.start();
    readChanged(std::numeric_limits<int>::max(), &slice);
    while (!m_pending.isEmpty() && slice.nsecsElapsed() < SliceNs) {
        const int number = m_pending.takeFirst();
        if (!m_lines[number].checked)
            checkBlock(number);
    }
    if (!m_pending.isEmpty() || m_dirtyFrom <= m_dirtyTo)
        m_idle.start(0);
}

void PageSpelling::checkBlock(int number)
{
    const QTextBlock block = m_editor->document()->findBlockByNumber(number);
    if (!block.isValid())
        return;
    SpellChecker &checker = SpellChecker::instance();
    const QString text = block.text();
    Line &line = m_lines[number];
    Html::SpellingState state = line.start;
    line.misspelt.clear();
    for (const Html::Word &word : Html::spellingWords(text, state)) {
        if (!checker.isCorrect(text.mid(word.start, word.length)))
            line.misspelt << word;
    }
    line.checked = true;
}

void PageSpelling::showMarks()
{
    QList<QTextCursor> marks;
    const auto [first, last] = visibleLines();
    // Of a line wider than the view, only the words in sight horizontally, and those a few deleted
    // characters would bring into it.
    const int left = m_editor->horizontalScrollBar()->value();
    const int right = left + m_editor->viewport()->width();
    constexpr int Beyond = 16;
    QTextBlock block = m_editor->document()->findBlockByNumber(first);
    for (int number = first; number <= last && number < int(m_lines.size()) && block.isValid();
         ++number, block = block.next()) {
        const Line &line = m_lines[number];
        if (!line.checked) {
            // A line changed since its check keeps the marks that followed the edit, until the check
            // after the pause.
            const int end = block.position() + block.length();
            for (const QTextCursor &mark : std::as_const(m_marks)) {
                if (mark.hasSelection() && mark.selectionStart() >= block.position()
                    && mark.selectionEnd() < end)
                    marks << mark;
            }
            continue;
        }
        int from = 0;
        int to = block.length();
        const QTextLayout *layout = block.layout();
        if (!line.misspelt.isEmpty() && layout && layout->lineCount() == 1
            && layout->lineAt(0).naturalTextWidth() > m_editor->viewport()->width()) {
            from = layout->lineAt(0).xToCursor(left) - Beyond;
            to = layout->lineAt(0).xToCursor(right) + Beyond;
        }
        for (const Html::Word &word : line.misspelt) {
            if (word.start + word.length < from || word.start > to)
                continue;
            QTextCursor cursor(m_editor->document());
            cursor.setPosition(block.position() + word.start);
            cursor.setPosition(block.position() + word.start + word.length, QTextCursor::KeepAnchor);
            marks << cursor;
        }
    }
    const auto same = [](const QTextCursor &one, const QTextCursor &other) {
        return one.anchor() == other.anchor() && one.position() == other.position();
    };
    if (std::equal(marks.begin(), marks.end(), m_marks.begin(), m_marks.end(), same))
        return;
    m_marks = marks;
    if (m_underlines.size() > 256)
        m_underlines.clear();
    if (m_underlineRows.size() > 256)
        m_underlineRows.clear();
    m_editor->viewport()->update();
}

QTextLayout *PageSpelling::underlineOf(const QString &word)
{
    if (m_underlinesFont != m_editor->font()) {
        m_underlines.clear();
        m_underlineRows.clear();
        m_drawnUnderlines.clear();
        m_underlinesFont = m_editor->font();
    }
    std::shared_ptr<QTextLayout> &layout = m_underlines[word];
    if (!layout) {
        layout = std::make_shared<QTextLayout>(word + QStringLiteral("  "), m_underlinesFont);
        QTextCharFormat format;
        format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
        format.setUnderlineColor(Qt::red);
        format.setForeground(Qt::transparent);
        layout->setFormats({ QTextLayout::FormatRange { 0, int(word.size()) + 2, format } });
        layout->setCacheEnabled(true);
        layout->beginLayout();
        layout->createLine();
        layout->endLayout();
    }
    return layout.get();
}

const QImage &PageSpelling::drawnUnderline(const DrawnUnderline &key, QTextLayout *underline)
{
    const auto known = m_drawnUnderlines.constFind(key);
    if (known != m_drawnUnderlines.cend())
        return *known;
    // Typing along a line moves the words after the caret to new places on every key.
    if (m_drawnUnderlines.size() >= 256)
        m_drawnUnderlines.clear();
    QImage image(key.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setBrushOrigin(QPointF(key.phase, 0));
        underline->draw(&painter, key.offset);
    }
    return *m_drawnUnderlines.insert(key, image);
}

QPair<int, int> PageSpelling::underlineRows(qreal fraction)
{
    // Wide enough for the wave to run through all its phases.
    const QTextLayout *underline = underlineOf(QStringLiteral("mmmmmmmm"));
    const auto known = m_underlineRows.constFind(fraction);
    if (known != m_underlineRows.cend())
        return *known;
    const QRectF bounds = underline->boundingRect();
    QImage image(int(std::ceil(bounds.width())) + 1, int(std::ceil(bounds.height())) + 2,
        QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        underline->draw(&painter, QPointF(0, fraction));
    }
    QPair<int, int> rows { image.height(), -1 };
    for (int y = 0; y < image.height(); ++y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        if (std::any_of(pixels, pixels + image.width(), [](QRgb pixel) { return qAlpha(pixel) != 0; })) {
            rows.first = qMin(rows.first, y);
            rows.second = y;
        }
    }
    // Nothing drawn (a font without the wave's room): the whole line, to be sure.
    if (rows.second < 0)
        rows = { 0, image.height() };
    m_underlineRows.insert(fraction, rows);
    return rows;
}

void PageSpelling::paint(const QRect &exposed, QTextBlock block, QPointF offset)
{
    if (m_marks.isEmpty())
        return;
    std::optional<QPainter> painter;
    const QAbstractTextDocumentLayout *layout = m_editor->document()->documentLayout();
    auto mark = m_marks.cbegin();
    // The lines in view from the top, placed as the editor places them to paint them: a key repaints
    // only its line, and the marks of the others are passed over by where they stand in the text.
    for (; block.isValid() && offset.y() <= exposed.bottom() && mark != m_marks.cend();
         block = block.next()) {
        const QRectF line = layout->blockBoundingRect(block).translated(offset);
        offset.ry() += line.height();
        if (line.bottom() < exposed.top() || !block.layout())
            continue;
        const int end = block.position() + block.length();
        while (mark != m_marks.cend() && mark->selectionStart() < block.position())
            ++mark;
        for (; mark != m_marks.cend() && mark->selectionStart() < end; ++mark) {
            if (!mark->hasSelection())
                continue;
            const int start = mark->selectionStart() - block.position();
            const QTextLine text = block.layout()->lineForTextPosition(start);
            if (!text.isValid())
                continue;
            // A key repaints its line and a row of each line beside it, where their underlines are
            // not: those are passed over before they are placed along their lines.
            const qreal top = line.top() + text.y();
            const int row = int(std::floor(top));
            const auto [firstRow, lastRow] = underlineRows(top - row);
            if (row + lastRow < exposed.top() || row + firstRow > exposed.bottom())
                continue;
            const QPointF from(line.left() + text.cursorToX(start), line.top() + text.y());
            const QString word = mark->selectedText();
            QTextLayout *underline = underlineOf(word);
            // Qt draws the wave on past the word and clips it to the pixels the word's glyphs touch.
            const QRect clip
                = QRectF(from, QSizeF(underline->lineAt(0).cursorToX(int(word.size())), text.height()))
                      .toAlignedRect();
            if (!clip.intersects(exposed))
                continue;
            if (!painter) {
                painter.emplace(m_editor->viewport());
                // Where the editor starts its waves, so that each is drawn in the same phase.
                painter->setBrushOrigin(QPointF(offset.x(), 0));
            }
            // Where coordinates are negative or scaled, Qt's rounding of the wave's place does not
            // follow a shift by whole pixels: those are drawn as they are.
            if (clip.left() < 0 || clip.top() < 0 || m_editor->viewport()->devicePixelRatioF() != 1) {
                painter->setClipRect(clip);
                underline->draw(&*painter, from);
                continue;
            }
            // A line typed on is painted again for each key and after each pause's checks, and the
            // words before the caret stay where they were.
            const DrawnUnderline key { word, from - QPointF(clip.topLeft()), offset.x() - clip.left(),
                clip.size() };
            painter->setClipping(false);
            painter->drawImage(clip.topLeft(), drawnUnderline(key, underline));
        }
    }
}

QTextCursor PageSpelling::misspeltAt(int position) const
{
    // A click is on a line in view, whose marks are shown.
    for (const QTextCursor &mark : m_marks) {
        if (mark.hasSelection() && mark.selectionStart() <= position && position < mark.selectionEnd()
            && !SpellChecker::instance().isCorrect(mark.selectedText()))
            return mark;
    }
    return {};
}
