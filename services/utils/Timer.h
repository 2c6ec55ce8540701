#pragma once
// The game's one-shot delayed call: `Timer::Schedule(host, delay, task)`
// runs `task` after `delay` seconds of game time unless `host` is destroyed
// or deactivated first.

#include "engine/Timer.h"

using Timer = engine::Timer;
