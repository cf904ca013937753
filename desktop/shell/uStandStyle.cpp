/*
 * Describes the overlays a frame can stand in and builds their widgets. The TStandStyle factories
 * fill a description, TStyleBook finds one by name, and BuildStandStyle turns it into a hidden
 * widget tree according to its kind. StandContainerOf then finds the widget in that tree that
 * takes the content. It searches by object name, so the name "container" given here is part of the
 * contract between building and filling.
 */
#include "uStandStyle.h"

#include "uStandWidgets.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor kSaveButtonFill(0x1E, 0x90, 0xFF);   // dodger blue
const QColor kDeleteButtonFill(0xE5, 0x39, 0x35); // the error red of the toasts

// The factories start from this; fields they leave alone keep the defaults of TStandStyle.
TStandStyle Named(const QString &name, TStandKind kind)
{
    TStandStyle style;
    style.Name = name;
    style.Kind = kind;
    return style;
}

// "shadoweffect1style": distance 3, direction 45 degrees, softness 0.4,
// opacity 0.9, black.
void AddShadow(QWidget *widget)
{
    auto *shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setObjectName("shadoweffect1style");
    const qreal distance = 3;
    const qreal direction = 45 * M_PI / 180;
    // At 45 degrees both parts are 3 * 0.707, about 2.1 to the right and 2.1 down.
    shadow->setOffset(distance * std::cos(direction), distance * std::sin(direction));
    shadow->setBlurRadius(14);
    shadow->setColor(QColor(0, 0, 0, qRound(0.9 * 255)));
    // A widget holds one graphics effect, and setting another deletes the first. The shadow
    // therefore goes on the box or container, never on the root, whose effect may be the starting
    // opacity.
    widget->setGraphicsEffect(shadow);
}

// Puts widget in the grid's one shared cell. Contents fills the cell and ignores size, Center
// fixes both dimensions, and Top fixes the height alone and leaves the width to the layout.
void Place(QGridLayout *grid, QWidget *widget, TStandAlign align, QSize size)
{
    switch (align) {
    case TStandAlign::Contents:
        grid->addWidget(widget, 0, 0);
        break;
    case TStandAlign::Center:
        widget->setFixedSize(size);
        grid->addWidget(widget, 0, 0, Qt::AlignCenter);
        break;
    case TStandAlign::Top:
        widget->setFixedHeight(size.height());
        grid->addWidget(widget, 0, 0, Qt::AlignTop);
        break;
    }
}

// Everything goes into cell (0, 0) without margins, so the widgets overlap instead of sitting side
// by side. Which one lies on top follows the order in which the siblings were created.
QGridLayout *StackingLayout(QWidget *widget)
{
    auto *grid = new QGridLayout(widget);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    return grid;
}

QWidget *NewContainer(QWidget *parent)
{
    auto *container = new QWidget(parent);
    container->setObjectName("container");
    return container;
}

QWidget *BuildHeader(const TStandStyle &style, QWidget *parent)
{
    auto *header = new QWidget(parent);
    header->setObjectName("header");
    header->setFixedHeight(46);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 5, 0);
    row->setSpacing(0);

    auto *title = new QLabel(style.HeaderText, header);
    title->setObjectName("lblHeader");
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPixelSize(18);
    title->setFont(font);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(palette);
    // The title takes all the width that the 25 pixel holder and the 5 pixel right margin leave.
    // Its text is thus centred 15 pixels left of the header's middle.
    row->addWidget(title, 1);

    auto *closeHolder = new QWidget(header);
    closeHolder->setObjectName("layout1style");
    closeHolder->setFixedWidth(25);
    auto *holderLayout = new QVBoxLayout(closeHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    auto *close = new TStandCloseButton(closeHolder);
    close->setObjectName("CloseButton");
    close->setToolTip(QStringLiteral("Fechar"));
    holderLayout->addWidget(close, 0, Qt::AlignCenter);
    row->addWidget(closeHolder);
    return header;
}

QWidget *BuildFooter(const TStandStyle &style, TStandRoot *root, QWidget *parent)
{
    auto *footer = new QWidget(parent);
    footer->setObjectName("footer");
    footer->setFixedHeight(65);
    // A hidden footer takes no room in the column, so the container grows by its 65 pixels. A
    // visible footer without a button keeps that height as an empty strip.
    footer->setVisible(style.FooterVisible);
    if (style.ButtonName.isEmpty())
        return footer;

    auto *column = new QVBoxLayout(footer);
    // The margins leave 65 - 17 - 17 = 31 pixels, exactly the height of the button's background;
    // change these numbers together.
    column->setContentsMargins(0, 17, 0, 17);
    // The button's object name picks the colour: a name that begins with "delete", in any case,
    // gets the red fill, any other the blue one.
    const bool deletes = style.ButtonName.startsWith("Delete", Qt::CaseInsensitive);
    auto *buttonBack = new TStandRectangle(deletes ? kDeleteButtonFill : kSaveButtonFill, 5, footer);
    buttonBack->setObjectName("background-btnsave");
    buttonBack->setFixedSize(250, 31);
    column->addWidget(buttonBack, 0, Qt::AlignHCenter);

    auto *inner = new QVBoxLayout(buttonBack);
    inner->setContentsMargins(0, 0, 0, 0);
    auto *button = new TStandTextButton(style.ButtonText, buttonBack);
    button->setObjectName(style.ButtonName);
    button->setDefault(true);
    inner->addWidget(button);
    root->SetDefaultButton(button);
    return footer;
}

// Stacks header, container and footer in one box. Only the container stretches: in a box 400 high
// with the footer visible it gets 400 - 46 - 65 = 289.
QWidget *BuildLightBoxContent(const TStandStyle &style, TStandRoot *root)
{
    auto *box = new TStandRectangle(Qt::black, 15, root);
    box->setObjectName("content_background");
    AddShadow(box);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(BuildHeader(style, box));
    QWidget *container = NewContainer(box);
    // A width of zero or less means that the container spans the whole box. A fixed width is
    // centred, and the height still stretches.
    if (style.ContainerWidth > 0) {
        container->setFixedWidth(style.ContainerWidth);
        column->addWidget(container, 1, Qt::AlignHCenter);
    } else {
        column->addWidget(container, 1);
    }
    column->addWidget(BuildFooter(style, root, box));
    return box;
}

// At full opacity no effect is installed, so the root is painted directly.
void SetStartingOpacity(QWidget *root, qreal opacity)
{
    if (opacity >= 1)
        return;
    auto *effect = new QGraphicsOpacityEffect(root);
    effect->setOpacity(opacity);
    root->setGraphicsEffect(effect);
}

} // namespace

// HasContainer is left alone because BuildStandStyle makes a container for every light box without
// reading it.
TStandStyle TStandStyle::LightBox(const QString &name, QSize contentSize, const QString &headerText,
                                  const QString &buttonName, const QString &buttonText)
{
    TStandStyle style = Named(name, TStandKind::LightBox);
    style.ContentSize = contentSize;
    style.HeaderText = headerText;
    style.ButtonName = buttonName;
    style.ButtonText = buttonText;
    return style;
}

TStandStyle TStandStyle::VeiledContainer(const QString &name, TStandAlign containerAlign,
                                         QSize containerSize)
{
    TStandStyle style = Named(name, TStandKind::Veiled);
    style.HasContainer = true;
    style.ContainerAlign = containerAlign;
    style.ContainerSize = containerSize;
    return style;
}

// Has no inner container, so StandContainerOf answers with the root itself. Opacity starts at 0 to
// suit the fade-in; without that animation the layout would stay invisible.
TStandStyle TStandStyle::FadeInLayout(const QString &name, TStandAlign align, QSize size)
{
    TStandStyle style = Named(name, TStandKind::Layout);
    style.Align = align;
    style.Size = size;
    style.Opacity = 0;
    style.Animations = {FadeIn()};
    return style;
}

TStandStyle TStandStyle::FadeInContainer(const QString &name, QSize containerSize)
{
    // A row: the root keeps the container's height across the parent's
    // width, the container fills it.
    TStandStyle style = Named(name, TStandKind::Layout);
    style.Align = TStandAlign::Top;
    style.Size = containerSize;
    style.Opacity = 0;
    style.HasContainer = true;
    style.ContainerAlign = TStandAlign::Contents;
    style.ContainerSize = containerSize;
    style.Animations = {FadeIn()};
    return style;
}

TStandAnimation TStandStyle::FadeIn()
{
    return {QStringLiteral("OnShowFadeIn"), 0, 1, 1000, QEasingCurve::OutCubic};
}

TStyleBook::TStyleBook(const QString &name, const QList<TStandStyle> &styles)
    : FName(name)
    , FStyles(styles)
{
}

// Ignores case, and the first of several styles with the same name wins. The pointer leads into
// the book's own list, so it must not be used after the book is gone. A null result can go
// straight to BuildStandStyle.
const TStandStyle *TStyleBook::FindStyle(const QString &styleName) const
{
    for (const TStandStyle &style : FStyles)
        if (style.Name.compare(styleName, Qt::CaseInsensitive) == 0)
            return &style;
    return nullptr;
}

// The root is returned hidden and without a parent, so the caller has to give it one or delete it.
// A null style gives a bare root that is its own container.
QWidget *BuildStandStyle(const TStandStyle *style)
{
    auto *root = new TStandRoot;
    root->setVisible(false);
    if (!style) {
        root->setObjectName("container");
        return root;
    }
    root->setObjectName(style->Name);

    switch (style->Kind) {
    case TStandKind::Layout:
        if (style->HasContainer)
            Place(StackingLayout(root), NewContainer(root), style->ContainerAlign, style->ContainerSize);
        SetStartingOpacity(root, style->Opacity);
        break;
    case TStandKind::Veiled: {
        root->SetTrapFocus(true);
        QGridLayout *grid = StackingLayout(root);
        // Created before the container, so that the veil lies beneath it; the light box below
        // depends on the same order.
        auto *veil = new TStandVeil(root);
        veil->setObjectName("background");
        grid->addWidget(veil, 0, 0);
        QWidget *container = NewContainer(root);
        AddShadow(container);
        Place(grid, container, style->ContainerAlign, style->ContainerSize);
        break;
    }
    case TStandKind::LightBox: {
        root->SetTrapFocus(true);
        QGridLayout *grid = StackingLayout(root);
        auto *veil = new TStandVeil(root);
        veil->setObjectName("background");
        grid->addWidget(veil, 0, 0);
        Place(grid, BuildLightBoxContent(*style, root), TStandAlign::Center, style->ContentSize);
        break;
    }
    }
    return root;
}

// Returns null only for a null root. The search goes through all levels, since a light box's
// container sits inside "content_background", not directly under the root. A tree without a
// container takes the content in the root.
QWidget *StandContainerOf(QWidget *root)
{
    if (!root || root->objectName() == QLatin1String("container"))
        return root;
    auto *container = root->findChild<QWidget *>("container");
    return container ? container : root;
}
