#pragma once

// The processor side: the plug-in processor, its switch parameter class, the
// settings snapshot and the voice engine with its dynamics.
#include "processor/StableBool.h"
#include "processor/VoiceProcessor.h"
#include "engine/Settings.h"
#include "engine/Engine.h"
#include "engine/stages/Dynamics.h"
