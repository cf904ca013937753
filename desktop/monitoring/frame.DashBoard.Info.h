#pragma once
// One counter box of the dashboard: a title, the value in large figures and
// a subtitle, stacked from the top and centred.

#include <QString>
#include <QWidget>

class QLabel;

class TfraDashBoardInfo : public QWidget
{
    Q_OBJECT
public:
    explicit TfraDashBoardInfo(QWidget *parent = nullptr);

    // Sets title and subtitle; the value only when Value is not empty.
    void Init(const QString &Title, const QString &Subtitle, const QString &Value = QString());

    QString ValueAsString() const;
    void setValueAsString(const QString &value);

    static constexpr int TitleFontSize = 28;
    static constexpr int ValueFontSize = 100;

private:
    QLabel *FlblTitle = nullptr;
    QLabel *FlblValue = nullptr;
    QLabel *FlblSubTitle = nullptr;
};
