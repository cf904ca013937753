#include "frame.DashBoard.Info.h"

#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Dark slate grey texts and a silver value. The figures stand on the dark
// body of the box; the grey texts sit on light bands, where they can be read.
const char kBoxStyle[] = R"(
#fraDashBoardInfoCard {
    background-color: #23272F;
    border: 1px solid #2F3540;
    border-radius: 10px;
}
#lblTitle, #lblSubTitle {
    color: #2F4F4F;
    font-size: 28px;
    background-color: #C9D1DC;
}
#lblTitle {
    border-top-left-radius: 9px;
    border-top-right-radius: 9px;
}
#lblSubTitle {
    border-bottom-left-radius: 9px;
    border-bottom-right-radius: 9px;
}
#lblTitle[empty="true"] {
    background-color: transparent;
}
#lblValue {
    color: #C0C0C0;
    font-size: 100px;
    font-weight: 300;
    background: transparent;
}
)";

// A one-line label that keeps its font size while the text fits and takes
// a smaller one when it does not (faces differ in width from one system to
// another), so no part of a counter or its caption is cut off.
class TFitLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect area = contentsRect().adjusted(4, 0, -4, 0);
        QFont font = this->font();
        const int needed = QFontMetrics(font).horizontalAdvance(text());
        if (needed > area.width() && area.width() > 0 && font.pixelSize() > 0)
            font.setPixelSize(std::max(8, font.pixelSize() * area.width() / needed));
        painter.setFont(font);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(area, int(alignment()) | Qt::TextSingleLine, text());
    }
};

QLabel *NewLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new TFitLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_StyledBackground);
    // The width is the box's; a long text shrinks instead of widening it.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

} // namespace

TfraDashBoardInfo::TfraDashBoardInfo(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("fraDashBoardInfo");
    setStyleSheet(QString::fromLatin1(kBoxStyle));

    // The card leaves a margin to its neighbours in the grid.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    auto *card = new QWidget(this);
    card->setObjectName("fraDashBoardInfoCard");
    card->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(card);

    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    FlblTitle = NewLabel("lblTitle", QString(), card);
    FlblValue = NewLabel("lblValue", QStringLiteral("0"), card);
    FlblSubTitle = NewLabel("lblSubTitle", QString(), card);
    FlblTitle->setMinimumHeight(30);
    FlblSubTitle->setMinimumHeight(44);
    column->addWidget(FlblTitle);
    column->addWidget(FlblValue, 1);
    column->addWidget(FlblSubTitle);
    Init(QString(), QString());
}

void TfraDashBoardInfo::Init(const QString &Title, const QString &Subtitle, const QString &Value)
{
    FlblTitle->setText(Title);
    // An empty title leaves room at the top without a band.
    FlblTitle->setProperty("empty", Title.isEmpty());
    FlblTitle->style()->unpolish(FlblTitle);
    FlblTitle->style()->polish(FlblTitle);
    FlblSubTitle->setText(Subtitle);
    if (!Value.isEmpty())
        setValueAsString(Value);
}

QString TfraDashBoardInfo::ValueAsString() const
{
    return FlblValue->text();
}

void TfraDashBoardInfo::setValueAsString(const QString &value)
{
    FlblValue->setText(value);
}
