// jack-test-client: plays a WAV file into a JACK client's inputs and records
// its outputs, on the server named by JACK_DEFAULT_SERVER.
//
//   jack-test-client through CLIENT IN.wav OUT.wav
//       Plays IN (after a second of silence) into CLIENT:in_1/in_2 (only the
//       left channel into in_1 when CLIENT has no in_2) and writes
//       what CLIENT:out_1/out_2 gave from the first sample of IN on, for the
//       length of IN and two seconds more.
//   jack-test-client soak CLIENT IN.wav SECONDS
//       Plays IN in a loop through CLIENT and prints the server's xruns in
//       that time.
//   jack-test-client pass-through
//       Runs an empty client, qx-pass-through, that copies in_1/in_2 to
//       out_1/out_2, until SIGTERM or SIGINT. A process of its own, as the app
//       is, so that the soak's reference turns cross the same process
//       boundaries as the turns through the app.
//   jack-test-client compare LIVE.wav OFFLINE.wav TOLERANCE
//       Finds the delay of LIVE against OFFLINE (0 to 4096 samples), prints
//       it and the largest difference, and fails unless the delay is 0 and
//       the difference is at most TOLERANCE. Both carry the plug-in's latency
//       and the recording starts at the frame the file started, so any delay
//       would be the app's own.
//
// Player and recorder are separate clients of this process, so the server
// orders them around the client under test within each cycle.
#include "WavFiles.h"

#include <jack/jack.h>

#include <csignal>

#include <atomic>
#include <cmath>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

namespace
{
constexpr int channels = 2;

jack_client_t* openClient (const char* name)
{
    jack_status_t status {};
    auto* client = jack_client_open (name, JackNoStartServer, &status);
    if (client == nullptr)
        std::cerr << "cannot open JACK client " << name << " (status 0x" << std::hex << status << std::dec << ")\n";
    return client;
}

bool connect (jack_client_t* client, const juce::String& from, const juce::String& to)
{
    const auto result = jack_connect (client, from.toRawUTF8(), to.toRawUTF8());
    if (result != 0 && result != EEXIST)
    {
        std::cerr << "cannot connect " << from << " to " << to << "\n";
        return false;
    }
    return true;
}

// Plays a mono or stereo signal on two ports, after a lead of silence, once or
// in a loop; stamps the frame time at which the signal's first sample went out.
struct Player
{
    jack_client_t* client = nullptr;
    jack_port_t* ports[channels] {};
    const juce::AudioBuffer<float>* signal = nullptr;
    int64_t lead = 0;
    bool loop = false;
    int64_t position = 0;
    std::atomic<int64_t> startFrame { -1 };
    std::atomic<bool> finished { false };

    static int process (jack_nframes_t frames, void* arg)
    {
        auto& self = *static_cast<Player*> (arg);
        const auto length = self.signal->getNumSamples();
        for (int c = 0; c < channels; ++c)
        {
            auto* out = static_cast<float*> (jack_port_get_buffer (self.ports[c], frames));
            const auto* in = self.signal->getReadPointer (c % self.signal->getNumChannels());
            for (jack_nframes_t i = 0; i < frames; ++i)
            {
                auto index = self.position + (int64_t) i - self.lead;
                if (self.loop && index >= 0)
                    index %= length;
                out[i] = index >= 0 && index < length ? in[index] : 0.0f;
            }
        }
        if (self.position <= self.lead && self.lead < self.position + frames)
            self.startFrame.store ((int64_t) jack_last_frame_time (self.client) + self.lead - self.position);
        self.position += frames;
        if (! self.loop && self.position >= self.lead + length)
            self.finished.store (true);
        return 0;
    }
};

// Records two ports into preallocated memory, with the frame time of its
// first cycle.
struct Recorder
{
    jack_client_t* client = nullptr;
    jack_port_t* ports[channels] {};
    juce::AudioBuffer<float> samples;
    int64_t written = 0;
    std::atomic<int64_t> firstFrame { -1 };
    std::atomic<int64_t> available { 0 };

    static int process (jack_nframes_t frames, void* arg)
    {
        auto& self = *static_cast<Recorder*> (arg);
        if (self.written == 0)
            self.firstFrame.store ((int64_t) jack_last_frame_time (self.client));
        const auto count = std::min<int64_t> (frames, self.samples.getNumSamples() - self.written);
        for (int c = 0; c < channels; ++c)
        {
            const auto* in = static_cast<const float*> (jack_port_get_buffer (self.ports[c], frames));
            std::copy (in, in + count, self.samples.getWritePointer (c) + self.written);
        }
        self.written += count;
        self.available.store (self.written);
        return 0;
    }
};

struct PassThrough
{
    jack_port_t* ins[channels] {};
    jack_port_t* outs[channels] {};

    static int process (jack_nframes_t frames, void* arg)
    {
        auto& self = *static_cast<PassThrough*> (arg);
        for (int c = 0; c < channels; ++c)
        {
            const auto* in = static_cast<const float*> (jack_port_get_buffer (self.ins[c], frames));
            auto* out = static_cast<float*> (jack_port_get_buffer (self.outs[c], frames));
            std::copy (in, in + frames, out);
        }
        return 0;
    }
};

std::atomic<int> xruns { 0 };
int countXrun (void*)
{
    xruns.fetch_add (1);
    return 0;
}

bool registerPorts (jack_client_t* client, jack_port_t* (&ports)[channels], const char* prefix, unsigned long flags)
{
    for (int c = 0; c < channels; ++c)
    {
        const auto name = juce::String (prefix) + juce::String (c + 1);
        ports[c] = jack_port_register (client, name.toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, flags, 0);
        if (ports[c] == nullptr)
            return false;
    }
    return true;
}

// The player's and recorder's clients, wired around the client under test.
struct Rig
{
    Player player;
    Recorder recorder;
    juce::String target;

    bool open (const juce::String& targetClient, const AudioFile& input, int64_t recordLength)
    {
        target = targetClient;
        player.signal = &input.samples;
        player.lead = (int64_t) input.sampleRate;
        recorder.samples.setSize (channels, (int) recordLength);
        recorder.samples.clear();

        player.client = openClient ("qx-player");
        recorder.client = openClient ("qx-recorder");
        if (player.client == nullptr || recorder.client == nullptr)
            return false;
        if (jack_get_sample_rate (player.client) != (jack_nframes_t) input.sampleRate)
        {
            std::cerr << "the server runs at " << jack_get_sample_rate (player.client) << " Hz, the file at " << input.sampleRate << "\n";
            return false;
        }
        if (! registerPorts (player.client, player.ports, "out_", JackPortIsOutput)
            || ! registerPorts (recorder.client, recorder.ports, "in_", JackPortIsInput))
            return false;
        jack_set_process_callback (player.client, Player::process, &player);
        jack_set_process_callback (recorder.client, Recorder::process, &recorder);
        jack_set_xrun_callback (player.client, countXrun, nullptr);
        if (jack_activate (player.client) != 0 || jack_activate (recorder.client) != 0)
            return false;

        // A client with one input (the app on a mono microphone) gets the left channel.
        for (int c = 1; c <= channels; ++c)
        {
            const auto targetInput = target + ":in_" + juce::String (c);
            if ((c == 1 || jack_port_by_name (player.client, targetInput.toRawUTF8()) != nullptr)
                && ! connect (player.client, "qx-player:out_" + juce::String (c), targetInput))
                return false;
            if (! connect (player.client, target + ":out_" + juce::String (c), "qx-recorder:in_" + juce::String (c)))
                return false;
        }
        return true;
    }

    ~Rig()
    {
        for (auto* client : { player.client, recorder.client })
            if (client != nullptr)
                jack_client_close (client);
    }
};

bool waitFor (const std::function<bool()>& condition, double seconds)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    return true;
}

int through (const juce::String& target, const juce::File& inFile, const juce::File& outFile)
{
    AudioFile input;
    if (auto read = readWav (inFile, input); read.failed())
    {
        std::cerr << read.getErrorMessage() << "\n";
        return 1;
    }
    const auto length = input.samples.getNumSamples();
    const auto tail = (int64_t) (2 * input.sampleRate);

    Rig rig;
    // The lead and a few periods of slack before the signal starts.
    if (! rig.open (target, input, (int64_t) (2 * input.sampleRate) + length + tail))
        return 1;

    // Where the signal starts in the recording follows from both clients'
    // first cycles. The player's lead of a second is the recorder's slack: a
    // recorder that starts later than that has missed the signal's start.
    if (! waitFor ([&] { return rig.player.startFrame.load() >= 0 && rig.recorder.firstFrame.load() >= 0; }, 30.0))
    {
        std::cerr << "the player or the recorder did not run within 30 s\n";
        return 1;
    }
    const auto offset = rig.player.startFrame.load() - rig.recorder.firstFrame.load();
    const auto needed = (int64_t) length + tail;
    if (offset < 0)
    {
        std::cerr << "the recorder started " << -offset << " samples after the signal: it missed the signal's start\n";
        return 1;
    }
    if (offset + needed > rig.recorder.samples.getNumSamples())
    {
        std::cerr << "the recorder started " << offset << " samples before the signal: more than its buffer holds\n";
        return 1;
    }

    const auto seconds = (double) length / input.sampleRate + 30.0;
    if (! waitFor ([&] { return rig.recorder.available.load() >= offset + needed; }, seconds))
    {
        std::cerr << "the recording did not complete within " << seconds << " s\n";
        return 1;
    }

    AudioFile recorded;
    recorded.sampleRate = input.sampleRate;
    recorded.samples.setSize (channels, length + (int) tail);
    for (int c = 0; c < channels; ++c)
        recorded.samples.copyFrom (c, 0, rig.recorder.samples, c, (int) offset, recorded.samples.getNumSamples());
    if (auto written = writeFloatWav (outFile, recorded); written.failed())
    {
        std::cerr << written.getErrorMessage() << "\n";
        return 1;
    }
    std::cout << "recorded " << recorded.samples.getNumSamples() << " samples through " << rig.target
              << ", peak " << juce::String (peakDecibels (recorded.samples), 2) << " dBFS, xruns " << xruns.load() << "\n";
    return 0;
}

int soak (const juce::String& target, const juce::File& inFile, double seconds)
{
    AudioFile input;
    if (auto read = readWav (inFile, input); read.failed())
    {
        std::cerr << read.getErrorMessage() << "\n";
        return 1;
    }
    Rig rig;
    rig.player.loop = true;
    // The recorder keeps the first ten seconds, to show the sound went through.
    if (! rig.open (target, input, (int64_t) (10 * input.sampleRate)))
        return 1;
    if (! waitFor ([&] { return rig.player.startFrame.load() >= 0; }, 30.0))
        return 1;

    const auto before = xruns.load();
    std::this_thread::sleep_for (std::chrono::milliseconds ((int64_t) (seconds * 1000.0)));
    const auto during = xruns.load() - before;

    // Only what the recorder has handed over: loading `available` orders its
    // writes before these reads.
    const auto recorded = (int) rig.recorder.available.load();
    const auto peak = peakDecibels (juce::AudioBuffer<float> (rig.recorder.samples.getArrayOfWritePointers(), channels, recorded));
    std::cout << "soak through " << rig.target << ": " << seconds << " s at " << jack_get_buffer_size (rig.player.client)
              << " frames, xruns " << during << ", output peak " << juce::String (peak, 2) << " dBFS\n";
    if (peak < -60.0)
    {
        std::cerr << "no sound came through " << rig.target << "\n";
        return 1;
    }
    return 0;
}

int passThrough()
{
    sigset_t endings;
    sigemptyset (&endings);
    sigaddset (&endings, SIGTERM);
    sigaddset (&endings, SIGINT);
    // Blocked before the client's threads start, so that only sigwait sees them.
    pthread_sigmask (SIG_BLOCK, &endings, nullptr);

    PassThrough copier;
    auto* client = openClient ("qx-pass-through");
    if (client == nullptr
        || ! registerPorts (client, copier.ins, "in_", JackPortIsInput)
        || ! registerPorts (client, copier.outs, "out_", JackPortIsOutput))
        return 1;
    jack_set_process_callback (client, PassThrough::process, &copier);
    if (jack_activate (client) != 0)
        return 1;

    int received = 0;
    sigwait (&endings, &received);
    jack_client_close (client);
    return 0;
}

int compare (const juce::File& liveFile, const juce::File& offlineFile, double tolerance)
{
    AudioFile live, offline;
    for (auto [file, audio] : { std::pair { liveFile, &live }, std::pair { offlineFile, &offline } })
        if (auto read = readWav (file, *audio); read.failed())
        {
            std::cerr << read.getErrorMessage() << "\n";
            return 1;
        }

    const auto length = offline.samples.getNumSamples();
    // The largest difference of the whole offline render against the live
    // recording delayed by lag, over all channels (a mono render is compared
    // with each live channel).
    const auto largestDifference = [&] (int lag, double bound) {
        double largest = 0.0;
        for (int c = 0; c < live.samples.getNumChannels(); ++c)
        {
            const auto* a = live.samples.getReadPointer (c);
            const auto* b = offline.samples.getReadPointer (c % offline.samples.getNumChannels());
            for (int i = 0; i < length && i + lag < live.samples.getNumSamples(); ++i)
                if ((largest = std::max (largest, (double) std::abs (a[i + lag] - b[i]))) > bound)
                    return largest;
        }
        return largest;
    };

    int bestLag = 0;
    double best = largestDifference (0, HUGE_VAL);
    for (int lag = 1; lag <= 4096; ++lag)
        if (const auto d = largestDifference (lag, best); d < best)
            best = d, bestLag = lag;

    const auto exact = best == 0.0;
    std::cout << "delay " << bestLag << " samples, largest difference "
              << juce::String (best, 9) << (exact ? " (bit-exact)" : "") << ", offline peak "
              << juce::String (peakDecibels (offline.samples), 2) << " dBFS\n";

    // Where it differs, in 64-sample blocks: one torn cycle shows as a run
    // starting on a block edge while the strip's envelopes settle again.
    if (best > tolerance)
    {
        int first = -1, last = -1;
        for (int i = 0; i + bestLag < live.samples.getNumSamples() && i < length; ++i)
            for (int c = 0; c < live.samples.getNumChannels(); ++c)
                if (std::abs (live.samples.getSample (c, i + bestLag) - offline.samples.getSample (c % offline.samples.getNumChannels(), i)) > tolerance)
                    last = i, first = first < 0 ? i : first;
        std::cout << "above the tolerance from sample " << first << " (block " << first / 64 << ") to "
                  << last << " (block " << last / 64 << ")\n";
    }
    return bestLag == 0 && best <= tolerance ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::StringArray args (argv + 1, argc - 1);
    const auto command = args[0];
    if (command == "through" && args.size() == 4)
        return through (args[1], juce::File (args[2]), juce::File (args[3]));
    if (command == "soak" && args.size() == 4)
        return soak (args[1], juce::File (args[2]), args[3].getDoubleValue());
    if (command == "pass-through" && args.size() == 1)
        return passThrough();
    if (command == "compare" && args.size() == 4)
        return compare (juce::File (args[1]), juce::File (args[2]), args[3].getDoubleValue());

    std::cerr << "usage: jack-test-client through CLIENT IN.wav OUT.wav\n"
                 "       jack-test-client soak CLIENT IN.wav SECONDS\n"
                 "       jack-test-client pass-through\n"
                 "       jack-test-client compare LIVE.wav OFFLINE.wav TOLERANCE\n";
    return 2;
}
