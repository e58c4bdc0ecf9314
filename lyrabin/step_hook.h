#pragma once
// Named steps of the run where a kill opens a short window: a test sets the
// hook to stop or kill its child process at exactly that step. Unset in the
// programs.
namespace lyrabin {

inline void (*stepHook)(const char* step) = nullptr;

inline void Step(const char* step) {
    if (stepHook) stepHook(step);
}

}  // namespace lyrabin
