#pragma once

// Waits the given seconds while the program keeps processing its events
// (timers, serial data, clicks). Anything may have changed when it returns.
// Zero or less still processes the pending events once.
void DelaySeconds(float seconds);
