#pragma once
// A small model frame for the tests of the model frame base and of the
// screens that host one: parameters 1-3 in the first group (a frequency, a
// list, a switch), 5-6 in the second (a time, a date); parameter 4 and
// everything from 7 on have no row. It forces product 12.

#include "FakeParameters.h"
#include "Frame.Params.Controller.Base.h"
#include "Frame.Params.Group.Base.h"

#include <QStringList>

inline const QStringList kAbc = {"A", "B", "C"};

// Count parameters from 0 to 0xFFFF whose values the rows can show: 60,0 Hz,
// "C", on, (no row), 07:30, 25 December, then words without rows.
inline FakeParamLists TestModelFrameLists(int Count)
{
    FakeParamLists lists;
    const QVector<quint16> first = {600, 2, 1, 4242, 450, 0x0C19};
    for (int i = 0; i < Count; ++i) {
        lists.Min.append(0);
        lists.Max.append(0xFFFF);
        lists.Values.append(i < first.size() ? first[i] : quint16(i));
    }
    return lists;
}

class TTestGroup : public TfraGroupBase
{
public:
    TTestGroup(QWidget *Owner, TProduct_ID Product, const QString &Title, int First, const QList<TRegRowDef> &Rows)
        : TfraGroupBase(Owner, Product, Title)
    {
        AddRegRows(First, Rows);
    }
};

class TTestModelFrame : public TfraParamsController
{
public:
    TTestModelFrame(QWidget *Owner, const TController_Version &Version)
        : TfraParamsController(Owner, Version) {}

    TTestGroup *First = nullptr;
    TTestGroup *Second = nullptr;
    int Rules = 0;          // OnParameterChanged calls that applied the rules
    int Ignored = 0;        // ... that came during a fill
    int InputsInit = 0;
    int InputsAlign = 0;
    int CreatedBeforeConstructed = -1;
    QList<TRegWordList> Shown; // what the rules saw each time

    using TfraParamsController::PlaceGroupBelow;
    using TfraParamsController::RemoveGroup;

protected:
    void CreateParameterizationFields() override
    {
        SetProduct_ID(PID_12);
        First = new TTestGroup(this, Product_ID(), "Rede", 1,
                               {{"Frequência"}, {"Lista", TRegRowKind::Combo}, {"Chave", TRegRowKind::Switch}});
        Second = new TTestGroup(this, Product_ID(), "Horários", 5,
                                {{"Hora", TRegRowKind::Time}, {"Feriado", TRegRowKind::Date}});
        AddGroup(First);
        AddGroup(Second);
    }
    void FillRegPropertyList(int I) override
    {
        if (GetRegPropertyList().size() >= I) {
            RefreshRegPropertyValue(I);
            return;
        }
        TRegistersProperty property = FillDefaultProperty(I);
        if (I == 1) {
            property.Scale = 0.1;
            property.Increment = 0.1;
            property.Unit = "Hz";
        } else if (I == 2) {
            property.Input_Register_List = kAbc;
        }
        AppendRegProperty(property);
    }
    void OnParameterChanged() override
    {
        if (GetIsUpdatingController()) {
            ++Ignored;
            return;
        }
        ++Rules;
        GatherShownValues();
        Shown.append(RegValuesSentList());
        ResizeFrames();
    }
    void AuxiliarInputsInit() override { ++InputsInit; }
    void AuxiliarInputsAlign() override { ++InputsAlign; }
};

