/*
 * Checks the product tables behind LiveProductModel and FrameProductModel, and the helpers that
 * turn a model number into a product and decide which products are accepted. Most checks come in
 * pairs: a _data function lists rows of expected values, and Qt Test runs the function of the same
 * name once for each row. The central link is FrameProduct: a live product names the product whose
 * frame it uses, and that number, not the live one, is the key for FrameProductModel. Numbers
 * without an entry must still give a neutral row of empty and NONE values. The last two tests walk
 * the whole 16-bit range instead of using rows. The tests share no state, so their order does not
 * matter.
 */
#include "Calvor.Controller.Models.h"

#include <QTest>

namespace {

// Joins both parts of a filter into one string so that a single comparison covers them. An empty
// filter becomes "||", which is what the rows without a frame product expect.
QString FilterText(const TFileFilter &Filter)
{
    // The form the open and save dialogs have always been given.
    return Filter.Description + "|" + Filter.Pattern + "|";
}

} // namespace

// The per-product facts the screens switch on.
class tst_ControllerModels : public QObject
{
    Q_OBJECT

private slots:
    // Each row is the full expectation for one product. The enum values are cast to int because a
    // row value must have exactly the type its column was declared with.
    void liveProducts_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("frameProduct");
        QTest::addColumn<QString>("cardLogo");
        QTest::addColumn<QString>("panelLogo");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("inputs");
        QTest::addColumn<int>("outputs");
        QTest::addColumn<int>("inputLed");

        QTest::newRow("1") << 1 << int(MF_RA) << 1 << "" << "IMG_LOGO_Lumo_Ra" << int(ALARM_NAMES_A) << 5 << 4 << int(INPUT_LED_INVERTED);
        // Having no frame does not make a product unknown: 2 still has a panel logo and name group
        // A, while 0 and 16 have neither.
        QTest::newRow("2") << 2 << int(MF_NONE) << 0 << "" << "IMG_LOGO_Lumo_Rae" << int(ALARM_NAMES_A) << 0 << 0 << int(INPUT_LED_NONE);
        QTest::newRow("3") << 3 << int(MF_NONE) << 0 << "" << "" << int(ALARM_NAMES_A) << 0 << 0 << int(INPUT_LED_NONE);
        QTest::newRow("4") << 4 << int(MF_NONE) << 0 << "" << "" << int(ALARM_NAMES_A) << 0 << 0 << int(INPUT_LED_NONE);
        QTest::newRow("5") << 5 << int(MF_SEN) << 5 << "imgSen" << "IMG_LOGO_Lumo_Sen" << int(ALARM_NAMES_B) << 0 << 0 << int(INPUT_LED_NONE);
        // Sharing a frame does not mean sharing the rest. Product 6 takes the frame and both logos
        // of 12, but its name group is C where 12 has E, and it has no panel inputs or outputs
        // where 12 has 5 and 4.
        QTest::newRow("6 as 12") << 6 << int(MF_RAE_RX) << 12 << "imgRae" << "IMG_LOGO_Lumo_Rae" << int(ALARM_NAMES_C) << 0 << 0 << int(INPUT_LED_NONE);
        QTest::newRow("7 as 1") << 7 << int(MF_RA) << 1 << "imgRa" << "IMG_LOGO_Lumo_Ra" << int(ALARM_NAMES_B) << 0 << 0 << int(INPUT_LED_NONE);
        // Product 8 gets the same neutral values as an unknown number, although acceptedProducts
        // expects it to be accepted. Accepting a product therefore says nothing about whether its
        // row holds data.
        QTest::newRow("8 has nothing") << 8 << int(MF_NONE) << 0 << "" << "" << int(ALARM_NAMES_NONE) << 0 << 0 << int(INPUT_LED_NONE);
        QTest::newRow("9") << 9 << int(MF_NIMBRA2) << 9 << "imgNimbra" << "" << int(ALARM_NAMES_D) << 5 << 4 << int(INPUT_LED_DIRECT);
        QTest::newRow("10") << 10 << int(MF_LUMO_PLUS) << 10 << "imgLumoPlus" << "IMG_LOGO_Lumo_PLUS" << int(ALARM_NAMES_B) << 0 << 0 << int(INPUT_LED_NONE);
        // Products 7 and 11 both use frame 1 and name group B, yet only 11 has panel inputs and
        // outputs, so these columns cannot be derived from the frame.
        QTest::newRow("11 as 1") << 11 << int(MF_RA) << 1 << "imgRa" << "IMG_LOGO_Lumo_Ra" << int(ALARM_NAMES_B) << 5 << 4 << int(INPUT_LED_INVERTED);
        QTest::newRow("12") << 12 << int(MF_RAE_RX) << 12 << "imgRae" << "IMG_LOGO_Lumo_Rae" << int(ALARM_NAMES_E) << 5 << 4 << int(INPUT_LED_INVERTED);
        QTest::newRow("13") << 13 << int(MF_SEN_300) << 13 << "imgSen" << "IMG_LOGO_Lumo_Sen" << int(ALARM_NAMES_B) << 5 << 3 << int(INPUT_LED_DIRECT);
        QTest::newRow("14 as 13") << 14 << int(MF_SEN_300) << 13 << "imgSen" << "IMG_LOGO_Lumo_Sen" << int(ALARM_NAMES_B) << 5 << 3 << int(INPUT_LED_DIRECT);
        QTest::newRow("15") << 15 << int(MF_NIMBRA200_BOIA) << 15 << "imgNimbra" << "" << int(ALARM_NAMES_D) << 6 << 6 << int(INPUT_LED_DIRECT);
        QTest::newRow("302") << 302 << int(MF_NIMBRA_VO) << 302 << "imgNimbra" << "" << int(ALARM_NAMES_D) << 5 << 4 << int(INPUT_LED_DIRECT);
        // The remaining rows are numbers outside the table: zero, the first number after 15, and a
        // large one. They must give the neutral row, with frame product 0.
        QTest::newRow("0") << 0 << int(MF_NONE) << 0 << "" << "" << int(ALARM_NAMES_NONE) << 0 << 0 << int(INPUT_LED_NONE);
        QTest::newRow("16") << 16 << int(MF_NONE) << 0 << "" << "" << int(ALARM_NAMES_NONE) << 0 << 0 << int(INPUT_LED_NONE);
        QTest::newRow("32767") << 32767 << int(MF_NONE) << 0 << "" << "" << int(ALARM_NAMES_NONE) << 0 << 0 << int(INPUT_LED_NONE);
    }
    void liveProducts()
    {
        // The columns are int, so the product is narrowed to quint16 here for the lookup.
        QFETCH(int, product);
        const TLiveProductModel &row = LiveProductModel(quint16(product));
        QTEST(int(row.ModelFrame), "frame");
        QTEST(int(row.FrameProduct), "frameProduct");
        QTEST(row.CardLogo, "cardLogo");
        QTEST(row.PanelLogo, "panelLogo");
        QTEST(int(row.AlarmNames), "group");
        QTEST(row.PanelInputs, "inputs");
        // QTEST looks the column up by the type of its first argument. The two counts go in
        // without a cast, so they have to stay int as long as their columns are int.
        QTEST(row.PanelOutputs, "outputs");
        QTEST(int(row.InputLed), "inputLed");
    }

    // The menu depends on the product and, for some products, on the phase setting. Product 11 has
    // 25 items with three phases and 9 with one, under a different name.
    void gaugeMenus_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("threePhase");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("items");
        QTest::newRow("11 three-phase") << 11 << true << "LumoRa" << 25;
        QTest::newRow("11 single-phase") << 11 << false << "LumoRa_Mono" << 9;
        QTest::newRow("12 three-phase") << 12 << true << "LumoRae" << 38;
        QTest::newRow("12 single-phase") << 12 << false << "LumoRae_Mono" << 9;
        QTest::newRow("14 three-phase") << 14 << true << "LumoSen300Plus" << 11;
        QTest::newRow("14 single-phase") << 14 << false << "LumoSen300Plus_Mono" << 9;
        // Products 15 and 302 give the same menu for both phase settings. Both settings are listed
        // so that a single-phase variant cannot appear for them unnoticed.
        QTest::newRow("15 three-phase") << 15 << true << "LumoVo" << 45;
        QTest::newRow("15 single-phase") << 15 << false << "LumoVo" << 45;
        QTest::newRow("302 three-phase") << 302 << true << "LumoVo" << 45;
        QTest::newRow("302 single-phase") << 302 << false << "LumoVo" << 45;
        // Products without a menu must yield an empty name and no items. That includes products
        // with a frame, such as 1 and 13; 14 uses the frame of 13 and does have a menu.
        for (int p : {1, 5, 6, 7, 9, 10, 13, 8, 0})
            QTest::addRow("%d has no menu", p) << p << true << "" << 0;
    }
    void gaugeMenus()
    {
        QFETCH(int, product);
        QFETCH(bool, threePhase);
        // GaugeMenu is asked on the live row, so the menu follows the live product and not its
        // frame product: 11 has one although its frame product 1 has none.
        const TGaugeMenu &menu = LiveProductModel(quint16(product)).GaugeMenu(threePhase);
        QTEST(menu.Name, "name");
        QTEST(menu.Items, "items");
    }

    // The switches are independent flags, so each has its own column. For example, product 9 is a
    // nimbra product without genset currents, while 15 and 302 have both flags set.
    void productSwitches_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("nimbra");
        QTest::addColumn<bool>("gensetCurrents");
        QTest::addColumn<bool>("oneValue");
        QTest::addColumn<bool>("testButton");
        QTest::addColumn<bool>("oilHidden");
        QTest::addColumn<bool>("sensorBits");
        QTest::newRow("1") << 1 << false << false << false << false << true << false;
        QTest::newRow("2") << 2 << false << false << false << false << false << false;
        QTest::newRow("5") << 5 << false << false << true << false << true << false;
        // Products 6 and 12, which share a frame, are the two rows with sensor presence bits.
        QTest::newRow("6") << 6 << false << false << false << false << false << true;
        QTest::newRow("7") << 7 << false << false << false << false << true << false;
        QTest::newRow("8") << 8 << false << false << false << false << false << false;
        QTest::newRow("9") << 9 << true << false << false << false << false << false;
        QTest::newRow("10") << 10 << false << false << false << true << false << false;
        QTest::newRow("11") << 11 << false << false << false << false << true << false;
        QTest::newRow("12") << 12 << false << false << false << false << false << true;
        QTest::newRow("13") << 13 << false << false << true << false << false << false;
        QTest::newRow("14") << 14 << false << false << true << false << false << false;
        QTest::newRow("15") << 15 << true << true << false << false << false << false;
        QTest::newRow("302") << 302 << true << true << false << false << false << false;
    }
    void productSwitches()
    {
        QFETCH(int, product);
        const TLiveProductModel &row = LiveProductModel(quint16(product));
        QTEST(row.NimbraLine, "nimbra");
        QTEST(row.GensetPhaseCurrents, "gensetCurrents");
        QTEST(row.OneValueRows, "oneValue");
        QTEST(row.TestModeButton, "testButton");
        QTEST(row.OilPressureHidden, "oilHidden");
        QTEST(row.SensorPresenceBits, "sensorBits");
    }

    // Expectations for the second table, keyed by frame product. Save and load filters have
    // separate columns because they can differ, as they do for 302.
    void frameProducts_data()
    {
        QTest::addColumn<int>("frameProduct");
        QTest::addColumn<int>("frame");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("saveFilter");
        QTest::addColumn<QString>("loadFilter");
        QTest::addColumn<int>("time");
        QTest::addColumn<int>("date");
        QTest::newRow("1") << 1 << int(MF_RA) << "lumora"
            << "Arquivos LumoRa (*.lumora)|*.lumora|" << "Arquivos LumoRa (*.lumora)|*.lumora|"
            << int(TIME_ENCODING_M) << int(DATE_ENCODING_B);
        QTest::newRow("5") << 5 << int(MF_SEN) << "lumosen"
            << "Arquivos LumoSen (*.lumosen)|*.lumosen|" << "Arquivos LumoSen (*.lumosen)|*.lumosen|"
            << int(TIME_ENCODING_M) << int(DATE_ENCODING_B);
        QTest::newRow("9") << 9 << int(MF_NIMBRA2) << "lumonimbra"
            << "Arquivos LumoNimbra (*.lumonimbra)|*.lumonimbra|" << "Arquivos LumoNimbra (*.lumonimbra)|*.lumonimbra|"
            << int(TIME_ENCODING_M) << int(DATE_ENCODING_B);
        // This frame has no time encoding but does have a date encoding, so neither may be
        // inferred from the other.
        QTest::newRow("10") << 10 << int(MF_LUMO_PLUS) << "lumoplus"
            << "Arquivos LumoPlus (*.lumoplus)|*.lumoplus|" << "Arquivos LumoPlus (*.lumoplus)|*.lumoplus|"
            << int(TIME_ENCODING_NONE) << int(DATE_ENCODING_B);
        QTest::newRow("12") << 12 << int(MF_RAE_RX) << "lumorae"
            << "Arquivos LumoRae (*.lumorae)|*.lumorae|" << "Arquivos LumoRae (*.lumorae)|*.lumorae|"
            << int(TIME_ENCODING_M) << int(DATE_ENCODING_A);
        QTest::newRow("13") << 13 << int(MF_SEN_300) << "lumosen_300"
            << "Arquivos LumoSen 300 (*.lumosen300)|*.lumosen300|" << "Arquivos LumoSen 300 (*.lumosen300)|*.lumosen300|"
            << int(TIME_ENCODING_M) << int(DATE_ENCODING_B);
        QTest::newRow("15") << 15 << int(MF_NIMBRA200_BOIA) << "lumonimbra201"
            << "Arquivos LumoNimbra (*.lumonimbra201)|*.lumonimbra201|" << "Arquivos LumoNimbra (*.lumonimbra201)|*.lumonimbra201|"
            << int(TIME_ENCODING_M) << int(DATE_ENCODING_A);
        // The two descriptions differ here, LumoNimbra for saving and LumoNimbraVo for loading,
        // while the pattern is the same.
        QTest::newRow("302") << 302 << int(MF_NIMBRA_VO) << "lumonimbravo"
            << "Arquivos LumoNimbra (*.lumonimbravo)|*.lumonimbravo|" << "Arquivos LumoNimbraVo (*.lumonimbravo)|*.lumonimbravo|"
            << int(TIME_ENCODING_M) << int(DATE_ENCODING_A);
        // Products 6, 7, 11 and 14 are live products that borrow another product's frame, so they
        // have no entry under their own number. Looking them up directly gives the neutral row,
        // which is why callers must go through FrameProduct.
        for (int p : {0, 2, 6, 7, 11, 14})
            QTest::addRow("%d is no frame product", p) << p << int(MF_NONE) << "" << "||" << "||"
                                                       << int(TIME_ENCODING_NONE) << int(DATE_ENCODING_NONE);
    }
    void frameProducts()
    {
        QFETCH(int, frameProduct);
        const TFrameProductModel &row = FrameProductModel(quint16(frameProduct));
        QTEST(int(row.ModelFrame), "frame");
        QTEST(row.DefaultExtension, "extension");
        QTEST(FilterText(row.SaveFilter), "saveFilter");
        QTEST(FilterText(row.LoadFilter), "loadFilter");
        QTEST(int(row.TimeEncoding), "time");
        QTEST(int(row.DateEncoding), "date");
    }

    // A live product reaches its program files, time and date encodings
    // through the frame it is parameterized with.
    void forcedProducts_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("time");
        QTest::addColumn<int>("date");
        // Products 6 and 7 show that the encodings come from the borrowed frame: 6 goes through 12
        // to date encoding A, 7 goes through 1 to date encoding B.
        QTest::newRow("6 as 12") << 6 << "lumorae" << int(TIME_ENCODING_M) << int(DATE_ENCODING_A);
        QTest::newRow("7 as 1") << 7 << "lumora" << int(TIME_ENCODING_M) << int(DATE_ENCODING_B);
        QTest::newRow("11 as 1") << 11 << "lumora" << int(TIME_ENCODING_M) << int(DATE_ENCODING_B);
        QTest::newRow("14 as 13") << 14 << "lumosen_300" << int(TIME_ENCODING_M) << int(DATE_ENCODING_B);
        QTest::newRow("8 has none") << 8 << "" << int(TIME_ENCODING_NONE) << int(DATE_ENCODING_NONE);
    }
    void forcedProducts()
    {
        QFETCH(int, product);
        const TLiveProductModel &live = LiveProductModel(quint16(product));
        // The second lookup takes its key from the first. Product 14 gives FrameProduct 13, whose
        // row holds the extension lumosen_300; product 8 gives 0 and so ends at the neutral row.
        const TFrameProductModel &frame = FrameProductModel(live.FrameProduct);
        QTEST(frame.DefaultExtension, "extension");
        QTEST(int(frame.TimeEncoding), "time");
        QTEST(int(frame.DateEncoding), "date");
        // Both tables store the frame, so a change to one has to be matched in the other. This
        // comparison catches a live row that points at a product with a different frame.
        QCOMPARE(frame.ModelFrame, live.ModelFrame);
    }

    // A model number is either a product number itself or one of a few larger numbers that stand
    // for a product, such as 720 for 11. The number 302 is both and maps to itself.
    void modelNumbers_data()
    {
        QTest::addColumn<int>("modelNumber");
        QTest::addColumn<int>("product");
        for (int p : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15})
            QTest::addRow("%d is itself", p) << p << p;
        QTest::newRow("201") << 201 << 15;
        QTest::newRow("300") << 300 << 13;
        QTest::newRow("302") << 302 << 302;
        QTest::newRow("720") << 720 << 11;
        QTest::newRow("810") << 810 << 12;
        // Product 8 is missing from the identity rows and maps to 0 here. The neighbours of valid
        // numbers, such as 301 and 303, show that matching is exact and not by range.
        for (int m : {0, 8, 16, 200, 301, 303, 719, 811, 12345, 65535})
            QTest::addRow("%d maps to none", m) << m << 0;
    }
    void modelNumbers()
    {
        QFETCH(int, modelNumber);
        QTEST(int(ProductOfModelNumber(quint16(modelNumber))), "product");
    }

    void acceptedProducts()
    {
        // The counter is an int on purpose: a quint16 would wrap from 65535 to 0, and the loop
        // would never end.
        for (int value = 0; value <= 0xFFFF; ++value) {
            const bool expected = (value >= 1 && value <= 15) || value == 302;
            QVERIFY2(IsAcceptedProduct(quint16(value)) == expected, qPrintable(QString::number(value)));
        }
    }

    // The table's name group and the name tables' own group rule never disagree.
    void nameGroupsAgreeWithTheNameTables()
    {
        // All 65536 numbers are compared because the group is decided in two places. Adding a
        // product to one of them only would show up here.
        for (int value = 0; value <= 0xFFFF; ++value)
            QCOMPARE(LiveProductModel(quint16(value)).AlarmNames, AlarmNamesGroupOf(quint16(value)));
    }
};

// The tests need no application object, so the main function is made without one. The moc file is
// included after the class because Q_OBJECT is used in a source file.
QTEST_APPLESS_MAIN(tst_ControllerModels)
#include "tst_ControllerModels.moc"
