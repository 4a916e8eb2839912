#pragma once
// Headless: no window, no GL, fixed 1/60 s frames. With --autoplay the bot
// plays; otherwise it steps --frames frames (600 when not given).
#include "app/options.h"

class GameApp;

int RunHeadless(GameApp& app, const Options& options);
