#pragma once

namespace voice
{
// Everything the engine knows about the user's settings, in plain units
// (percent, dB, Hz, choice indexes). Built once per block by the processor.
struct Settings
{
    bool preOn = true;
    bool tapeOn = true;
    bool compOn = true;
    bool toneOn = true;
    bool dsOn = true;
    bool airOn = true;
    bool bypass = false;
    bool dsListen = false;

    float preMode = 0.0f;
    float drive = 35.0f;
    float tape = 35.0f;
    float compMode = 2.0f;
    float comp = 30.0f;
    float makeup = 0.0f;
    float hpf = 70.0f;
    float body = 0.0f;
    float clarity = 0.0f;
    float top = 0.0f;
    float dsMode = 0.0f;
    float ds = 35.0f;
    float dsFreq = 5500.0f;
    float airMode = 1.0f;
    float air = 100.0f;
    float input = 0.0f;
    float output = 0.0f;
    float mix = 100.0f;
    float bodyFreq = 120.0f;
    float clarityFreq = 3000.0f;
    float topFreq = 10000.0f;
};
} // namespace voice
