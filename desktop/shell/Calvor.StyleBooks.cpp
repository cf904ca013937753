/*
 * Describes how lightboxes, cards and rows look and packs the styles into named, shared books, one
 * for each stand that has a look of its own. LightBoxStyle is the single source of the dialog
 * lightboxes, so the hub and dialog books cannot drift apart on a title, size or button. Nothing
 * is cached: each Make call builds a new book, which the caller then holds.
 */
#include "Calvor.StyleBooks.h"

#include "uExceptions.h"

namespace {

// In LightBoxStyle the two removal boxes take the delete name and the others the save name.
const QString kSave = QStringLiteral("SaveButton");
const QString kDelete = QStringLiteral("DeleteButton");

TStandStyle ErrorMessageStyle()
{
    return TStandStyle::VeiledContainer("ErrorMessage", TStandAlign::Top, {0, 52});
}

TStandStyle DialogStyle()
{
    return TStandStyle::VeiledContainer("Dialog", TStandAlign::Center, {238, 177});
}

// The book is const behind a shared pointer, so no holder can change a style that another one is
// using.
TStyleBookPtr Book(const QString &name, const QList<TStandStyle> &styles)
{
    return std::make_shared<const TStyleBook>(name, styles);
}

} // namespace

TStandStyle LightBoxStyle(const QString &name)
{
    // Both common sizes are 478 wide; a box that needs another width, such as the 370 of
    // lightBoxDeleteCalvor, writes its size in place.
    const QSize tall(478, 348);
    const QSize low(478, 250);
    if (name == "lightBoxAddUser")
        return TStandStyle::LightBox(name, tall, "Criar novo usuário", kSave, "SALVAR");
    if (name == "lightBoxEditUser")
        return TStandStyle::LightBox(name, tall, "Editar usuário", kSave, "SALVAR");
    if (name == "lightBoxDeleteUser")
        return TStandStyle::LightBox(name, low, "Deletar usuário", kDelete,
                                     "SIM, DELETE ESTE USUÁRIO.");
    if (name == "lightBoxSettings")
        return TStandStyle::LightBox(name, tall, "Configurações", kSave, "SALVAR");
    if (name == "lightBoxAddCalvor") {
        TStandStyle style = TStandStyle::LightBox(name, {440, 348}, "Adicionar gerador", kSave,
                                                  "ADICIONAR");
        // LightBox takes no container width, so it is set on the finished style: 340 in a box 440
        // wide.
        style.ContainerWidth = 340;
        return style;
    }
    if (name == "lightBoxEditCalvor")
        return TStandStyle::LightBox(name, low, "Editar Calvor", kSave, "SALVAR");
    if (name == "lightBoxDeleteCalvor")
        return TStandStyle::LightBox(name, {370, 250}, "Remover Calvor", kDelete,
                                     "SIM, DELETE ESTE CALVOR.");
    // Names are matched exactly, letter case included, so "lightboxAddUser" ends here. The hub and
    // dialog books are built through this function too, so a mistyped name there throws while the
    // book is being made.
    throw EArgumentOutOfRangeException("LightBoxStyle: unknown style " + name);
}

TStyleBookPtr MakeStyleBookHub()
{
    return Book("StyleBookHub",
                {LightBoxStyle("lightBoxDeleteUser"), LightBoxStyle("lightBoxEditUser"),
                 LightBoxStyle("lightBoxEditCalvor"), LightBoxStyle("lightBoxDeleteCalvor"),
                 LightBoxStyle("lightBoxAddUser"), ErrorMessageStyle(), DialogStyle(),
                 LightBoxStyle("lightBoxAddCalvor")});
}

TStyleBookPtr MakeStyleBookDialogs()
{
    // Unlike the hub's book, this one has lightBoxSettings but neither "ErrorMessage" nor
    // "Dialog", so the settings box has to be opened on a stand that uses this book.
    return Book("StyleBookDialogs",
                {LightBoxStyle("lightBoxDeleteUser"), LightBoxStyle("lightBoxEditUser"),
                 LightBoxStyle("lightBoxEditCalvor"), LightBoxStyle("lightBoxDeleteCalvor"),
                 LightBoxStyle("lightBoxSettings"), LightBoxStyle("lightBoxAddCalvor"),
                 LightBoxStyle("lightBoxAddUser")});
}

TStyleBookPtr MakeStylbkModemsList()
{
    return Book("stylbkModemsList", {TStandStyle::FadeInContainer("Calvor", {889, 57})});
}

TStyleBookPtr MakeStylbkGensetsList()
{
    return Book("stylbkGensetsList",
                {TStandStyle::FadeInLayout("stand1", TStandAlign::Top, {889, 205})});
}

TStyleBookPtr MakeStylbkDeleteCalvor()
{
    return Book("stylbkDeleteCalvor",
                {TStandStyle::FadeInLayout("stand1", TStandAlign::Center, {370, 57})});
}

TStyleBookPtr MakeStylbkLightBoxDeleteList()
{
    // The button name and caption stay empty because the footer that would carry them is switched
    // off on the next line.
    TStandStyle style = TStandStyle::LightBox("lightBox", {380, 550}, "Remover Calvor", {}, {});
    style.FooterVisible = false;
    return Book("stylbkLightBoxDeleteList", {style});
}
