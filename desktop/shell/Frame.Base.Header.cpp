/*
 * Lays out a frame as one column whose first item is a header bar 58 pixels high, with the title
 * on the left and a fixed strip for buttons on the right. Everything is built in the constructor,
 * so a derived screen can add content and buttons, or change the default title, as soon as this
 * constructor has run.
 */
#include "Frame.Base.Header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TfraHeader::TfraHeader(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("fraHeader");
    resize(824, 623);

    FContentLayout = new QVBoxLayout(this);
    FContentLayout->setContentsMargins(0, 0, 0, 0);
    FContentLayout->setSpacing(0);

    // No fill, no stroke: the screen's background shows through.
    FrctnglHeader = new QWidget(this);
    FrctnglHeader->setObjectName("rctnglHeader");
    FrctnglHeader->setFixedHeight(58);
    auto *headerRow = new QHBoxLayout(FrctnglHeader);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(0);

    FlytHeaderLeft = new QWidget(FrctnglHeader);
    FlytHeaderLeft->setObjectName("lytHeaderLeft");
    FlytHeaderLeft->setMinimumWidth(0);
    auto *leftColumn = new QHBoxLayout(FlytHeaderLeft);
    leftColumn->setContentsMargins(20, 0, 0, 0);
    FlblHeader = new QLabel(QStringLiteral("Usuários"), FlytHeaderLeft);
    FlblHeader->setObjectName("lblHeader");
    FlblHeader->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // font() and palette() give read-only references, so each is copied, changed and set back.
    QFont font = FlblHeader->font();
    font.setPixelSize(36);
    FlblHeader->setFont(font);
    QPalette palette = FlblHeader->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    FlblHeader->setPalette(palette);
    leftColumn->addWidget(FlblHeader);

    FlytHeaderRight = new QWidget(FrctnglHeader);
    FlytHeaderRight->setObjectName("lytHeaderRight");
    FlytHeaderRight->setFixedWidth(255);
    FHeaderRightLayout = new QHBoxLayout(FlytHeaderRight);
    FHeaderRightLayout->setContentsMargins(0, 0, 12, 0);
    FHeaderRightLayout->setSpacing(8);
    // The stretch comes first and takes the free room, so buttons added after it sit against the
    // right edge, 12 pixels in. A button inserted at index 0 would land on the left instead.
    FHeaderRightLayout->addStretch(1);

    // 569 of 824 at design size; the left part takes what the right leaves.
    FlytHeaderLeft->resize(569, 58);
    // Only this part has a stretch factor, so it takes all extra width: in a frame 1000 wide it
    // gets 745 and the buttons keep 255.
    headerRow->addWidget(FlytHeaderLeft, 1);
    headerRow->addWidget(FlytHeaderRight);

    FContentLayout->addWidget(FrctnglHeader, 0, Qt::AlignTop);
}
