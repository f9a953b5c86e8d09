#pragma once

#include <QList>
#include <QWidget>

class PageMemo;

// The margin left of a page's text that numbers its lines: the page's own lines, as the status bar
// and the tag check count them, so a line that Word Wrap folds has one number, on its first row.
class LineNumberMargin : public QWidget
{
    Q_OBJECT

public:
    explicit LineNumberMargin(PageMemo &memo);

    bool isOn() const { return m_on; }
    void setOn(bool on);

    // A number as the margin paints it: the line's and the top of its row, in the margin's
    // coordinates, which are the editor viewport's.
    struct Number
    {
        int line;
        int top;
        int height;
        friend bool operator==(const Number &, const Number &) = default;
    };
    // The numbers of the lines in view, top to bottom.
    QList<Number> shown() const;

    QSize sizeHint() const override;

    // Takes the width the numbers of so many lines need, before the memo is given them: each change of
    // the view's width makes Qt lay out every line anew and keep a layout for each, which a page opened
    // with its numbers already fitted never pays (twenty pages of short lines held 30 MB more).
    void fitWidth(int lines);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int marginWidth() const;
    void fitWidth();
    void place();
    void follow(const QRect &rect, int dy);

    PageMemo &m_memo;
    // The memo's viewport, told apart by its address alone: its events come also while the memo is
    // being destroyed, when the memo can no longer be asked for it.
    QWidget *m_viewport = nullptr;
    bool m_on = false;
    int m_digits = 0;
    // Which lines the view shows, from where: the first one's number and the text's offset, how
    // many the page has, whether Word Wrap folds them, and how tall the view is.
    struct View
    {
        int firstLine = -1;
        int offset = 0;
        int lines = 0;
        bool wrapped = false;
        int height = 0;
        friend bool operator==(const View &, const View &) = default;
    };
    View view() const;

    // The numbers as last painted, and the view they were painted for.
    QList<Number> m_painted;
    View m_paintedView;
};
