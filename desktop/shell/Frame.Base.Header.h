#pragma once
// The base frame of the list and detail screens: a header bar with the
// screen's title on the left and room for its buttons on the right. Derived
// screens put their content below the header through ContentLayout().

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

class TfraHeader : public QWidget
{
    Q_OBJECT
public:
    explicit TfraHeader(QWidget *parent = nullptr);

    // The bar itself (screens style it with their own rules), the title on
    // the left, and the right part that holds the buttons.
    QWidget *rctnglHeader() const { return FrctnglHeader; }
    QLabel *lblHeader() const { return FlblHeader; }
    QWidget *lytHeaderRight() const { return FlytHeaderRight; }
    // The right part's layout (right-aligned buttons) and the frame's own
    // column, whose first item is the header.
    QHBoxLayout *HeaderRightLayout() const { return FHeaderRightLayout; }
    QVBoxLayout *ContentLayout() const { return FContentLayout; }

private:
    QHBoxLayout *FHeaderRightLayout;
    QVBoxLayout *FContentLayout;

    QWidget *FrctnglHeader = nullptr;
    QWidget *FlytHeaderLeft = nullptr;
    QLabel *FlblHeader = nullptr;
    QWidget *FlytHeaderRight = nullptr;
};
