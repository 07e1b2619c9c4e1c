/*
 * Adds the audio system to a world on first request; the default backend's clock refers to that
 * world, which must therefore outlive it.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/null_audio_backend.h"

namespace engine {

AudioSystem::AudioSystem(World& world)
    : backend_(std::make_unique<NullAudioBackend>([&world] { return world.time().time(); })) {}

AudioSystem& AudioSystem::of(World& world) {
    if (AudioSystem* system = world.subsystem<AudioSystem>()) return *system;
    return world.add_subsystem<AudioSystem>(world);
}

}  // namespace engine
