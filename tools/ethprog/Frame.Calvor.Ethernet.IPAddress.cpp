#include "Frame.Calvor.Ethernet.IPAddress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

namespace {

QSpinBox *NewOctet(QWidget *parent, const char *name)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(0, 255);
    spin->setValue(255);
    spin->setAlignment(Qt::AlignRight);
    spin->setMinimumWidth(56);
    return spin;
}

} // namespace

TfraIPAddress::TfraIPAddress(QWidget *parent)
    : QWidget(parent)
    , Label1(new QLabel(QStringLiteral("Máscara de sub-rede:"), this))
    , SpinEdit1(NewOctet(this, "SpinEdit1"))
    , SpinEdit2(NewOctet(this, "SpinEdit2"))
    , SpinEdit3(NewOctet(this, "SpinEdit3"))
    , SpinEdit4(NewOctet(this, "SpinEdit4"))
{
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setMinimumWidth(130);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(Label1);
    const QList<QSpinBox *> octets {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4};
    for (int i = 0; i < octets.size(); ++i) {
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
    return {quint8(SpinEdit1->value()), quint8(SpinEdit2->value()), quint8(SpinEdit3->value()),
            quint8(SpinEdit4->value())};
}

void TfraIPAddress::setAddress(const NetConfigRecord::TIPv4 &address)
{
    SpinEdit1->setValue(address[0]);
    SpinEdit2->setValue(address[1]);
    SpinEdit3->setValue(address[2]);
    SpinEdit4->setValue(address[3]);
}

void TfraIPAddress::setCaption(const QString &caption)
{
    Label1->setText(caption);
}
