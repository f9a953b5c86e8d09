#pragma once

#include <QHash>
#include <QRawFont>
#include <QWidget>

#include <array>

// The status bar's three fields in one opaque widget of fixed size: a new text repaints the
// characters that changed, with no label's style, frame or layout between. The characters are
// placed one by one, without kerning or shaping: the texts are Latin. Screen readers read the
// fields as the widget's name.
class StatusFields : public QWidget
{
    Q_OBJECT

public:
    // Each field as wide as the widest text it may show, measured in the parent's font.
    StatusFields(const std::array<QString, 3> &widest, QWidget *parent);

    QString text(int field) const { return m_texts.at(field); }
    void setText(int field, const QString &text);
    // The three texts, as one line.
    QString spoken() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QRect fieldRect(int field) const;
    struct Glyph
    {
        quint32 index;
        qreal advance;
        // Where its ink reaches, from its origin, with a pixel to spare for smoothing.
        qreal inkLeft;
        qreal inkRight;
    };
    // The font's glyph for a character, and the advance of a text's first length characters.
    const Glyph &glyph(QChar character) const;
    Glyph lookUp(QChar character) const;
    // The font drawn in, its glyphs forgotten.
    void takeFont();
    qreal advance(const QString &text, qsizetype length) const;

    std::array<QString, 3> m_texts;
    std::array<int, 3> m_widths {};
    QRawFont m_font;
    mutable std::array<Glyph, 128> m_ascii {};
    mutable QHash<char16_t, Glyph> m_glyphs;
    int m_gap = 0;
    // The span [from, to) that the glyphs of text's characters [first, last) cover, ink and
    // advance, placed from the field's start.
    std::pair<qreal, qreal> span(const QString &text, qsizetype first, qsizetype last) const;
};
