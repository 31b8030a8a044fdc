/*
 * Keeps named parameters and turns them into one gain and one pitch for a group of sources. Expose
 * and SetFloat store a value and pass it to Apply, which updates the group and calls ApplyMix on
 * the attached sources; these read Gain and Pitch back from here.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace Platform
{

AudioMixer::~AudioMixer()
{
    // Walks a copy, because SetOutput(nullptr) calls Detach, which erases from _sources.
    for (AudioSource* source : std::vector<AudioSource*>(_sources))
        source->SetOutput(nullptr);
}

void AudioMixer::Expose(std::string name, Target target, float value)
{
    auto it = std::find_if(_parameters.begin(), _parameters.end(),
                           [&](const Parameter& p) { return p.name == name; });
    if (it == _parameters.end())
        it = _parameters.insert(_parameters.end(), Parameter{std::move(name), target, value});
    else
        *it = Parameter{std::move(name), target, value};
    Apply(*it);
}

bool AudioMixer::SetFloat(std::string_view name, float value)
{
    auto it = std::find_if(_parameters.begin(), _parameters.end(),
                           [&](const Parameter& p) { return p.name == name; });
    if (it == _parameters.end())
        return false;
    it->value = value;
    Apply(*it);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const
{
    auto it = std::find_if(_parameters.begin(), _parameters.end(),
                           [&](const Parameter& p) { return p.name == name; });
    if (it == _parameters.end())
        return false;
    value = it->value;
    return true;
}

float AudioMixer::Gain() const
{
    // 0 dB gives 1, 20 dB gives 10 and -20 dB gives 0.1.
    return std::pow(10.0f, _gainDb / 20.0f);
}

void AudioMixer::Attach(AudioSource* source)
{
    // A source is listed once, however often it attaches.
    if (std::find(_sources.begin(), _sources.end(), source) == _sources.end())
        _sources.push_back(source);
}

void AudioMixer::Detach(AudioSource* source)
{
    _sources.erase(std::remove(_sources.begin(), _sources.end(), source), _sources.end());
}

// Parameters with the same target share one value, so the last one applied wins. A negative pitch
// acts as 0, though GetFloat still returns the number that was set.
void AudioMixer::Apply(const Parameter& parameter)
{
    if (parameter.target == Target::GainDb)
        _gainDb = parameter.value;
    else
        _pitch = std::max(parameter.value, 0.0f);
    // Runs after the new value is stored, since the sources fetch it from the mixer.
    for (AudioSource* source : _sources)
        source->ApplyMix();
}

} // namespace Platform
