/*
 * Checks the parameter page that is built for each controller model: which frame a product gets,
 * in what order its groups stand, what each row shows, and that the words read come back unchanged
 * when sent. Most tests build a TModelHost for a product and a version-block flag, call Fill to
 * load parameter lists, then look up rows by parameter number and groups by kind. Fill has to come
 * before a check on row content, since the rows show what those lists hold. Several tests take
 * their products and flags from the same shared column helper, so one set of variants passes
 * through all of them.
 */
#include "ModelFrameHost.h"
#include "ProductModels.h"
#include "TestScreenshot.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

class tst_ModelFrames : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot ahead of the tests. The locale must be in place before widgets are
    // built, because the expected texts use the Brazilian decimal comma: raw 600 at scale 0.1 has
    // to read 60,0, not 60.0.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    // However wide the page is when it first appears, a row shows its label,
    // the configured value and the editor on one line; a narrow page puts
    // the editor under the label.
    void rowsFitTheFirstWidth_data()
    {
        // Here configured tells whether the read-only value is expected on screen, and height is
        // the row's height in pixels. At 455 the editor takes a second line, so the expected
        // height doubles from 33 to 66 and the configured value is expected to be hidden.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("configured");
        QTest::addColumn<int>("height");
        QTest::newRow("1920") << 1920 << true << 33;
        QTest::newRow("1280") << 1280 << true << 33;
        QTest::newRow("900") << 900 << true << 33;
        QTest::newRow("455") << 455 << false << 66;
    }
    void rowsFitTheFirstWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, configured);
        QFETCH(int, height);
        TModelHost host(PID_302, false, width);
        host.Fill();
        QVERIFY(QTest::qWaitForWindowExposed(host.Window.get()));
        // The three rows are of different sorts for this product: 1 is a plain number, 29 a number
        // whose minimum means disabled, and 48 a list.
        for (const int I : {1, 29, 48}) {
            TfraKeyValueBase *row = host.Row(I);
            // The layout reaches its final height only after events have been processed, so the
            // height is polled. The plain comparisons below rely on this wait having ended first.
            QTRY_COMPARE(row->height(), height);
            QCOMPARE(row->edtReadOnly()->isVisible(), configured);
            QVERIFY(row->lytValue()->isVisible());
            if (configured)
                QVERIFY(row->lytValue()->x() > row->edtReadOnly()->parentWidget()->x());
        }
    }

    // The genset's product picks the frame; the frame forces its own.
    void frameForProduct_data() { AddProductModelRows(); }
    // Asks the factory for a frame directly, without a host window, and compares the result with
    // the shared product rows. The owner widget is the frame's parent and deletes it when the test
    // returns.
    void frameForProduct()
    {
        QFETCH(int, product);
        QFETCH(QString, className);
        QWidget owner;
        TfraParamsController *frame = CreateModelFrame(TProduct_ID(product), &owner, VersionBlock(true));
        // An empty class name in the data marks a product without a frame. The factory must then
        // return null, and the remaining checks would have nothing to look at.
        if (className.isEmpty()) {
            QVERIFY(!frame);
            return;
        }
        QVERIFY(frame);
        QCOMPARE(frame->parent(), &owner);
        QCOMPARE(QString::fromLatin1(frame->metaObject()->className()), className);
        // The product asked for and the one the frame reports can differ, so the comparison is
        // with the forced column. The groups must carry the frame's product too, or their rows
        // would be laid out for another controller.
        QTEST(int(frame->Product_ID()), "forced");
        for (TfraGroupBase *group : frame->RegGroupList())
            QCOMPARE(group->GetProduct_ID(), frame->Product_ID());
    }

    // The groups stand in the page in the model's order, one below the
    // other, as many as the model has for its version block.
    void groupsInOrder_data() { AddVariantColumns(); }
    // Compares the frame's group list with ModelGroups, first by size and then index by index. The
    // size checks must stay ahead of the loop, because both lists are read with the same index.
    void groupsInOrder()
    {
        QFETCH(int, product);
        QFETCH(bool, valid);
        QFETCH(int, groups);
        TModelHost host(TProduct_ID(product), valid);
        QVERIFY(host.Frame);
        const QList<TfraGroupBase *> &list = host.Frame->RegGroupList();
        QCOMPARE(list.size(), groups);
        const QList<TRegGroupKind> kinds = ModelGroups(host.Frame->Model(), valid);
        QCOMPARE(list.size(), kinds.size());
        for (int k = 0; k < list.size(); ++k) {
            QCOMPARE(list.at(k)->objectName(), QString::fromLatin1(GroupDef(kinds.at(k)).ClassName));
            // Looking a group up by kind must give the very widget that stands at this place in
            // the list, not just one of the same class.
            QCOMPARE(host.Group(kinds.at(k)), list.at(k));
        }
        // The fuel group depends on the version block for some models, so the lookup must return
        // null exactly when the model's list lacks that kind.
        QCOMPARE(host.Group(TRegGroupKind::Fuel) != nullptr, kinds.contains(TRegGroupKind::Fuel));
        host.Fill();
        // One turn of the event loop lets the layout place the groups; before that their y
        // positions say nothing about the order.
        QTest::qWait(1);
        for (int k = 1; k < list.size(); ++k) {
            // A hidden group takes no place in the layout and its y may be stale, so a pair is
            // compared only when both groups are shown.
            if (list.at(k)->isHidden() || list.at(k - 1)->isHidden())
                continue;
            QVERIFY2(list.at(k - 1)->y() < list.at(k)->y(), qPrintable(list.at(k)->objectName()));
        }
    }

    // Every row of every group is found under its parameter's name and shows
    // the model's description of that parameter, built from the lists read.
    void rowsShowTheirDescriptions_data() { AddVariantColumns(); }
    // Walks the layout tables instead of the widgets, so a row that is in the table but was not
    // created is noticed. For each one it rebuilds the description from the lists and compares it
    // with the one the row holds.
    void rowsShowTheirDescriptions()
    {
        QFETCH(int, product);
        QFETCH(bool, valid);
        TModelHost host(TProduct_ID(product), valid);
        host.Fill();
        int rows = 0;
        for (const TRegGroupKind kind : ModelGroups(host.Frame->Model(), valid)) {
            TfraGroupTable *group = host.Group(kind);
            for (const TGroupRow &def : GroupLayout(kind, TProduct_ID(product), valid).Rows) {
                // A layout can name parameters beyond the count the controller sent. Those have no
                // value in the lists, and reading them would run past the end.
                if (def.Parameter > host.Lists.Values.size())
                    continue;
                ++rows;
                TfraKeyValueBase *row = host.Row(def.Parameter);
                QVERIFY2(row, qPrintable(def.ObjectName()));
                QVERIFY(group->isAncestorOf(row));
                QCOMPARE(row->lblKey()->text(), def.Label);
                const int I = def.Parameter;
                TRegistersProperty defaults;
                defaults.ID = quint16(I);
                defaults.Product = TProduct_ID(product);
                // Parameters count from 1 and the lists from 0, so parameter 12 is read from index
                // 11.
                defaults.Value = host.Lists.Values.at(I - 1);
                defaults.Min = host.Lists.Min.at(I - 1);
                defaults.Max = host.Lists.Max.at(I - 1);
                const TRegistersProperty expected = DescribeParameter(host.Frame->Model(), valid, I, defaults);
                const TRegistersProperty *shown = RowConfig(row);
                QVERIFY(shown);
                QVERIFY2(SameDescription(*shown, expected), qPrintable(def.ObjectName()));
                if (auto *number = qobject_cast<TfraRegSpinBox *>(row))
                    QCOMPARE(number->lblUnit()->text(), expected.Unit);
            }
        }
        // Without this, a layout that yields no rows would pass with nothing compared.
        QVERIFY(rows > 0);
        // The frame keeps one property for each parameter read, including those that no row shows.
        QCOMPARE(host.Frame->GetRegPropertyList().size(), host.Lists.Values.size());
    }

    // Sent without edits, the frame gives back exactly what was read: every
    // parameter, with or without a row, in its place.
    void sendWithoutEditsGivesBackWhatWasRead_data() { AddVariantColumns(); }
    // Fill followed directly by Send must reproduce the list read, word for word. This covers
    // scaling as well: a value shown as 100 with scale 5 has to go back as 20.
    void sendWithoutEditsGivesBackWhatWasRead()
    {
        QFETCH(int, product);
        QFETCH(bool, valid);
        TModelHost host(TProduct_ID(product), valid);
        host.Fill();
        const QVector<quint16> &read = host.Lists.Values;
        const TRegWordList sent = host.Send();
        QCOMPARE(sent, TRegWordList(read.begin(), read.end()));
        // The rules' own reading never takes the place of the list to send.
        QVERIFY(host.Frame->RuleCollected() < sent.size());
        // The frame's stored copy of the sent list must match what the host received.
        QCOMPARE(host.Frame->RegValuesSentList(), sent);
    }

    // Rae's holidays go when the controller has too few parameters for
    // them, after the first fill and for good; what is sent still holds
    // every parameter read.
    void rowsShowTheSheets_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("oneStepUp"); // shown value after one step; -1: no number row
        // Each line gives a raw word and the text it must produce. Parameter 12 with raw 600 shows
        // 60,0; one step up gives 60.1 where the step is 0.1 and 61.0 where it is 1. Parameter 17
        // with raw 20 and scale 5 shows 100, then 105.
        QTest::newRow("Ra with block, frequency") << 1 << true << 12 << 600 << "60,0" << "Hz" << 60.1;
        QTest::newRow("Ra without block, frequency") << 1 << false << 12 << 600 << "60,0" << "Hz" << 61.0;
        QTest::newRow("Ra without block, engine type") << 1 << false << 59 << 0 << "0 - Injeção mecânica" << "" << -1.0;
        QTest::newRow("Ra with block, 59 a percentage") << 1 << true << 59 << 40 << "40" << "%" << 41.0;
        QTest::newRow("Ra with block, engine type") << 1 << true << 65 << 0 << "0 - Injeção mecânica" << "" << -1.0;
        QTest::newRow("Ra with block, transformer") << 1 << true << 17 << 20 << "100" << "/ 5A" << 105.0;
        // A step below the scale cannot change the raw word: the editor steps by the scale.
        QTest::newRow("Ra without block, transformer") << 1 << false << 17 << 20 << "100" << "/ 5A" << 105.0;
        QTest::newRow("Rae without block keeps the step") << 12 << false << 12 << 600 << "60,0" << "Hz" << 60.1;
        QTest::newRow("Nimbra 2, engine 1") << 9 << false << 65 << 1 << "Convencional" << "" << -1.0;
        QTest::newRow("Nimbra 2, engine 14") << 9 << false << 65 << 14 << "John Deere JDEC" << "" << -1.0;
        // The same text comes from different raw words: here the list starts at 0, so 1 is its
        // second entry, while for the next product it starts at 5 and the second entry is 6.
        QTest::newRow("Nimbra 2, 60 Hz") << 9 << false << 97 << 1 << "60 Hz" << "" << -1.0;
        QTest::newRow("Nimbra 200, 60 Hz") << 15 << false << 97 << 6 << "60 Hz" << "" << -1.0;
        // A oneStepUp of -1 just skips the step check, so it also appears on lines whose row is a
        // number.
        QTest::newRow("Nimbra 2, current") << 9 << false << 15 << 120 << "120" << "A" << -1.0;
        QTest::newRow("Nimbra 200, current") << 15 << false << 15 << 12 << "120" << "A" << -1.0;
        QTest::newRow("Nimbra Vo, 50 Hz") << 302 << false << 91 << 5 << "50 Hz" << "" << -1.0;
        QTest::newRow("Nimbra Vo, 60 Hz") << 302 << false << 91 << 6 << "60 Hz" << "" << -1.0;
        QTest::newRow("Nimbra Vo, ms") << 302 << false << 98 << 500 << "500" << "ms" << 550.0;
        QTest::newRow("Nimbra Vo, cooling off") << 302 << false << 29 << 0 << "Desabilitado" << "" << -1.0;
        QTest::newRow("Nimbra Vo, water level off") << 302 << false << 72 << 0 << "Desabilitado" << "" << -1.0;
        QTest::newRow("LumoPlus, whole hertz") << 10 << false << 9 << 60 << "60" << "Hz" << 61.0;
    }
    void rowsShowTheSheets()
    {
        QFETCH(int, product);
        QFETCH(bool, valid);
        QFETCH(int, parameter);
        QFETCH(int, raw);
        QFETCH(QString, unit);
        QFETCH(double, oneStepUp);
        TModelHost host(TProduct_ID(product), valid);
        // The change is made on a copy, and Fill is given that copy in place of the host's own
        // lists.
        FakeParamLists lists = host.Lists;
        lists.Values[parameter - 1] = quint16(raw);
        // The maximum is raised to at least raw + 100, so that neither the value nor the step
        // after it is cut off by the limit. Raw 600 needs a maximum of 700 or more.
        lists.Max[parameter - 1] = std::max(lists.Max.at(parameter - 1), quint16(raw + 100));
        host.Fill(lists);
        TfraKeyValueBase *row = host.Row(parameter);
        QVERIFY(row);
        QTEST(row->edtReadOnly()->text(), "text");
        if (auto *number = qobject_cast<TfraRegSpinBox *>(row)) {
            // The unit label is compared only while it is visible; the lines expecting
            // Desabilitado carry an empty unit.
            if (number->lblUnit()->isVisible())
                QCOMPARE(number->lblUnit()->text(), unit);
            if (oneStepUp >= 0) {
                number->SpinBoxValue()->stepUp();
                QCOMPARE(number->SpinBoxValue()->value(), oneStepUp);
            }
        }
    }

    // Output and input function lists offer the family's own texts.
    void optionCounts_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("last");
        // The version block adds one output function at the end of the list: 12 texts with it, 11
        // without. An empty last text means that only the count is checked.
        QTest::newRow("Ra with block, outputs") << 1 << true << 40 << 12 << "Bomba de transferência de diesel";
        QTest::newRow("Ra without block, outputs") << 1 << false << 40 << 11 << "";
        QTest::newRow("Sen 300 with block, outputs") << 13 << true << 39 << 11 << "Bomba de transferência de diesel";
        QTest::newRow("Sen 300 without block, outputs") << 13 << false << 39 << 10 << "";
        QTest::newRow("Sen, input functions") << 5 << false << 24 << 10 << "";
        QTest::newRow("Nimbra Vo above its table") << 302 << false << 112 << 0 << "";
    }
    void optionCounts()
    {
        QFETCH(int, product);
        QFETCH(bool, valid);
        QFETCH(int, parameter);
        QFETCH(QString, last);
        TModelHost host(TProduct_ID(product), valid);
        host.Fill();
        TfraKeyValueBase *row = host.Row(parameter);
        QVERIFY(row);
        const TRegistersProperty &config = *RowConfig(row);
        QTEST(int(config.Input_Register_List.size()), "options");
        if (!last.isEmpty())
            QCOMPARE(config.Input_Register_List.last(), last);
        // A row without options must also have kept the neutral unit, scale and step, which shows
        // that no table entry was applied to it.
        if (config.Input_Register_List.isEmpty()) {
            QCOMPARE(config.Unit, QString());
            QCOMPARE(config.Scale, 1.0);
            QCOMPARE(config.Increment, 1.0);
        }
    }

    // The fakes' lists are ones a real controller of the family could send:
    // a count the screen accepts, reaching the last row; values within
    // limits and list values among the row's options.
    void fakeListsFitTheirModel_data() { AddVariantColumns(); }
    // Checks the lists themselves first and then the page filled from them, since the other tests
    // are only as good as this data.
    void fakeListsFitTheirModel()
    {
        QFETCH(int, product);
        QFETCH(bool, valid);
        const FakeParamLists lists = FakeControllerParameterLists(quint16(product), valid);
        const int count = int(lists.Values.size());
        QVERIFY(QList<int>({54, 55, 71, 75, 80, 95, 98, 99, 116, 120, 123}).contains(count));
        QCOMPARE(lists.Min.size(), count);
        QCOMPARE(lists.Max.size(), count);
        QVERIFY(lists.Values.at(0) < 1000);
        for (int I = 1; I <= count; ++I) {
            QVERIFY2(lists.Min.at(I - 1) <= lists.Values.at(I - 1), qPrintable(QString::number(I)));
            QVERIFY2(lists.Values.at(I - 1) <= lists.Max.at(I - 1), qPrintable(QString::number(I)));
        }
        TModelHost host(TProduct_ID(product), valid);
        host.Fill();
        int lastRow = 0;
        for (const TRegGroupKind kind : ModelGroups(host.Frame->Model(), valid))
            for (const TGroupRow &def : GroupLayout(kind, TProduct_ID(product), valid).Rows)
                lastRow = std::max(lastRow, int(def.Parameter));
        // The highest parameter with a row must lie within the count, otherwise rows at the end of
        // the page would get no value.
        QVERIFY(count >= lastRow);
        for (int I = 1; I <= count; ++I) {
            auto *list = qobject_cast<TfraRegCombo *>(host.Row(I));
            if (!list)
                continue;
            const TRegistersProperty &config = list->RegConfig();
            // The valid raw values run from the list's start up to start + size - 1. With 12
            // options starting at 0, a value of 11 passes and 12 fails.
            QVERIFY2(config.Value >= config.List_Index_Start
                         && config.Value < config.List_Index_Start + config.Input_Register_List.size(),
                     qPrintable(QString::number(I)));
            QVERIFY2(!list->edtReadOnly()->text().isEmpty(), qPrintable(QString::number(I)));
        }
        // Other families' lists are not these.
        QVERIFY(FakeControllerParameterLists(2, valid).Values.isEmpty());
    }

    void screenshots_data()
    {
        AddVariantColumns();
    }
    void screenshots()
    {
        QFETCH(int, product);
        QFETCH(bool, valid);
        // The data tag becomes part of the file name, so its spaces are replaced by dashes.
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        for (const int width : {1280, 455}) {
            TModelHost host(TProduct_ID(product), valid, width);
            host.Fill();
            QTest::qWait(20);
            SaveScreenshot(host.Window.get(), QStringLiteral("model-%1-%2").arg(name).arg(width));
            // The wide pass also saves the scroll area's whole content, including what lies
            // outside the visible part of the window.
            if (width == 1280)
                SaveScreenshot(host.Frame->VertScrollBox1()->widget(), QStringLiteral("model-%1-page").arg(name));
            // The upload button drops its text on a narrow page: it must be empty at 455 and
            // present at 1280.
            QCOMPARE(host.Frame->btnUploadParameterization()->text().isEmpty(), width < 456);
        }
    }
};

// Widgets need an application object, which this main creates. The moc include below it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_ModelFrames)
#include "tst_ModelFrames.moc"
