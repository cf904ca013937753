// A parameter list as the server sends it, filled into a model frame of
// every variant, as the parameter screen fills one after a read: the first
// byte picks the variant, the second the count among those the screen
// accepts; the rest are the values, the upper and the lower limits (16-bit
// words, each list padded with zeros). Lists the screen refuses are not
// filled, as it does not fill them. The values sent back are gathered.
#include "FuzzModelFrames.h"
#include "uParamsResource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TFuzzReader input(FuzzBytes(data, size));
    TfraParamsController *frame = FuzzModelFrame(input.Byte());
    if (!frame)
        return 0;
    const int count = kFuzzParamCounts[input.Byte() % std::size(kFuzzParamCounts)];
    const QVector<quint16> words = FuzzWords(input.Rest());
    const auto list = [&](int which) {
        auto values = std::make_shared<TRegWordList>(count, 0);
        for (int i = 0; i < count && which * count + i < words.size(); ++i)
            (*values)[i] = words[which * count + i];
        return values;
    };
    const TRegWordListRef values = list(0);
    if (!IsAcceptedValuesList(QVector<quint16>(values->begin(), values->end())))
        return 0;
    frame->setRegMaxList(list(1));
    frame->setRegMinList(list(2));
    frame->setRegValuesList(values);
    frame->GatherValuesToSend();
    (void)frame->RegValuesSentList();
    (void)frame->Nominal_Power();
    (void)frame->Genset_Voltage_Max();
    return 0;
}
