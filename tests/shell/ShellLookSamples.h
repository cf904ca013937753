/*
 * Builds two sample windows out of plain Qt widgets: a wide dark one with header, menu and table,
 * and a narrow blue one with a few login controls. Each function names and sizes a parentless
 * window, applies the theme, then adds the children and returns the window unshown. The caller
 * owns it through the unique_ptr, and the window in turn owns its widgets and layouts. Object
 * names and dynamic properties matter as much as the layout, because Qt style sheets can select on
 * both.
 */
#pragma once
// Windows the shell tests put their frames on, dressed like the program's
// forms; their pictures go through SaveScreenshot() (TestScreenshot.h).

#include "Frame.Base.Header.h"
#include "TestScreenshot.h"
#include "uThemes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// A window like the main window in the dark theme: header bar with the user
// and the unreachable-server banner, side menu, a screen with a table.
inline std::unique_ptr<QWidget> DarkThemeSample()
{
    // The window has no parent to delete it, so a unique_ptr holds it. The raw new calls below
    // hand their objects to Qt parents, which delete them.
    auto form = std::make_unique<QWidget>();
    form->setObjectName("frmMain");
    form->setAttribute(Qt::WA_StyledBackground);
    form->resize(944, 600);
    ApplyTheme(form.get(), TTheme::Dark);

    auto *column = new QVBoxLayout(form.get());
    // Without the zero margins and spacing, the style's defaults would leave strips around and
    // between the header and the body.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(form.get());
    header->setObjectName("ToolBar1");
    header->setAttribute(Qt::WA_StyledBackground);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 8, 0);
    auto *banner = new QLabel(QStringLiteral("Sem conexão com o\nservidor da Vesk"), header);
    banner->setObjectName("rectngNoVESKConnection");
    banner->setAlignment(Qt::AlignCenter);
    headerRow->addWidget(banner);
    // This stretch and the equal one after the logo share the spare width, so the logo sits midway
    // between the banner and the user name. That is the middle of the window only if both sides
    // are equally wide.
    headerRow->addStretch(1);
    auto *logo = new QLabel(QStringLiteral("calvor"), header);
    logo->setStyleSheet("font-size: 22px; font-weight: bold; color: #FFFFFF;");
    headerRow->addWidget(logo);
    headerRow->addStretch(1);
    auto *user = new QLabel(QStringLiteral("Maria Souza\r\nVesk Energia"), header);
    user->setObjectName("lblBtnOptions");
    user->setAlignment(Qt::AlignCenter);
    headerRow->addWidget(user);
    column->addWidget(header);

    // Created without a parent; addLayout() near the end hands it to the window's main column.
    auto *bodyRow = new QHBoxLayout;
    bodyRow->setSpacing(0);
    auto *menu = new QWidget(form.get());
    menu->setObjectName("MultiView1");
    menu->setAttribute(Qt::WA_StyledBackground);
    // The menu keeps its width, so at 944 the screen beside it gets 791.
    menu->setFixedWidth(153);
    auto *menuColumn = new QVBoxLayout(menu);
    menuColumn->setContentsMargins(0, 0, 0, 0);
    menuColumn->setSpacing(0);
    const QStringList top = {"Home", "Geradores", "Usuários"};
    for (const QString &text : top) {
        auto *button = new QToolButton(menu);
        button->setText(text);
        button->setCheckable(true);
        // Only the entry that matches the screen's title below is checked, so the picture shows
        // both button states.
        button->setChecked(text == "Geradores");
        button->setProperty("standStyle", "settingstoolbuttonmultiview");
        // A tool button keeps its own width by default. Expanding makes it fill the menu's 153.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setFixedHeight(50);
        menuColumn->addWidget(button);
    }
    // Takes up the free height, so the three entries stay at the top and the next two sit at the
    // bottom.
    menuColumn->addStretch(1);
    for (const QString &text : {QStringLiteral("Logout"), QStringLiteral("Sair")}) {
        auto *button = new QToolButton(menu);
        button->setText(text);
        button->setProperty("standStyle", "settingstoolbuttonmultiview");
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setFixedHeight(text == "Sair" ? 46 : 50);
        menuColumn->addWidget(button);
    }
    bodyRow->addWidget(menu);

    auto *screen = new TfraHeader(form.get());
    screen->lblHeader()->setText(QStringLiteral("Geradores"));
    // The button's parent and the layout it joins both belong to the header's right-hand area.
    auto *add = new QPushButton(QStringLiteral("Adicionar"), screen->lytHeaderRight());
    // The window is no dialog, so this affects how the button is drawn rather than what the Enter
    // key does.
    add->setDefault(true);
    screen->HeaderRightLayout()->addWidget(add);
    auto *content = new QWidget(screen);
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(20, 8, 20, 20);
    auto *filterRow = new QHBoxLayout;
    auto *search = new QLineEdit(content);
    search->setPlaceholderText(QStringLiteral("Buscar gerador"));
    // The stretch factor gives the search field the spare width; the combo box and check box keep
    // their natural size.
    filterRow->addWidget(search, 1);
    auto *combo = new QComboBox(content);
    combo->addItems({QStringLiteral("Todos"), QStringLiteral("On-line"), QStringLiteral("Off-line")});
    filterRow->addWidget(combo);
    auto *only = new QCheckBox(QStringLiteral("Somente on-line"), content);
    only->setChecked(true);
    filterRow->addWidget(only);
    contentColumn->addLayout(filterRow);
    // The 4 rows and 3 columns must match the array and the loop limits below.
    auto *table = new QTableWidget(4, 3, content);
    table->setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Estado"),
                                      QStringLiteral("Ligação")});
    const char *rows[][3] = {{"Gerador Sede", "ON-LINE", "ETHERNET"},
                             {"Hospital Norte", "OFF-LINE", "GPRS"},
                             {"Fazenda Boa Vista", "ON-LINE", "GPRS"},
                             {"Centro de Dados", "ON-LINE", "ETHERNET"}};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            table->setItem(row, col, new QTableWidgetItem(QString::fromUtf8(rows[row][col])));
    // The last column fills the remaining width, so no bare strip is left beside it.
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setAlternatingRowColors(true);
    // A selected first row shows the selection colours next to the alternating ones.
    table->selectRow(0);
    contentColumn->addWidget(table, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(new QPushButton(QStringLiteral("Cancelar"), content));
    auto *save = new QPushButton(QStringLiteral("Salvar"), content);
    // Set before the window is first shown. A style rule on a property is not re-evaluated by
    // itself if the property changes after the widget was styled.
    save->setProperty("primary", true);
    buttons->addWidget(save);
    contentColumn->addLayout(buttons);
    screen->ContentLayout()->addWidget(content, 1);
    bodyRow->addWidget(screen, 1);
    // The body takes all the height that the header, added without a stretch, leaves over.
    column->addLayout(bodyRow, 1);
    return form;
}

// A form like the login form (fill #333333, the blue theme) with a button
// and an edit to aim input at.
inline std::unique_ptr<QWidget> LoginLikeForm()
{
    auto form = std::make_unique<QWidget>();
    form->setObjectName("frmLogin");
    form->setAttribute(Qt::WA_StyledBackground);
    form->resize(300, 480);
    ApplyTheme(form.get(), TTheme::Blue);
    auto *column = new QVBoxLayout(form.get());
    // Side margins of 20 leave 260 of the 300 for each control.
    column->setContentsMargins(20, 30, 20, 20);
    auto *title = new QLabel(QStringLiteral("calvor"), form.get());
    title->setObjectName("lblCalvor");
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *login = new QLabel(QStringLiteral("Login"), form.get());
    login->setObjectName("lblLoginTitle");
    column->addWidget(login);
    // The edit sits in a styled holder so that the row can have its own background. The holder's
    // side margins of 6 leave the edit 248 wide.
    auto *row = new QWidget(form.get());
    row->setProperty("calvorRole", "fieldRow");
    row->setAttribute(Qt::WA_StyledBackground);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(6, 0, 6, 0);
    auto *edit = new QLineEdit(row);
    // The names let a test fetch the edit, and the button below, with findChild().
    edit->setObjectName("edtUserName");
    edit->setPlaceholderText(QStringLiteral("E-mail"));
    rowLayout->addWidget(edit);
    column->addWidget(row);
    auto *link = new QLabel(QStringLiteral("Esqueceu sua senha?"), form.get());
    link->setObjectName("lblResetPassword");
    column->addWidget(link);
    // Pushes the button to the bottom, where the lower margin of 20 keeps it off the edge.
    column->addStretch(1);
    auto *button = new QPushButton(QStringLiteral("ENTRAR >"), form.get());
    button->setObjectName("btnBelow");
    column->addWidget(button);
    return form;
}
