/*
 * Shows an IPv4 address as a caption and four spin boxes, which hold the value themselves. The
 * byte-array methods go through Address and setAddress and differ from them only in byte order and
 * the length check.
 */
#include "Frame.Calvor.Ethernet.IPAddress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

namespace {

QSpinBox *NewOctet(QWidget *parent, const char *name)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    // The range must come before the value: a new spin box ends at 99 and would cut 255 down to
    // that.
    spin->setRange(0, 255);
    spin->setValue(255);
    spin->setAlignment(Qt::AlignRight);
    spin->setMinimumWidth(56);
    return spin;
}

} // namespace

TfraIPAddress::TfraIPAddress(QWidget *parent)
    : QWidget(parent)
    , FLabel1(new QLabel(QStringLiteral("Máscara de sub-rede:"), this))
    , FSpinEdit1(NewOctet(this, "SpinEdit1"))
    , FSpinEdit2(NewOctet(this, "SpinEdit2"))
    , FSpinEdit3(NewOctet(this, "SpinEdit3"))
    , FSpinEdit4(NewOctet(this, "SpinEdit4"))
{
    FLabel1->setObjectName(QStringLiteral("Label1"));
    FLabel1->setMinimumWidth(130);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(FLabel1);
    const QList<QSpinBox *> octets {FSpinEdit1, FSpinEdit2, FSpinEdit3, FSpinEdit4};
    for (int i = 0; i < octets.size(); ++i) {
        // A dot goes before each octet but the first, which makes three.
        if (i > 0)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        layout->addWidget(octets[i]);
    }
    // Disabling the frame disables the label and the four octets with it.
}

QByteArray TfraIPAddress::ValueArray() const
{
    return NetConfigRecord::StoreAddress(Address());
}

void TfraIPAddress::setValueArray(const QByteArray &value)
{
    if (value.size() == 4)
        setAddress(NetConfigRecord::LoadAddress(value));
}

NetConfigRecord::TIPv4 TfraIPAddress::Address() const
{
    // The spin boxes' range of 0 to 255 means the casts lose nothing.
    return {quint8(FSpinEdit1->value()), quint8(FSpinEdit2->value()), quint8(FSpinEdit3->value()),
            quint8(FSpinEdit4->value())};
}

void TfraIPAddress::setAddress(const NetConfigRecord::TIPv4 &address)
{
    FSpinEdit1->setValue(address[0]);
    FSpinEdit2->setValue(address[1]);
    FSpinEdit3->setValue(address[2]);
    FSpinEdit4->setValue(address[3]);
}

void TfraIPAddress::setCaption(const QString &caption)
{
    FLabel1->setText(caption);
}
