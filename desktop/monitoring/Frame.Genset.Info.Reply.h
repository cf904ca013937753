#pragma once
// The device-data reply, read into what the genset card and the status panel
// take from it: the register block, the single-phase flag and the
// controller's version block.
//
//   {"Device_Data":[w0,w1,...],"Is_Genset_Single_Phase":"False","Controller_Version":[v0,...]}
//
// What a reply means is what the document readers of Frame.Genset.Info.Rules.h
// (DeviceDataReplyObject, ReadWordArray, ReadSinglePhaseFlag) make of it.
// Every card of a long list reads such a reply each second, and building
// that document was most of the user-interface thread's work per answer;
// so a reply is first read by a streaming reader (RapidJSON's SAX reader)
// that builds nothing. It reads only what it is sure the document reads the
// same way: strict JSON in valid UTF-8, without a NUL byte, nested at most
// kStreamingDepth deep, whose numbers are all integers within 64 bits. It
// leaves every other body (fractions, exponents, huge numbers, deep nesting,
// anything it refuses) to the document, whose leniencies and limits are its
// own. Both readings then give the same words, flag and version block, and
// the same EConvertError, for every body.

#include "Frame.Genset.Info.Rules.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QVector>

#include <optional>

class TDeviceDataReply
{
public:
    // The deepest nesting the streaming reader takes (the document takes up
    // to 1024).
    static constexpr int kStreamingDepth = 32;

    // EConvertError when the body is not a JSON object.
    static TDeviceDataReply Read(const QByteArray &Body);
    // The two readings Read chooses between, for the tests that compare
    // them: the streaming one gives nullopt for a body it leaves to the
    // document.
    static std::optional<TDeviceDataReply> ReadStreaming(const QByteArray &Body);
    static TDeviceDataReply ReadByDocument(const QByteArray &Body);

    // As ReadWordArray(reply, "Device_Data").
    std::optional<QVector<quint16>> DeviceData() const;
    // As ReadSinglePhaseFlag(reply).
    bool SinglePhase() const;
    // As ReadWordArray(reply, "Controller_Version").
    std::optional<QVector<quint16>> ControllerVersion() const;

    // The three in one text, each as its words, its flag or the error it
    // raises ("[12,0,...]|false|absent"): what two readings must agree on.
    QString Description() const;

private:
    friend class TDeviceDataReplyHandler;

    TWordArrayReading FDeviceData;
    TWordArrayReading FControllerVersion;
    QJsonValue FSinglePhase {QJsonValue::Undefined};
    std::optional<QString> FSinglePhaseText; // the streamed flag, when a text

};
