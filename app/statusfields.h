#pragma once

#include <QHash>
#include <QImage>
#include <QWidget>

#include <array>

// The status bar's fields in one opaque widget of fixed size, repainted on every key: a new
// text repaints the characters that changed, with no label's style, frame or layout between.
// Each character is a picture made once (its glyph on the window's colour, as wide as its advance
// in whole pixels), and each field a picture put together from them, so that a key copies a few
// pixels and draws no text. The texts are Latin: placed one by one, without kerning or shaping,
// they look as laid-out text does. Screen readers read the fields as the widget's name.
class StatusFields : public QWidget
{
    Q_OBJECT

public:
    // The caret's place, the encoding, the line break and the bytes.
    static constexpr int Count = 4;

    // Each field as wide as the widest text it may show, measured in the parent's font.
    StatusFields(const std::array<QString, Count> &widest, QWidget *parent);

    QString text(int field) const { return m_texts.at(field); }
    void setText(int field, const QString &text);
    // The texts, as one line.
    QString spoken() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QRect fieldRect(int field) const;
    // Sizes the widget for the widest texts in the current font.
    void measure();
    // A character's picture, in device pixels.
    const QImage &cell(QChar character) const;
    // Device pixels from a text's start to its character at length.
    int offset(const QString &text, qsizetype length) const;
    // Puts the field's picture together from its text's characters from the one at first on,
    // starting at device pixel x, up to device pixel end; what lies beyond the text is cleared.
    void compose(int field, qsizetype first, int x, int end);
    // Forgets every picture: the font, the colours or the screen changed.
    void forgetPictures();

    std::array<QString, Count> m_widest;
    std::array<QString, Count> m_texts;
    std::array<int, Count> m_widths {};
    int m_gap = 0;
    // The pictures, for the device pixel ratio they were made at.
    qreal m_ratio = 0;
    std::array<QImage, Count> m_fields;
    mutable std::array<QImage, 128> m_ascii;
    mutable QHash<char16_t, QImage> m_cells;
};
