/*
 * Lays out a modem picture, a serial number and an editable name, and sends the two texts to the
 * server as an add request. Init fills both fields, and TryEdit reads them back from the widgets,
 * so Init must come first. The reply is reduced to one bool for the caller, who decides what
 * happens to the box.
 */
#include "Frame.Genset.EditBox.h"

#include "uBusyRequest.h"
#include "uHttpClient.h"
#include "uShapes.h"
#include "udmRest.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// The height limits apply to the content alone: 22 plus twice 6 of padding and twice 1 of border
// makes the edit 36 high.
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
    FedtName = new QLineEdit(this);
    FedtName->setObjectName("edtName");
    FedtName->setMaxLength(RenameGensetNameMaxLength);
    FedtName->setPlaceholderText(QStringLiteral("Nome do Gerador"));

    FimgCalvor = new TShapeImage(this);
    FimgCalvor->setObjectName("imgCalvor");
    FimgCalvor->setSource(QStringLiteral(":/images/modem.svg"));
    FimgCalvor->setFixedSize(96, 76);
    Fiv_serial_cod = new TShapeImage(FimgCalvor);
    Fiv_serial_cod->setObjectName("iv_serial_cod");
    Fiv_serial_cod->setSource(QStringLiteral(":/images/barcode.svg"));
    // Relative to the modem picture, its parent: the barcode ends at 92 by 75, just inside the 96
    // by 76 picture.
    Fiv_serial_cod->setGeometry(44, 52, 48, 23);

    FlblSerialNumber = new QLabel(QStringLiteral("E200000097A"), this);
    FlblSerialNumber->setObjectName("lblSerialNumber");
    FlblSerialNumber->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(36, 12, 36, 8);
    grid->setHorizontalSpacing(22);
    grid->setVerticalSpacing(8);
    grid->addWidget(FimgCalvor, 0, 0, 2, 1, Qt::AlignVCenter);
    grid->addWidget(FlblSerialNumber, 0, 1, Qt::AlignBottom);
    grid->addWidget(FedtName, 1, 1, Qt::AlignTop);
    grid->setColumnStretch(1, 1);
}

void TframeEditGenset::Init(const QString &SerialNumber, const QString &Name)
{
    FlblSerialNumber->setText(SerialNumber);
    // The edit cuts a name longer than RenameGensetNameMaxLength, and a later TryEdit would send
    // the shortened text.
    FedtName->setText(Name);
}

void TframeEditGenset::TryEdit(TEditDone Done)
{
    // A second call is dropped without calling its Done.
    if (IsRenaming())
        return;
    // Without the REST module Done gets false before TryEdit returns, so callers must be ready for
    // a synchronous answer.
    if (!dmRest) {
        if (Done)
            Done(false);
        return;
    }
    // Done is copied into the callback because the reply arrives after TryEdit has returned.
    FRename->Run(dmRest->AddDeviceRequest(FlblSerialNumber->text(), FedtName->text()), [Done](const HttpReply &reply) {
        const bool renamed = TdmRest::AddDeviceAnswerOf(TdmRest::ServerAnswerOf(reply)) == AD_SUCCESS;
        if (Done)
            Done(renamed);
    });
}

bool TframeEditGenset::IsRenaming() const
{
    return FRename->IsRunning();
}
