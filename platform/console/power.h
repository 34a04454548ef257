#pragma once
// Power services.

extern "C" {

// Records the requested clock frequencies (MHz). Returns 0.
int scePowerSetClockFrequency(int pllFrequency, int cpuFrequency, int busFrequency);
// Suspends: the screen goes black until a button is pressed (a button held
// at the call must be pressed anew), then the run goes on. Returns 0.
int scePowerRequestSuspend(void);
// Standby: ends the run cleanly, as sceKernelExitGame. Does not return.
[[noreturn]] int scePowerRequestStandby(void);
}
