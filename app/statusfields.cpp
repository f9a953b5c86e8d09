/*
 * Shows short texts side by side by copying ready-made pixels. A text arrives through setText,
 * which finds what differs from the old one, patches that stretch of the field's picture and asks
 * for a repaint; paintEvent makes the pictures still missing and copies the dirty parts to the
 * screen. Both build on cell, which makes a character's picture on first use. These caches hang on
 * m_ratio: it is 0 until a paint sets it, and no picture may be made before then.
 */
#include "app/statusfields.h"

#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

#include <algorithm>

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
    // Null leaves other objects to the remaining factories.
    if (className == QLatin1String("StatusFields") && object->isWidgetType())
        return new AccessibleStatusFields(static_cast<StatusFields *>(object));
    return nullptr;
}

} // namespace

StatusFields::StatusFields(const std::array<QString, Count> &widest, QWidget *parent)
    : QWidget(parent)
    , m_widest(widest)
{
    measure();
    // Opaque, so that it paints itself alone, not the status bar beneath it as well.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A static's initialiser runs once, so further widgets do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFields);
        return true;
    }();
    Q_UNUSED(installed);
}

void StatusFields::measure()
{
    const QFontMetricsF metrics(font());
    m_gap = 2 * fontMetrics().averageCharWidth();
    int width = 0;
    for (int field = 0; field < Count; ++field) {
        qreal widest = 0;
        // As the characters are placed: each in whole pixels.
        for (const QChar character : m_widest.at(field))
            widest += qMax(1, qRound(metrics.horizontalAdvance(character)));
        // With four characters of advance 7.4 and an average width of 7, the field is 4 * 7 + 7 =
        // 35 wide; with the gap of 14 the next one starts at 14 + 35 + 14 = 63, as fieldRect
        // counts.
        m_widths.at(field) = qCeil(widest) + fontMetrics().averageCharWidth();
        width += m_widths.at(field) + m_gap;
    }
    // Of fixed size, so that a new text changes nothing in the frame's layout.
    setFixedSize(width, fontMetrics().height());
    forgetPictures();
}

void StatusFields::forgetPictures()
{
    // Zero sends setText past its patching and makes the next paint take the ratio anew.
    m_ratio = 0;
    for (QImage &picture : m_fields)
        picture = QImage();
    m_ascii.fill(QImage());
    m_cells.clear();
}

QRect StatusFields::fieldRect(int field) const
{
    int x = m_gap;
    for (int before = 0; before < field; ++before)
        x += m_widths.at(before) + m_gap;
    return { x, 0, m_widths.at(field), height() };
}

const QImage &StatusFields::cell(QChar character) const
{
    const char16_t code = character.unicode();
    // The reference into m_cells holds only until another character is added, so callers finish
    // with it before asking for the next.
    QImage &made = code < m_ascii.size() ? m_ascii.at(code) : m_cells[code];
    if (made.isNull()) {
        const qreal advance = QFontMetricsF(font()).horizontalAdvance(character);
        // Rounded in logical pixels first, to match measure: an advance of 7.4 at ratio 1.25 gives
        // 7, then 8.75, so 9 device pixels. At least 1, as an image without width is null and
        // would be made again at each call.
        made = QImage(qMax(1, qRound(qMax<qreal>(1, qRound(advance)) * m_ratio)), qCeil(height() * m_ratio),
            QImage::Format_RGB32);
        made.setDevicePixelRatio(m_ratio);
        made.fill(palette().window().color());
        QPainter painter(&made);
        painter.setFont(font());
        painter.setPen(palette().windowText().color());
        painter.drawText(QPointF(0, fontMetrics().ascent()), QString(character));
    }
    return made;
}

int StatusFields::offset(const QString &text, qsizetype length) const
{
    int x = 0;
    for (qsizetype i = 0; i < length; ++i)
        x += cell(text.at(i)).width();
    return x;
}

// The character that crosses end is still copied whole, cut only at the picture's edge. Text too
// long for the field is cut there too.
void StatusFields::compose(int field, qsizetype first, int x, int end)
{
    QImage &picture = m_fields.at(field);
    end = qMin(end, picture.width());
    const QString &text = m_texts.at(field);
    // Plain pixel copies: no painter is needed for pictures of the same format.
    for (qsizetype i = first; i < text.size() && x < end; ++i) {
        const QImage &shown = cell(text.at(i));
        const int width = qMin(shown.width(), picture.width() - x);
        // Cells and field pictures round the same height up at the same ratio, so their rows
        // match.
        for (int y = 0; y < picture.height(); ++y)
            std::copy_n(reinterpret_cast<const QRgb *>(shown.constScanLine(y)), width,
                reinterpret_cast<QRgb *>(picture.scanLine(y)) + x);
        x += width;
    }
    if (x < end) {
        const QRgb background = palette().window().color().rgb();
        for (int y = 0; y < picture.height(); ++y)
            std::fill_n(reinterpret_cast<QRgb *>(picture.scanLine(y)) + x, end - x, background);
    }
}

void StatusFields::setText(int field, const QString &text)
{
    QString &shown = m_texts.at(field);
    if (shown == text)
        return;
    // Only the characters between what the two texts share at the start and at the end are
    // drawn again, and what follows them if they are not as wide as those they replace.
    const qsizetype shorter = qMin(shown.size(), text.size());
    qsizetype head = 0;
    while (head < shorter && shown.at(head) == text.at(head))
        ++head;
    qsizetype tail = 0;
    // Stopping at shorter - head keeps the two shared parts from overlapping: from "11" to "111"
    // head is 2, so tail must stay 0.
    while (tail < shorter - head && shown.at(shown.size() - 1 - tail) == text.at(text.size() - 1 - tail))
        ++tail;
    // The new text is stored before compose, which reads it from m_texts; the old one is kept for
    // its widths.
    const QString old = std::exchange(shown, text);
    if (m_ratio > 0 && !m_fields.at(field).isNull()) {
        const int from = offset(text, head);
        const int oldEnd = offset(old, old.size() - tail);
        const int newEnd = offset(text, text.size() - tail);
        // With cells 8 wide, "1:25" to "1:35" redraws 16 to 24 and leaves the last 5 alone. "12:9"
        // to "12:10" moves the end from 32 to 40, so all from 24 to the longer text's end is
        // redrawn, which also clears what a shorter text leaves behind.
        const int to = oldEnd == newEnd ? newEnd : qMax(offset(old, old.size()), offset(text, text.size()));
        compose(field, head, from, to);
        const QRect rect = fieldRect(field);
        // Rounded outwards, so that partly covered pixels are repainted: at ratio 1.5, device
        // pixels 10 to 19 become 6 to 13.
        const int left = qFloor(from / m_ratio);
        update(QRect(rect.x() + left, 0, qCeil(to / m_ratio) - left, height()) & rect);
    } else {
        update(fieldRect(field));
    }
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

QString StatusFields::spoken() const
{
    QStringList shown;
    for (const QString &text : m_texts) {
        // Empty fields are skipped, so that no separator stands without a text.
        if (!text.isEmpty())
            shown << text;
    }
    return shown.join(QLatin1String(", "));
}

void StatusFields::paintEvent(QPaintEvent *event)
{
    const qreal ratio = devicePixelRatioF();
    if (ratio != m_ratio) {
        forgetPictures();
        // Set after forgetPictures, which zeroes it, and before compose, whose cells are sized by
        // it.
        m_ratio = ratio;
    }
    QPainter painter(this);
    // The parts that changed, which may lie in two fields far apart: each copied from its field's
    // picture, made first if need be.
    const QRegion &dirty = event->region();
    for (int field = 0; field < Count; ++field) {
        const QRect rect = fieldRect(field);
        if (!dirty.intersects(rect))
            continue;
        QImage &picture = m_fields.at(field);
        if (picture.isNull()) {
            picture = QImage(qCeil(rect.width() * ratio), qCeil(rect.height() * ratio), QImage::Format_RGB32);
            picture.setDevicePixelRatio(ratio);
            // Up to the full width, as a new image's pixels are undefined until the background
            // fills what the text leaves.
            compose(field, 0, 0, picture.width());
        }
        for (const QRect &part : dirty) {
            const QRect shown = part & rect;
            if (!shown.isEmpty())
                painter.drawImage(shown, picture,
                    QRectF((shown.x() - rect.x()) * ratio, shown.y() * ratio, shown.width() * ratio,
                        shown.height() * ratio));
        }
    }
    // Between and beside the fields: only when the widget is shown again.
    const bool withinFields = std::all_of(dirty.begin(), dirty.end(), [this](const QRect &part) {
        return fieldRect(0).contains(part) || fieldRect(1).contains(part) || fieldRect(2).contains(part);
    });
    if (!withinFields) {
        const QRegion fields = QRegion(fieldRect(0)) + fieldRect(1) + fieldRect(2);
        for (const QRect &part : dirty - fields)
            painter.fillRect(part, palette().window().color());
    }
}

void StatusFields::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        // Widths depend on the font, so the widget is sized again; measure drops the pictures
        // itself. A new palette changes only colours.
        measure();
        update();
    } else if (event->type() == QEvent::PaletteChange) {
        forgetPictures();
        update();
    }
    QWidget::changeEvent(event);
}
