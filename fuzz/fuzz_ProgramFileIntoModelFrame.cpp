// A program file imported into a model frame of every variant, as
// "Importar parâmetros" does after a read filled it: the first byte picks
// the variant, the rest is the file (read no further than the largest
// program file of any model, as the import reads it). An accepted file's
// values go into the rows and are gathered and saved again.
#include "FuzzModelFrames.h"
#include "uParamsProgramFile.h"

#include "FakeParameterLists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TFuzzReader input(FuzzBytes(data, size));
    const int variant = input.Byte();
    TfraParamsController *frame = FuzzModelFrame(variant);
    if (!frame)
        return 0;
    // The frame holds the fakes' lists of its model, as after a read.
    const TFuzzVariant &model = kFuzzVariants[variant % kFuzzVariantCount];
    if (!frame->RegValuesList()) {
        const FakeParamLists lists = FakeControllerParameterLists(model.Product, model.Valid);
        frame->setRegMaxList(std::make_shared<TRegWordList>(lists.Max.begin(), lists.Max.end()));
        frame->setRegMinList(std::make_shared<TRegWordList>(lists.Min.begin(), lists.Min.end()));
        frame->setRegValuesList(std::make_shared<TRegWordList>(lists.Values.begin(), lists.Values.end()));
    }
    const int count = int(frame->RegValuesList()->size());
    const QByteArray file = input.Rest().left(qsizetype(kLargestProgramFileBytes));
    const auto values = DecodeProgramFile(file.left(qsizetype(ProgramFileBytesToRead(frame->Version(), count))),
                                          frame->Product_ID(), frame->Version(), count);
    if (!values)
        return 0;
    frame->SetNewValues(*values);
    frame->GatherValuesToSend();
    (void)EncodeProgramFile(frame->Product_ID(), frame->Version(), 0, frame->RegValuesSentList());
    return 0;
}
