#pragma once
// Headless: no window, no GL, fixed 1/60 s frames. With --autoplay the bot
// plays; otherwise it steps --frames frames (when not given: to the end of a
// recorded --input session, else 600).
#include "app/options.h"

class GameApp;

int RunHeadless(GameApp& app, const Options& options);
