/*
 * Builds one row of a removal list: a picture, the genset's name and a button, laid over a
 * highlight that shows while the pointer is inside. Init stores a copy of the entry and writes its
 * name; a press on the button later reads the identifier from that copy and hands it to the
 * assigned handler. The row removes nothing itself. Init has to come before a press, or the
 * identifier passed on is that of a default entry.
 */
#include "Calvor.Desktop.Genset.delete.info.h"

#include "uGuardedCall.h"
#include "uShapes.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The selectors match object names set in the constructor, so a renamed widget silently loses its
// look.
const char kRowStyle[] = R"(
QLabel#lblName { color: rgba(35, 179, 255, 200); font-size: 16px; background: transparent; }
QPushButton#btnRemove {
    color: #FFFFFF; background: #B71C1C; border: none; border-radius: 4px;
    font-size: 13px; padding: 0 14px; min-height: 28px;
}
QPushButton#btnRemove:hover { background: #D32F2F; }
QPushButton#btnRemove:pressed { background: #8E1515; }
QFrame#Line1 { color: #3A3A3A; }
)";

} // namespace

TfraDeleteInfo::TfraDeleteInfo(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("fraDeleteInfo");
    setFixedSize(DesignWidth, DesignHeight);
    setStyleSheet(kRowStyle);

    auto *stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);

    // Under the row's content: the highlight while the pointer is over it.
    FRectangle1 = new TShapeRectangle(this);
    FRectangle1->setObjectName("Rectangle1");
    FRectangle1->setFill(QColor::fromRgba(0xFF1F2A33));
    FRectangle1->setCornerRadius(6);
    // Keeps the highlight out of mouse handling, so presses go to the row and its content.
    FRectangle1->setAttribute(Qt::WA_TransparentForMouseEvents);
    FRectangle1->hide();
    stack->addWidget(FRectangle1, 0, 0);

    FlytMain = new QWidget(this);
    FlytMain->setObjectName("lytMain");
    // Same cell as the highlight: the two overlap, and the sibling created later is drawn on top.
    stack->addWidget(FlytMain, 0, 0);
    auto *column = new QVBoxLayout(FlytMain);
    column->setContentsMargins(10, 0, 10, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    FImage1 = new TShapeImage(FlytMain);
    FImage1->setObjectName("Image1");
    FImage1->setSource(QStringLiteral(":/images/genset.svg"));
    FImage1->setFixedSize(40, 30);
    FImage1->setCursor(Qt::PointingHandCursor);
    row->addWidget(FImage1);
    FlblName = new QLabel(FlytMain);
    FlblName->setObjectName("lblName");
    row->addWidget(FlblName, 1);
    FbtnRemove = new QPushButton(QStringLiteral("Remover"), FlytMain);
    FbtnRemove->setObjectName("btnRemove");
    FbtnRemove->setCursor(Qt::PointingHandCursor);
    row->addWidget(FbtnRemove);
    column->addLayout(row, 1);
    FLine1 = new QFrame(FlytMain);
    FLine1->setObjectName("Line1");
    FLine1->setFrameShape(QFrame::HLine);
    FLine1->hide();
    column->addWidget(FLine1);

    connect(FbtnRemove, &QPushButton::clicked, this, [this] { Guarded::Show([this] { btnRemoveClick(); }); });
}

void TfraDeleteInfo::Init(const TGensetInfo &Calvor_Info)
{
    FCalvorInfo = Calvor_Info;
    FlblName->setText(Calvor_Info.GetName());
}

void TfraDeleteInfo::btnRemoveClick()
{
    // A press before a handler is assigned does nothing.
    if (FOnClick)
        FOnClick(FCalvorInfo.GetID());
}

void TfraDeleteInfo::FrameMouseEnter()
{
    FRectangle1->show();
}

void TfraDeleteInfo::FrameMouseLeave()
{
    FRectangle1->hide();
}

void TfraDeleteInfo::enterEvent(QEnterEvent *event)
{
    FrameMouseEnter();
    QWidget::enterEvent(event);
}

void TfraDeleteInfo::leaveEvent(QEvent *event)
{
    FrameMouseLeave();
    QWidget::leaveEvent(event);
}
