#pragma once

// The editor side: the preset library it owns and the compiled-in art and
// layout lookups.
#include "presets/VoicePresetLibrary.h"
#include "editor/art/ArtResources.h"
