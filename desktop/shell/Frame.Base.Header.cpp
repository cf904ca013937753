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
    rctnglHeader = new QWidget(this);
    rctnglHeader->setObjectName("rctnglHeader");
    rctnglHeader->setFixedHeight(58);
    auto *headerRow = new QHBoxLayout(rctnglHeader);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(0);

    lytHeaderLeft = new QWidget(rctnglHeader);
    lytHeaderLeft->setObjectName("lytHeaderLeft");
    lytHeaderLeft->setMinimumWidth(0);
    auto *leftColumn = new QHBoxLayout(lytHeaderLeft);
    leftColumn->setContentsMargins(20, 0, 0, 0);
    lblHeader = new QLabel(QStringLiteral("Usuários"), lytHeaderLeft);
    lblHeader->setObjectName("lblHeader");
    lblHeader->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = lblHeader->font();
    font.setPixelSize(36);
    lblHeader->setFont(font);
    QPalette palette = lblHeader->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    lblHeader->setPalette(palette);
    leftColumn->addWidget(lblHeader);

    lytHeaderRight = new QWidget(rctnglHeader);
    lytHeaderRight->setObjectName("lytHeaderRight");
    lytHeaderRight->setFixedWidth(255);
    FHeaderRightLayout = new QHBoxLayout(lytHeaderRight);
    FHeaderRightLayout->setContentsMargins(0, 0, 12, 0);
    FHeaderRightLayout->setSpacing(8);
    FHeaderRightLayout->addStretch(1);

    // 569 of 824 at design size; the left part takes what the right leaves.
    lytHeaderLeft->resize(569, 58);
    headerRow->addWidget(lytHeaderLeft, 1);
    headerRow->addWidget(lytHeaderRight);

    FContentLayout->addWidget(rctnglHeader, 0, Qt::AlignTop);
}
