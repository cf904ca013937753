#pragma once
// The boot loader's only window: a three-page wizard (port, file, send)
// with "previous" and "next" at the bottom. The transfer itself is
// TBootTransfer; the window only shows it.

#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QProgressBar;
class QPropertyAnimation;
class QPushButton;
class QStackedWidget;
class TBootTransfer;

class TForm4 : public QWidget
{
    Q_OBJECT

public:
    static inline const QString Title = QStringLiteral("Calvor Ethernet BootLoader");
    static inline const QString FileFilter = QStringLiteral("MOT File (*.bch)");

    // Asks for an existing file; returns its name, empty when cancelled.
    using TFileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &filter)>;

    explicit TForm4(QWidget *parent = nullptr);
    ~TForm4() override;

    // Replaces the file dialog (tests).
    void SetFileChooser(TFileChooser chooser) { FFileChooser = std::move(chooser); }
    TBootTransfer &Transfer() { return *FTransfer; }
    QString BootFile() const { return FBootFile; }

private:
    QWidget *CreatePortPage();
    QWidget *CreateFilePage();
    QWidget *CreateSendPage();
    void FormCreate();
    void ComboBox1Change();
    void NextTabAction1Update();
    void NextTab();
    void PreviousTab();
    void actOpenExecute();
    void actSendExecute();
    void TransferRunningChanged(bool running);
    void SetProgressRange(int minimum, int maximum);

    TBootTransfer *FTransfer = nullptr;
    TFileChooser FFileChooser;
    QString FBootFile;

    QStackedWidget *FTabControl1 = nullptr;
    QComboBox *FComboBox1 = nullptr;
    QAction *FactOpen = nullptr;
    QAction *FactSend = nullptr;
    QAction *FNextTabAction1 = nullptr;
    QAction *FPreviousTabAction1 = nullptr;
    QProgressBar *FProgressBar1 = nullptr;
    QWidget *FArrowArea = nullptr;
    QLabel *FimgArrowLoading = nullptr;
    QPropertyAnimation *FfltnmtnArrowLoading1 = nullptr;
};
