// The live register block and the version block: word arrays of any length
// and content, with every reader asked.
#include "Calvor.Controller.Registers.h"
#include "Calvor.Controller.Version.h"
#include "FuzzInput.h"
#include "uExceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzApplication();
    const QVector<quint16> words = FuzzWords(FuzzBytes(data, size));
    try {
        // Construction is inside the try as well: when the block is refused here, none of the
        // register readers below run, and a refusal by one of them skips those after it.
        const TControllerRegisters registers(words);
        for (int index = -1; index <= 104; ++index) {
            (void)registers.GetRegisterValueByIndex(index);
            (void)registers.GetRegisterName(index);
        }
        // The bits of a 16-bit word are 0 to 15, so -1, 16 and 17 ask for bits outside it.
        for (int bit = -1; bit <= 17; ++bit) {
            (void)registers.LEDs_Status().GetBit(bit);
            (void)registers.Controller_Status().GetBit(bit);
            (void)registers.GetConfigFlag(bit);
            (void)registers.GetAuxInputBit(bit);
        }
        (void)registers.GetProduct_ID();
        (void)registers.Date_As_String();
        (void)registers.Time_As_String();
        (void)registers.GetFaults_List();
        (void)registers.GetWarnings_List();
        (void)registers.GetHasPressureProblem();
        (void)registers.GetHasTemperatureProblem();
        (void)registers.GetGMG_kVA_U();
        (void)registers.GetMains_kVA();
    } catch (const ECalvorError &) {
        // A block too short for a record.
    }
    // The version block is read from the same words even after the registers refused them. No try
    // surrounds it, so an exception here ends the run. An empty input gives 0 for the first word.
    const TController_Version version(words);
    (void)version.Is_Valid();
    (void)version.Model_Code_As_String();
    (void)version.Model_Name_As_String();
    (void)version.Serial_Number_As_String();
    (void)version.Version_As_String();
    (void)version.Check_Version_that_included_fuel(words.value(0));
    for (int index = -1; index <= 20; ++index)
        (void)version.GetRegister(index);
    return 0;
}
