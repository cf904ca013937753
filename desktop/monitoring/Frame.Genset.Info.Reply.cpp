#include "Frame.Genset.Info.Reply.h"

#include "Calvor.Gensets.ListInfo.h"
#include "uExceptions.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QUtf8StringView>

#include <rapidjson/stream.h>
#include <rapidjson/reader.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace {

const QString kDeviceDataKey = QStringLiteral("Device_Data");
const QString kControllerVersionKey = QStringLiteral("Controller_Version");

} // namespace

// The streaming reader's events, in the order of the body. A pair of the
// reply's object replaces what an earlier pair of the same name gave, as
// the document keeps the last of two. Returning false stops the reading:
// the body is then left to the document.
class TDeviceDataReplyHandler
{
public:
    explicit TDeviceDataReplyHandler(TDeviceDataReply &Reply) : FReply(Reply) {}

    bool Null() { return Value(QJsonValue::Null); }
    bool Bool(bool Value_) { return Value(Value_); }
    bool Int(int Value_) { return Integer(Value_); }
    bool Uint(unsigned Value_) { return Integer(Value_); }
    bool Int64(int64_t Value_) { return Integer(Value_); }
    bool Uint64(uint64_t Value_)
    {
        return Value_ <= uint64_t(std::numeric_limits<qint64>::max()) && Integer(qint64(Value_));
    }
    // A fraction or an exponent (or an integer beyond 64 bits): the document
    // refuses some of them (those that round to zero or to infinity).
    bool Double(double) { return false; }
    bool RawNumber(const char *, rapidjson::SizeType, bool) { return false; }
    bool String(const char *Text, rapidjson::SizeType Length, bool)
    {
        if (FDepth != 1 || FField != TField::SinglePhase)
            return Value(QJsonValue::String);
        // An escaped lone surrogate comes out as bytes that are no UTF-8;
        // the document keeps it as it is.
        const QUtf8StringView text(Text, qsizetype(Length));
        if (!text.isValidUtf8())
            return false;
        // Kept as a text: a JSON value of one would be made for every reply.
        Take(QJsonValue::String);
        FReply.FSinglePhaseText = text.toString();
        return true;
    }
    bool Key(const char *Text, rapidjson::SizeType Length, bool)
    {
        if (FDepth == 1)
            FField = FieldOf(Text, Length);
        return true;
    }
    bool StartObject() { return Open(QJsonValue::Object); }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool StartArray() { return Open(QJsonValue::Array); }
    bool EndArray(rapidjson::SizeType) { return Close(); }

private:
    enum class TField : quint8 { Other, DeviceData, SinglePhase, ControllerVersion };

    static TField FieldOf(const char *Text, rapidjson::SizeType Length)
    {
        const auto is = [&](const char *Name) {
            return std::strlen(Name) == Length && std::memcmp(Text, Name, Length) == 0;
        };
        if (is("Device_Data"))
            return TField::DeviceData;
        if (is("Is_Genset_Single_Phase"))
            return TField::SinglePhase;
        if (is("Controller_Version"))
            return TField::ControllerVersion;
        return TField::Other;
    }

    TWordArrayReading *ArrayOf(TField Field)
    {
        if (Field == TField::DeviceData)
            return &FReply.FDeviceData;
        if (Field == TField::ControllerVersion)
            return &FReply.FControllerVersion;
        return nullptr;
    }

    bool Integer(qint64 Number)
    {
        if (FDepth == 2 && FArray) {
            // Gathered here, and handed over whole at the array's end.
            if (!FArray->Fault) {
                quint16 word = 0;
                FArray->Fault = TWordArrayReading::WordOf(Number, word);
                FWords.append(word);
            }
            return true;
        }
        return Value(Number);
    }

    // A value that is no container.
    bool Value(const QJsonValue &Value_)
    {
        if (FDepth == 0)
            return false; // the body is no object
        if (FDepth == 1)
            Take(Value_);
        else if (FDepth == 2 && FArray)
            NotANumber();
        return true;
    }

    void NotANumber()
    {
        if (!FArray->Fault)
            FArray->Fault = TWordArrayReading::NotANumber;
    }

    bool Open(QJsonValue::Type Type)
    {
        if (FDepth == 0) {
            if (Type != QJsonValue::Object)
                return false;
        } else if (FDepth >= TDeviceDataReply::kStreamingDepth) {
            return false;
        } else if (FDepth == 1) {
            Take(QJsonValue(Type));
            if (Type == QJsonValue::Array)
                FArray = ArrayOf(FField);
        } else if (FDepth == 2 && FArray) {
            NotANumber();
        }
        ++FDepth;
        return true;
    }

    bool Close()
    {
        if (--FDepth == 1 && FArray) {
            if (!FArray->Fault)
                FArray->Words = QVector<quint16>(FWords.cbegin(), FWords.cend());
            FArray = nullptr;
        }
        return true;
    }

    // The value of the pair named FField, at the reply's top level. Its
    // array's elements come next, when it is one.
    void Take(const QJsonValue &Value_)
    {
        if (FField == TField::SinglePhase) {
            FReply.FSinglePhase = Value_;
            FReply.FSinglePhaseText.reset();
        } else if (TWordArrayReading *array = ArrayOf(FField)) {
            *array = TWordArrayReading {};
            array->Present = true;
            if (!Value_.isArray())
                array->Fault = TWordArrayReading::NotAnArray;
            FWords.clear();
        }
    }

    TDeviceDataReply &FReply;
    int FDepth = 0;
    TField FField = TField::Other;
    TWordArrayReading *FArray = nullptr; // the array whose elements come, at depth 2
    QVarLengthArray<quint16, 128> FWords; // its words so far
};

TDeviceDataReply TDeviceDataReply::Read(const QByteArray &Body)
{
    if (std::optional<TDeviceDataReply> reply = ReadStreaming(Body))
        return std::move(*reply);
    return ReadByDocument(Body);
}

std::optional<TDeviceDataReply> TDeviceDataReply::ReadStreaming(const QByteArray &Body)
{
    // The stream ends at a NUL byte as at the end of the body. Bytes that
    // are no UTF-8 can only be in texts (anywhere else they break the
    // syntax): looking at the whole body at once is cheaper than at each
    // text's bytes.
    if (Body.contains('\0') || !QUtf8StringView(Body).isValidUtf8())
        return std::nullopt;
    TDeviceDataReply reply;
    TDeviceDataReplyHandler handler(reply);
    // Keys and texts are decoded in place, in a copy of the body whose room
    // is kept from one reply to the next. The reader's own buffer for them
    // would start as a null pointer that it offsets before it first grows
    // it (undefined behaviour); decoded in place, they never reach it.
    thread_local std::string text;
    text.assign(Body.constData(), size_t(Body.size()));
    thread_local rapidjson::Reader reader;
    rapidjson::InsituStringStream stream(text.data());
    if (reader.Parse<rapidjson::kParseInsituFlag>(stream, handler).IsError())
        return std::nullopt;
    return reply;
}

TDeviceDataReply TDeviceDataReply::ReadByDocument(const QByteArray &Body)
{
    const QJsonObject object = DeviceDataReplyObject(Body);
    TDeviceDataReply reply;
    reply.FDeviceData = ReadWordArrayOf(object, kDeviceDataKey);
    reply.FControllerVersion = ReadWordArrayOf(object, kControllerVersionKey);
    reply.FSinglePhase = object.value(QLatin1StringView("Is_Genset_Single_Phase"));
    return reply;
}

std::optional<QVector<quint16>> TDeviceDataReply::DeviceData() const
{
    return FDeviceData.Result(kDeviceDataKey);
}

bool TDeviceDataReply::SinglePhase() const
{
    // A text's flag, as SinglePhaseFlagOf reads a value holding it.
    if (FSinglePhaseText)
        return StrToBoolean(*FSinglePhaseText);
    return SinglePhaseFlagOf(FSinglePhase);
}

std::optional<QVector<quint16>> TDeviceDataReply::ControllerVersion() const
{
    return FControllerVersion.Result(kControllerVersionKey);
}

namespace {

QString Described(const std::function<std::optional<QVector<quint16>>()> &Read)
{
    try {
        const std::optional<QVector<quint16>> words = Read();
        if (!words)
            return QStringLiteral("absent");
        QStringList texts;
        for (const quint16 word : *words)
            texts << QString::number(word);
        return u'[' + texts.join(u',') + u']';
    } catch (const EConvertError &error) {
        return QStringLiteral("error: ") + QString::fromUtf8(error.what());
    }
}

} // namespace

QString TDeviceDataReply::Description() const
{
    QString flag;
    try {
        flag = SinglePhase() ? QStringLiteral("true") : QStringLiteral("false");
    } catch (const EConvertError &error) {
        flag = QStringLiteral("error: ") + QString::fromUtf8(error.what());
    }
    return Described([this] { return DeviceData(); }) + u'|' + flag + u'|' +
           Described([this] { return ControllerVersion(); });
}
