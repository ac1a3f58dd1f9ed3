#include "AudioWatch.h"

#include <iostream>

namespace
{
constexpr int tickMs = 250;
// A reconnection attempt opens a JACK client, so not on every tick.
constexpr int ticksPerReconnect = 4;
} // namespace

const char* AudioWatch::describe (Status status)
{
    switch (status)
    {
        case Status::noDevice: return "no audio device: choose one in Options > Audio/MIDI Settings";
        case Status::serverGone: return "JACK server stopped: reconnecting when it is back";
        case Status::playing: break;
    }
    return "";
}

AudioWatch::AudioWatch (juce::StandaloneFilterWindow& w)
    : window (w), devices (w.getDeviceManager()), title (w.getName())
{
    startTimer (tickMs);
}

AudioWatch::~AudioWatch()
{
    stopTimer();
}

bool AudioWatch::devicePlays() const
{
    auto* device = devices.getCurrentAudioDevice();
    return device != nullptr && device->isOpen();
}

AudioWatch::Status AudioWatch::currentStatus() const
{
    if (devicePlays())
        return Status::playing;
    return lostSetup.has_value() ? Status::serverGone : Status::noDevice;
}

void AudioWatch::timerCallback()
{
    // A JACK device that is there but closed lost its server. Its setup is
    // kept until a device plays again or the user picks another type.
    if (devicePlays() || devices.getCurrentAudioDeviceType() != "JACK")
    {
        lostSetup.reset();
        lastReconnectError.clear();
    }
    else if (devices.getCurrentAudioDevice() != nullptr && ! lostSetup.has_value())
    {
        lostSetup = devices.getAudioDeviceSetup();
    }

    const auto status = currentStatus();
    if (status != shown)
        show (status);

    if (! checkedStart)
    {
        checkedStart = true;
        if (status == Status::noDevice)
            juce::AlertWindow::showMessageBoxAsync (
                juce::MessageBoxIconType::WarningIcon,
                "No audio",
               #if JUCE_WINDOWS
                "Quillarex found no audio device it could open.\n\n"
                "Connect an audio interface, or turn on a playback device in Windows' sound settings, "
                "then choose it in Options > Audio/MIDI Settings.",
               #else
                "Quillarex found no running JACK server and no audio device it could open.\n\n"
                "Start JACK (or PipeWire), or connect an audio interface, then choose it in "
                "Options > Audio/MIDI Settings.",
               #endif
                "OK",
                &window);
    }

    if (status == Status::serverGone && ++ticksSinceReconnect >= ticksPerReconnect)
    {
        ticksSinceReconnect = 0;
        reconnectJack();
    }
}

void AudioWatch::show (Status status)
{
    shown = status;
    const juce::String message = describe (status);
    // Built from the title saved at construction, so messages replace each other instead of piling
    // up.
    window.setName (message.isEmpty() ? title : title + " - " + message);
    std::cerr << "quillarex: " << (message.isEmpty() ? juce::String ("audio running on ") + devices.getCurrentAudioDeviceType()
                                                     : message)
              << std::endl;
}

void AudioWatch::reconnectJack()
{
    auto* type = devices.getCurrentDeviceTypeObject();
    if (type == nullptr)
        return;

    type->scanForDevices();
    if (type->getDeviceNames (false).isEmpty())
        return;

    // The same device names and channels as before the loss, on a new client.
    // A server that answers before its ports are all there refuses the
    // device; the next tick tries again from the same setup.
    devices.closeAudioDevice();
    const auto error = devices.setAudioDeviceSetup (*lostSetup, false);
    if (error.isNotEmpty() && error != lastReconnectError)
        std::cerr << "quillarex: reconnecting to JACK failed (" << error.upToFirstOccurrenceOf ("\n", false, false)
                  << "); trying again" << std::endl;
    lastReconnectError = error;
}
