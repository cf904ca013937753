#pragma once
// One IPv4 address edited as four octets, each 0 to 255, with a caption.

#include "uNetConfigRecord.h"

#include <QByteArray>
#include <QWidget>

class QLabel;
class QSpinBox;

class TfraIPAddress : public QWidget
{
    Q_OBJECT

public:
    explicit TfraIPAddress(QWidget *parent = nullptr);

    // The four bytes of the record's address field: SpinEdit4 (fourth
    // octet) first, SpinEdit1 last. Writing takes exactly 4 bytes; any other
    // length is ignored.
    QByteArray ValueArray() const;
    void setValueArray(const QByteArray &value);

    NetConfigRecord::TIPv4 Address() const;
    void setAddress(const NetConfigRecord::TIPv4 &address);

    void setCaption(const QString &caption);

private:
    QLabel *FLabel1 = nullptr;
    QSpinBox *FSpinEdit1 = nullptr; // first octet (a of a.b.c.d)
    QSpinBox *FSpinEdit2 = nullptr;
    QSpinBox *FSpinEdit3 = nullptr;
    QSpinBox *FSpinEdit4 = nullptr; // fourth octet
};
