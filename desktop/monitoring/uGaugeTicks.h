#pragma once
// The square gauge's two scales: six or seven labelled (major) ticks.
// Widget-free, so the status panel's scale rules and the gauge share it.

enum TTicksType { tkSix, tkSeven };
