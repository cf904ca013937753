#pragma once
// Text typed into an edit the way a user types it: key by key where the
// test keyboard can (ASCII only); other text arrives as one input, as from
// an input method.

#include <QLineEdit>
#include <QTest>

inline void TypeText(QLineEdit *edit, const QString &text)
{
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}
