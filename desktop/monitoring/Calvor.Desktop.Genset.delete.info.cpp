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
    Rectangle1 = new TShapeRectangle(this);
    Rectangle1->setObjectName("Rectangle1");
    Rectangle1->setFill(QColor::fromRgba(0xFF1F2A33));
    Rectangle1->setCornerRadius(6);
    Rectangle1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Rectangle1->hide();
    stack->addWidget(Rectangle1, 0, 0);

    lytMain = new QWidget(this);
    lytMain->setObjectName("lytMain");
    stack->addWidget(lytMain, 0, 0);
    auto *column = new QVBoxLayout(lytMain);
    column->setContentsMargins(10, 0, 10, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    Image1 = new TShapeImage(lytMain);
    Image1->setObjectName("Image1");
    Image1->setSource(QStringLiteral(":/images/genset.svg"));
    Image1->setFixedSize(40, 30);
    Image1->setCursor(Qt::PointingHandCursor);
    row->addWidget(Image1);
    lblName = new QLabel(lytMain);
    lblName->setObjectName("lblName");
    row->addWidget(lblName, 1);
    btnRemove = new QPushButton(QStringLiteral("Remover"), lytMain);
    btnRemove->setObjectName("btnRemove");
    btnRemove->setCursor(Qt::PointingHandCursor);
    row->addWidget(btnRemove);
    column->addLayout(row, 1);
    Line1 = new QFrame(lytMain);
    Line1->setObjectName("Line1");
    Line1->setFrameShape(QFrame::HLine);
    Line1->hide();
    column->addWidget(Line1);

    connect(btnRemove, &QPushButton::clicked, this, [this] { Guarded::Show([this] { btnRemoveClick(); }); });
}

void TfraDeleteInfo::Init(const TGensetInfo &Calvor_Info)
{
    FCalvorInfo = Calvor_Info;
    lblName->setText(Calvor_Info.GetName());
}

void TfraDeleteInfo::btnRemoveClick()
{
    if (FOnClick)
        FOnClick(FCalvorInfo.GetID());
}

void TfraDeleteInfo::FrameMouseEnter()
{
    Rectangle1->show();
}

void TfraDeleteInfo::FrameMouseLeave()
{
    Rectangle1->hide();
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
