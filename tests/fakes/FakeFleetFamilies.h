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
