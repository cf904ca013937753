#pragma once
// The single-line edit of the login form: it keeps the height it was given
// whatever style or style sheet applies (no style-driven fixed height).

#include <QLineEdit>

namespace uFMXTEditAdjustHeight {

class TEdit : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int DesignedHeight = 42;

    explicit TEdit(QWidget *parent = nullptr);

    // The height the edit keeps.
    void SetKeptHeight(int height);
    int KeptHeight() const { return FHeight; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void ApplyHeight();

    int FHeight = DesignedHeight;
};

} // namespace uFMXTEditAdjustHeight
