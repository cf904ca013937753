#pragma once
// The gensets of the demo that show every family of the status panel: which
// genset, product and phase layout, and what its registers show (mode,
// engine, breakers, faults, warnings, sensors, auxiliary inputs). The demo
// program adds them to the demo fleet (FakeFleet::addPanelFamilies); tests,
// screenshots and the parameter fakes use these ids, so that the parameter
// lists a fake gives a genset belong to the controller its panel shows.
//
// Ids 101 to 103 are gensets of the demo fleet itself; 108 to 111 come with
// addPanelFamilies. Products 13 and 14, and 15 and 302, share a panel family.

#include <QtGlobal>

struct FakePanelFamily
{
    qint32 Id;
    const char *Name;    // UTF-8, as the genset list shows it
    quint16 Product;     // register 0
    bool SinglePhase;    // configuration bit 9 clear
    const char *Serial;
    const char *Shows;   // what the panel shows for it, in short
};

inline constexpr FakePanelFamily kFakePanelFamilies[] = {
    {101, "Hospital Central", 12, false, "E200000101A",
     "stand-by in automatic mode, mains breaker closed, all sensors"},
    {102, "Fábrica Norte", 302, false, "E200000102B",
     "running in manual mode on the load, mains failed"},
    {103, "Supermercado Sul", 13, false, "G200000103A",
     "GPRS, warnings: maintenance due and low fuel"},
    {108, "Hotel Praia", 11, false, "E200000108A",
     "three-phase, running in manual mode on the load, warning \"Erro no Sensor de Temperatura\", inputs 1 and 3 set"},
    {109, "Sítio Boa Vista", 11, true, "G200000109B",
     "single-phase, GPRS, stand-by in automatic mode, pressure sensor not fitted"},
    {110, "Shopping Oeste", 14, false, "E200000110A",
     "manual mode, latched fault \"Baixa Pressão do Óleo\", fuel sensor not fitted, input 2 set"},
    {111, "Estação de Bombeamento", 15, false, "E200000111B",
     "six inputs and outputs, mains failed, running on the load in automatic mode, inputs 1, 4 and 6 set"},
};

// The family gensets addPanelFamilies adds (those after the demo fleet's own).
inline constexpr qint32 kFirstAddedPanelFamily = 108;

// The gensets addModelFamilies adds besides the panel families, so that
// every model family of the parameterization screen has one on line, in
// each variant its parameter lists have (with and without a valid version
// block). None of these has a version block: 5 and 10 never send one, 6 and
// 13 are an older firmware.
inline constexpr FakePanelFamily kFakeModelFamilyGensets[] = {
    {112, "Padaria Estrela", 5, false, "E200000112A",
     "stand-by in automatic mode, mains breaker closed"},
    {113, "Clínica Vida", 10, false, "G200000113B",
     "GPRS, running in automatic mode on the load, mains failed"},
    {114, "Escola Municipal", 6, false, "E200000114A",
     "stand-by in automatic mode, no version block"},
    {115, "Fazenda Aurora", 13, true, "G200000115B",
     "single-phase, GPRS, stand-by in automatic mode, no version block"},
};

// A genset of every model family of the parameterization screen, in every
// variant of its parameter lists, as the demo (addPanelFamilies and
// addModelFamilies) has them on line.
struct FakeModelFamily
{
    const char *Name;     // the family and what sets this row apart
    qint32 Id;
    quint16 Product;      // register 0
    quint16 FrameProduct; // the model frame it opens in
    bool VersionBlock;    // its version block is valid
};

inline constexpr FakeModelFamily kFakeModelFamilies[] = {
    {"Ra (1, no version block)", 106, 1, 1, false},
    {"Ra (11, model 720)", 108, 11, 1, true},
    {"Rae (12, model 810)", 101, 12, 12, true},
    {"Rae (6, no version block)", 114, 6, 12, false},
    {"Sen", 112, 5, 5, false},
    {"Sen 300 (13, model 300)", 103, 13, 13, true},
    {"Sen 300 (13, no version block)", 115, 13, 13, false},
    {"Sen 300 (14)", 110, 14, 13, true},
    {"LumoPlus", 113, 10, 10, false},
    {"Nimbra 2", 104, 9, 9, true},
    {"Nimbra 200", 111, 15, 15, true},
    {"Nimbra Vo", 102, 302, 302, true},
};
