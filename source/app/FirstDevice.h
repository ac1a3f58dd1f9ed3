#pragma once

#include <juce_data_structures/juce_data_structures.h>

// On first start, with no device remembered yet: JACK when a server answers
// (PipeWire's too), otherwise the framework's default, ALSA's default device.
// On Windows, where the framework has no JACK, always its default: WASAPI's
// default device.
// With JACK the input is live at once, since JACK only connects what the user
// connects; with ALSA the framework keeps it muted until the user unmutes it in
// the settings, so a microphone next to speakers cannot howl.
void chooseFirstDevice (juce::PropertySet& settings);
