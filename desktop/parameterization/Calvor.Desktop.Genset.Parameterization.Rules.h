#pragma once
// The parameterization screen's decisions: which tabs and buttons a user
// sees and how they are called, what the information tab shows of the
// server's "CalvorInfo" reply, what ends a write with which message, and
// which product and version block the write's comparison is decided from.

#include "Calvor.Controller.Models.h"
#include "Calvor.Gensets.ListInfo.h"
#include "uParamsTransfer.h"

#include <QJsonObject>
#include <QString>

#include <optional>

inline const QString kLoadingParameterization = QStringLiteral("Carregando parametrização...");
inline const QString kSendFailed = QStringLiteral("Erro ao tentar enviar parametrização");
inline const QString kVerifyFailed = QStringLiteral("Erro ao enviar parametrização.\r\nTente novamente");

// The tabs, buttons and texts of Init.
struct TParameterizationLayout
{
    bool RenameAndDelete = false;  // btnRename, btnDelete
    bool Parameterization = false; // tabitemParameterization
    bool PanelLayout = false;      // the status panel instead of the embedded card
    QString StatusText;            // tabitemStatus
    QString NewStatusText;         // tabitemNewStatus
};
TParameterizationLayout ParameterizationLayoutFor(bool IsAdmin, bool IsOwner, const TGensetInfo &Genset);

// The information tab's edits as "CalvorInfo" fills them; a key the reply
// lacks leaves its edit empty. The two Booleans read "Sim" or "Não".
struct TCalvorInfoTexts
{
    QString Name, SerialNumber, SoftwareVersion, HardwareVersion, CreatedAt, LastIP, HasGenset, IsConnected;
    bool HasName = false; // the header takes the name only when the reply has one
};
TCalvorInfoTexts CalvorInfoTexts(const QJsonObject &Reply);

// The message box a finished write shows; nothing for a write read back
// equal. A transport error shows its own text.
std::optional<QString> UploadMessageFor(TParamsTransfer::TResult Result, const QString &TransportError);

// The live product the unechoed item is decided from: register 0 of the
// status panel's last block (0: none yet) when that block is this
// genset's, else the product the screen was opened with.
quint16 LiveProductFor(quint16 PanelProduct, qint32 PanelGensetId, qint32 GensetId,
                       TProduct_ID OpenedWith);
