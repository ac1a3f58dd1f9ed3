#pragma once

// Runs the message loop of this thread for a while: timers, repaints and the
// hosted plug-in's own event handlers are served as in a desktop host.
void pumpMessages (int milliseconds);
