#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Platform
{

class AudioSource;

// A mixer group that the sources routed to it play through, with float parameters set by name.
// An exposed parameter drives either the group's gain, in decibels, or its pitch factor; a
// change reaches the sources that play through the group at once.
class AudioMixer
{
public:
    enum class Target
    {
        GainDb,
        Pitch
    };

    AudioMixer() = default;
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Adds (or redefines) a parameter with its starting value.
    void Expose(std::string name, Target target, float value);

    // False, changing nothing, when no parameter has that name.
    bool SetFloat(std::string_view name, float value);
    bool GetFloat(std::string_view name, float& value) const;

    float GainDb() const { return _gainDb; }
    float Gain() const; // linear factor from GainDb()
    float Pitch() const { return _pitch; }

    // Called by AudioSource when it is routed here or leaves.
    void Attach(AudioSource* source);
    void Detach(AudioSource* source);

private:
    struct Parameter
    {
        std::string name;
        Target target;
        float value;
    };

    void Apply(const Parameter& parameter);

    std::vector<Parameter> _parameters;
    std::vector<AudioSource*> _sources; // not owned; each detaches itself before it dies
    float _gainDb = 0.0f;
    float _pitch = 1.0f;
};

} // namespace Platform
