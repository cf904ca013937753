#include "Frame.Genset.EditBox.h"

#include "uBusyRequest.h"
#include "uHttpClient.h"
#include "uShapes.h"
#include "udmRest.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

const char kEditBoxStyle[] = R"(
QLabel { background: transparent; }
QLabel#lblSerialNumber { color: #FFFFFF; font-size: 18px; font-weight: bold; }
QLineEdit {
    background: #1C1C1C; color: #FFFFFF; font-size: 15px;
    border: 1px solid #E1DFDF; border-radius: 4px; padding: 6px 10px;
    min-height: 22px; max-height: 22px;
    selection-background-color: #1E90FF;
}
QLineEdit:focus { border-color: #1E90FF; }
)";

} // namespace

TframeEditGenset::TframeEditGenset(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("frameEditGenset");
    FRename = new TBusyRequest(this);
    setFixedSize(DesignWidth, DesignHeight);
    setStyleSheet(kEditBoxStyle);

    // The name edit first: the lightbox focuses it when it opens.
    edtName = new QLineEdit(this);
    edtName->setObjectName("edtName");
    edtName->setMaxLength(RenameGensetNameMaxLength);
    edtName->setPlaceholderText(QStringLiteral("Nome do Gerador"));

    imgCalvor = new TShapeImage(this);
    imgCalvor->setObjectName("imgCalvor");
    imgCalvor->setSource(QStringLiteral(":/images/modem.svg"));
    imgCalvor->setFixedSize(96, 76);
    iv_serial_cod = new TShapeImage(imgCalvor);
    iv_serial_cod->setObjectName("iv_serial_cod");
    iv_serial_cod->setSource(QStringLiteral(":/images/barcode.svg"));
    iv_serial_cod->setGeometry(44, 52, 48, 23);

    lblSerialNumber = new QLabel(QStringLiteral("E200000097A"), this);
    lblSerialNumber->setObjectName("lblSerialNumber");
    lblSerialNumber->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(36, 12, 36, 8);
    grid->setHorizontalSpacing(22);
    grid->setVerticalSpacing(8);
    grid->addWidget(imgCalvor, 0, 0, 2, 1, Qt::AlignVCenter);
    grid->addWidget(lblSerialNumber, 0, 1, Qt::AlignBottom);
    grid->addWidget(edtName, 1, 1, Qt::AlignTop);
    grid->setColumnStretch(1, 1);
}

void TframeEditGenset::Init(const QString &SerialNumber, const QString &Name)
{
    lblSerialNumber->setText(SerialNumber);
    edtName->setText(Name);
}

void TframeEditGenset::TryEdit(TEditDone Done)
{
    if (IsRenaming())
        return;
    if (!dmRest) {
        if (Done)
            Done(false);
        return;
    }
    FRename->Run(dmRest->AddDeviceRequest(lblSerialNumber->text(), edtName->text()), [Done](const HttpReply &reply) {
        const bool renamed = TdmRest::AddDeviceAnswerOf(TdmRest::ServerAnswerOf(reply)) == AD_SUCCESS;
        if (Done)
            Done(renamed);
    });
}

bool TframeEditGenset::IsRenaming() const
{
    return FRename->IsRunning();
}
