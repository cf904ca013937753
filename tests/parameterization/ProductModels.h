#pragma once
// Which model frame each product gets, and the product it then works as:
// written out once, by hand, so the model tables and the frames built from
// them are held against the same answer.

#include <QString>
#include <QTest>

// Adds the columns product (int), className (QString, empty when the
// product has no frame) and forced (int) and one row per product.
inline void AddProductModelRows()
{
    QTest::addColumn<int>("product");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("forced");
    QTest::newRow("1") << 1 << "TfraControllerRa" << 1;
    QTest::newRow("7") << 7 << "TfraControllerRa" << 1;
    QTest::newRow("11") << 11 << "TfraControllerRa" << 1;
    QTest::newRow("6") << 6 << "TfraControllerRaeRX" << 12;
    QTest::newRow("12") << 12 << "TfraControllerRaeRX" << 12;
    QTest::newRow("5") << 5 << "TfraControllerSen" << 5;
    QTest::newRow("13") << 13 << "TfraControllerSen_300" << 13;
    QTest::newRow("14") << 14 << "TfraControllerSen_300" << 13;
    QTest::newRow("10") << 10 << "TfraControllerLumoPlus" << 10;
    QTest::newRow("9") << 9 << "TfraControllerNimbra2" << 9;
    QTest::newRow("15") << 15 << "TfraControllerNimbra200_Boia" << 15;
    QTest::newRow("302") << 302 << "TfraControllerNimbraVo" << 302;
    QTest::newRow("2: none") << 2 << QString() << 0;
    QTest::newRow("3: none") << 3 << QString() << 0;
    QTest::newRow("4: none") << 4 << QString() << 0;
    QTest::newRow("0: none") << 0 << QString() << 0;
}
