// The streamed sound players by handle, each a source of the audio device.
#include "platform/kit/sound/sound_player.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/kit/sound/audio_device.h"
#include "platform/kit/sound/stream_queue.h"

namespace kit {

namespace {

// A source of the audio device that adds its queued frames to the mix only while started; a
// stopped player adds nothing, and StopStream has already emptied its queue.
class StreamPlayer final : public AudioSource {
public:
    void mixInto(int32_t* mix, int count, bool live) override {
        if (playing) queue.mixInto(mix, count, live);
    }

    StreamQueue queue;
    bool playing = false;
};

// Players by handle; guarded by AudioLock.
std::map<int, std::unique_ptr<StreamPlayer>> gPlayers;
// Handles start at 1 and only count up, so a deleted handle is not given out again.
int gNextHandle = 1;

// The player of handle, or null. Callers must hold AudioLock, as every caller here does.
StreamPlayer* find(int handle) {
    auto it = gPlayers.find(handle);
    return it == gPlayers.end() ? nullptr : it->second.get();
}

// Limits a sample to the 16-bit range: 40000 becomes 32767, and -40000 becomes -32768.
int16_t to16(int value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); }

}  // namespace

// The player is made and its handle taken under the lock, but it is attached outside the lock. It
// starts stopped, so it is silent until StartStream.
int MakeStreamPlayer(int channels, int bits, int rate) {
    if (channels != 2 || bits != 16 || rate != kAudioRate) return -1;
    OpenAudioDevice();
    auto player = std::make_unique<StreamPlayer>();
    StreamPlayer* source = player.get();
    int handle;
    {
        std::lock_guard<std::mutex> lock(AudioLock());
        handle = gNextHandle++;
        gPlayers.emplace(handle, std::move(player));
    }
    AttachAudioSource(source);
    return handle;
}

int StartStream(int handle) {
    std::lock_guard<std::mutex> lock(AudioLock());
    StreamPlayer* player = find(handle);
    if (!player) return -1;
    player->playing = true;
    return 0;
}

int AppendFrame(int handle, int left, int right) {
    std::lock_guard<std::mutex> lock(AudioLock());
    StreamPlayer* player = find(handle);
    if (!player) return -1;
    // Frames for a stopped player are dropped rather than queued, so a later start does not play
    // old frames. While the output is captured, each appended frame also advances the capture by
    // one frame.
    if (player->playing) player->queue.push(to16(left), to16(right));
    if (CapturingAudio()) CaptureAudioFrames(1);
    return 0;
}

int StopStream(int handle) {
    std::lock_guard<std::mutex> lock(AudioLock());
    StreamPlayer* player = find(handle);
    if (!player) return -1;
    player->playing = false;
    player->queue.clear();
    return 0;
}

// The player leaves the map under the lock but is detached outside it. The unique_ptr keeps it
// alive while DetachAudioSource runs, and it is freed only when this function returns.
int DeleteStream(int handle) {
    std::unique_ptr<StreamPlayer> player;
    {
        std::lock_guard<std::mutex> lock(AudioLock());
        auto it = gPlayers.find(handle);
        if (it == gPlayers.end()) return -1;
        player = std::move(it->second);
        gPlayers.erase(it);
    }
    DetachAudioSource(player.get());
    return 0;
}

}  // namespace kit
