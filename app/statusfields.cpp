#include "app/statusfields.h"

#include <QAccessibleWidget>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

namespace {

// What a screen reader reads of the fields: their texts, as the name of one status line.
class AccessibleStatusFields : public QAccessibleWidget
{
public:
    explicit AccessibleStatusFields(StatusFields *fields)
        : QAccessibleWidget(fields, QAccessible::StatusBar)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const StatusFields *>(widget())->spoken();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *accessibleFields(const QString &className, QObject *object)
{
    if (className == QLatin1String("StatusFields") && object->isWidgetType())
        return new AccessibleStatusFields(static_cast<StatusFields *>(object));
    return nullptr;
}

} // namespace

StatusFields::StatusFields(const std::array<QString, 3> &widest, QWidget *parent)
    : QWidget(parent)
{
    QFont shown = font();
    // Digits and ASCII need no shaping; the status bar repaints on every key.
    shown.setStyleStrategy(QFont::PreferNoShaping);
    setFont(shown);
    takeFont();
    const QFontMetrics metrics = fontMetrics();
    m_gap = 2 * metrics.averageCharWidth();
    int width = 0;
    for (int field = 0; field < 3; ++field) {
        m_widths.at(field)
            = qCeil(advance(widest.at(field), widest.at(field).size())) + metrics.averageCharWidth();
        width += m_widths.at(field) + m_gap;
    }
    // Of fixed size, so that a new text changes nothing in the frame's layout; opaque, so that it
    // paints itself alone, not the status bar beneath it as well.
    setFixedSize(width, metrics.height());
    setAttribute(Qt::WA_OpaquePaintEvent);
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFields);
        return true;
    }();
    Q_UNUSED(installed);
}

QRect StatusFields::fieldRect(int field) const
{
    int x = m_gap;
    for (int before = 0; before < field; ++before)
        x += m_widths.at(before) + m_gap;
    return { x, 0, m_widths.at(field), height() };
}

const StatusFields::Glyph &StatusFields::glyph(QChar character) const
{
    // The texts are ASCII but for an encoding's name: those glyphs are looked up in a table.
    if (character.unicode() < m_ascii.size()) {
        Glyph &ascii = m_ascii.at(character.unicode());
        if (ascii.advance < 0)
            ascii = lookUp(character);
        return ascii;
    }
    auto known = m_glyphs.constFind(character.unicode());
    if (known == m_glyphs.cend())
        known = m_glyphs.insert(character.unicode(), lookUp(character));
    return *known;
}

StatusFields::Glyph StatusFields::lookUp(QChar character) const
{
    const QList<quint32> index = m_font.glyphIndexesForString(QString(character));
    Glyph made { index.value(0), 0, 0, 0 };
    if (!index.isEmpty()) {
        made.advance = m_font.advancesForGlyphIndexes(index).value(0).x();
        const QRectF ink = m_font.boundingRect(made.index);
        made.inkLeft = qMin<qreal>(0, ink.left()) - 1;
        made.inkRight = qMax(made.advance, ink.right()) + 1;
    }
    return made;
}

void StatusFields::takeFont()
{
    m_font = QRawFont::fromFont(font());
    m_glyphs.clear();
    m_ascii.fill(Glyph { 0, -1, 0, 0 });
}

qreal StatusFields::advance(const QString &text, qsizetype length) const
{
    qreal width = 0;
    for (qsizetype i = 0; i < length; ++i)
        width += glyph(text.at(i)).advance;
    return width;
}

std::pair<qreal, qreal> StatusFields::span(const QString &text, qsizetype first, qsizetype last) const
{
    qreal x = advance(text, first);
    qreal from = x;
    qreal to = x;
    for (qsizetype i = first; i < last; ++i) {
        const Glyph &shown = glyph(text.at(i));
        from = qMin(from, x + shown.inkLeft);
        to = qMax(to, x + shown.inkRight);
        x += shown.advance;
    }
    return { from, to };
}

void StatusFields::setText(int field, const QString &text)
{
    QString &shown = m_texts.at(field);
    if (shown == text)
        return;
    // Only the characters between what the two texts share at the start and at the end are
    // painted again.
    const qsizetype shorter = qMin(shown.size(), text.size());
    qsizetype head = 0;
    while (head < shorter && shown.at(head) == text.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && shown.at(shown.size() - 1 - tail) == text.at(text.size() - 1 - tail))
        ++tail;
    // What the old glyphs covered is cleared, and the new ones drawn there.
    const QRect rect = fieldRect(field);
    const auto [oldFrom, oldTo] = span(shown, head, shown.size() - tail);
    const auto [newFrom, newTo] = span(text, head, text.size() - tail);
    const int from = qFloor(qMin(oldFrom, newFrom));
    const int to = qCeil(qMax(oldTo, newTo));
    shown = text;
    update(QRect(rect.x() + from, 0, to - from, height()) & rect);
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

QString StatusFields::spoken() const
{
    QStringList shown;
    for (const QString &text : m_texts) {
        if (!text.isEmpty())
            shown << text;
    }
    return shown.join(QLatin1String(", "));
}

void StatusFields::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The parts of the texts that changed, which may lie in two fields far apart.
    const QRegion &dirty = event->region();
    const QColor background = palette().window().color();
    for (const QRect &part : dirty)
        painter.fillRect(part, background);
    painter.setPen(palette().windowText().color());
    const qreal baseline = m_font.ascent();
    // Each character's glyph at the sum of the advances before it, so that a few of them repainted
    // match the whole text painted; those whose ink reaches into the part cleared are drawn again
    // too. The glyphs go to the painter as they are: no text is laid out.
    QList<quint32> indexes;
    QList<QPointF> positions;
    for (int field = 0; field < 3; ++field) {
        const QRect rect = fieldRect(field);
        // What is repainted of the field, from one side to the other.
        int from = rect.right() + 1;
        int to = rect.left();
        for (const QRect &part : dirty) {
            const QRect inField = part & rect;
            if (!inField.isEmpty()) {
                from = qMin(from, inField.left());
                to = qMax(to, inField.right() + 1);
            }
        }
        if (from >= to)
            continue;
        qreal x = rect.x();
        for (const QChar character : m_texts.at(field)) {
            const Glyph &shown = glyph(character);
            if (x + shown.inkLeft < to && x + shown.inkRight > from) {
                indexes.append(shown.index);
                positions.append(QPointF(x, baseline));
            }
            x += shown.advance;
        }
    }
    if (indexes.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(m_font);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(), run);
}

void StatusFields::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        takeFont();
    QWidget::changeEvent(event);
}
