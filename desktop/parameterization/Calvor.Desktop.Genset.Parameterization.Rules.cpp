/*
 * Turns user rights, a server reply, a write's result and the panel's product into plain values
 * the parameterization screen can show or act on. The functions hold no state and touch no widget,
 * so each result follows from its arguments alone.
 */
#include "Calvor.Desktop.Genset.Parameterization.Rules.h"

#include <QJsonValue>

namespace {

QString ShownText(const QJsonValue &Value)
{
    if (Value.isBool())
        return Value.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    if (Value.isString())
        return Value.toString();
    if (Value.isDouble())
        return Value.toVariant().toString();
    // Null, missing, array and object values end here as empty text.
    return QString();
}

} // namespace

TParameterizationLayout ParameterizationLayoutFor(bool IsAdmin, bool IsOwner, const TGensetInfo &Genset)
{
    TParameterizationLayout layout;
    layout.RenameAndDelete = IsAdmin || IsOwner;
    // Being the owner is not enough for this tab; the genset must also have a controller.
    layout.Parameterization = (IsAdmin || IsOwner) && Genset.GetHas_Controller();
    layout.PanelLayout = Genset.GetShow_Controller_Panel();
    layout.StatusText = layout.PanelLayout ? QStringLiteral("Calvor") : QStringLiteral("Status");
    layout.NewStatusText = layout.PanelLayout ? QStringLiteral("Controlador") : QStringLiteral("Status");
    return layout;
}

TCalvorInfoTexts CalvorInfoTexts(const QJsonObject &Reply)
{
    TCalvorInfoTexts texts;
    texts.HasName = Reply.contains(QStringLiteral("NAME"));
    texts.Name = ShownText(Reply.value(QStringLiteral("NAME")));
    texts.SerialNumber = ShownText(Reply.value(QStringLiteral("SERIAL_NUMBER")));
    texts.SoftwareVersion = ShownText(Reply.value(QStringLiteral("SOFTWARE_VERSION")));
    texts.HardwareVersion = ShownText(Reply.value(QStringLiteral("HARDWARE_VERSION")));
    texts.CreatedAt = ShownText(Reply.value(QStringLiteral("CREATED_AT")));
    texts.LastIP = ShownText(Reply.value(QStringLiteral("LAST_IP")));
    texts.HasGenset = ShownText(Reply.value(QStringLiteral("HAS_GENSET")));
    texts.IsConnected = ShownText(Reply.value(QStringLiteral("IS_CONNECTED")));
    return texts;
}

std::optional<QString> UploadMessageFor(TParamsTransfer::TResult Result, const QString &TransportError)
{
    switch (Result) {
    case TParamsTransfer::Done: return std::nullopt;
    case TParamsTransfer::SendFailed: return kSendFailed;
    case TParamsTransfer::TransportError: return TransportError.isEmpty() ? kSendFailed : TransportError;
    // Results other than the three above share the message that asks for another try.
    default: return kVerifyFailed;
    }
}

quint16 LiveProductFor(quint16 PanelProduct, qint32 PanelGensetId, qint32 GensetId,
                       TProduct_ID OpenedWith)
{
    // With the panel on genset 7 and the screen on 9, or with product 0, the panel's value is
    // passed over and OpenedWith is used.
    if (PanelGensetId == GensetId && PanelProduct != 0)
        return PanelProduct;
    return OpenedWith;
}
