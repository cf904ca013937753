/*
 * Gives the parameterization tests a real model frame to fill, inspect and upload from. TModelHost
 * creates and shows the frame, Fill() loads the limits and values, Row() and Group() reach into
 * it, and Send() clicks the upload button and returns the words the frame would send.
 * AddVariantColumns() turns kVariants into test rows, from which a test builds one host per
 * variant. RowConfig() and SameDescription() serve to compare what a row was configured with
 * against another description.
 */
#pragma once
// A model frame made by product in a window of the main window's look, as
// the parameterization tab holds it, filled from the fakes' lists of its
// family; and the models with both variants where the version block
// changes them, as _data() rows.

#include "Frame.Params.Controller.Family.h"
#include "Frame.Params.Group.Layouts.h"
#include "Frame.Params.Reg.Combo.h"
#include "Frame.Params.Reg.Date.h"
#include "Frame.Params.Reg.SpinBox.h"
#include "Frame.Params.Reg.Switch.h"
#include "Frame.Params.Reg.Time.h"
#include "Params.Controller.Models.h"
#include "uFMXTComboBoxNoMouseWheel.h"

#include "BodyPage.h"
#include "FakeParameterLists.h"

#include <QTest>
#include <QToolButton>

// Word 11 of a present block is its marker.
inline TController_Version VersionBlock(bool Valid)
{
    QVector<quint16> block(16, 0);
    block[0] = 810;
    // A zero marker makes the block count as absent. Both variants still pass a full 16-word block
    // and differ in this word alone.
    block[11] = Valid ? 12345 : 0;
    return TController_Version(block);
}

// Copies the words into a new shared list, so later changes to Values do not reach the frame.
inline TRegWordListRef Words(const QVector<quint16> &Values)
{
    return std::make_shared<TRegWordList>(Values.begin(), Values.end());
}

// Cuts the three lists to the same length to imitate a controller with fewer parameters. Lists is
// taken by value, so the caller's lists stay whole; a Count above their length would pad them with
// zeros.
inline FakeParamLists FirstOf(FakeParamLists Lists, int Count)
{
    Lists.Min.resize(Count);
    Lists.Max.resize(Count);
    Lists.Values.resize(Count);
    return Lists;
}

// What a row was configured with, whatever its kind.
inline const TRegistersProperty *RowConfig(TfraKeyValueBase *Row)
{
    // qobject_cast gives null for another kind of row and for a null Row, so both fall through to
    // the end. The result points into the row and must not outlive it.
    if (auto *row = qobject_cast<TfraRegSpinBox *>(Row))
        return &row->RegConfig();
    if (auto *row = qobject_cast<TfraRegCombo *>(Row))
        return &row->RegConfig();
    if (auto *row = qobject_cast<TfraRegSwitch *>(Row))
        return &row->RegConfig();
    if (auto *row = qobject_cast<TfraRegTime *>(Row))
        return &row->RegConfig();
    if (auto *row = qobject_cast<TfraRegDate *>(Row))
        return &row->RegConfig();
    return nullptr;
}

// A model frame in a window of the main window's look, as the
// parameterization tab holds it.
struct TModelHost
{
    TBodyPage Window {Qt::Alignment()};
    // Owned by the page through its Qt parent. It is null when the product has no frame of this
    // family, and the methods below use it unchecked, so a test has to check it first.
    TfraControllerFamily *Frame = nullptr;
    TProduct_ID Product = PID_NONE;
    bool Valid = false;
    FakeParamLists Lists;

    TModelHost(TProduct_ID AProduct, bool AValid, int Width = 1280)
        : Product(AProduct), Valid(AValid)
    {
        Frame = qobject_cast<TfraControllerFamily *>(CreateModelFrame(Product, Window.get(), VersionBlock(Valid)));
        if (!Frame)
            return;
        Window.Show(Frame, Width, 800);
        // The lists are prepared but not loaded, so a test can change Lists before it calls
        // Fill().
        Lists = FakeControllerParameterLists(Product, Valid);
    }
    void Fill() { Fill(Lists); }
    // Keeps the loaded values in Lists, so a test can compare them with what Send() returns.
    // Fill() without arguments ends up here with Lists itself, where the assignment changes
    // nothing.
    void Fill(const FakeParamLists &Values)
    {
        Lists = Values;
        Frame->setRegMinList(Words(Lists.Min));
        Frame->setRegMaxList(Words(Lists.Max));
        Frame->setRegValuesList(Words(Lists.Values));
    }
    TfraKeyValueBase *Row(int Parameter) const { return Frame->Row(RegObjectName(quint16(Parameter))); }
    TfraGroupTable *Group(TRegGroupKind Kind) const { return Frame->Group(Kind); }
    TRegWordList Send()
    {
        TRegWordList sent;
        Frame->OnUploadClick = [&] { sent = Frame->RegValuesSentList(); };
        // click() runs its handlers before it returns, so sent is filled by the next line. A
        // disabled button ignores the click, and the result is then empty.
        Frame->btnUploadParameterization()->click();
        return sent;
    }
};

struct TVariant
{
    const char *Name;
    TProduct_ID Product;
    bool Valid;
    const char *ClassName;
    // Expected number of groups; the version block adds one, for example 20 with it and 19 without
    // it for TfraControllerRa.
    int Groups;
};

// Every model and, where the version block changes it, both variants.
inline const TVariant kVariants[] = {
    {"Ra with block", PID_1, true, "TfraControllerRa", 20},
    {"Ra without block", PID_1, false, "TfraControllerRa", 19},
    {"Rae with block", PID_12, true, "TfraControllerRaeRX", 21},
    {"Rae without block", PID_12, false, "TfraControllerRaeRX", 20},
    {"Sen", PID_5, false, "TfraControllerSen", 17},
    {"Sen 300 with block", PID_13, true, "TfraControllerSen_300", 17},
    {"Sen 300 without block", PID_13, false, "TfraControllerSen_300", 16},
    {"LumoPlus", PID_10, false, "TfraControllerLumoPlus", 15},
    {"Nimbra 2", PID_9, false, "TfraControllerNimbra2", 19},
    {"Nimbra 200", PID_15, false, "TfraControllerNimbra200_Boia", 22},
    {"Nimbra Vo", PID_302, false, "TfraControllerNimbraVo", 24},
};

// The product goes in as an int, so the column needs no metatype for TProduct_ID; a test casts it
// back.
inline void AddVariantColumns()
{
    QTest::addColumn<int>("product");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("groups");
    for (const TVariant &variant : kVariants)
        QTest::newRow(variant.Name) << int(variant.Product) << variant.Valid
                                    << QString::fromLatin1(variant.ClassName) << variant.Groups;
}

// Compares field by field, with Scale and Increment exactly equal, not just close. A field added
// to TRegistersProperty goes unnoticed until it is listed here too.
inline bool SameDescription(const TRegistersProperty &A, const TRegistersProperty &B)
{
    return A.ID == B.ID && A.Max == B.Max && A.Min == B.Min && A.Value == B.Value
        && A.Has_To_USe_Min_As_Disabled == B.Has_To_USe_Min_As_Disabled
        && A.Is_Input_Register == B.Is_Input_Register && A.Input_Register_List == B.Input_Register_List
        && A.List_Index_Start == B.List_Index_Start && A.Unit == B.Unit && A.Scale == B.Scale
        && A.Increment == B.Increment && A.Product == B.Product;
}
