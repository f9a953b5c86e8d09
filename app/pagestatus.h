#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRawFont>
#include <QWidget>

#include <array>

class MdiForm;
class TSub;

// The status bar's three fields in one opaque widget of fixed size: a new text repaints the
// characters that changed, with no label's style, frame or layout between. The characters are
// placed one by one, without kerning or shaping: the texts are Latin.
class StatusFields : public QWidget
{
    Q_OBJECT

public:
    // Each field as wide as the widest text it may show.
    explicit StatusFields(const std::array<QString, 3> &widest);

    QString text(int field) const { return m_texts.at(field); }
    void setText(int field, const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QRect fieldRect(int field) const;
    struct Glyph
    {
        quint32 index;
        qreal advance;
    };
    // The font's glyph for a character, and the advance of a text's first length characters.
    const Glyph &glyph(QChar character) const;
    qreal advance(const QString &text, qsizetype length) const;

    std::array<QString, 3> m_texts;
    std::array<int, 3> m_widths {};
    QRawFont m_font;
    mutable QHash<char16_t, Glyph> m_glyphs;
    int m_gap = 0;
};

// The frame's status bar for the active page: the caret's line and column, the page's encoding and
// the bytes its file holds out of the most it may. Empty while no page is open.
class PageStatus : public QObject
{
    Q_OBJECT

public:
    explicit PageStatus(MdiForm *frame);

    // What the status bar shows.
    QString position() const { return m_fields->text(Position); }
    QString encoding() const { return m_fields->text(EncodingName); }
    QString bytes() const { return m_fields->text(Bytes); }
    StatusFields *fields() const { return m_fields; }

    // "Line L, Col C": the page's own line, not the row Word Wrap shows, from 1; the column in
    // characters from 1, a tab counting as one.
    static QString positionText(int line, int column);

private:
    enum Field { Position, EncodingName, Bytes };

    // Watches the active page, if another one is active now.
    void follow();
    // Shows the page's state once the event at hand is handled, before the frame it leads to is
    // painted: a burst of typing counts it once.
    void schedule();
    void show();

    MdiForm *m_frame;
    QPointer<TSub> m_page;
    StatusFields *m_fields;
    bool m_scheduled = false;
};
