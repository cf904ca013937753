#pragma once
// A label whose lines each end in an ellipsis when wider than the label,
// instead of being cut at both ends (a centred text wider than its label
// loses its first and last letters). The label keeps its whole text; only
// the drawing is shortened, so a wider label shows more of it again.

#include <QLabel>
#include <QStringList>

class QFontMetrics;

// The lines of text (broken at "\r\n", "\n" or "\r") as drawn in width
// pixels: each one that does not fit ends in an ellipsis.
QStringList ElidedLines(const QString &text, const QFontMetrics &metrics, int width);

class TElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TElidedLabel(QWidget *parent = nullptr);

    QStringList ShownLines() const;
    // Any width will do: the text shortens to what it gets.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
