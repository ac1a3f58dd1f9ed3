#pragma once

// Runs the message loop of this thread for a while: timers, repaints and the
// hosted plug-in's own event handlers are served as in a desktop host.
void pumpMessages (int milliseconds);

// Runs it until nothing has been pending for a short while, so that what was
// just done has been answered. The framework's X11 embedding of a plug-in's
// window answers a configure event by queueing a call that holds a raw
// pointer to itself: a host must let every such call run before it destroys
// the editor that owns the embedding.
void pumpUntilIdle();
