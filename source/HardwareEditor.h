#pragma once

// The editor side: the editor window with its look and stepped selector, the
// preset library it owns, and the compiled-in art and layout lookups.
#include "presets/VoicePresetLibrary.h"
#include "editor/art/ArtResources.h"
#include "editor/look/HardwareFonts.h"
#include "editor/look/HardwareLook.h"
#include "editor/look/HardwareSelector.h"
#include "editor/scales/ScaleLabels.h"
#include "editor/VoiceEditor.h"
