#pragma once
// The page a piece of the parameter editor (a row, a group, a model frame)
// sits in for a test, as the main window's body holds it: the dark theme and
// one column without margins, shown at the size the test asks for.

#include "TestScreenshot.h"
#include "uThemes.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

class TBodyPage
{
public:
    // Top alignment keeps a row or a group at its own height, as the
    // editor's scroll box does; a model frame fills the page.
    explicit TBodyPage(Qt::Alignment Alignment = Qt::AlignTop)
        : FPage(std::make_unique<QWidget>())
        , FColumn(new QVBoxLayout(FPage.get()))
    {
        FColumn->setContentsMargins(0, 0, 0, 0);
        FColumn->setAlignment(Alignment);
        FPage->setObjectName(QStringLiteral("rctnglBackGround")); // the main window's body
    }

    QWidget *get() const { return FPage.get(); }
    QWidget *operator->() const { return FPage.get(); }

    // Puts Child (made with the page as its parent) in the column and shows
    // the page at Width x Height.
    void Show(QWidget *Child, int Width, int Height)
    {
        FColumn->addWidget(Child);
        ApplyTheme(FPage.get(), TTheme::Dark);
        FPage->resize(Width, Height);
        FPage->show();
    }

private:
    std::unique_ptr<QWidget> FPage;
    QVBoxLayout *FColumn;
};

// A picture of the page once its layouts and paints have settled.
inline void SaveSettledScreenshot(QWidget *Widget, const QString &Name)
{
    if (qEnvironmentVariableIsEmpty("CALVOR_SCREENSHOT_DIR"))
        return;
    QTest::qWait(50);
    SaveScreenshot(Widget, Name);
}
