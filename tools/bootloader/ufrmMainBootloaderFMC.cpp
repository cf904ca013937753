/*
 * Drives a module update from port choice to transfer. The port name goes to FTransfer, the file
 * name is kept in FBootFile, and the last page hands that file to Send. Input handlers and page
 * changes end in NextTabAction1Update, which works out the enabled state of the actions from the
 * current page, the inputs and FTransfer->Running(). Progress and running state come back from
 * TBootTransfer as signals that move the bar and the arrow.
 */
#include "ufrmMainBootloaderFMC.h"

#include "AsyncTask.h"
#include "uBootTransfer.h"
#include "uModulePort.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Y positions inside the arrow's area, in pixels. Y grows downwards, so ArrowTop is the low rest
// position and ArrowBottom the highest point of the travel.
constexpr int ArrowTop = 40;
constexpr int ArrowBottom = 20;
constexpr int ArrowSize = 48;

QPixmap ArrowPixmap()
{
    // The path below uses fixed points for a 48 by 48 pixmap, so they have to change together with
    // ArrowSize.
    QPixmap pixmap(ArrowSize, ArrowSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    // An arrow pointing down, into the module.
    arrow.moveTo(16, 2);
    arrow.lineTo(32, 2);
    arrow.lineTo(32, 24);
    arrow.lineTo(44, 24);
    arrow.lineTo(24, 46);
    arrow.lineTo(4, 24);
    arrow.lineTo(16, 24);
    arrow.closeSubpath();
    painter.fillPath(arrow, QColor(0x1E, 0x88, 0xE5));
    return pixmap;
}

QString ChooseWithDialog(QWidget *parent, const QString &caption, const QString &filter)
{
    // The dialog only returns existing files.
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

} // namespace

TForm4::TForm4(QWidget *parent)
    : QWidget(parent)
    , FTransfer(new TBootTransfer(this))
    , FFileChooser(ChooseWithDialog)
{
    setObjectName("Form4");

    // The actions come before the pages because CreateFilePage and CreateSendPage read their texts
    // and connect to them.
    FactOpen = new QAction(QStringLiteral("Selecionar Arquivo..."), this);
    FactOpen->setObjectName("actOpen");
    FactSend = new QAction(QStringLiteral("Enviar"), this);
    FactSend->setObjectName("actSend");
    FNextTabAction1 = new QAction(QStringLiteral("next"), this);
    FNextTabAction1->setObjectName("NextTabAction1");
    FPreviousTabAction1 = new QAction(QStringLiteral("previous"), this);
    FPreviousTabAction1->setObjectName("PreviousTabAction1");

    FTabControl1 = new QStackedWidget(this);
    FTabControl1->setObjectName("TabControl1");
    // The order of adding gives the page numbers that NextTab and NextTabAction1Update test: 0
    // port, 1 file, 2 send.
    FTabControl1->addWidget(CreatePortPage());
    FTabControl1->addWidget(CreateFilePage());
    FTabControl1->addWidget(CreateSendPage());

    auto *btnPrevious = new QPushButton(this);
    btnPrevious->setObjectName("btnPrevious");
    auto *btnNext = new QPushButton(this);
    btnNext->setObjectName("btnNext");
    for (const auto &pair : {std::pair {btnPrevious, FPreviousTabAction1}, std::pair {btnNext, FNextTabAction1}}) {
        // Named copies: a lambda may not capture structured bindings in clang 14.
        QPushButton *button = pair.first;
        QAction *action = pair.second;
        button->setText(action->text());
        button->setEnabled(action->isEnabled());
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        // A QPushButton has no tie to a QAction, so the enabled state is copied at each change.
        // The text was copied once and does not follow.
        connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    }
    connect(FNextTabAction1, &QAction::triggered, this, &TForm4::NextTab);
    connect(FPreviousTabAction1, &QAction::triggered, this, &TForm4::PreviousTab);
    connect(FactOpen, &QAction::triggered, this, &TForm4::actOpenExecute);
    connect(FactSend, &QAction::triggered, this, &TForm4::actSendExecute);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnPrevious);
    buttons->addStretch();
    buttons->addWidget(btnNext);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FTabControl1, 1);
    layout->addLayout(buttons);

    connect(FTransfer, &TBootTransfer::ProgressRangeChanged, this, &TForm4::SetProgressRange);
    // QProgressBar ignores a value outside its range, so it is clamped first: with a range of 0 to
    // 10, a 12 shows as 10 instead of leaving the bar where it was. The bar must exist here, so
    // the pages are built earlier.
    connect(FTransfer, &TBootTransfer::ProgressChanged, FProgressBar1, [this](int value) {
        FProgressBar1->setValue(qBound(FProgressBar1->minimum(), value, FProgressBar1->maximum()));
    });
    connect(FTransfer, &TBootTransfer::RunningChanged, this, &TForm4::TransferRunningChanged);

    setFixedSize(420, 260);
    // Runs last: filling the port list can already call NextTabAction1Update, which needs the
    // pages, the actions and FTransfer.
    FormCreate();
}

TForm4::~TForm4() = default;

QWidget *TForm4::CreatePortPage()
{
    auto *page = new QWidget;
    page->setObjectName("TabItem1");
    auto *label = new QLabel(QStringLiteral("Escolha a porta serial:"), page);
    label->setObjectName("lblPort");
    FComboBox1 = new QComboBox(page);
    FComboBox1->setObjectName("ComboBox1");
    // Pseudo-terminals and ports the system does not list can be typed in.
    FComboBox1->setEditable(true);
    // Without this, Enter would add the typed text to the list as a new item.
    FComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // Picking an entry or pressing Enter tries the port, while a mere text change only refreshes
    // the buttons. Typing COM12 therefore does not try COM1 on the way.
    connect(FComboBox1, &QComboBox::activated, this, &TForm4::ComboBox1Change);
    // lineEdit() is null unless the combo box is editable, so setEditable has to come first.
    connect(FComboBox1->lineEdit(), &QLineEdit::returnPressed, this, &TForm4::ComboBox1Change);
    connect(FComboBox1, &QComboBox::currentTextChanged, this, &TForm4::NextTabAction1Update);
    auto *layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(label);
    layout->addWidget(FComboBox1);
    layout->addStretch();
    return page;
}

QWidget *TForm4::CreateFilePage()
{
    auto *page = new QWidget;
    page->setObjectName("TabItem2");
    auto *btnOpen = new QPushButton(FactOpen->text(), page);
    btnOpen->setObjectName("btnOpen");
    connect(btnOpen, &QPushButton::clicked, FactOpen, &QAction::trigger);
    auto *layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(btnOpen, 0, Qt::AlignCenter);
    layout->addStretch();
    return page;
}

QWidget *TForm4::CreateSendPage()
{
    auto *page = new QWidget;
    page->setObjectName("TabItem3");
    auto *btnSend = new QPushButton(FactSend->text(), page);
    btnSend->setObjectName("btnSend");
    connect(btnSend, &QPushButton::clicked, FactSend, &QAction::trigger);
    // Carries the state set by NextTabAction1Update over to the button, which is grey while a
    // transfer runs.
    connect(FactSend, &QAction::changed, btnSend, [this, btnSend] { btnSend->setEnabled(FactSend->isEnabled()); });

    FProgressBar1 = new QProgressBar(page);
    FProgressBar1->setObjectName("ProgressBar1");
    FProgressBar1->setTextVisible(false);
    FProgressBar1->setRange(0, 1);
    FProgressBar1->setValue(0);

    // The arrow moves freely inside its area, so the area has no layout.
    FArrowArea = new QWidget(page);
    FArrowArea->setObjectName("ArrowArea");
    // High enough for the rest position, 40 + 48 = 88 pixels; a lower area would clip the arrow.
    FArrowArea->setFixedSize(ArrowSize, ArrowTop + ArrowSize);
    FimgArrowLoading = new QLabel(FArrowArea);
    FimgArrowLoading->setObjectName("imgArrowLoading");
    FimgArrowLoading->setPixmap(ArrowPixmap());
    FimgArrowLoading->setGeometry(0, ArrowTop, ArrowSize, ArrowSize);

    FfltnmtnArrowLoading1 = new QPropertyAnimation(FimgArrowLoading, "pos", this);
    FfltnmtnArrowLoading1->setObjectName("fltnmtnArrowLoading1");
    // 40 to 20 in one second and back again, for as long as it runs.
    FfltnmtnArrowLoading1->setDuration(2000);
    // Start and end are the same point, so each new round begins without a jump.
    FfltnmtnArrowLoading1->setStartValue(QPoint(0, ArrowTop));
    FfltnmtnArrowLoading1->setKeyValueAt(0.5, QPoint(0, ArrowBottom));
    FfltnmtnArrowLoading1->setEndValue(QPoint(0, ArrowTop));
    // The curve covers the whole loop, not each half. At 500 ms progress is 2 x 0.25 x 0.25 =
    // 0.125, a quarter of the way to the 0.5 key, so y is 40 - 5 = 35. Half time still maps to
    // 0.5, which keeps the turn at one second.
    FfltnmtnArrowLoading1->setEasingCurve(QEasingCurve::InOutQuad);
    FfltnmtnArrowLoading1->setLoopCount(-1);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(FArrowArea, 0, Qt::AlignHCenter);
    layout->addWidget(btnSend, 0, Qt::AlignCenter);
    layout->addWidget(FProgressBar1);
    layout->addStretch();
    return page;
}

void TForm4::FormCreate()
{
    setWindowTitle(Title);
    FTabControl1->setCurrentIndex(0);
    FComboBox1->addItems(ModulePort::AvailablePortNames());
    // Preselecting does not emit activated, so this port is first tried by NextTab. With no ports
    // the field stays blank and "next" stays disabled until a name is typed.
    FComboBox1->setCurrentIndex(FComboBox1->count() > 0 ? 0 : -1);
    NextTabAction1Update();
}

void TForm4::ComboBox1Change()
{
    const QString portName = FComboBox1->currentText().trimmed();
    if (!portName.isEmpty())
        FTransfer->ChoosePort(portName);
    // The result of ChoosePort is not needed here, because NextTab compares the names again before
    // it leaves the page.
    NextTabAction1Update();
}

void TForm4::NextTabAction1Update()
{
    const int page = FTabControl1->currentIndex();
    // Stays false on page 2, the last one, so "next" is disabled there.
    bool canGoOn = false;
    if (page == 0)
        canGoOn = !FComboBox1->currentText().trimmed().isEmpty();
    else if (page == 1)
        canGoOn = !FBootFile.isEmpty();
    FNextTabAction1->setEnabled(canGoOn);
    // The port and the file stay as they are while a transfer runs.
    FPreviousTabAction1->setEnabled(page > 0 && !FTransfer->Running());
    FactSend->setEnabled(!FTransfer->Running());
}

void TForm4::NextTab()
{
    const int page = FTabControl1->currentIndex();
    if (page == 0) {
        // A port typed or kept from the start is tried before it is used.
        const QString portName = FComboBox1->currentText().trimmed();
        // A port already taken by ComboBox1Change matches PortName() and is not tried twice. When
        // the try fails, the port page stays in front.
        if (portName != FTransfer->PortName() && !FTransfer->ChoosePort(portName))
            return;
    }
    if (page < FTabControl1->count() - 1)
        FTabControl1->setCurrentIndex(page + 1);
    NextTabAction1Update();
}

void TForm4::PreviousTab()
{
    // Going back clears neither the port nor FBootFile, so the way forward needs no new choice.
    FTabControl1->setCurrentIndex(qMax(0, FTabControl1->currentIndex() - 1));
    NextTabAction1Update();
}

void TForm4::actOpenExecute()
{
    const QString fileName = FFileChooser(this, QStringLiteral("%1 - Escolher arquivo").arg(Title), FileFilter);
    // Cancelling gives an empty name, and the earlier choice is then kept.
    if (!fileName.isEmpty())
        FBootFile = fileName;
    NextTabAction1Update();
}

void TForm4::actSendExecute()
{
    // Nothing the start meets (not even a lack of memory) leaves the click.
    try {
        FTransfer->Send(FBootFile);
    } catch (...) {
        // Qt does not support exceptions that leave a slot, so a failed start ends here as a
        // message.
        ShowExceptionWithDefaultDisplay(std::current_exception());
    }
}

void TForm4::TransferRunningChanged(bool running)
{
    if (running) {
        FfltnmtnArrowLoading1->start();
    } else {
        FfltnmtnArrowLoading1->stop();
        // stop() leaves the arrow wherever it was, say at y 31, so it is put back by hand.
        FimgArrowLoading->move(0, ArrowTop);
    }
    // Reads FTransfer->Running() and not the argument, so the transfer must change its state
    // before it emits the signal.
    NextTabAction1Update();
}

// A range of 0 to 0 becomes 0 to 1, while 0 to 12 stays as given.
void TForm4::SetProgressRange(int minimum, int maximum)
{
    // A file of one block (or none) still shows an empty bar, not the busy
    // indicator that an empty range would give.
    FProgressBar1->setRange(minimum, qMax(maximum, minimum + 1));
    // Empties the bar that an earlier transfer may have left full.
    FProgressBar1->setValue(minimum);
}
