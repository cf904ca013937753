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

    QLabel *Label1;
    QSpinBox *SpinEdit1; // first octet (a of a.b.c.d)
    QSpinBox *SpinEdit2;
    QSpinBox *SpinEdit3;
    QSpinBox *SpinEdit4; // fourth octet
};
