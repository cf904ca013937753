/*
 * Lays the header out as a grid of three columns, with the circles in the outer ones and the brand
 * in the middle one, which stretches. The returned struct only points at the widgets: the header
 * owns them, and the form owns the header.
 */
#include "uFormHeader.h"

#include "uShellIcons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

namespace {

// Also the minimum width of the outer columns, which must match the circles.
constexpr int kCircleSize = 22;

QToolButton *CircleButton(const QString &name, const QString &icon, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(ShellIcon(icon));
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(kCircleSize, kCircleSize);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tip);
    // A click on a circle leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TFormHeader BuildFormHeader(QWidget *form)
{
    TFormHeader parts;
    parts.Header = new QWidget(form);
    parts.Header->setObjectName(QStringLiteral("lytHeader"));
    parts.Header->setFixedHeight(110);
    auto *grid = new QGridLayout(parts.Header);
    grid->setContentsMargins(10, 0, 10, 0);
    grid->setSpacing(0);
    parts.Back = CircleButton(QStringLiteral("btnBack"), QStringLiteral("arrow-left"), QStringLiteral("Voltar"),
                              parts.Header);
    parts.Cancel = CircleButton(QStringLiteral("btnCancel"), QStringLiteral("close"), QStringLiteral("Fechar"),
                                parts.Header);
    grid->addWidget(parts.Back, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(parts.Cancel, 0, 2, Qt::AlignRight | Qt::AlignTop);

    auto *brand = new QWidget(parts.Header);
    auto *brandRow = new QHBoxLayout(brand);
    brandRow->setContentsMargins(0, 0, 0, 0);
    brandRow->setSpacing(8);
    parts.Logo = new QLabel(brand);
    parts.Logo->setObjectName(QStringLiteral("imgLogo"));
    parts.Logo->setPixmap(ShellImage(QStringLiteral("logo-calvor"), 46));
    parts.Brand = new QLabel(QStringLiteral("calvor"), brand);
    parts.Brand->setObjectName(QStringLiteral("lblCalvor"));
    parts.Brand->setAlignment(Qt::AlignCenter);
    brandRow->addStretch(1);
    brandRow->addWidget(parts.Logo);
    brandRow->addWidget(parts.Brand);
    brandRow->addStretch(1);
    // The brand spans both rows, so it is centred on the full height and not on the circles' row.
    grid->addWidget(brand, 0, 1, 2, 1, Qt::AlignCenter);
    // A hidden circle takes no room in a grid: without these minimums, hiding the back circle
    // would move the brand 11 px to the left.
    grid->setColumnMinimumWidth(0, kCircleSize);
    grid->setColumnMinimumWidth(2, kCircleSize);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    return parts;
}
