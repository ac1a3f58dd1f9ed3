#pragma once

// The framework's standalone window is a header of inline classes; it needs
// the plug-in client's and audio utilities' headers before it.
#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <optional>

// Tells the user when the app has no audio, in the window's title and, at
// start, in a message box; and brings a lost JACK connection back by itself
// when the server returns. Runs on the message thread only.
class AudioWatch final : private juce::Timer
{
public:
    explicit AudioWatch (juce::StandaloneFilterWindow& window);
    ~AudioWatch() override;

private:
    enum class Status { playing, noDevice, serverGone };

    static const char* describe (Status status);
    void timerCallback() override;
    Status currentStatus() const;
    bool devicePlays() const;
    void show (Status status);
    void reconnectJack();

    juce::StandaloneFilterWindow& window;
    juce::AudioDeviceManager& devices;
    const juce::String title;
    Status shown = Status::playing;
    bool checkedStart = false;
    int ticksSinceReconnect = 0;
    // The JACK setup that played before the server went away. The framework
    // clears the device names when a reopen fails, so every later attempt
    // starts from this copy.
    std::optional<juce::AudioDeviceManager::AudioDeviceSetup> lostSetup;
    juce::String lastReconnectError;
};
