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

constexpr int ArrowTop = 40;
constexpr int ArrowBottom = 20;
constexpr int ArrowSize = 48;

QPixmap ArrowPixmap()
{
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

    actOpen = new QAction(QStringLiteral("Selecionar Arquivo..."), this);
    actOpen->setObjectName("actOpen");
    actSend = new QAction(QStringLiteral("Enviar"), this);
    actSend->setObjectName("actSend");
    NextTabAction1 = new QAction(QStringLiteral("next"), this);
    NextTabAction1->setObjectName("NextTabAction1");
    PreviousTabAction1 = new QAction(QStringLiteral("previous"), this);
    PreviousTabAction1->setObjectName("PreviousTabAction1");

    TabControl1 = new QStackedWidget(this);
    TabControl1->setObjectName("TabControl1");
    TabControl1->addWidget(CreatePortPage());
    TabControl1->addWidget(CreateFilePage());
    TabControl1->addWidget(CreateSendPage());

    auto *btnPrevious = new QPushButton(this);
    btnPrevious->setObjectName("btnPrevious");
    auto *btnNext = new QPushButton(this);
    btnNext->setObjectName("btnNext");
    for (const auto &pair : {std::pair {btnPrevious, PreviousTabAction1}, std::pair {btnNext, NextTabAction1}}) {
        // Named copies: a lambda may not capture structured bindings in clang 14.
        QPushButton *button = pair.first;
        QAction *action = pair.second;
        button->setText(action->text());
        button->setEnabled(action->isEnabled());
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    }
    connect(NextTabAction1, &QAction::triggered, this, &TForm4::NextTab);
    connect(PreviousTabAction1, &QAction::triggered, this, &TForm4::PreviousTab);
    connect(actOpen, &QAction::triggered, this, &TForm4::actOpenExecute);
    connect(actSend, &QAction::triggered, this, &TForm4::actSendExecute);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnPrevious);
    buttons->addStretch();
    buttons->addWidget(btnNext);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TabControl1, 1);
    layout->addLayout(buttons);

    connect(FTransfer, &TBootTransfer::ProgressRangeChanged, this, &TForm4::SetProgressRange);
    connect(FTransfer, &TBootTransfer::ProgressChanged, ProgressBar1, [this](int value) {
        ProgressBar1->setValue(qBound(ProgressBar1->minimum(), value, ProgressBar1->maximum()));
    });
    connect(FTransfer, &TBootTransfer::RunningChanged, this, &TForm4::TransferRunningChanged);

    setFixedSize(420, 260);
    FormCreate();
}

TForm4::~TForm4() = default;

QWidget *TForm4::CreatePortPage()
{
    auto *page = new QWidget;
    page->setObjectName("TabItem1");
    auto *label = new QLabel(QStringLiteral("Escolha a porta serial:"), page);
    label->setObjectName("lblPort");
    ComboBox1 = new QComboBox(page);
    ComboBox1->setObjectName("ComboBox1");
    // Pseudo-terminals and ports the system does not list can be typed in.
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    connect(ComboBox1, &QComboBox::activated, this, &TForm4::ComboBox1Change);
    connect(ComboBox1->lineEdit(), &QLineEdit::returnPressed, this, &TForm4::ComboBox1Change);
    connect(ComboBox1, &QComboBox::currentTextChanged, this, &TForm4::NextTabAction1Update);
    auto *layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(label);
    layout->addWidget(ComboBox1);
    layout->addStretch();
    return page;
}

QWidget *TForm4::CreateFilePage()
{
    auto *page = new QWidget;
    page->setObjectName("TabItem2");
    auto *btnOpen = new QPushButton(actOpen->text(), page);
    btnOpen->setObjectName("btnOpen");
    connect(btnOpen, &QPushButton::clicked, actOpen, &QAction::trigger);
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
    auto *btnSend = new QPushButton(actSend->text(), page);
    btnSend->setObjectName("btnSend");
    connect(btnSend, &QPushButton::clicked, actSend, &QAction::trigger);
    connect(actSend, &QAction::changed, btnSend, [this, btnSend] { btnSend->setEnabled(actSend->isEnabled()); });

    ProgressBar1 = new QProgressBar(page);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);

    // The arrow moves freely inside its area, so the area has no layout.
    ArrowArea = new QWidget(page);
    ArrowArea->setObjectName("ArrowArea");
    ArrowArea->setFixedSize(ArrowSize, ArrowTop + ArrowSize);
    imgArrowLoading = new QLabel(ArrowArea);
    imgArrowLoading->setObjectName("imgArrowLoading");
    imgArrowLoading->setPixmap(ArrowPixmap());
    imgArrowLoading->setGeometry(0, ArrowTop, ArrowSize, ArrowSize);

    fltnmtnArrowLoading1 = new QPropertyAnimation(imgArrowLoading, "pos", this);
    fltnmtnArrowLoading1->setObjectName("fltnmtnArrowLoading1");
    // 40 to 20 in one second and back again, for as long as it runs.
    fltnmtnArrowLoading1->setDuration(2000);
    fltnmtnArrowLoading1->setStartValue(QPoint(0, ArrowTop));
    fltnmtnArrowLoading1->setKeyValueAt(0.5, QPoint(0, ArrowBottom));
    fltnmtnArrowLoading1->setEndValue(QPoint(0, ArrowTop));
    fltnmtnArrowLoading1->setEasingCurve(QEasingCurve::InOutQuad);
    fltnmtnArrowLoading1->setLoopCount(-1);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(ArrowArea, 0, Qt::AlignHCenter);
    layout->addWidget(btnSend, 0, Qt::AlignCenter);
    layout->addWidget(ProgressBar1);
    layout->addStretch();
    return page;
}

void TForm4::FormCreate()
{
    setWindowTitle(Title);
    TabControl1->setCurrentIndex(0);
    ComboBox1->addItems(ModulePort::AvailablePortNames());
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    NextTabAction1Update();
}

void TForm4::ComboBox1Change()
{
    const QString portName = ComboBox1->currentText().trimmed();
    if (!portName.isEmpty())
        FTransfer->ChoosePort(portName);
    NextTabAction1Update();
}

void TForm4::NextTabAction1Update()
{
    const int page = TabControl1->currentIndex();
    bool canGoOn = false;
    if (page == 0)
        canGoOn = !ComboBox1->currentText().trimmed().isEmpty();
    else if (page == 1)
        canGoOn = !FBootFile.isEmpty();
    NextTabAction1->setEnabled(canGoOn);
    // The port and the file stay as they are while a transfer runs.
    PreviousTabAction1->setEnabled(page > 0 && !FTransfer->Running());
    actSend->setEnabled(!FTransfer->Running());
}

void TForm4::NextTab()
{
    const int page = TabControl1->currentIndex();
    if (page == 0) {
        // A port typed or kept from the start is tried before it is used.
        const QString portName = ComboBox1->currentText().trimmed();
        if (portName != FTransfer->PortName() && !FTransfer->ChoosePort(portName))
            return;
    }
    if (page < TabControl1->count() - 1)
        TabControl1->setCurrentIndex(page + 1);
    NextTabAction1Update();
}

void TForm4::PreviousTab()
{
    TabControl1->setCurrentIndex(qMax(0, TabControl1->currentIndex() - 1));
    NextTabAction1Update();
}

void TForm4::actOpenExecute()
{
    const QString fileName = FFileChooser(this, QStringLiteral("%1 - Escolher arquivo").arg(Title), FileFilter);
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
        ShowExceptionWithDefaultDisplay(std::current_exception());
    }
}

void TForm4::TransferRunningChanged(bool running)
{
    if (running) {
        fltnmtnArrowLoading1->start();
    } else {
        fltnmtnArrowLoading1->stop();
        imgArrowLoading->move(0, ArrowTop);
    }
    NextTabAction1Update();
}

void TForm4::SetProgressRange(int minimum, int maximum)
{
    // A file of one block (or none) still shows an empty bar, not the busy
    // indicator that an empty range would give.
    ProgressBar1->setRange(minimum, qMax(maximum, minimum + 1));
    ProgressBar1->setValue(minimum);
}
