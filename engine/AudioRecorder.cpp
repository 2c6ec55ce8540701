/*
 * Stands in for sound output by keeping a list of voice entries: starting a voice appends one, and
 * the other calls find entries and change their flags or volume. Ids rise with each start and
 * erasing keeps the order, which the binary search by id depends on.
 */
#include "engine/AudioRecorder.h"

#include <algorithm>

namespace engine {

VoiceId AudioRecorder::Play(const AudioClip& clip, float volume, bool loop) {
    // At the cap, the oldest entry that is stopped or not looping makes room. When all the kept
    // voices are playing loops, nothing is erased and the list grows past the cap.
    if (voices_.size() >= kKeptVoices) {
        auto old = std::find_if(voices_.begin(), voices_.end(),
                                [](const Voice& v) { return !v.playing || !v.loop; });
        if (old != voices_.end()) voices_.erase(old);
    }
    // Incrementing first makes the first id 1, so 0 stays free to mean that nothing was started.
    voices_.push_back({++next_, clip.path(), volume, loop, true});
    return next_;
}

void AudioRecorder::Stop(VoiceId voice) {
    if (Voice* v = Get(voice)) v->playing = false;
}

void AudioRecorder::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = Get(voice)) v->volume = volume;
}

bool AudioRecorder::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->playing;
}

void AudioRecorder::StopAll() {
    for (Voice& v : voices_)
        v.playing = false;
}

std::vector<AudioRecorder::Voice> AudioRecorder::Playing() const {
    std::vector<Voice> out;
    for (const Voice& v : voices_)
        if (v.playing) out.push_back(v);
    return out;
}

const AudioRecorder::Voice* AudioRecorder::Find(VoiceId voice) const {
    // Ids only grow, so the record is sorted by id.
    auto at = std::lower_bound(voices_.begin(), voices_.end(), voice,
                               [](const Voice& v, VoiceId id) { return v.id < id; });
    return at != voices_.end() && at->id == voice ? &*at : nullptr;
}

AudioRecorder::Voice* AudioRecorder::Get(VoiceId voice) {
    return const_cast<Voice*>(Find(voice));
}

void AudioRecorder::FinishOneShots() {
    for (Voice& v : voices_)
        if (!v.loop) v.playing = false;
}

std::shared_ptr<void> AudioRecorder::Decode(const std::string& bytes, std::string&) {
    // Nothing is decoded; the clip only has to exist.
    return std::make_shared<size_t>(bytes.size());
}

}  // namespace engine
