/*
 * Builds a right-aligned text label over a one-pixel white line and passes text to and from that
 * label unchanged. Formatting is left to the caller, and the label's own text is the only copy of
 * the value kept here.
 */
#include "Status.Measure.Display.h"

#include <QLabel>
#include <QVBoxLayout>

// FLayout1 must stay declared before the label and the line in the class: members are initialised
// in declaration order, and both take it as their parent.
TfraMeasureDisplay::TfraMeasureDisplay(QWidget *Parent)
    : QWidget(Parent),
      FLayout1(new QWidget(this)),
      FlblValue(new QLabel(QStringLiteral("---"), FLayout1)),
      FLine1(new QWidget(FLayout1))
{
    setObjectName(QStringLiteral("fraMeasureDisplay"));
    FLayout1->setObjectName(QStringLiteral("Layout1"));
    FlblValue->setObjectName(QStringLiteral("lblValue"));
    FLine1->setObjectName(QStringLiteral("Line1"));

    FlblValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FlblValue->setStyleSheet(QStringLiteral("QLabel { color: #FFFFFF; font-size: 16px; background: transparent; }"));
    FLine1->setFixedHeight(1);
    FLine1->setAttribute(Qt::WA_StyledBackground);
    FLine1->setStyleSheet(QStringLiteral("QWidget { background: #FFFFFF; }"));

    auto *inner = new QVBoxLayout(FLayout1);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    inner->addWidget(FlblValue, 1);
    inner->addWidget(FLine1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(FLayout1);
}

void TfraMeasureDisplay::SetValue(const QString &Value)
{
    FlblValue->setText(Value);
}

QString TfraMeasureDisplay::Value() const
{
    return FlblValue->text();
}
